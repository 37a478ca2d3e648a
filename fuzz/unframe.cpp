// The unframing of received bytes: the check byte and address of a frame
// alone, then the bytes through the real serial read path: a pseudo-terminal
// written in the pieces the input gives, the serial read thread, the framed
// protocol's receiver and the protocol interface, once in callback mode with
// one write and once in queue mode (through the ring) with many. However the
// reads are cut, the same messages come out in the same order.
#include "ComWinNTDirectSerialItf.h"
#include "ComWinNTSerialParameter.h"
#include "FuzzSupport.h"
#include "PtkItfQuilbyFrame.h"
#include "PtkMsgQuilbyFrame.h"
#include "SimulatedDevice.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr unsigned kPort = 8;

struct Delivered {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> texts;
} g_delivered;

void onMessage(std::unique_ptr<PtkMessage> message)
{
    const auto *frame = dynamic_cast<const PtkMsgQuilbyFrame *>(message.get());
    std::lock_guard guard(g_delivered.mutex);
    g_delivered.texts.push_back(frame ? frame->getText() : std::string("<other>"));
    g_delivered.changed.notify_all();
}

// The device end of the line and the port, made once.
struct Line {
    Line()
    {
        ComWinNTDirectSerialItf::setSettleTime(0ms);
        PtkQuilbyFrame::setSendPause(0us);
        device.mapComPort(kPort);
        serial = std::make_unique<ComWinNTDirectSerialItf>(ComWinNTSerialParameter(kPort, 57600), true);
        if (!serial->isOpen())
            std::abort();
    }
    SimulatedDevice device;
    std::unique_ptr<ComWinNTDirectSerialItf> serial;
};

Line &line()
{
    static Line l;
    return l;
}

bool sharesByte(const std::string &a, const std::string &b)
{
    return a.find_first_of(b) != std::string::npos;
}

// Bytes that bring the receiver from any state to the start of a frame, and
// a frame whose payload is the marker, when the framing allows one: prefix
// and suffix share no byte, the suffix is not empty and the marker frame
// holds no suffix byte before its end. The prefix matched in full, then the
// suffix, ends any frame that was open; a second prefix starts the marker.
bool syncBytes(const PtkQuilbyFrame::FramingParameter &framing, std::string &marker, std::string &bytes)
{
    const std::string &prefix = framing.getPrefix();
    const std::string &suffix = framing.getSuffix();
    if (suffix.empty() || sharesByte(prefix, suffix))
        return false;
    for (char c = 'A'; c <= 'Z'; ++c) {
        marker = std::string(8, c);
        const std::string frame = PtkQuilbyFrame::buildFrame(framing, marker);
        const std::string middle = frame.substr(prefix.size(), frame.size() - prefix.size() - suffix.size());
        if (!sharesByte(middle, suffix)) {
            bytes = suffix + prefix + suffix + frame;
            return true;
        }
    }
    return false;
}

