/*
 * Keeps the line settings of a serial port and moves bytes and frames through a platform port
 * object. The setters change stored values; these reach the line when Open or ApplySettings passes
 * them to configure, which lays them over the port's current settings. Receive builds frames from
 * single ReadChar calls and keeps a partial frame in the object between calls. A stored value that
 * configure cannot map leaves the port's own setting in place, apart from one and a half stop
 * bits, which Open refuses. Failures are thrown as TCOMM_EXPN, and a failed configure also closes
 * the port.
 */
#include "TComm.h"

#include "BootTiming.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace bootlib {

namespace {

struct CodeRate {
    std::uint16_t code;
    std::uint32_t rate;
};

// Rates missing here are refused by SetBaudRate and left unapplied by configure, so a new rate
// needs just a row in this table.
constexpr CodeRate kCodeTable[] = {
    {12, 1200},   {24, 2400},   {48, 4800},     {96, 9600},     {192, 19200},   {384, 38400},
    {560, 56000}, {576, 57600}, {1152, 115200}, {1280, 128000}, {2560, 256000},
};

using Parity = platform::SerialPort::Parity;

std::chrono::milliseconds timeoutOf(std::uint16_t ms)
{
    return std::chrono::milliseconds(ms);
}

} // namespace

TCOMM_EXPN::TCOMM_EXPN(std::uint8_t code) : m_code(code), m_text("serial code " + std::to_string(code)) {}

std::uint32_t rateOfCode(std::uint16_t code)
{
    for (const CodeRate &entry : kCodeTable)
        if (entry.code == code)
            return entry.rate;
    return 0;
}

bool isSupportedBaudCode(std::uint16_t code)
{
    return rateOfCode(code) != 0;
}

std::string prefixedPortName(const std::string &port)
{
    static const std::string prefix = "\\\\.\\";
    // Searching backwards from position 0 can match at the very start alone, so a prefix further
    // inside the name does not count.
    return port.rfind(prefix, 0) == 0 ? port : prefix + port;
}

std::string bootDevicePath(const std::string &port)
{
    if (!port.empty() && port.front() == '/')
        return port;
    return platform::serialDevicePath(prefixedPortName(port));
}

TCOMM::TCOMM() = default;

TCOMM::TCOMM(std::uint8_t dataBits, std::uint8_t parity, std::uint8_t stopBits, std::uint32_t baudRate,
             std::uint16_t receiveQueue, std::uint16_t transmitQueue, std::uint16_t timeout,
             std::string_view port)
    : m_dataBits(dataBits), m_parity(parity), m_stopBits(stopBits),
      m_baudCode(static_cast<std::uint16_t>(baudRate / 100)), m_receiveQueue(receiveQueue),
      m_transmitQueue(transmitQueue), m_timeout(timeout)
{
    m_port.fill('\0');
    // One place is kept for the terminating zero, since GetPortName reads the array as a C string.
    // A longer name is cut here, whereas SetPortName throws.
    const std::size_t n = std::min(port.size(), m_port.size() - 1);
    std::copy_n(port.data(), n, m_port.data());
}

void TCOMM::SetBaudRate(std::uint32_t baud)
{
    // The division drops the remainder: 9650 gives code 96 and is kept as 9600.
    const auto code = baud / 100;
    // The range is checked before narrowing, or 6563200 baud, code 65632, would wrap to 96 and
    // pass as 9600.
    if (code <= 0xFFFF && isSupportedBaudCode(static_cast<std::uint16_t>(code))) {
        m_baudCode = static_cast<std::uint16_t>(code);
        return;
    }
    // The old rate is lost on failure. Code 0 has no rate, so a later configure keeps the one the
    // port has.
    m_baudCode = 0;
    throw TCOMM_EXPN(serialcode::BaudRate);
}

void TCOMM::SetDataBits(std::uint8_t bits)
{
    if (bits >= 5 && bits <= 8) {
        m_dataBits = bits;
        return;
    }
    // With 0 stored, configure leaves the port's own data bits in place.
    m_dataBits = 0;
    throw TCOMM_EXPN(serialcode::DataBits);
}

void TCOMM::SetParity(std::uint8_t parity)
{
    // The values are 0 none, 1 odd and 2 even. Mark and space, 3 and 4, are not accepted here, but
    // the constructor stores them unchecked.
    if (parity <= 2) {
        m_parity = parity;
        return;
    }
    m_parity = 0;
    throw TCOMM_EXPN(serialcode::Parity);
}

void TCOMM::SetStopBits(std::uint8_t stopBits)
{
    // The codes are not counts: 0 is one stop bit, 1 is one and a half, 2 is two. A refused value
    // falls back to 0, one stop bit.
    if (stopBits <= 2) {
        m_stopBits = stopBits;
        return;
    }
    m_stopBits = 0;
    throw TCOMM_EXPN(serialcode::StopBits);
}

void TCOMM::SetTimeout(std::uint16_t ms)
{
    m_timeout = (ms >= 1 && ms <= 29999) ? ms : 10;
}

