/*
 * Carries device commands out over a telnet connection and brings reply lines back, either through
 * a ring that callers poll or as traffic notifications. A command passes from send through
 * addAddress to sendCmd, which writes it under the telnet lock. A reply enters on the reader
 * thread in telnetDataAvailable, is cleaned by checkAddress, is queued in queue mode for
 * getMessage, and is then posted. The mode flag, the ring and the signal are what the reader
 * thread and the callers share. A caller must switch to queue mode before sending if it wants to
 * fetch the reply with getMessage.
 */
#include "PtkTelnetClient.h"

#include "NotificationBase.h"
#include "PtkItfQuilbyFrame.h"
#include "PtkLineTime.h"
#include "PtkMsgQuilbyFrame.h"
#include "PtkQuilbyFrame.h"
#include "PtkTelnetTrace.h"
#include "TcpLineClient.h"
#include "UdpProbe.h"

#include <exception>
#include <thread>
#include <vector>

namespace {

void traceClient(const std::string &line)
{
    PtkTelnetTrace::write(PtkTelnetTrace::File::Client, line);
}

void traceTraffic(const std::string &line)
{
    PtkTelnetTrace::write(PtkTelnetTrace::File::Traffic, line);
}

// Dotted IPv4: 7 to 15 characters, four decimal parts below 256.
bool isDottedAddress(const std::string &host)
{
    if (host.size() < 7 || host.size() > 15)
        return false;
    int parts = 0;
    // The final part ends at the text's end, which puts pos one past the size and stops the loop.
    // A trailing dot leaves pos equal to the size, so one more round sees an empty part and
    // rejects "1.2.3.4.".
    std::size_t pos = 0;
    while (pos <= host.size()) {
        const std::size_t dot = std::min(host.find('.', pos), host.size());
        const std::string part = host.substr(pos, dot - pos);
        // The length and digit tests come before std::stoi, so it never sees text that would make
        // it throw.
        if (part.empty() || part.size() > 3 || part.find_first_not_of("0123456789") != std::string::npos ||
            std::stoi(part) > 255)
            return false;
        ++parts;
        pos = dot + 1;
    }
    return parts == 4;
}

// The framing of the current framed protocol, when a protocol interface
// exists. A copy: the reader thread never touches the interface itself, which
// another thread may be destroying.
bool currentFraming(PtkQuilbyFrame::FramingParameter &framing)
{
    return PtkItfQuilbyFrame::installedFraming(framing);
}

// The ring holds the client's own frames only.
std::unique_ptr<PtkMsgQuilbyFrame> asFrame(std::unique_ptr<PtkMessage> message)
{
    // The cast is unchecked: it holds because telnetDataAvailable, the one place that fills the
    // ring, puts PtkMsgQuilbyFrame objects there. Another message type in the ring would make this
    // undefined behaviour.
    return std::unique_ptr<PtkMsgQuilbyFrame>(static_cast<PtkMsgQuilbyFrame *>(message.release()));
}

std::vector<std::uint8_t> probeDatagram()
{
    std::vector<std::uint8_t> datagram(512, 0);
    const std::uint32_t tag = 0x1E073277;
    const std::uint32_t request = 100;
    for (int i = 0; i < 4; ++i) {
        // Both numbers go out lowest byte first, whatever the byte order of the PC: the tag fills
        // bytes 0 to 3 as 77 32 07 1E, the request bytes 4 to 7 as 64 00 00 00. The other 504
        // bytes stay zero.
        datagram[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(tag >> (8 * i));
        datagram[static_cast<std::size_t>(4 + i)] = static_cast<std::uint8_t>(request >> (8 * i));
    }
    return datagram;
}

} // namespace

PtkTelnetClient::PtkTelnetClient()
    : m_registration(std::make_unique<KelSingleInstance<PtkTelnetClient>>(this)),
      m_telnet(std::make_unique<platform::TcpLineClient>(
          [this](std::string line) { telnetDataAvailable(std::move(line)); }))
{
    m_telnet->setPort(23);
    m_telnet->setConnectTimeout(std::chrono::milliseconds(m_connectTimeOut));
}

PtkTelnetClient::~PtkTelnetClient()
{
    m_lastCommand.clear();
    // The order matters: the reader must be gone before the ring is emptied, or a late line could
    // be queued again. The cancel then ends a waiting getMessage, which holds the wait lock until
    // it returns, so taking that lock here waits for it.
    disconnect();
    m_telnet.reset(); // joins the reader: no line arrives from here on
    {
        KelLockGuard ring(m_ringLock);
        dropQueued(false);
    }
    // Lets a getMessage still waiting finish before the locks go.
    m_messageSignal.cancel();
    KelLockGuard waiting(m_waitLock);
}

void PtkTelnetClient::setPort(std::uint16_t port)
{
    m_telnet->setPort(port);
}

void PtkTelnetClient::setProbePort(std::uint16_t port)
{
    m_probePort = port;
}

void PtkTelnetClient::setProbeWait(std::chrono::milliseconds wait)
{
    m_probeWait = wait;
}

void PtkTelnetClient::setConnectTimeOut(std::uint32_t ms)
{
    m_connectTimeOut = ms;
    m_telnet->setConnectTimeout(std::chrono::milliseconds(ms));
}

void PtkTelnetClient::setSendPauses(std::chrono::milliseconds beforeLineEnd,
                                    std::chrono::milliseconds afterLineEnd)
{
    m_pauseBeforeLineEnd = beforeLineEnd;
    m_pauseAfterLineEnd = afterLineEnd;
}

bool PtkTelnetClient::isHostPresent(const std::string &host)
{
    const auto answer = platform::UdpProbe::exchange(host, m_probePort, probeDatagram(), m_probeWait, 512);
    // The content of the answer is not looked at; one byte is enough to count as present.
    return answer && !answer->empty();
}

std::string PtkTelnetClient::hostIp(const std::string &host)
{
    traceClient("PtkTelnetClient::hostIp(" + host + ")");
    // Naming the current host again leaves a live connection alone. For a different host the old
    // connection has to be closed first, and if it stays open the old host is kept and returned.
    if (!host.empty() && host != m_telnet->host()) {
        traceClient("disconnecting first");
        if (disconnect())
            m_telnet->setHost(isDottedAddress(host) ? host : std::string());
    }
    return m_telnet->host();
}

bool PtkTelnetClient::isConnected()
{
    return m_telnet->isConnected();
}

bool PtkTelnetClient::connect(const std::string &host)
{
    traceClient("PktTelnetClient::connect(" + host + ")");
    hostIp(host);
    traceClient("checking connection");
    // After a change of host the connection is already closed, so the new host is probed. When
    // still connected, neither the probe nor its wait takes place.
    if (!isConnected() && isHostPresent(host)) {
        traceClient("telnet.Connect()");
        try {
            m_telnet->connect();
        } catch (const std::exception &e) {
            traceClient("EXCEPTION caught in telnet.Connect()");
            traceClient(std::string("TelnetClient Connect-Error: ") + e.what());
        }
    }
    const bool connected = isConnected();
    traceClient(connected ? "connected" : "not connected");
    return connected;
}

bool PtkTelnetClient::disconnect()
{
    bool connected = false;
    try {
        if (isConnected()) {
            traceClient("telnet.Disonnect()");
            m_telnet->disconnect();
        }
        connected = isConnected();
    } catch (const std::exception &e) {
        traceClient(std::string("Exception: ") + e.what());
        // An exception counts as not connected, so the caller gets true and hostIp goes on to set
        // the new host.
        connected = false;
    }
    traceClient(connected ? "connected" : "not connected");
    return !connected;
}

bool PtkTelnetClient::sendCmd(const std::string &command)
{
    traceClient("sendCmd(" + command + ")");
    traceTraffic("PC:  " + command);
    traceClient("locking");
    // Held until after the closing pause, so the characters of two commands cannot mix and the
    // next command starts no sooner than that pause allows.
    m_telnetLock.lock();
    traceClient("locked");
    bool sent = false;
    try {
        connect(std::string()); // keeps the host: sends only over an existing connection
        if (isConnected()) {
            // Posted before the first character is written, so listeners see the command ahead of
            // its reply, and also see it when a write fails afterwards. The last command is
            // likewise recorded before it has gone out.
            notifyTraffic(command, NotificationMsgBase::KindSentTraffic);
            m_lastCommand = command;
            std::string echo;
            for (const char c : command) {
                m_telnet->write(std::string_view(&c, 1));
                echo += "'";
                echo += c;
                echo += "' ";
            }
            traceClient(echo);
            // The device answers after the line end: the pause before it is
            // the sender's time to spare.
            PtkLineTime::spend(m_pauseBeforeLineEnd);
            m_telnet->write("\r\n");
            std::this_thread::sleep_for(m_pauseAfterLineEnd);
            sent = true;
        }
    } catch (const std::exception &e) {
        traceClient(std::string("EXCEPTION!: ") + e.what());
    } catch (const EX_Base &e) {
        traceClient("EXCEPTION!: " + e.getText());
    }
    traceClient("unlocking");
    m_telnetLock.unlock();
    traceClient("unlocked");
    return sent;
}

bool PtkTelnetClient::send(const PtkMsgQuilbyFrame &message)
{
    // The address is added here and not in sendCmd, so direct callers of sendCmd must supply it
    // themselves. With mode 1, format 1 and address 5, "M" goes out as "05M".
    const std::string text = addAddress(message.getText());
    traceTraffic("PC:  " + text);
    return sendCmd(text);
}

void PtkTelnetClient::telnetDataAvailable(std::string line)
{
    try {
        // A CR without LF ends nothing: what came before it is dropped.
        if (const auto cr = line.rfind('\r'); cr != std::string::npos)
            line.erase(0, cr + 1);
        if (line.empty())
            return;
        std::string text = addAddress(line);
        traceTraffic("Quilby: " + text);
        // Takes off the address added just above, along with leading prompt characters, so with
        // unchanged framing the queued text carries no added address. A line holding just ">" ends
        // up empty and yields neither message nor notification.
        checkAddress(text);
        traceTraffic("Quilby: " + text);
        if (text.empty())
            return;
        {
            // In callback mode the notification is the line's only delivery.
            KelLockGuard ring(m_ringLock);
            // The mode is tested under the ring lock because setCallbackMode changes it under the
            // same lock. No line can therefore slip into the ring after it was emptied.
            if (!m_callbackMode) {
                m_ring.put(std::make_unique<PtkMsgQuilbyFrame>(text)); // a full ring frees the oldest
                m_messageSignal.release();
            }
        }
        // Posted once the line is queued, outside the lock: listeners may call back in.
        notifyTraffic(text, NotificationMsgBase::KindReceivedTraffic);
    } catch (const std::exception &e) {
        traceTraffic(std::string("EXCEPTION caugth ") + e.what());
    } catch (const EX_Base &e) {
        traceTraffic("EXCEPTION caugth " + e.getText());
    }
}

std::unique_ptr<PtkMsgQuilbyFrame> PtkTelnetClient::getMessage()
{
    // "telnet-lock" is held until the first wait only. Taking it again after
    // the wait, while "telnet-wait-lock" is held, would invert the lock order:
    // a second reader holding "telnet-lock" and waiting for "telnet-wait-lock"
    // would block both for good. The ring is guarded by its own lock.
    struct TelnetHold {
        // Set to null once the lock has been given up early, so each way out of getMessage unlocks
        // exactly once.
        KelLockable *lock;
        ~TelnetHold()
        {
            if (lock)
                lock->unlock();
        }
    } telnet{&m_telnetLock};
    m_telnetLock.lock();
    KelLockGuard waiting(m_waitLock);
    if (m_callbackMode)
        return nullptr;
    // Fixed once, so wake-ups without a message do not lengthen the wait: with 500 ms, a wake-up
    // after 200 ms leaves 300. A time-out changed meanwhile applies to the next call.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(m_receiveTimeOut.load());
    for (;;) {
        {
            // The ring is looked at before the time left is tested, so a queued message is
            // returned even with a time-out of 0. The look is repeated after each wait, since a
            // release may belong to a message already taken without waiting.
            KelLockGuard ring(m_ringLock);
            if (auto message = m_ring.take())
                return asFrame(std::move(message));
        }
        // A line queued after the look above releases the signal, and a
        // release keeps until the next wait: it cannot be missed.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || m_callbackMode || m_messageSignal.isCancelled())
            return nullptr; // cancelled: the client is going away
        if (telnet.lock) {
            m_telnetLock.unlock(); // sendCmd and the other users go on meanwhile
            telnet.lock = nullptr;
        }
        m_messageSignal.wait(static_cast<std::uint32_t>(left.count()));
    }
}

void PtkTelnetClient::forwardMessage(std::unique_ptr<PtkMsgQuilbyFrame> message)
{
    if (!message)
        return;
    // setCallbackMode takes the same lock, so the mode cannot change to callback between the test
    // and the post.
    KelLockGuard telnet(m_telnetLock);
    if (!m_callbackMode)
        notifyTraffic(message->getText(), NotificationMsgBase::KindReceivedTraffic);
}

void PtkTelnetClient::setQueueMode()
{
    // Coming from callback mode the ring is empty, because the switch to that mode dropped its
    // content and nothing is queued while it lasts. Old replies therefore do not show up in a new
    // dialogue.
    m_callbackMode = false;
}

void PtkTelnetClient::setCallbackMode()
{
    KelLockGuard telnet(m_telnetLock);
    KelLockGuard ring(m_ringLock);
    // Flag and emptying share one hold of the ring lock, so a line arriving now is either posted
    // with the queued ones or delivered by notification alone.
    m_callbackMode = true;
    dropQueued(true);
}

// Under m_ringLock. Each message is freed even when its notification throws.
void PtkTelnetClient::dropQueued(bool notify)
{
    std::exception_ptr failure;
    while (auto message = m_ring.take()) {
        // After a first failure the remaining messages are freed without being posted. If the
        // second of three throws, the first was posted, the third is just freed, and the exception
        // is passed on once the ring is empty.
        if (!notify || failure)
            continue;
        try {
            notifyTraffic(textOf(*message), NotificationMsgBase::KindReceivedTraffic);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    m_ring.clear();
    if (failure)
        std::rethrow_exception(failure);
}

std::size_t PtkTelnetClient::queuedCount()
{
    KelLockGuard ring(m_ringLock);
    return m_ring.count();
}

void PtkTelnetClient::SetReceiveTimeOut(std::uint32_t ms)
{
    m_receiveTimeOut = ms;
}

void PtkTelnetClient::lockSystem()
{
    // Stays held after the return, until unlockSystem. No other method here takes it, so it keeps
    // apart only callers that use it themselves.
    m_systemLock.lock(0);
}

void PtkTelnetClient::unlockSystem()
{
    m_systemLock.unlock();
}

std::string PtkTelnetClient::addAddress(const std::string &text) const
{
    PtkQuilbyFrame::FramingParameter framing;
    if (!currentFraming(framing))
        return text;
    const int address = framing.getAddress();
    std::string prefix;
    if (framing.getAddressMode() == 1 && framing.getAddressFormat() == 1) {
        // Two decimal digits need an address up to 99, which setAddress ensures in mode 1; the
        // text form of the framing is not range checked.
        prefix += static_cast<char>('0' + address / 10);
        prefix += static_cast<char>('0' + address % 10);
    } else if (framing.getAddressMode() == 1 && framing.getAddressFormat() == 2) {
        prefix += static_cast<char>(address);
    } else if (framing.getAddressMode() == 2) {
        prefix += 'S';
        // Only the last decimal digit is used: address 13 gives "S3".
        prefix += static_cast<char>('0' + address % 10);
    }
    return prefix + text;
}

bool PtkTelnetClient::checkAddress(std::string &text) const
{
    bool found = true;
    PtkQuilbyFrame::FramingParameter framing;
    if (currentFraming(framing)) {
        const int mode = framing.getAddressMode();
        const int format = framing.getAddressFormat();
        if (mode == 1 && format == 1) {
            // Adding the address to an empty text yields the bare address, so both directions
            // share one format. A text shorter than that does not match and stays whole.
            const std::string digits = addAddress(std::string());
            if (text.compare(0, digits.size(), digits) == 0)
                text.erase(0, digits.size());
            else
                found = false;
        } else if (mode == 1 && format == 2) {
            // The cast makes bytes from 0x80 up compare correctly where char is signed.
            if (!text.empty() && static_cast<std::uint8_t>(text[0]) == framing.getAddress())
                text.erase(0, 1);
            else
                found = false;
        } else if (mode == 2) {
            // The character after the letter is removed without being compared, so "R3OK" becomes
            // "OK" whatever the address. The minimum covers a text of one letter.
            if (!text.empty() && (text[0] == 'S' || text[0] == 'R'))
                text.erase(0, std::min<std::size_t>(2, text.size()));
            else
                found = false;
        }
    }
    // Runs whether or not the address was found. ">\n12.5" becomes "12.5", a text of nothing but
    // these characters becomes empty, and a later ">" stays.
    const auto first = text.find_first_not_of("\n\r>");
    text.erase(0, first == std::string::npos ? text.size() : first);
    return found;
}

void PtkTelnetClient::notifyTraffic(std::string text, std::uint32_t kind) const
{
    // Works on the by-value copy, so the caller's text keeps its prompt. A received text that is
    // only the prompt becomes empty and is not posted.
    if ((kind & NotificationMsgBase::KindReceived) && text.compare(0, 2, ">\n") == 0)
        text.erase(0, 2);
    if (!text.empty())
        NotificationBase::post(true, kind, 0, text);
}
