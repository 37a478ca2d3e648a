#include "ComWinNTDirectSerialItf.h"

#include <algorithm>
#include <istream>
#include <ostream>
#include <thread>

namespace {

std::atomic<std::chrono::milliseconds::rep> g_settleMs{500};

void settle()
{
    const auto pause = std::chrono::milliseconds(g_settleMs.load());
    if (pause.count() > 0)
        std::this_thread::sleep_for(pause);
}

platform::SerialPort::Settings portSettings(const ComWinNTSerialParameter &s)
{
    platform::SerialPort::Settings port;
    port.baudRate = s.getBaudRate();
    port.dataBits = s.getDataBits();
    port.parity = static_cast<platform::SerialPort::Parity>(s.getParity());
    port.stopBits = s.getStopBits();
    port.dtr = s.getDtr();
    port.rts = s.getRts();
    return port;
}

// The idle wait of a reader without a poll interval, or without a port.
constexpr int kIdleWaitMs = 250;

} // namespace

ComWinNTDirectSerialItf::ComWinNTDirectSerialItf(const ComWinNTSerialParameter &settings, bool polling)
    : ComSerialItf(4096, polling, true), m_settings(settings), m_receiveBuffer(4096)
{
    open();
}

ComWinNTDirectSerialItf::ComWinNTDirectSerialItf(std::istream &in, bool polling)
    : ComSerialItf(4096, polling, true), m_receiveBuffer(4096)
{
    readParameters(in);
    open();
}

ComWinNTDirectSerialItf::~ComWinNTDirectSerialItf()
{
    // The read thread uses this object's port: it ends before the port closes.
    stopReading();
    try {
        close();
    } catch (...) {
    }
}

void ComWinNTDirectSerialItf::setSettleTime(std::chrono::milliseconds pause)
{
    g_settleMs = pause.count();
}

std::string ComWinNTDirectSerialItf::getDescription() const
{
    return m_settings.getDescription();
}

std::string ComWinNTDirectSerialItf::getErrorText() const
{
    std::lock_guard guard(m_errorMutex);
    return m_error;
}

void ComWinNTDirectSerialItf::open()
{
    if (m_open && !m_gone)
        return;
    if (m_open)
        close(); // the device went: the port is opened anew
    try {
        std::string reason;
        if (!ComWinNTSerialParameter::portAvailable(m_settings, &reason)) {
            std::lock_guard guard(m_errorMutex);
            m_error = reason;
            return;
        }
        {
            Access access;
            if (!m_port.open(m_settings.getPortName(), portSettings(m_settings))) {
                std::lock_guard guard(m_errorMutex);
                m_error = m_port.errorText();
                return;
            }
        }
        {
            std::lock_guard guard(m_errorMutex);
            m_error.clear();
        }
        m_gone = false;
        settle();
        setRunning(true);
        m_open = true;
        if (m_resumeReading) {
            m_resumeReading = false;
            startReading();
        } else if (isReading()) {
            // A reader idling on the closed port starts reading at once.
            m_port.wake();
        }
    } catch (...) {
        // The caller sees only that the port is not open.
    }
}

void ComWinNTDirectSerialItf::close()
{
    if (!m_open)
        return;
    try {
        // Never close a descriptor another thread still polls; the reader comes
        // back with the next open, as it would have kept running.
        m_resumeReading = isReading();
        stopReading();
        Access access;
        setRunning(false);
        m_port.close();
        m_open = false;
        settle();
    } catch (...) {
    }
}

void ComWinNTDirectSerialItf::reportGone()
{
    m_gone = true;
    const std::string what = m_port.errorText();
    {
        std::lock_guard guard(m_errorMutex);
        m_error = what;
    }
    throw EX_DeviceGone(what);
}

