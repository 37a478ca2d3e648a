/*
 * Runs the serial channel against a simulated device, from the framing of a command to the
 * delivery of its reply. A sent message is framed and written to the port; received bytes go from
 * the read thread through the frame protocol, which logs each frame as traffic and hands good ones
 * to the queue that getMessage empties. Most tests use Channel, which wires these parts together,
 * while others build the port or protocol by themselves. Errors reach recordError from the read
 * thread, and port paths, settle time and the serial error callback are static settings that the
 * tests put back.
 */
#include "ComWinNTDirectSerialItf.h"
#include "Eventually.h"
#include "KelSingleInstance.h"
#include "PtkItfQuilbyFrame.h"
#include "PtkMsgQuilbyFrame.h"
#include "SimulatedDevice.h"
#include "TestFraming.h"
#include "TrafficLog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Framing = PtkQuilbyFrame::FramingParameter;

namespace {

constexpr unsigned kPort = 5;

// Guards g_errors, which the read thread fills while the test thread polls it.
std::mutex g_errorMutex;
std::vector<std::string> g_errors;

void recordError(const KelBase::Error &error)
{
    std::lock_guard guard(g_errorMutex);
    g_errors.push_back(std::to_string(error.code) + " " + error.text);
}

std::vector<std::string> errors()
{
    // Returns a copy, so the caller can inspect it while further errors come in.
    std::lock_guard guard(g_errorMutex);
    return g_errors;
}

Framing framing(int bccMode, int addressMode, int addressFormat, int address)
{
    return testFraming(bccMode, addressMode, addressFormat, address);
}

std::string textOf(const std::unique_ptr<PtkMessage> &m)
{
    // Null means that no message came. A message of another type makes the cast throw instead of
    // giving a wrong text.
    return m ? dynamic_cast<PtkMsgQuilbyFrame &>(*m).getText() : "<none>";
}

// The channel as the device object builds it, on COM5 led to a simulated
// device, with every pause and time-out in milliseconds.
class Channel {
public:
    // The comma expression maps the COM port before the serial interface is built, because the
    // interface opens the port in its constructor.
    explicit Channel(SimulatedDevice &device, const Framing &f = Framing())
        : m_serial((device.mapComPort(kPort), ComWinNTSerialParameter(kPort, 57600)), true),
          m_itf(&m_serial, nullptr, &recordError, f)
    {
        m_itf.setReadTimeOut(1);
        m_itf.getProtocol()->setConnectionWatch(10ms, 5);
        m_itf.open();
    }
    // Closing stops the read thread while both members are still whole.
    ~Channel() { m_itf.close(); }

    ComWinNTDirectSerialItf &serial() { return m_serial; }
    PtkItfQuilbyFrame &itf() { return m_itf; }

    // One command and its reply, as the device dialogues run it.
    std::string exchange(const std::string &command, std::uint32_t waitMs = 1000)
    {
        // The lock is held from before the send until the reply is taken, so that the two stay one
        // exchange. Queue mode has to be set before sending, or a quick reply could arrive while
        // the callback mode is still on.
        m_itf.lockSystem();
        m_itf.setQueueMode();
        m_itf.setWaitTime(waitMs);
        std::string reply = "<not sent>";
        if (m_itf.send(PtkMsgQuilbyFrame(command)) == 0)
            reply = textOf(m_itf.getMessage());
        // Ends queue mode again, so the next exchange starts from callback mode.
        m_itf.deliverQueued();
        m_itf.unlockSystem();
        return reply;
    }

private:
    // Declared before the interface that points to it, so it is built first and destroyed last.
    ComWinNTDirectSerialItf m_serial;
    PtkItfQuilbyFrame m_itf;
};

class ChannelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settle time is static and would slow down each opening of a port; TearDown puts 500
        // ms back for other tests.
        ComWinNTDirectSerialItf::setSettleTime(0ms);
        std::lock_guard guard(g_errorMutex);
        g_errors.clear();
    }
    void TearDown() override
    {
        ComWinNTDirectSerialItf::setSettleTime(500ms);
        // The test's own channel is gone by now, so an instance still registered here was left
        // behind.
        EXPECT_FALSE(KelSingleInstance<PtkInterface>::instanceExists());
    }

    TrafficLog m_traffic;
};

} // namespace