void TCOMM::SetPortName(std::string_view name)
{
    // A name of 16 characters would leave no room for the terminating zero. The check comes before
    // the fill, so a refused name keeps the old one.
    if (name.size() >= m_port.size())
        throw TCOMM_EXPN(serialcode::PortName);
    m_port.fill('\0');
    std::copy(name.begin(), name.end(), m_port.begin());
}

TCOMM_32::TCOMM_32(const TCOMM_32 &other) : TCOMM(other) {}

TCOMM_32 &TCOMM_32::operator=(const TCOMM_32 &other)
{
    // Without this test, assigning an object to itself would close its open port.
    if (this != &other) {
        m_port32.close();
        TCOMM::operator=(other);
    }
    return *this;
}

// Settings arrive holding what the line has now, and stored values replace them where they map.
// With setStopBits, code 1 is an error; without it, code 1 keeps the port's stop bits. After a
// throw the port is closed and must be opened again.
void TCOMM_32::configure(platform::SerialPort::Settings settings, bool setStopBits)
{
    if (const std::uint32_t rate = rateOfCode(m_baudCode)) {
        settings.baudRate = rate;
        settings.anyBaudRate = true;
    }
    if (m_dataBits >= 5 && m_dataBits <= 8)
        settings.dataBits = m_dataBits;
    if (setStopBits) {
        // One and a half stop bits have no setting on a POSIX line.
        if (m_stopBits == 1) {
            m_port32.close();
            throw TCOMM_EXPN(serialcode::StopBits);
        }
        if (m_stopBits == 0 || m_stopBits == 2)
            settings.stopBits = m_stopBits == 2 ? 2 : 1;
    } else if (m_stopBits == 0 || m_stopBits == 2) {
        settings.stopBits = m_stopBits == 2 ? 2 : 1;
    }
    // The cast relies on Parity listing none, odd, even, mark and space in that order. A value
    // above 4, such as the 255 ApplySettings puts in, leaves the port's parity alone.
    if (m_parity <= 4)
        settings.parity = static_cast<Parity>(m_parity);
    settings.dtr = true;
    settings.rts = true;
    if (!m_port32.configure(settings)) {
        // A line that does not read back as set would carry garbage.
        m_port32.close();
        throw TCOMM_EXPN(serialcode::Open);
    }
}

void TCOMM_32::Open()
{
    OpenOnly();
    platform::SerialPort::Settings settings;
    if (const auto current = m_port32.currentSettings())
        settings = *current;
    settings.anyBaudRate = true;
    // The fallback matters when the stored code has no rate either; otherwise configure overwrites
    // it.
    if (settings.baudRate == 0)
        settings.baudRate = 9600;
    configure(settings, true);
}

// The stored line settings are not applied here; for that, call ApplySettings afterwards or use
// Open instead.
void TCOMM_32::OpenOnly()
{
    const std::string path = bootDevicePath(GetPortName());
    if (path.empty() || !m_port32.openAsIs(path))
        throw TCOMM_EXPN(serialcode::Open);
}

void TCOMM_32::Close()
{
    m_port32.close();
}

// A partial frame that Receive has already collected is not cleared by this.
void TCOMM_32::Purge()
{
    if (!m_port32.flush())
        throw TCOMM_EXPN(serialcode::Purge);
}

void TCOMM_32::SendChar(std::uint8_t byte)
{
    // The cast cuts off fractions of a millisecond; the added one keeps the limit from falling
    // below the scaled time-out.
    if (m_port32.write(&byte, 1,
                       std::chrono::duration_cast<std::chrono::milliseconds>(
                           scaled(timeoutOf(m_timeout)) + std::chrono::milliseconds(1))) != 1)
        throw TCOMM_EXPN(serialcode::Send);
}

void TCOMM_32::Send(std::string_view text)
{
    // The line takes a byte per time-out at the slowest: piece by piece, so
    // that a line that stopped taking bytes fails soon. A write that does not
    // go out whole is a failure, not a success.
    constexpr std::size_t piece = 64;
    const auto perByte = scaled(timeoutOf(m_timeout));
    // 100 bytes go out as 64 and 36. If scaling leaves a time-out of 100 ms as it is, the first
    // piece may take 100 * 65 + 1 = 6501 ms. When a later piece fails, the earlier ones have
    // already been sent. An empty text touches the port not at all.
    for (std::size_t done = 0; done < text.size(); done += piece) {
        const std::size_t size = std::min(piece, text.size() - done);
        const auto limit =
            std::chrono::duration_cast<std::chrono::milliseconds>(perByte * static_cast<long>(size + 1)) +
            std::chrono::milliseconds(1);
        const auto *bytes = reinterpret_cast<const std::uint8_t *>(text.data() + done);
        if (m_port32.write(bytes, size, limit) != size)
            throw TCOMM_EXPN(serialcode::Send);
    }
}

