#pragma once

#include "EX_Base.h"

#include <cstdint>
#include <iosfwd>
#include <string>

// The settings of one serial port. The text form "{ port, baud, parity,
// stop bits, data bits, DTR, RTS }" in lower-case hexadecimal is what a project
// keeps as the channel text of a device.
class ComWinNTSerialParameter {
public:
    // A value of the value constructor out of range; names the first one.
    class EX_IllegalParameter : public EX_Base {
    public:
        explicit EX_IllegalParameter(const std::string &parameterName);
    };
    // A settings text that does not read.
    class EX_ErrorWhileLoading : public EX_Base {
    public:
        EX_ErrorWhileLoading();
    };

    // Ranges: port 1..32, baud 1200..1500000, parity 0 none / 1 odd / 2 even,
    // stop bits 1..2, data bits 5..8; DTR and RTS are not checked.
    ComWinNTSerialParameter(std::uint32_t port = 1, std::uint32_t baudRate = 57600, std::uint8_t parity = 0,
                            std::uint8_t stopBits = 1, std::uint8_t dataBits = 8, bool dtrOn = true,
                            bool rtsOn = true);

    std::uint32_t getPort() const { return m_port; }
    std::uint32_t getBaudRate() const { return m_baudRate; }
    std::uint8_t getParity() const { return m_parity; }
    std::uint8_t getStopBits() const { return m_stopBits; }
    std::uint8_t getDataBits() const { return m_dataBits; }
    bool getDtr() const { return m_dtr != 0; }
    bool getRts() const { return m_rts != 0; }

    // "Com 1 [57600baud/8N1]".
    std::string getDescription() const;
    // "COM" and the number ("\\.\COM" and the number above 9): the name the
    // port is opened by.
    std::string getPortName() const;

    // Whether the port exists and no one (this process included) holds it:
    // it is opened and closed again at once. reason, when given, receives why
    // not, in words.
    static bool portAvailable(const ComWinNTSerialParameter &settings, std::string *reason = nullptr);

    friend std::ostream &operator<<(std::ostream &out, const ComWinNTSerialParameter &settings);
    // Reads the text form without range checks; throws EX_ErrorWhileLoading
    // and leaves the settings unchanged when the text does not read. A text
    // without DTR and RTS ("{ 1, 2580, 0, 1, 8 }") sets both off.
    friend std::istream &operator>>(std::istream &in, ComWinNTSerialParameter &settings);

private:
    std::uint32_t m_port;
    std::uint32_t m_baudRate;
    std::uint8_t m_parity;
    std::uint8_t m_stopBits;
    std::uint8_t m_dataBits;
    std::uint8_t m_dtr;
    std::uint8_t m_rts;
};
