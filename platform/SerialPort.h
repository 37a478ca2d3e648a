#pragma once

#include "ComPortMap.h"
#include "Descriptor.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

struct termios;

namespace platform {

// The device path of a port name: "COMn" and "\\.\COMn" (n from 1) through
// comPortPath (no reading of the settings), anything else is taken as a
// device path. Empty for "COM0", other COM names without a number and COM
// numbers whose line cannot be used.
std::string serialDevicePath(const std::string &name);

// The device opened as the serial layer opens it (read and write, no
// controlling terminal, non-blocking, closed on exec); not valid when it
// fails, errno telling why.
FdOwner openSerialDevice(const std::string &path);

// The termios speed constant (Bnnn) of a baud rate; none for a rate the
// table does not hold.
std::optional<unsigned> baudRateConstant(std::uint32_t baud);

// One serial port on a POSIX terminal device, opened for exclusive use in raw
// mode. Reads never block: waitReadable() waits, and wake() ends that wait
// from another thread, so a reader can be stopped before close(). One thread
// may read while another writes; open and close only while no one reads.
class SerialPort {
public:
    enum class Parity : std::uint8_t { None = 0, Odd = 1, Even = 2, Mark = 3, Space = 4 };
    struct Settings {
        std::uint32_t baudRate = 57600;
        std::uint8_t dataBits = 8; // 5..8
        Parity parity = Parity::None;
        std::uint8_t stopBits = 1; // 1 or 2
        bool dtr = true;
        bool rts = true;
        // A rate outside the table is set as an arbitrary rate instead of
        // being refused (the driver may still refuse it).
        bool anyBaudRate = false;
    };
    enum class Wait { Readable, TimedOut, Woken, Gone };

    SerialPort();
    ~SerialPort();
    SerialPort(const SerialPort &) = delete;
    SerialPort &operator=(const SerialPort &) = delete;

    // Opens the named port (see serialDevicePath; a COM name reads the
    // mapping again first, see refreshComPorts) with the settings, which
    // are read back after they are set. False when any step fails: the port
    // is then closed again and errorText() tells why, in words.
    bool open(const std::string &name, const Settings &settings);
    // Opens the named port for exclusive use and leaves the line as the
    // driver holds it (not even raw mode); false as open.
    bool openAsIs(const std::string &name);
    // Sets the open port's line as open does and reads it back; false with
    // errorText when the driver refuses or keeps another setting. The port
    // stays open either way.
    bool configure(const Settings &settings);
    // The open port's line as the driver holds it; none when the query
    // fails. dtr and rts are not read.
    std::optional<Settings> currentSettings() const;
    void close();
    bool isOpen() const { return m_fd >= 0; }
    // The last failure: "<name> (<path>): <reason>", empty when none.
    std::string errorText() const;

    // Waits up to timeoutMs (negative: without limit) for bytes to read, a
    // wake() or the end of the device. A wake-up is used up by the wait that
    // sees it.
    Wait waitReadable(int timeoutMs);
    // Waits only for a wake(): true when woken, false when the time passed.
    bool waitWake(int timeoutMs);
    void wake();

    // Reads what is waiting, up to size bytes: the count, 0 when nothing is
    // waiting, -1 when the device is gone or the read failed (errorText).
    long read(std::uint8_t *data, std::size_t size);
    // Writes all bytes, waiting up to timeout for the line to take them; the
    // count written. Short only on failure or time-out (errorText).
    std::size_t write(const std::uint8_t *data, std::size_t size, std::chrono::milliseconds timeout);
    // Bytes received and not yet read.
    std::size_t bytesWaiting() const;
    // Discards what was received and not read, and what was not yet sent;
    // false when the driver refuses (errorText).
    bool flush();

    // Whether the named port exists and no one holds it: it is opened and
    // closed again at once (a COM name reads the mapping again first).
    // reason, when given, receives why not.
    static bool probe(const std::string &name, std::string *reason = nullptr);
    // The same for a device path: 0 when it can be had, else the errno value.
    static int probeDevice(const std::string &path);

private:
    void setError(const std::string &reason);
    bool openExclusive();

    int m_fd = -1;
    int m_wakeFd = -1;
    bool m_exclusive = false;
    std::string m_name;
    std::string m_path;
    mutable std::mutex m_errorMutex;
    std::string m_error;
};

// Raw mode with the settings' speed and character format, no flow control,
// reads that return at once: what open() asks of the driver.
void applySettings(termios &tio, const SerialPort::Settings &settings);

} // namespace platform
