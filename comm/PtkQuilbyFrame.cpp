/*
 * Turns message texts into frames for the serial line and received bytes back into messages. A
 * frame is prefix, address, payload, an optional check byte and suffix; send has buildFrame put it
 * together, while receive collects what lies between prefix and suffix and has unframe check and
 * strip it before putMessage gets the text. Both directions use the same FramingParameter, which
 * also has a text form of its own. The receiver's progress is kept in members, so a frame may be
 * spread over several receive calls.
 */
#include "PtkQuilbyFrame.h"

#include "ComDecimalOnExit.h"
#include "ComSerialItf.h"
#include "NotificationBase.h"
#include "PtkInterface.h"
#include "PtkItfQuilbyFrame.h"
#include "PtkLineTime.h"
#include "PtkMsgQuilbyFrame.h"

#include <atomic>
#include <iomanip>
#include <istream>
#include <memory>
#include <ostream>
#include <thread>
#include <utility>

namespace {

// Microseconds a sender still holds the send lock after its write; one value for all protocol
// objects.
std::atomic<std::chrono::microseconds::rep> g_sendPauseUs{1000};

// Traffic for the terminal and the monitor; a failing listener never stops
// the channel.
void notifyTraffic(bool ok, std::uint32_t kind, const std::string &text)
{
    try {
        NotificationBase::post(ok, kind, 0, text);
    } catch (...) {
    }
}

// Takes characters out of the stream up to and including the wanted one; false when the stream
// ends first.
bool skipTo(std::istream &in, char wanted)
{
    char c = 0;
    while (in.get(c))
        if (c == wanted)
            return true;
    return false;
}

// Reads a count and then that many values, in the number base the caller has set on the stream.
// Zero values are dropped, so the result can be shorter than the count: "02 00 0a" gives the
// single byte 0a. A count larger than the list fails at the first thing that is not a number, such
// as the closing brace.
bool readBytes(std::istream &in, std::string &bytes)
{
    bytes.clear();
    unsigned long count = 0;
    if (!(in >> count))
        return false;
    for (unsigned long i = 0; i < count; ++i) {
        unsigned long value = 0;
        if (!(in >> value))
            return false;
        if ((value & 0xFF) != 0)
            bytes.push_back(static_cast<char>(value & 0xFF));
    }
    return true;
}

} // namespace

PtkQuilbyFrame::FramingParameter::FramingParameter() : m_prefix("\x02"), m_suffix("\r\n") {}

PtkQuilbyFrame::FramingParameter::FramingParameter(std::string prefix, std::string suffix, std::uint8_t bccMode,
                                                   std::uint8_t bccByte, std::uint8_t addressMode,
                                                   std::uint8_t addressFormat, std::uint8_t address)
    : m_prefix(std::move(prefix)), m_suffix(std::move(suffix)), m_bccMode(bccMode), m_bccByte(bccByte),
      m_addressMode(addressMode), m_addressFormat(addressFormat), m_address(address)
{
}

void PtkQuilbyFrame::FramingParameter::setAddressMode(int mode)
{
    m_addressMode = (mode >= 0 && mode <= 2) ? static_cast<std::uint8_t>(mode) : 0;
}

void PtkQuilbyFrame::FramingParameter::setAddressFormat(int format)
{
    m_addressFormat = (format >= 0 && format <= 2) ? static_cast<std::uint8_t>(format) : 0;
}

// What is accepted depends on the mode, so the mode has to be set first. In mode 1 the address 40
// becomes 31, while 99 is kept.
void PtkQuilbyFrame::FramingParameter::setAddress(int address)
{
    switch (m_addressMode) {
    case 0:
        m_address = 0;
        break;
    case 1:
        m_address =
            ((address >= 0 && address <= 31) || address == 99) ? static_cast<std::uint8_t>(address) : 31;
        break;
    case 9:
        m_address = (address >= 0 && address <= 9) ? static_cast<std::uint8_t>(address) : 9;
        break;
    default:
        break;
    }
}

// Writes each byte string as its length followed by its bytes, then the five settings eight digits
// wide, all in hexadecimal. Prefix 02 with suffix CR LF begins "{ 01 02 02 0d 0a ". The width
// holds for one output only and is therefore set again each time; the casts to unsigned keep the
// bytes from being written as characters.
bool PtkQuilbyFrame::FramingParameter::writeTo(std::ostream &out) const
{
    ComDecimalOnExit decimal(out);
    out << std::hex << std::setfill('0') << "{ ";
    for (const std::string *bytes : {&m_prefix, &m_suffix}) {
        out << std::setw(2) << bytes->size() << ' ';
        for (const char c : *bytes)
            out << std::setw(2) << unsigned(static_cast<unsigned char>(c)) << ' ';
    }
    for (const std::uint8_t value : {m_bccMode, m_bccByte, m_addressMode, m_addressFormat, m_address})
        out << std::setw(8) << unsigned(value) << ' ';
    out << "} " << std::setfill(' ');
    return static_cast<bool>(out);
}