void TCOMM_32::ReadChar(std::uint8_t &byte, int &count)
{
    byte = 0;
    count = 0;
    if (!m_port32.isOpen())
        throw TCOMM_EXPN(serialcode::Receive);
    // One monotonic deadline per byte: the driver's 100 ms read steps are too
    // coarse for 10 ms frames.
    const auto deadline = std::chrono::steady_clock::now() + scaled(timeoutOf(m_timeout));
    // This caps the extra wait for a busy peer, so a device that stays busy cannot hold the call
    // for ever.
    const auto bound = deadline + peerWaitBound;
    for (;;) {
        // Reading comes before the clock is looked at, so a byte that arrived during the last wait
        // is still taken.
        const long n = m_port32.read(&byte, 1);
        if (n < 0)
            throw TCOMM_EXPN(serialcode::Receive);
        if (n == 1) {
            count = 1;
            return;
        }
        const auto now = std::chrono::steady_clock::now();
        // Past the time-out, a device still busy with what it was sent is
        // waited for in steps of a millisecond.
        if (now >= deadline && (now >= bound || !peerBusy()))
            return;
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(
            now >= deadline ? std::chrono::microseconds(1000) : deadline - now);
        // Rounded up, so 9400 microseconds wait 10 ms. Rounding down would turn the last fraction
        // into a wait of 0 and keep the loop spinning.
        const int ms = static_cast<int>((left.count() + 999) / 1000);
        if (m_port32.waitReadable(ms) == platform::SerialPort::Wait::Gone)
            throw TCOMM_EXPN(serialcode::Receive);
    }
}

void TCOMM_32::Receive(std::string &out, int reads, std::uint8_t start, std::uint8_t end)
{
    out.clear();
    // Without a start character, collecting begins at once. This is set on each call because a
    // finished frame clears it.
    if (start == 0)
        m_inFrame = 1;
    for (int i = 0; i < reads; ++i) {
        std::uint8_t b = 0;
        int count = 0;
        ReadChar(b, count);
        // A time-out uses up one of the reads, so reads limits the waiting as well as the number
        // of bytes.
        if (count == 0)
            continue;
        if (m_inFrame) {
            if (m_collected >= static_cast<std::int32_t>(collectionSize)) {
                // Too long for any reply: dropped whole, the collection starts over.
                m_collected = 0;
                m_inFrame = start == 0 ? 1 : 0;
                continue;
            }
            m_collection[static_cast<std::size_t>(m_collected++)] = static_cast<char>(b);
            // A new start character inside a frame discards what was collected, so a reply that
            // broke off does not run into the next one.
            if (b == start)
                m_collected = 0;
        }
        if (!m_inFrame && (b == start || start == 0)) {
            m_inFrame = 1;
            if (b == end)
                continue; // an opening start character never ends its own frame
        }
        if (m_inFrame && b == end) {
            // The end character was collected too and is cut off here: with '<' and '>', the bytes
            // x<ab> collect "ab>" and give "ab". The longest content is therefore 4095 characters.
            const std::int32_t length = m_collected > 0 ? m_collected - 1 : 0;
            out.assign(m_collection.data(), static_cast<std::size_t>(length));
            m_inFrame = 0;
            m_collected = 0;
            return;
        }
    }
}

void TCOMM_32::ReadSettings()
{
    if (!m_port32.isOpen())
        throw TCOMM_EXPN(serialcode::Open);
    const auto current = m_port32.currentSettings();
    if (!current)
        return;
    // Mark and space are passed over, because SetParity would throw on them; the stored parity
    // then stays.
    if (current->parity <= Parity::Even)
        SetParity(static_cast<std::uint8_t>(current->parity));
    SetStopBits(current->stopBits == 2 ? 2 : 0);
    SetDataBits(current->dataBits);
    const std::uint32_t code = current->baudRate / 100;
    // An odd rate such as 9650 is left out instead of being rounded to 9600, and one missing from
    // the table would make SetBaudRate throw and clear the code.
    if (code * 100 == current->baudRate && code <= 0xFFFF &&
        isSupportedBaudCode(static_cast<std::uint16_t>(code)))
        SetBaudRate(current->baudRate);
}

void TCOMM_32::ApplySettings()
{
    if (!m_port32.isOpen())
        throw TCOMM_EXPN(serialcode::Open);
    platform::SerialPort::Settings settings;
    if (const auto current = m_port32.currentSettings())
        settings = *current;
    settings.anyBaudRate = true;
    if (m_parity > 2) {
        // Only none, odd and even are applied here; mark and space come with Open.
        const std::uint8_t kept = m_parity;
        m_parity = 255;
        configure(settings, false);
        m_parity = kept;
        return;
    }
    // Without setStopBits, a stored one and a half is passed over here instead of closing the
    // port.
    configure(settings, false);
}

void TCOMM_32::Reset()
{
    // The descriptor is closed, not forgotten: a forgotten one would hold the
    // port's exclusive lock until the process ends.
    m_port32.close();
    m_dataBits = 8;
    m_parity = 0;
    m_stopBits = 0;
    m_baudCode = 96;
    m_receiveQueue = 2400;
    m_transmitQueue = 1200;
    m_timeout = 100;
    m_port.fill('\0');
    // Four characters without a terminator are enough, since the fill above left zeros behind
    // them.
    std::memcpy(m_port.data(), "COM1", 4);
}

} // namespace bootlib