TEST_F(ChannelTest, FramesGoOutByteForByteWithEachBlockCheckAndAddressMode)
{
    auto withBcc = [](const std::string &body, int mode) { return SimulatedDevice::withBcc(body, mode); };
    struct Case {
        Framing framing;
        std::string payload;
        std::string wire;
    };
    // Address 5 goes out as the digits 05, and 40 as 00. Format 2 sends 7 as the single byte 0x07,
    // and address mode 2 puts S and the digit 3 before the payload. The literal with "00V" is
    // split because a \x escape would take the following hex digits as its own.
    const Case cases[] = {
        {Framing(), "V", "\x02V\r\n"},
        {framing(1, 1, 1, 5), "PR", "\x02" + withBcc("05PR", 1) + "\r\n"},
        {framing(2, 0, 0, 0), "\x01\x02", "\x02" + withBcc("\x01\x02", 2) + "\r\n"},
        {framing(3, 0, 0, 0), "\x7f", "\x02\x7f \r\n"},
        {framing(0, 1, 1, 40), "V",
         "\x02"
         "00V\r\n"},
        {framing(0, 1, 2, 7), "V", "\x02\x07V\r\n"},
        {framing(1, 2, 0, 3), "V", "\x02" + withBcc("S3V", 1) + "\r\n"},
    };
    for (const Case &c : cases) {
        SimulatedDevice device;
        Channel channel(device, c.framing);
        ASSERT_TRUE(channel.serial().isOpen()) << channel.serial().getErrorText();
        EXPECT_EQ(channel.itf().send(PtkMsgQuilbyFrame(c.payload)), 0);
        ASSERT_TRUE(device.waitForBytes(c.wire.size(), 1000ms));
        EXPECT_EQ(device.received(), c.wire);
    }
    const auto sent = m_traffic.entries();
    ASSERT_EQ(sent.size(), std::size(cases));
    for (std::size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].kind, 5u);
        EXPECT_TRUE(sent[i].ok);
        // The log leaves out the start byte and the closing CR LF, three characters together:
        // "\x02V\r\n" has four and is logged as "V". Address and block check stay in the text.
        EXPECT_EQ(sent[i].text, cases[i].wire.substr(1, cases[i].wire.size() - 3));
    }
}

TEST_F(ChannelTest, CommandAndReplyInQueueModeWithASplitReply)
{
    SimulatedDevice device;
    Channel channel(device);
    device.queueReply(SimulatedDevice::frame("V1.00"));
    // The second reply begins with noise before the start byte and comes in four pieces, with CR
    // and LF in different ones, so the receiver has to keep its state between reads.
    device.queueReply(SimulatedDevice::Reply{{"xx\x02"
                                              "A",
                                              "B", "C\r", "\n"},
                                             15ms});
    EXPECT_EQ(channel.exchange("V"), "V1.00");
    EXPECT_EQ(channel.exchange("S"), "ABC");
    EXPECT_EQ(device.frames(), (std::vector<std::string>{"V", "S"}));
    EXPECT_TRUE(channel.itf().isCallbackMode());
    // Silence: the reader gives up after the wait time.
    const auto start = Clock::now();
    EXPECT_EQ(channel.exchange("X", 50), "<none>");
    // The bound is a little under the 50 ms asked for, to leave room for timer rounding.
    EXPECT_GE(Clock::now() - start, 45ms);
}

TEST_F(ChannelTest, WrongBlockCheckAndOtherStationsAreNotDelivered)
{
    SimulatedDevice device;
    Channel channel(device, framing(1, 2, 0, 3));
    // Three frames arrive at once: one with a wrong block check, one from station 4 and one from
    // station 3. The exchange must skip the first two and return the third without its R3 and
    // block check.
    device.queueReply(SimulatedDevice::frame("R3OKx") +
                      SimulatedDevice::frame(SimulatedDevice::withBcc("R4NO", 1)) +
                      SimulatedDevice::frame(SimulatedDevice::withBcc("R3OK", 1)));
    EXPECT_EQ(channel.exchange("V"), "OK");
    const auto traffic = m_traffic.entries();
    // One entry for the command sent and three for the frames received; refused frames are logged
    // too, marked as not ok.
    ASSERT_EQ(traffic.size(), 4u);
    EXPECT_EQ(traffic[1].kind, 3u);
    EXPECT_FALSE(traffic[1].ok);
    EXPECT_EQ(traffic[1].text, "R3OKx");
    EXPECT_FALSE(traffic[2].ok);
    EXPECT_TRUE(traffic[3].ok);
}