// The texts delivered for the bytes, written in pieces of the given sizes
// (none: one write), up to and without the marker message.
std::vector<std::string> deliver(const PtkQuilbyFrame::FramingParameter &framing, const std::string &bytes,
                                 const std::vector<std::size_t> &pieces, const std::string &sync,
                                 const std::string &marker, bool queue)
{
    Line &l = line();
    {
        std::lock_guard guard(g_delivered.mutex);
        g_delivered.texts.clear();
    }
    std::vector<std::string> texts;
    {
        PtkItfQuilbyFrame itf(l.serial.get(), &onMessage, nullptr, framing);
        itf.setReadTimeOut(1);
        if (queue)
            itf.setQueueMode();
        itf.open();
        if (pieces.empty()) {
            l.device.send(bytes);
        } else {
            std::size_t pos = 0;
            for (std::size_t i = 0; pos < bytes.size(); ++i) {
                const std::size_t n = pieces[i % pieces.size()];
                l.device.send(bytes.substr(pos, n));
                pos += n;
                std::this_thread::sleep_for(20us); // lets the reader take this piece alone
            }
        }
        l.device.send(sync);
        if (queue) {
            itf.setWaitTime(5000);
            for (;;) {
                std::unique_ptr<PtkMessage> message = itf.getMessage();
                if (!message)
                    std::abort(); // the marker never came: bytes were lost on the way
                const auto &text = dynamic_cast<const PtkMsgQuilbyFrame &>(*message).getText();
                if (text == marker)
                    break;
                texts.push_back(text);
            }
            itf.deliverQueued();
        } else {
            std::unique_lock lock(g_delivered.mutex);
            if (!g_delivered.changed.wait_for(lock, 5s, [&] {
                    return !g_delivered.texts.empty() && g_delivered.texts.back() == marker;
                }))
                std::abort();
            texts.assign(g_delivered.texts.begin(), g_delivered.texts.end() - 1);
        }
        itf.close();
    }
    return texts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 4)
        return 0;
    PtkQuilbyFrame::FramingParameter framing;
    const std::uint8_t prefixSize = data[0] & 3;
    const std::uint8_t suffixSize = (data[0] >> 2) & 3;
    const std::size_t pieceSeed = data[0] >> 4;
    framing.setAddressMode(data[1] & 3);
    framing.setAddressFormat((data[1] >> 2) & 3);
    framing.setAddress(data[1] >> 4);
    std::size_t pos = 3;
    auto take = [&](std::size_t n) {
        std::string bytes;
        while (n-- > 0 && pos < size)
            bytes.push_back(static_cast<char>(data[pos++]));
        return bytes;
    };
    framing.setPrefix(take(prefixSize));
    framing.setSuffix(take(suffixSize));
    // The check byte mode has no setter: it comes with the framing text.
    std::istringstream text("{ 00 00 0" + std::to_string(data[2] & 3) +
                            " 00 00000000 00000000 00000000 00000000 "
                            "00000000 }");
    PtkQuilbyFrame::FramingParameter withBcc;
    if (withBcc.readFrom(text)) {
        std::string payload = asText(data + pos, size - pos);
        (void)PtkQuilbyFrame::unframe(withBcc, payload);
    }
    std::string frame = asText(data + pos, size - pos);
    (void)PtkQuilbyFrame::unframe(framing, frame);

    // The line: the framing with the check byte mode as well, through its text form.
    std::string lineText = "{ ";
    char hex[16];
    for (const std::string *bytes : {&framing.getPrefix(), &framing.getSuffix()}) {
        std::snprintf(hex, sizeof hex, "%02zx ", bytes->size());
        lineText += hex;
        for (const char c : *bytes) {
            std::snprintf(hex, sizeof hex, "%02x ", static_cast<unsigned char>(c));
            lineText += hex;
        }
    }
    for (const unsigned value : {unsigned(data[2] & 3), 0u, unsigned(framing.getAddressMode()),
                                 unsigned(framing.getAddressFormat()), unsigned(framing.getAddress())}) {
        std::snprintf(hex, sizeof hex, "%08x ", value);
        lineText += hex;
    }
    std::istringstream withMode(lineText + "}");
    PtkQuilbyFrame::FramingParameter onLine;
    if (!onLine.readFrom(withMode))
        return 0;
    std::string marker;
    std::string sync;
    for (const std::string *bytes : {&onLine.getPrefix(), &onLine.getSuffix()})
        for (const char c : *bytes)
            if (static_cast<unsigned char>(c) >= 0x80)
                return 0;
    if (!syncBytes(onLine, marker, sync))
        return 0;
    const std::string bytes = asText(data + pos, size - pos);
    std::vector<std::size_t> pieces;
    for (std::size_t i = 0; i < 8; ++i)
        pieces.push_back(1 + (pieceSeed * 7 + i * 13 + (i < bytes.size() ? bytes[i] & 0x3F : 0)) % 97);
    const std::vector<std::string> whole = deliver(onLine, bytes, {}, sync, marker, false);
    const std::vector<std::string> cut = deliver(onLine, bytes, pieces, sync, marker, true);
    // The ring keeps the newest messages only; a long burst may lose some
    // while the reader waits, so only bursts well inside it compare whole.
    if (whole.size() < 200 && whole != cut)
        std::abort();
    return 0;
}
