#pragma once

// The boot library's own serial port: line settings (TCOMM) and the port
// operations on a POSIX terminal (TCOMM_32). Every call blocks, bounded by
// the per-byte time-out (scaled by BootTiming); there is no reader thread.
// Failures raise TCOMM_EXPN with a serial code 1 to 9 (serialcode below).

#include "SerialPort.h"

#include <array>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace bootlib {

namespace serialcode {
enum : std::uint8_t {
    PortName = 1,
    BaudRate = 2,
    DataBits = 3,
    StopBits = 4,
    Parity = 5,
    Open = 6,
    Send = 7,
    Receive = 8,
    Purge = 9,
};
} // namespace serialcode

class TCOMM_EXPN : public std::exception {
public:
    explicit TCOMM_EXPN(std::uint8_t code);
    std::uint8_t GetCode() const { return m_code; }
    const char *what() const noexcept override { return m_text.c_str(); }

private:
    std::uint8_t m_code;
    std::string m_text;
};

// The rates a baud code (rate / 100) sets on a port; 0 for a code without a
// rate. 560 sets 56000 baud.
std::uint32_t rateOfCode(std::uint16_t code);
// Whether SetBaudRate takes the code.
bool isSupportedBaudCode(std::uint16_t code);

// The port name as the port is opened: "\\.\" put in front unless it is
// there already.
std::string prefixedPortName(const std::string &port);
// The device path of a port name: a name beginning with "/" is used as it
// stands; any other goes through the prefix rule and the COM mapping.
std::string bootDevicePath(const std::string &port);

class TCOMM {
public:
    static constexpr std::size_t collectionSize = 4096;

    TCOMM();
    // Stores the values unchecked; the rate as rate / 100, at most 15
    // characters of the port.
    TCOMM(std::uint8_t dataBits, std::uint8_t parity, std::uint8_t stopBits, std::uint32_t baudRate,
          std::uint16_t receiveQueue, std::uint16_t transmitQueue, std::uint16_t timeout,
          std::string_view port);
    TCOMM(const TCOMM &) = default;
    TCOMM &operator=(const TCOMM &) = default;

    virtual void Open() = 0;
    virtual void OpenOnly() = 0;
    virtual void Close() = 0;
    virtual void Purge() = 0;
    virtual void SendChar(std::uint8_t byte) = 0;
    virtual void Send(std::string_view text) = 0;
    // One frame between start and end (start 0: from the first byte) within
    // at most reads single-byte reads; out is empty when no end came. The
    // collection state survives between calls.
    virtual void Receive(std::string &out, int reads, std::uint8_t start, std::uint8_t end) = 0;
    // One byte within the time-out: count 1, else count 0 and byte 0.
    virtual void ReadChar(std::uint8_t &byte, int &count) = 0;
    virtual void ReadSettings() = 0;
    virtual void ApplySettings() = 0;
    virtual void Reset() = 0;
    virtual ~TCOMM() = default;

    void SetBaudRate(std::uint32_t baud);
    void SetDataBits(std::uint8_t bits);
    void SetParity(std::uint8_t parity);
    void SetStopBits(std::uint8_t stopBits);
    // 1 to 29999 ms; any other value stores 10.
    void SetTimeout(std::uint16_t ms);
    void SetPortName(std::string_view name);

    std::uint32_t GetBaudRate() const { return static_cast<std::uint32_t>(m_baudCode) * 100; }
    std::uint8_t GetDataBits() const { return m_dataBits; }
    std::uint8_t GetParity() const { return m_parity; }
    std::uint8_t GetStopBits() const { return m_stopBits; }
    std::string GetPortName() const { return m_port.data(); }
    std::uint16_t GetTimeout() const { return m_timeout; }
    std::uint16_t GetBaudCode() const { return m_baudCode; }
    std::uint16_t GetReceiveQueueSize() const { return m_receiveQueue; }
    std::uint16_t GetTransmitQueueSize() const { return m_transmitQueue; }

protected:
    std::uint8_t m_dataBits = 8;
    std::uint8_t m_parity = 0;
    std::uint8_t m_stopBits = 0;
    std::uint16_t m_baudCode = 96;
    std::uint16_t m_receiveQueue = 2400; // kept, not applied: the driver sizes its queues itself
    std::uint16_t m_transmitQueue = 1200;
    std::uint16_t m_timeout = 100;
    std::array<char, 16> m_port{'C', 'O', 'M', '1'};
    std::uint8_t m_inFrame = 0;
    std::int32_t m_collected = 0;
    std::array<char, collectionSize> m_collection{};
};

class TCOMM_32 : public TCOMM {
public:
    TCOMM_32() = default;
    using TCOMM::TCOMM;
    // A copy takes the settings and the collection state but starts closed:
    // one descriptor has one owner.
    TCOMM_32(const TCOMM_32 &other);
    TCOMM_32 &operator=(const TCOMM_32 &other);

    void Open() override;
    void OpenOnly() override;
    void Close() override;
    void Purge() override;
    void SendChar(std::uint8_t byte) override;
    void Send(std::string_view text) override;
    void Receive(std::string &out, int reads, std::uint8_t start, std::uint8_t end) override;
    void ReadChar(std::uint8_t &byte, int &count) override;
    void ReadSettings() override;
    void ApplySettings() override;
    void Reset() override;
    ~TCOMM_32() override = default;

    bool IsOpen() const { return m_port32.isOpen(); }
    // Why the last port call failed, in words.
    std::string ErrorText() const { return m_port32.errorText(); }

private:
    void configure(platform::SerialPort::Settings settings, bool setStopBits);

    platform::SerialPort m_port32;
};

} // namespace bootlib