TEST_F(ChannelTest, ABurstOfMoreThanTheRingKeepsTheNewest)
{
    SimulatedDevice device;
    Channel channel(device);
    channel.itf().setQueueMode();
    std::string burst;
    for (int i = 0; i < 1100; ++i)
        burst += SimulatedDevice::frame(std::to_string(i));
    device.send(burst);
    ASSERT_TRUE(eventually([this] { return m_traffic.entries().size() == 1100; }, 5000ms));
    // A frame is posted as traffic just before it is queued: let the last one reach the ring.
    std::this_thread::sleep_for(50ms);
    // The ring holds 1000 messages, so of 0 to 1099 the oldest 100 are pushed out and 100 is the
    // first one left.
    EXPECT_EQ(channel.itf().queuedCount(), 1000u);
    // Without a wait time, the last getMessage on the empty ring returns null at once instead of
    // blocking.
    channel.itf().setWaitTime(0);
    for (int i = 100; i < 1100; ++i)
        ASSERT_EQ(textOf(channel.itf().getMessage()), std::to_string(i));
    EXPECT_EQ(channel.itf().getMessage(), nullptr);
}

TEST_F(ChannelTest, ASilentDeviceIsDisconnectedAndConnectedOnTheNextData)
{
    SimulatedDevice device;
    Channel channel(device);
    PtkBase &protocol = *channel.itf().getProtocol();
    EXPECT_EQ(protocol.getConnectionState(), PtkBase::CheckConnectionThread::Unknown);
    // An idle reader with a 1 ms read time-out waits in poll(), not in a loop.
    const std::clock_t cpuBefore = std::clock();
    std::this_thread::sleep_for(100ms);
    // clock() counts the processor time of the whole process, so a busy read thread would show up
    // here. The bound is 50 ms of work within 100 ms.
    EXPECT_LT(std::clock() - cpuBefore, CLOCKS_PER_SEC / 20);
    ASSERT_TRUE(eventually(
        [&] { return protocol.getConnectionState() == PtkBase::CheckConnectionThread::Disconnected; }));
    device.send(SimulatedDevice::frame("hello"));
    ASSERT_TRUE(eventually(
        [&] { return protocol.getConnectionState() == PtkBase::CheckConnectionThread::Connected; }));
    ASSERT_TRUE(eventually(
        [&] { return protocol.getConnectionState() == PtkBase::CheckConnectionThread::Disconnected; }));
}

TEST_F(ChannelTest, AVanishedDeviceIsReportedOnceAndSendsFail)
{
    SimulatedDevice device;
    Channel channel(device);
    device.closeMaster();
    // Nothing is sent before this point: the read thread itself has to notice that the device has
    // gone.
    ASSERT_TRUE(eventually([] { return !errors().empty(); }));
    // The reader neither spins nor reports again.
    const std::clock_t cpuBefore = std::clock();
    std::this_thread::sleep_for(200ms);
    EXPECT_LT(std::clock() - cpuBefore, CLOCKS_PER_SEC / 20);
    const auto reported = errors();
    ASSERT_EQ(reported.size(), 1u);
    // Searching backwards from position 0 tests for a prefix. The leading 1 is the error code that
    // recordError puts before the text.
    EXPECT_EQ(reported[0].rfind("1 <ComSerialItf::EX_DeviceGone>", 0), 0u) << reported[0];
    EXPECT_NE(reported[0].find("device gone"), std::string::npos);
    EXPECT_NE(channel.itf().send(PtkMsgQuilbyFrame("V")), 0);
    EXPECT_NE(channel.serial().getErrorText().find("device gone"), std::string::npos);
    // The interface has closed the port itself; the test never calls close.
    EXPECT_FALSE(channel.serial().isOpen());
}