// Reads what writeTo writes, keeping the low eight bits of each setting and without the range
// checks of the setters. Fields are filled as they are read, so after false the object may be
// partly changed and should not be used further.
bool PtkQuilbyFrame::FramingParameter::readFrom(std::istream &in)
{
    ComDecimalOnExit decimal(in);
    if (!skipTo(in, '{'))
        return false;
    in >> std::hex;
    if (!readBytes(in, m_prefix) || !readBytes(in, m_suffix))
        return false;
    std::uint8_t *fields[] = {&m_bccMode, &m_bccByte, &m_addressMode, &m_addressFormat, &m_address};
    for (std::uint8_t *field : fields) {
        unsigned long value = 0;
        if (!(in >> value))
            return false;
        *field = static_cast<std::uint8_t>(value & 0xFF);
    }
    return skipTo(in, '}');
}

// Folds the bytes into one by exclusive or, keeps seven bits and then shifts the result according
// to the mode. Modes 1 to 3 give at least 32, so the check byte cannot be taken for a control
// character such as the CR or LF of the default suffix. For "S1V" the fold is 53 ^ 31 ^ 56 = 34 in
// hexadecimal, the character '4', which these modes leave as it is.
std::uint8_t PtkQuilbyFrame::FramingParameter::computeBcc(const FramingParameter &framing,
                                                          const std::string &bytes)
{
    std::uint8_t v = 0;
    for (const char c : bytes)
        v ^= static_cast<std::uint8_t>(c);
    v &= 0x7F;
    switch (framing.m_bccMode) {
    case 0:
        return 0;
    case 1:
        // Brings the value into 48..111: 5 becomes 53 and 120 becomes 104.
        if (v < 48)
            v += 48;
        else if (v >= 112)
            v -= 16;
        return v;
    case 2:
        return v < 32 ? v + 32 : v;
    case 3:
        if (v < 32)
            return v + 32;
        // 127 is a control character too and becomes 32.
        return v == 127 ? 32 : v;
    default:
        return v;
    }
}

PtkQuilbyFrame::PtkQuilbyFrame(ComSerialItf *serial, const FramingParameter &framing,
                               PtkInterface *protocolInterface)
    : PtkQuilbyBase(serial, protocolInterface), m_framing(framing)
{
    if (serial)
        serial->setCharDelay(0);
}

PtkQuilbyFrame::~PtkQuilbyFrame()
{
    // The read thread calls receive(): it ends before the framing goes. The
    // connection watch calls onConnect(): it ends while this object is still
    // whole, not in the base destructor, where the call would reach the base.
    if (ComSerialItf *serial = getSerialInterface())
        serial->stopReading();
    stopConnectionWatch();
}

void PtkQuilbyFrame::setSendPause(std::chrono::microseconds pause)
{
    g_sendPauseUs = pause.count();
}

// The address as it stands in the frame. In mode 1, format 1 writes two decimal digits (7 gives
// "07"), format 2 a single raw byte and other formats nothing; mode 2 writes 'S' and one character
// (address 3 gives "S3").
std::string PtkQuilbyFrame::addressText(const FramingParameter &framing)
{
    const std::uint8_t address = framing.getAddress();
    switch (framing.getAddressMode()) {
    case 1:
        if (framing.getAddressFormat() == 1) {
            if (address > 31 && address != 99)
                return "00";
            return {char('0' + address / 10), char('0' + address % 10)};
        }
        if (framing.getAddressFormat() == 2)
            return std::string(1, static_cast<char>(address));
        return {};
    case 2:
        return {'S', static_cast<char>(48 + address)};
    default:
        return {};
    }
}

std::string PtkQuilbyFrame::buildFrame(const FramingParameter &framing, const std::string &payload)
{
    std::string checked = addressText(framing) + payload;
    const std::uint8_t bcc = FramingParameter::computeBcc(framing, checked);
    // Zero stands for no check byte, which is what mode 0 returns. With address mode 2, address 1
    // and check mode 1, payload "V" becomes "S1V4" between prefix and suffix.
    if (bcc != 0)
        checked.push_back(static_cast<char>(bcc));
    return framing.getPrefix() + checked + framing.getSuffix();
}

