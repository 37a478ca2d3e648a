#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The serial ports of the machine as the communication settings show them.
// "COM1" to "COM32" stand for the device paths the serial layer's COM
// mapping gives them (read again by each scan, which also numbers adapters
// plugged in since); a port is free when the serial layer's exclusive open
// succeeds. Every open is non-blocking and closed at once, so a port that
// waits for carrier cannot hang the scan.
class KommPortScan {
public:
    struct Line {
        // "COM5   /dev/serial/by-id/usb-Maker_Adapter-if00 (Maker Adapter)",
        // with ": in use" and the like when it cannot be opened.
        std::string text;
        // The port the line stands for, "COM5"; empty for an adapter
        // without a number and for a notice.
        std::string port;
    };
    struct Result {
        // One line per COM number with a port or a mapping line, in number
        // order, then the adapters without a number; a notice first when
        // new numbers could not be saved.
        std::vector<Line> existing;
        // "COMn" of the free ports, in number order.
        std::vector<std::string> freePorts;
    };
    static Result scan();

    // The settings the port (a port text, "COM3") is set to now; none when
    // it cannot be opened for exclusive use or its settings cannot be read.
    struct PortState {
        std::uint32_t baudRate = 0;
        int parity = -1;  // 0 none, 1 odd, 2 even
        int stopBits = 0; // 1 or 2
        int dataBits = 0; // 5 to 8
    };
    static std::optional<PortState> readState(const std::string &portText);
};