bool ComWinNTDirectSerialItf::waitForData()
{
    if (!m_open || m_gone) {
        // Nothing to read: wait for a wake-up, without spinning.
        m_port.waitWake(kIdleWaitMs);
        return false;
    }
    if (m_port.bytesWaiting() > 0)
        return true;
    // poll() ends the wait as soon as bytes come or the reader is woken, so an
    // idle cycle may be longer than a short poll interval (the device object
    // sets 1 ms) without delaying anything: no thousand wake-ups a second.
    const int wait =
        std::max(static_cast<int>(std::min<std::uint32_t>(getPollInterval(), 60000)), kIdleWaitMs);
    switch (m_port.waitReadable(wait)) {
    case platform::SerialPort::Wait::Readable:
        return true;
    case platform::SerialPort::Wait::Gone:
        reportGone();
        return false;
    default:
        return false;
    }
}

bool ComWinNTDirectSerialItf::dataAvailable()
{
    return m_open && !m_gone && m_port.bytesWaiting() > 0;
}

std::uint32_t ComWinNTDirectSerialItf::read(std::vector<std::uint8_t> &data)
{
    if (!m_open || m_gone)
        return 0;
    const long n = m_port.read(m_receiveBuffer.data(), m_receiveBuffer.size());
    if (n < 0)
        reportGone();
    if (n <= 0)
        return 0;
    data.assign(m_receiveBuffer.begin(), m_receiveBuffer.begin() + n);
    return static_cast<std::uint32_t>(n);
}

std::uint8_t ComWinNTDirectSerialItf::readByte()
{
    if (!m_open || m_gone)
        return 0;
    if (m_port.bytesWaiting() == 0 &&
        m_port.waitReadable(static_cast<int>(getPollInterval())) != platform::SerialPort::Wait::Readable)
        return 0;
    std::uint8_t byte = 0;
    return m_port.read(&byte, 1) == 1 ? byte : 0;
}

bool ComWinNTDirectSerialItf::writeBytes(const std::uint8_t *data, std::size_t size)
{
    // Allow the bytes their time on the wire (10 bits each at most, rounded up).
    const auto onWire = std::chrono::milliseconds((size * 11 * 1000) / m_settings.getBaudRate() + 1);
    if (m_port.write(data, size, m_writeTimeout + onWire) == size)
        return true;
    std::lock_guard guard(m_errorMutex);
    m_error = m_port.errorText();
    return false;
}

bool ComWinNTDirectSerialItf::write(const std::vector<std::uint8_t> &data)
{
    if (!m_open) {
        std::lock_guard guard(m_errorMutex);
        if (m_error.empty())
            m_error = getDescription() + ": not open";
        return false;
    }
    const std::uint32_t delay = m_charDelay;
    if (delay != 0) {
        for (const std::uint8_t byte : data) {
            Access access;
            if (!writeBytes(&byte, 1))
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        }
        return true;
    }
    if (data.size() > kMaxBlock) {
        std::lock_guard guard(m_errorMutex);
        m_error = getDescription() + ": a block of " + std::to_string(data.size()) +
                  " bytes is more than one write takes (" + std::to_string(kMaxBlock) + ")";
        return false;
    }
    if (data.empty())
        return true;
    Access access;
    return writeBytes(data.data(), data.size());
}

bool ComWinNTDirectSerialItf::writeByte(std::uint8_t byte)
{
    if (!m_open)
        return false;
    Access access;
    return writeBytes(&byte, 1);
}

void ComWinNTDirectSerialItf::setReadTimeOut(std::uint32_t ms)
{
    setPollInterval(ms);
    try {
        m_port.flush();
        settle();
    } catch (...) {
    }
}

void ComWinNTDirectSerialItf::setReadTimeOutChars(std::uint32_t count)
{
    // A settings text is read without range checks: no rate, no character time.
    const std::uint32_t baud = m_settings.getBaudRate();
    if (baud == 0)
        return;
    setReadTimeOut(count * (10000000 / baud));
}

void ComWinNTDirectSerialItf::setCharDelay(std::uint32_t ms)
{
    Access access;
    m_charDelay = ms;
}

void ComWinNTDirectSerialItf::readParameters(std::istream &in)
{
    in >> m_settings;
}

void ComWinNTDirectSerialItf::writeParameters(std::ostream &out) const
{
    out << m_settings;
}