TEST_F(ChannelTest, AFrameWithoutEndIsDroppedAtTheLimitAndTheNextOneIsRead)
{
    SimulatedDevice device;
    Channel channel(device);
    const std::size_t limit = PtkQuilbyFrame::maxFrameLength;
    device.send(SimulatedDevice::frame(std::string(limit, 'y'))); // exactly the limit: still a frame
    // The frame is given up once its text passes the limit. The second half of the x's must
    // neither start a new frame nor be logged again, and the CR LF sent next must not count as a
    // frame.
    device.send("\x02" + std::string(2 * limit, 'x'));            // no end in sight
    device.send("\r\n" + SimulatedDevice::frame("after"));
    ASSERT_TRUE(m_traffic.waitFor(3, 5000ms));
    // Leaves time for a surplus fourth entry to appear before the count is checked.
    std::this_thread::sleep_for(20ms);
    const auto traffic = m_traffic.entries();
    ASSERT_EQ(traffic.size(), 3u);
    EXPECT_TRUE(traffic[0].ok);
    EXPECT_EQ(traffic[0].text, std::string(limit, 'y'));
    EXPECT_FALSE(traffic[1].ok); // dropped whole, reported as a failed frame
    EXPECT_EQ(traffic[1].text, std::string(limit, 'x'));
    EXPECT_EQ(traffic[2], (TrafficLog::Entry{3u, "after", true}));
}

TEST_F(ChannelTest, OversizeFramesAreRefusedAndReportedAsNotSent)
{
    SimulatedDevice device;
    Channel channel(device);
    // The payload alone is as long as the largest block; with start byte and CR LF it would be
    // 65539 bytes, so it is refused.
    EXPECT_NE(channel.itf().send(PtkMsgQuilbyFrame(std::string(65536, 'x'))), 0);
    EXPECT_EQ(channel.itf().send(PtkMsgQuilbyFrame("V")), 0);
    ASSERT_TRUE(device.waitForBytes(4, 1000ms));
    std::this_thread::sleep_for(20ms);
    // Not one byte of the refused frame may reach the device, or the V after it would be garbled.
    EXPECT_EQ(device.received(), "\x02V\r\n");
    // A block of exactly the limit goes out in one write.
    EXPECT_TRUE(channel.serial().write(std::vector<std::uint8_t>(65536, 'y')));
    EXPECT_TRUE(device.waitForBytes(4 + 65536, 5000ms));
}

TEST_F(ChannelTest, PortsThatCannotBeOpenedSayWhy)
{
    platform::setComPortPath(9, "/dev/no-such-port-here");
    ComWinNTDirectSerialItf missing(ComWinNTSerialParameter(9), true);
    // The path is needed just while the port is being opened; the error text read below still
    // names it.
    platform::setComPortPath(9, "");
    EXPECT_FALSE(missing.isOpen());
    EXPECT_EQ(missing.getErrorText(), "COM9 (/dev/no-such-port-here): no such port");
    EXPECT_FALSE(missing.write({1, 2, 3}));
    std::vector<std::uint8_t> data{7};
    EXPECT_EQ(missing.read(data), 0u);

    SimulatedDevice device;
    device.mapComPort(kPort);
    ComWinNTDirectSerialItf first(ComWinNTSerialParameter(kPort), true);
    ASSERT_TRUE(first.isOpen());
    // The port is held by this same process, and still has to count as taken, for the availability
    // check as for a second interface.
    EXPECT_FALSE(ComWinNTSerialParameter::portAvailable(ComWinNTSerialParameter(kPort)));
    ComWinNTDirectSerialItf second(ComWinNTSerialParameter(kPort), true);
    EXPECT_FALSE(second.isOpen());
    EXPECT_EQ(second.getErrorText(), "COM5 (" + device.portPath() + "): in use");
    first.close();
    EXPECT_FALSE(first.isOpen());
    EXPECT_TRUE(ComWinNTSerialParameter::portAvailable(ComWinNTSerialParameter(kPort)));
}

