#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The serial ports of the machine as the communication settings show them.
// "COM1" to "COM32" stand for the device paths the COMn mapping gives them.
// A port exists when its node is there and is a terminal; it is free when
// the serial layer's exclusive open succeeds. Every open is non-blocking and
// closed at once, so a port that waits for carrier cannot hang the scan.
class KommPortScan {
public:
    struct Result {
        // One line per existing port, "COM5   /dev/ttyUSB0", then one per
        // serial device that no COM number leads to, with the settings line
        // that would map it.
        std::vector<std::string> existing;
        // "COMn" of the free ports, in number order.
        std::vector<std::string> freePorts;
    };
    // Where serial devices that no COM number leads to are looked for: the
    // entries of byIdFolder, else the devices of deviceFolder whose names
    // start with one of the prefixes.
    struct Places {
        std::filesystem::path byIdFolder = "/dev/serial/by-id";
        std::filesystem::path deviceFolder = "/dev";
        std::vector<std::string> prefixes{"ttyUSB", "ttyACM"};
    };

    static Result scan(const Places &places);
    static Result scan() { return scan(Places{}); }

    // The settings the port (a port text, "COM3") is set to now; none when
    // it cannot be opened for exclusive use or its settings cannot be read.
    struct PortState {
        std::uint32_t baudRate = 0;
        int parity = -1;  // 0 none, 1 odd, 2 even
        int stopBits = 0; // 1 or 2
        int dataBits = 0; // 5 to 8
    };
    static std::optional<PortState> readState(const std::string &portText);

    static bool exists(const std::string &path);
};
