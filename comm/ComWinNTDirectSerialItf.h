#pragma once

#include "ComSerialItf.h"
#include "ComWinNTSerialParameter.h"
#include "SerialPort.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <mutex>
#include <string>
#include <vector>

// One serial port: "COMn" of the settings, led to a device path through
// platform::comPortPath. The constructors open the port; a port that cannot
// be opened leaves a closed object (isOpen false, getErrorText tells why) that
// reads nothing and writes nowhere.
class ComWinNTDirectSerialItf : public ComSerialItf {
public:
    // Holds the process-wide port access lock for its lifetime (no time-out).
    class Access {
    public:
        Access() { portAccessLock().lock(0); }
        ~Access() { portAccessLock().unlock(); }
        Access(const Access &) = delete;
        Access &operator=(const Access &) = delete;
    };

    ComWinNTDirectSerialItf(const ComWinNTSerialParameter &settings, bool polling);
    // Reads the settings text (port 1, 57600 baud, 8N1, DTR and RTS on where
    // the text leaves them); ComWinNTSerialParameter::EX_ErrorWhileLoading
    // leaves the constructor.
    ComWinNTDirectSerialItf(std::istream &in, bool polling);
    ~ComWinNTDirectSerialItf() override;

    // "Com 3 [19200baud/7E2]".
    std::string getDescription() const override;
    // The first read or wait that finds the device gone throws EX_DeviceGone
    // (the read thread reports it once); later ones return 0 at once.
    std::uint32_t read(std::vector<std::uint8_t> &data) override;
    // Blocks of more than 65536 bytes are refused; with a character delay the
    // bytes go one by one, each under the port access lock with its pause.
    bool write(const std::vector<std::uint8_t> &data) override;
    std::uint8_t readByte() override;
    bool writeByte(std::uint8_t byte) override;
    // The poll interval becomes ms; both directions are discarded.
    void setReadTimeOut(std::uint32_t ms) override;
    void setReadTimeOutChars(std::uint32_t count) override;
    void setCharDelay(std::uint32_t ms) override;
    bool dataAvailable() override;
    bool waitForData() override;
    // False from the moment the device is found gone until the next open().
    bool isOpen() const override { return m_open && !m_gone; }
    void readParameters(std::istream &in) override;
    void writeParameters(std::ostream &out) const override;
    std::string getErrorText() const override;

    void open();
    void close();
    const ComWinNTSerialParameter &getParameters() const { return m_settings; }

    // The pause after open, close and a read time-out change, so that the
    // device sees a settled line (500 ms). Process-wide, for tests.
    static void setSettleTime(std::chrono::milliseconds pause);
    // How long a write may wait for the line to take its bytes, beyond their
    // time on the wire at the set baud rate (2000 ms).
    void setWriteTimeOut(std::chrono::milliseconds timeout) { m_writeTimeout = timeout; }

    static constexpr std::size_t kMaxBlock = 65536;

protected:
    void wakeReader() override { m_port.wake(); }

private:
    bool writeBytes(const std::uint8_t *data, std::size_t size);
    void reportGone();

    platform::SerialPort m_port;
    std::atomic<std::uint32_t> m_charDelay{0};
    ComWinNTSerialParameter m_settings;
    std::atomic<bool> m_open{false};
    std::atomic<bool> m_gone{false};
    // A reader stopped by close() starts again with the next open().
    bool m_resumeReading = false;
    std::vector<std::uint8_t> m_receiveBuffer;
    std::chrono::milliseconds m_writeTimeout{2000};
    mutable std::mutex m_errorMutex;
    std::string m_error;
};