TEST_F(ChannelTest, SerialInterfaceBasics)
{
    SimulatedDevice device;
    device.mapComPort(kPort);
    std::istringstream text("{ 5, 4b00, 2, 2, 7, 1, 0 }");
    ComWinNTDirectSerialItf serial(text, true);
    ASSERT_TRUE(serial.isOpen()) << serial.getErrorText();
    // The rate in the text is hexadecimal: 4b00 is 19200. Writing the parameters must give back
    // the same text, rate in hex included.
    EXPECT_EQ(serial.getDescription(), "Com 5 [19200baud/7E2]");
    std::ostringstream out;
    serial.writeParameters(out);
    EXPECT_EQ(out.str(), "{ 5, 4b00, 2, 2, 7, 1, 0 }");
    EXPECT_EQ(serial.getPollInterval(), 250u);

    std::vector<std::uint8_t> data{7, 7};
    EXPECT_EQ(serial.read(data), 0u);
    // A read that finds nothing leaves the caller's vector as it was; one that finds data replaces
    // its content, as the check for abc shows.
    EXPECT_EQ(data, (std::vector<std::uint8_t>{7, 7}));
    EXPECT_FALSE(serial.dataAvailable());
    device.send("abc");
    ASSERT_TRUE(serial.waitForData());
    EXPECT_TRUE(eventually([&] { return serial.read(data) == 3; }) || data.size() == 3);
    EXPECT_EQ(data, (std::vector<std::uint8_t>{'a', 'b', 'c'}));

    serial.setCharDelay(5);
    const auto start = Clock::now();
    EXPECT_TRUE(serial.write({'x', 'y', 'z'}));
    // A pause of 5 ms for each of three characters makes at least 15 ms.
    EXPECT_GE(Clock::now() - start, 15ms);
    EXPECT_TRUE(device.waitForBytes(3, 1000ms));
    EXPECT_EQ(device.received(), "xyz");

    // A settings text that breaks off after the rate is refused with an exception, not filled up
    // with defaults.
    std::istringstream bad("{ 5, 4b00 }");
    EXPECT_THROW(ComWinNTDirectSerialItf(bad, true), ComWinNTSerialParameter::EX_ErrorWhileLoading);
}

TEST_F(ChannelTest, ASerialInterfaceTakesOneProtocolForGood)
{
    SimulatedDevice device;
    device.mapComPort(kPort);
    ComWinNTDirectSerialItf serial(ComWinNTSerialParameter(kPort), true);
    // The constructor attaches the protocol to the port, which is why building a second one on the
    // same port throws below.
    PtkQuilbyFrame protocol(&serial, Framing(), nullptr);
    EXPECT_EQ(serial.getProtocol(), &protocol);
    // Passing null does not detach the protocol; it is refused like a second one, and so is
    // attaching the same protocol again.
    EXPECT_THROW(serial.attachProtocol(nullptr), ComSerialItf::EX_ProtocolIsSet);
    EXPECT_THROW(PtkQuilbyFrame(&serial, Framing(), nullptr), ComSerialItf::EX_ProtocolIsSet);
    try {
        serial.attachProtocol(&protocol);
    } catch (const ComSerialItf::EX_ProtocolIsSet &e) {
        EXPECT_EQ(e.getText(),
                  "<ComSerialItf::EX_ProtocolIsSet> The serial interface is already connected to a "
                  "protocol.\nA serial interface cannot be disconnected from a protocol.");
        EXPECT_EQ(e.getInterface(), &serial);
    }
    // A frame interface cannot exist without a port. TearDown also requires that the failed
    // construction leaves no instance registered.
    EXPECT_THROW(PtkItfQuilbyFrame(nullptr, nullptr, nullptr, Framing()),
                 PtkInterface::EX_CannotCreateProtocol);
}

TEST_F(ChannelTest, ClosedAndOpenedAgainTheChannelStillTalks)
{
    SimulatedDevice device;
    Channel channel(device);
    device.setResponder([](const std::string &frame) { return SimulatedDevice::frame("R" + frame); });
    EXPECT_EQ(channel.exchange("1"), "R1");
    // Closing the interface stops the reading, and opening it again must start it.
    channel.itf().close();
    EXPECT_FALSE(channel.serial().isReading());
    channel.itf().open();
    EXPECT_EQ(channel.exchange("2"), "R2");
    ASSERT_TRUE(eventually([&] {
        return channel.itf().getProtocol()->getConnectionState() == PtkBase::CheckConnectionThread::Connected;
    }));
    // The port itself closed and opened again: its reader comes back with it.
    channel.serial().close();
    EXPECT_FALSE(channel.serial().isOpen());
    // A send on the closed port fails and is not kept for later: the next exchange must return R3,
    // not an answer to "lost".
    EXPECT_NE(channel.itf().send(PtkMsgQuilbyFrame("lost")), 0);
    channel.serial().open();
    ASSERT_TRUE(channel.serial().isOpen()) << channel.serial().getErrorText();
    // Opening the port alone brings the reader back, without another call to open on the interface
    // above it.
    EXPECT_TRUE(channel.serial().isReading());
    EXPECT_EQ(channel.exchange("3"), "R3");
}