bool PtkQuilbyFrame::unframe(const FramingParameter &framing, std::string &text)
{
    bool valid = true;
    const std::string received = text;
    // The check byte is last and also covers the address, so it is tested and removed before the
    // address is cut off.
    if (framing.getBccMode() != 0) {
        if (!text.empty() && static_cast<std::uint8_t>(text.back()) ==
                                 FramingParameter::computeBcc(framing, text.substr(0, text.size() - 1)))
            text.pop_back();
        else
            valid = false;
    }
    if (valid) {
        switch (framing.getAddressMode()) {
        case 1: {
            const std::string address = addressText(framing);
            if (text.compare(0, address.size(), address) == 0 && text.size() >= address.size())
                text.erase(0, address.size());
            else
                valid = false;
            break;
        }
        case 2:
            // Other stations on the line answer too: only this address is ours.
            if (text.size() >= 2 && (text[0] == 'S' || text[0] == 'R') &&
                static_cast<std::uint8_t>(text[1]) == static_cast<std::uint8_t>(48 + framing.getAddress()))
                text.erase(0, 2);
            else
                valid = false;
            break;
        default:
            break;
        }
    }
    // Reports the text as received, address and check byte included, also when it is rejected.
    notifyTraffic(valid, NotificationMsgBase::KindReceivedTraffic, received);
    return valid;
}

void PtkQuilbyFrame::resetReceiver()
{
    m_payload.clear();
    m_prefixMatched = 0;
    m_suffixMatched = 0;
    m_overlong = false;
}

void PtkQuilbyFrame::receive(const std::vector<std::uint8_t> &bytes)
{
    const std::string &prefix = m_framing.getPrefix();
    const std::string &suffix = m_framing.getSuffix();
    auto matches = [](std::uint8_t b, char expected) {
        // Bytes from 0x80 up never count as part of the prefix or suffix.
        return b < 0x80 && b == static_cast<std::uint8_t>(expected);
    };
    try {
        for (const std::uint8_t b : bytes) {
            // Until the prefix is complete, bytes are dropped and not stored.
            if (m_prefixMatched < prefix.size()) {
                if (matches(b, prefix[m_prefixMatched]))
                    ++m_prefixMatched;
                continue;
            }
            if (m_suffixMatched < suffix.size() && matches(b, suffix[m_suffixMatched])) {
                ++m_suffixMatched;
            } else if (m_overlong) {
                // skipped up to the frame's suffix
            } else if (m_payload.size() < maxFrameLength) {
                m_payload.push_back(static_cast<char>(b));
            } else {
                // A peer without frame end must not take the memory.
                m_overlong = true;
                // What was collected so far is reported as failed traffic and its memory given up.
                // The rest of the frame is skipped, and its suffix only resets the receiver
                // without making a message.
                const std::string kept = std::move(m_payload);
                m_payload = std::string();
                notifyTraffic(false, NotificationMsgBase::KindReceivedTraffic, kept);
            }
            if (m_suffixMatched == suffix.size() && m_overlong) {
                resetReceiver();
                continue;
            }
            if (m_suffixMatched == suffix.size()) {
                std::string text = std::move(m_payload);
                // The receiver is idle again before the text is checked and handed on, so nothing
                // of this frame remains whatever the hand-on does.
                resetReceiver();
                if (unframe(m_framing, text))
                    if (PtkInterface *itf = getProtocolInterface())
                        itf->putMessage(std::make_unique<PtkMsgQuilbyFrame>(std::move(text)));
            }
        }
    } catch (...) {
        // Without this, the next block would be read as the continuation of a frame that was
        // broken off.
        resetReceiver();
        throw;
    }
}

int PtkQuilbyFrame::send(const PtkMessage &message)
{
    std::string payload;
    // A message that carries no text fails before the lock is taken or a byte is written.
    if (!textOf(message, payload))
        return 1;
    const std::string frame = buildFrame(m_framing, payload);
    lockSend();
    bool written = false;
    try {
        // Listeners see the frame without prefix and suffix, but with address and check byte.
        notifyTraffic(true, NotificationMsgBase::KindSentTraffic,
                      frame.substr(m_framing.getPrefix().size(), frame.size() - m_framing.getPrefix().size() -
                                                                     m_framing.getSuffix().size()));
        if (ComSerialItf *serial = getSerialInterface())
            written = serial->write(std::vector<std::uint8_t>(frame.begin(), frame.end()));
        // Spent with the send lock held, so a second sender cannot write until the pause is over.
        // Without a serial interface the pause still passes and the result is 1.
        PtkLineTime::spend(std::chrono::microseconds(g_sendPauseUs.load()));
    } catch (...) {
        unlockSend();
        throw;
    }
    unlockSend();
    return written ? 0 : 1;
}

void PtkQuilbyFrame::reportError(const KelBase::Error &error)
{
    // An interface of another type has no reportError, so the error then ends here.
    if (auto *itf = dynamic_cast<PtkItfQuilbyFrame *>(getProtocolInterface()))
        itf->reportError(error);
}
