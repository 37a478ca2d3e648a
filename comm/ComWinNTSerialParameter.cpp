/*
 * Holds the settings of one serial port and turns them into a description, a port name and a
 * settings text. The text is a braced list of hexadecimal numbers: port, baud rate, parity, stop
 * bits, data bits and, optionally, DTR and RTS. operator<< writes it and operator>> reads it back.
 * The value constructor checks ranges, but operator>> stores what it parses, so code using loaded
 * settings must allow for values such as a baud rate of 0.
 */
#include "ComWinNTSerialParameter.h"

#include "ComDecimalOnExit.h"
#include "SerialPort.h"

#include <istream>
#include <ostream>
#include <sstream>

namespace {

// Extraction skips white space first, so "{1,2" and "{ 1 , 2" read alike.
void expect(std::istream &in, char wanted)
{
    char c = 0;
    if (!(in >> c) || c != wanted)
        throw ComWinNTSerialParameter::EX_ErrorWhileLoading();
}

// T must not be a byte type: the stream would extract one character instead of a number, which is
// why byte fields are read as 16 bits and then narrowed. A number too large for T fails the
// extraction and throws.
template <typename T> T readHex(std::istream &in)
{
    T value{};
    if (!(in >> std::hex >> value))
        throw ComWinNTSerialParameter::EX_ErrorWhileLoading();
    return value;
}

} // namespace

ComWinNTSerialParameter::EX_IllegalParameter::EX_IllegalParameter(const std::string &parameterName)
    : EX_Base("ComWinNTSerialParameter::EX_IllegalParameter")
{
    stream() << "the given value of the parameter " << parameterName << " was invalid";
}

ComWinNTSerialParameter::EX_ErrorWhileLoading::EX_ErrorWhileLoading()
    : EX_Base("ComWinNTSerialParameter::EX_ErrorWhileLoading")
{
    stream() << "error while loading the parameters from a input-stream";
}

ComWinNTSerialParameter::ComWinNTSerialParameter(std::uint32_t port, std::uint32_t baudRate,
                                                 std::uint8_t parity, std::uint8_t stopBits,
                                                 std::uint8_t dataBits, bool dtrOn, bool rtsOn)
    : m_port(port), m_baudRate(baudRate), m_parity(parity), m_stopBits(stopBits), m_dataBits(dataBits),
      m_dtr(dtrOn ? 1 : 0), m_rts(rtsOn ? 1 : 0)
{
    // All limits are inclusive: 1200 and 1500000 baud both pass. A throw here means that no object
    // comes into being.
    if (port < 1 || port > 32)
        throw EX_IllegalParameter("serial-com");
    if (baudRate < 1200 || baudRate > 1500000)
        throw EX_IllegalParameter("baudrate");
    if (parity > 2)
        throw EX_IllegalParameter("parity");
    if (stopBits < 1 || stopBits > 2)
        throw EX_IllegalParameter("start-stop bits");
    if (dataBits < 5 || dataBits > 8)
        throw EX_IllegalParameter("databits");
}

std::string ComWinNTSerialParameter::getDescription() const
{
    std::ostringstream text;
    text << "Com " << m_port << " [" << m_baudRate << "baud/" << unsigned(m_dataBits);
    // A loaded parity above 2 has no letter and is left out, so 8 data bits and 1 stop bit then
    // read "81".
    switch (m_parity) {
    case 0:
        text << 'N';
        break;
    case 1:
        text << 'O';
        break;
    case 2:
        text << 'E';
        break;
    default:
        break;
    }
    text << unsigned(m_stopBits) << ']';
    return text.str();
}

std::string ComWinNTSerialParameter::getPortName() const
{
    // Windows opens ports above COM9 only through the device prefix: port 9 gives COM9, port 10
    // gives \\.\COM10.
    return (m_port > 9 ? "\\\\.\\COM" : "COM") + std::to_string(m_port);
}

bool ComWinNTSerialParameter::portAvailable(const ComWinNTSerialParameter &settings, std::string *reason)
{
    return platform::SerialPort::probe(settings.getPortName(), reason);
}

std::ostream &operator<<(std::ostream &out, const ComWinNTSerialParameter &s)
{
    ComDecimalOnExit decimal(out);
    // unsigned() makes the byte fields print as numbers, not characters. Port 3 at 19200 baud,
    // 7E2, both lines on, gives "{ 3, 4b00, 2, 2, 7, 1, 1 }".
    out << std::hex << "{ " << s.m_port << ", " << s.m_baudRate << ", " << unsigned(s.m_parity) << ", "
        << unsigned(s.m_stopBits) << ", " << unsigned(s.m_dataBits) << ", " << unsigned(s.m_dtr ? 1 : 0)
        << ", " << unsigned(s.m_rts ? 1 : 0) << " }";
    return out;
}

std::istream &operator>>(std::istream &in, ComWinNTSerialParameter &s)
{
    ComDecimalOnExit decimal(in);
    char c = 0;
    // Skips whatever stands before the opening brace; a stream that ends without one throws.
    do {
        if (!in.get(c))
            throw ComWinNTSerialParameter::EX_ErrorWhileLoading();
    } while (c != '{');
    // Parsing fills a copy, so a text that breaks off halfway leaves s as it was.
    ComWinNTSerialParameter read = s;
    read.m_port = readHex<std::uint16_t>(in);
    expect(in, ',');
    read.m_baudRate = readHex<std::uint32_t>(in);
    expect(in, ',');
    read.m_parity = static_cast<std::uint8_t>(readHex<std::uint16_t>(in));
    expect(in, ',');
    read.m_stopBits = static_cast<std::uint8_t>(readHex<std::uint16_t>(in));
    expect(in, ',');
    read.m_dataBits = static_cast<std::uint8_t>(readHex<std::uint16_t>(in));
    if (!(in >> c))
        throw ComWinNTSerialParameter::EX_ErrorWhileLoading();
    // A text of five values closes here and switches both lines off, whatever s held before; one
    // that goes on must give both.
    if (c == ',') {
        read.m_dtr = readHex<std::uint32_t>(in) != 0 ? 1 : 0;
        expect(in, ',');
        read.m_rts = readHex<std::uint32_t>(in) != 0 ? 1 : 0;
        expect(in, '}');
    } else if (c == '}') {
        read.m_dtr = 0;
        read.m_rts = 0;
    } else {
        throw ComWinNTSerialParameter::EX_ErrorWhileLoading();
    }
    s = read;
    return in;
}