TEST_F(ChannelTest, ReadTimeOutInCharacterTimes)
{
    platform::setComPortPath(9, "/dev/no-such-port-here");
    ComWinNTDirectSerialItf at9600(ComWinNTSerialParameter(9, 9600), true);
    at9600.setReadTimeOutChars(3);
    // The division comes first and drops the fraction: 10000000 / 9600 is 1041, times 3 is 3123.
    // Multiplying first would give 3125.
    EXPECT_EQ(at9600.getPollInterval(), 3u * (10000000u / 9600u));
    // A settings text is read without range checks: a rate of 0 must not
    // divide by zero.
    std::istringstream noRate("{ 9, 0, 0, 1, 8 }");
    ComWinNTDirectSerialItf without(noRate, true);
    without.setReadTimeOutChars(3);
    // With no usable rate, the interval stays at the default of 250.
    EXPECT_EQ(without.getPollInterval(), 250u);
    platform::setComPortPath(9, "");
}

TEST_F(ChannelTest, AReportedErrorReachesTheCallbackAndResetsTheReceiver)
{
    platform::setComPortPath(9, "/dev/no-such-port-here");
    ComWinNTDirectSerialItf serial(ComWinNTSerialParameter(9), true);
    platform::setComPortPath(9, "");
    // The port could not be opened, so no reader is at work: the test feeds the protocol directly,
    // on its own thread.
    PtkItfQuilbyFrame itf(&serial, nullptr, &recordError, Framing());
    itf.setQueueMode();
    itf.setWaitTime(0);
    auto feed = [&](const std::string &bytes) {
        itf.getFrameProtocol()->receive(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    };
    // Start byte and text without an end leave the receiver in the middle of a frame. Without the
    // reset, the CR LF fed later would complete it and AB would be delivered before OK.
    feed("\x02"
         "AB");
    itf.getFrameProtocol()->reportError(KelBase::Error("line noise", 7));
    EXPECT_EQ(errors(), std::vector<std::string>{"7 line noise"});
    feed("\r\n\x02"
         "OK\r\n"); // the half frame is gone
    EXPECT_EQ(textOf(itf.getMessage()), "OK");
    EXPECT_EQ(itf.getMessage(), nullptr);
}

namespace {

// A protocol that fails on every block it is given.
class FailingProtocol : public PtkBase {
public:
    FailingProtocol(ComSerialItf *serial, bool typed) : PtkBase(serial, nullptr), m_typed(typed) {}
    // The read thread calls receive on this object, so it has to be stopped here, before the
    // derived part is destroyed; the base destructor would be too late.
    ~FailingProtocol() override { getSerialInterface()->stopReading(); }
    void receive(const std::vector<std::uint8_t> &) override
    {
        if (m_typed)
            throw ComSerialItf::EX_ItfInitFailed();
        throw std::runtime_error("plain");
    }
    int send(const PtkMessage &) override { return 0; }
    void reportError(const KelBase::Error &) override {}
    void onConnect() override {}

private:
    bool m_typed;
};

} // namespace

TEST_F(ChannelTest, ReadThreadFailuresGoToTheErrorCallbackAndReadingGoesOn)
{
    // This callback is static, not tied to one port; it is cleared at the end so that later tests
    // do not write into g_errors through it.
    ComSerialItf::setErrorCallback(&recordError);
    for (const bool typed : {true, false}) {
        SCOPED_TRACE(typed ? "library exception" : "other exception");
        {
            std::lock_guard guard(g_errorMutex);
            g_errors.clear();
        }
        SimulatedDevice device;
        device.mapComPort(kPort);
        ComWinNTDirectSerialItf serial(ComWinNTSerialParameter(kPort), true);
        FailingProtocol protocol(&serial, typed);
        serial.startReading();
        // The second byte is sent only after the first error has been seen, so the two cannot
        // arrive in one read and cause a single error. The second error proves that the read
        // thread survived the first.
        device.send("a");
        ASSERT_TRUE(eventually([] { return errors().size() == 1; }));
        device.send("b");
        ASSERT_TRUE(eventually([] { return errors().size() == 2; }));
        // A library exception is passed on with its own text. For a foreign one the callback gets
        // a fixed text, and the "plain" of the runtime_error is not handed on.
        const std::string expected =
            typed ? "1 <ComSerialItf::EX_ItfInitFailed> ea-error" : "1 unknown Exception occured";
        EXPECT_EQ(errors(), (std::vector<std::string>{expected, expected}));
    }
    ComSerialItf::setErrorCallback(nullptr);
}
