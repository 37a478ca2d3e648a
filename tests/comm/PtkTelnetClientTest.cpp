/*
 * Runs the telnet client against a simulated reader on the loopback address: probe, connect, send,
 * receive, queueing, addressing and loss of the connection. The client sends a UDP probe and opens
 * the TCP connection only after the right answer; lines that arrive later are reported as traffic
 * and, in queue mode, also queued. Tests look from three sides: the client's results, what the
 * simulated reader received, and the captured trace and traffic. As these change on different
 * threads, tests wait for a count or a condition before they compare.
 */
#include "PtkTelnetClient.h"
#include "ComWinNTDirectSerialItf.h"
#include "ComWinNTSerialParameter.h"
#include "Eventually.h"
#include "FramedSerialChannel.h"
#include "KelSingleInstance.h"
#include "LoopbackTcpListener.h"
#include "NotificationMsgBase.h"
#include "PtkMsgQuilbyFrame.h"
#include "PtkTelnetTrace.h"
#include "SimulatedNetworkReader.h"
#include "TrafficLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <mutex>
#include <thread>

using namespace std::chrono_literals;

namespace {

constexpr std::uint32_t received = NotificationMsgBase::KindReceivedTraffic;
constexpr std::uint32_t sent = NotificationMsgBase::KindSentTraffic;

// Captures the trace lines of both files instead of writing them.
class TraceCapture {
public:
    TraceCapture()
    {
        // The sink holds this object's address and may be called from the client's receiving
        // thread, so the lists need the lock and the destructor has to take the sink away before
        // they go.
        PtkTelnetTrace::setSink([this](PtkTelnetTrace::File file, const std::string &line) {
            std::lock_guard lock(m_mutex);
            (file == PtkTelnetTrace::File::Client ? m_client : m_traffic).push_back(line);
        });
    }
    ~TraceCapture() { PtkTelnetTrace::setSink(nullptr); }
    std::vector<std::string> client() const
    {
        std::lock_guard lock(m_mutex);
        return m_client;
    }
    std::vector<std::string> traffic() const
    {
        std::lock_guard lock(m_mutex);
        return m_traffic;
    }
    bool clientHas(const std::string &line) const
    {
        const auto lines = client();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_client;
    std::vector<std::string> m_traffic;
};

class TelnetClientTest : public ::testing::Test {
protected:
    TelnetClientTest()
    {
        // Points the client at the simulated reader's own ports. The probe wait is only an upper
        // limit here, as a right answer ends it early, and zero pauses let sends go out without
        // delay.
        client.setPort(reader.tcpPort());
        client.setProbePort(reader.udpPort());
        client.setProbeWait(1000ms);
        client.setSendPauses(0ms, 0ms);
    }

    void connectAndSettle()
    {
        ASSERT_TRUE(client.connect("127.0.0.1"));
        // The welcome line comes without a command; waiting for it and clearing keeps it out of
        // the traffic a test compares. A failed ASSERT leaves this helper only, not the calling
        // test.
        ASSERT_TRUE(traffic.waitFor(1, 2000ms)); // the welcome line
        traffic.clear();
    }

    // Sends the command and waits until the reader has it.
    void command(const std::string &text)
    {
        // Counted before sending, as the reader may have the command before the wait begins.
        const auto before = reader.commands().size();
        ASSERT_TRUE(client.sendCmd(text));
        ASSERT_TRUE(reader.waitForCommands(before + 1, 2000ms));
    }

    std::string nextText()
    {
        auto message = client.getMessage();
        return message ? message->getText() : std::string("<none>");
    }

    // The client is declared last and so destroyed first: while it shuts down, the reader, the log
    // and the trace sink it reports to are still there.
    TraceCapture trace;
    TrafficLog traffic;
    SimulatedNetworkReader reader;
    PtkTelnetClient client;
};

} // namespace

TEST_F(TelnetClientTest, ConnectsAfterTheProbeAndTracesTheSteps)
{
    EXPECT_TRUE(client.connect("127.0.0.1"));
    EXPECT_TRUE(client.isConnected());
    EXPECT_TRUE(reader.waitForConnections(1, 2000ms));
    EXPECT_EQ(reader.probeCount(), 1);

    const auto probe = reader.lastProbe();
    ASSERT_EQ(probe.size(), 512u);
    EXPECT_EQ(std::vector<std::uint8_t>(probe.begin(), probe.begin() + 8),
              (std::vector<std::uint8_t>{0x77, 0x32, 0x07, 0x1E, 100, 0, 0, 0}));
    EXPECT_TRUE(std::all_of(probe.begin() + 8, probe.end(), [](std::uint8_t b) { return b == 0; }));

    const auto lines = trace.client();
    // Only the first two lines and the last have a fixed place; the number of lines between them
    // is left open.
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "PktTelnetClient::connect(127.0.0.1)");
    EXPECT_EQ(lines[1], "PtkTelnetClient::hostIp(127.0.0.1)");
    EXPECT_TRUE(trace.clientHas("telnet.Connect()"));
    EXPECT_EQ(lines.back(), "connected");

    // The welcome line arrives as received traffic only (callback mode).
    ASSERT_TRUE(traffic.waitFor(1, 2000ms));
    EXPECT_EQ(traffic.entries()[0], (TrafficLog::Entry{received, "Quilby 500 network reader"}));
    EXPECT_EQ(client.queuedCount(), 0u);
}

TEST_F(TelnetClientTest, ProbeWithoutTheRightAnswerNeverConnects)
{
    // A wrong answer must not shorten the wait: both kinds take the full 60 ms, less a little for
    // coarse timers, and no TCP connection is made.
    client.setProbeWait(60ms);
    for (const auto probe :
         {SimulatedNetworkReader::Probe::Silent, SimulatedNetworkReader::Probe::WrongSender}) {
        reader.setProbe(probe);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(client.connect("127.0.0.1"));
        EXPECT_GE(std::chrono::steady_clock::now() - start, 55ms);
        EXPECT_FALSE(client.isConnected());
    }
    // Neither probe is answered to the client: the reader may still be counting the last one.
    EXPECT_TRUE(eventually([&] { return reader.probeCount() == 2; })) << reader.probeCount();
    EXPECT_EQ(reader.connectionCount(), 0);
    EXPECT_EQ(trace.client().back(), "not connected");
}

TEST_F(TelnetClientTest, RefusedConnectionIsTracedAndCountsAsNotConnected)
{
    std::uint16_t closedPort = 0;
    {
        // Takes a free port and gives it back at the end of the block, so that a connection to
        // this number is refused.
        LoopbackTcpListener gone;
        closedPort = gone.port();
    }
    client.setPort(closedPort); // the device answers the probe but takes no telnet connection
    EXPECT_FALSE(client.connect("127.0.0.1"));
    EXPECT_EQ(reader.probeCount(), 1);
    EXPECT_TRUE(trace.clientHas("EXCEPTION caught in telnet.Connect()"));
    EXPECT_EQ(trace.client().back(), "not connected");
    EXPECT_FALSE(client.sendCmd("V"));
}

TEST_F(TelnetClientTest, EmptyHostConnectsNothingAndSendCmdNeedsAConnection)
{
    EXPECT_FALSE(client.connect(""));
    EXPECT_FALSE(client.sendCmd("V"));
    EXPECT_EQ(reader.probeCount(), 0);
    EXPECT_EQ(reader.connectionCount(), 0);
    EXPECT_EQ(client.lastCommand(), "");
}

TEST_F(TelnetClientTest, HostIpTakesOnlyDottedAddresses)
{
    // The rows depend on their order: the empty host returns the address set by the row before it.
    // A rejected host gives an empty result.
    const std::vector<std::pair<std::string, std::string>> cases = {{"192.168.61.100", "192.168.61.100"},
                                                                    {"192.168.61", ""},
                                                                    {"1.2.3.256", ""},
                                                                    {"1.2.3.4.5", ""},
                                                                    {"a.b.c.d", ""},
                                                                    {"10.0.0.1", "10.0.0.1"},
                                                                    {"", "10.0.0.1"} /* empty keeps */,
                                                                    {"127.0.0.1", "127.0.0.1"}};
    for (const auto &[host, expected] : cases) {
        SCOPED_TRACE(host);
        EXPECT_EQ(client.hostIp(host), expected);
    }
}

TEST_F(TelnetClientTest, HostChangeDisconnectsFirst)
{
    connectAndSettle();
    EXPECT_EQ(client.hostIp("192.168.61.100"), "192.168.61.100");
    EXPECT_TRUE(trace.clientHas("disconnecting first"));
    EXPECT_FALSE(client.isConnected());
    EXPECT_TRUE(eventually([&] { return !reader.connected(); }));
}

TEST_F(TelnetClientTest, DisconnectsAndConnectsAgain)
{
    connectAndSettle();
    EXPECT_TRUE(client.disconnect());
    EXPECT_TRUE(trace.clientHas("telnet.Disonnect()"));
    EXPECT_TRUE(eventually([&] { return !reader.connected(); }));
    EXPECT_TRUE(client.disconnect()); // already disconnected
    EXPECT_TRUE(client.connect("127.0.0.1"));
    // The count covers the whole test, so the second connection makes it 2; the command after it
    // shows that the new connection carries data.
    EXPECT_TRUE(reader.waitForConnections(2, 2000ms));
    command("V");
}

TEST_F(TelnetClientTest, LostConnectionIsNoticedAndSendCmdFails)
{
    connectAndSettle();
    // The client notices the hang-up without a send, and a new connect works without a disconnect
    // in between.
    reader.hangUp();
    EXPECT_TRUE(eventually([&] { return !client.isConnected(); }));
    EXPECT_FALSE(client.sendCmd("V"));
    EXPECT_TRUE(client.connect("127.0.0.1"));
    EXPECT_TRUE(reader.waitForConnections(2, 2000ms));
}

TEST_F(TelnetClientTest, SendCmdWritesTheCharactersAndCrLf)
{
    connectAndSettle();
    reader.clearRecords();
    command("dym?");
    EXPECT_EQ(reader.receivedBytes(), "dym?\r\n");
    EXPECT_EQ(client.lastCommand(), "dym?");
    EXPECT_EQ(traffic.texts(sent), std::vector<std::string>{"dym?"});
    EXPECT_TRUE(trace.clientHas("sendCmd(dym?)"));
    // The trace lists the characters in quotes with a space after each; the CR LF that follows on
    // the wire is not among them.
    EXPECT_TRUE(trace.clientHas("'d' 'y' 'm' '?' "));
    EXPECT_TRUE(trace.clientHas("unlocked"));
    const auto t = trace.traffic();
    EXPECT_NE(std::find(t.begin(), t.end(), "PC:  dym?"), t.end());
}

TEST_F(TelnetClientTest, WithoutProtocolInterfaceSendAddsNoAddress)
{
    connectAndSettle();
    reader.clearRecords();
    ASSERT_TRUE(client.send(PtkMsgQuilbyFrame("PC31")));
    ASSERT_TRUE(reader.waitForCommands(1, 2000ms));
    EXPECT_EQ(reader.receivedBytes(), "PC31\r\n");
}

TEST_F(TelnetClientTest, QueueModeDialogue)
{
    connectAndSettle();
    client.lockSystem();
    // Queue mode comes before the send, or the reply could be passed on in callback mode and
    // getMessage would find nothing.
    client.setQueueMode();
    client.SetReceiveTimeOut(2000);
    ASSERT_TRUE(client.send(PtkMsgQuilbyFrame("V")));
    EXPECT_EQ(nextText(), "Quilby500 V 01.23"); // the prompt in front is gone
    client.SetReceiveTimeOut(30);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(client.getMessage(), nullptr);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 25ms);
    client.setCallbackMode();
    client.unlockSystem();
    EXPECT_EQ(client.getMessage(), nullptr);
}

TEST_F(TelnetClientTest, EveryCompleteLineBecomesAMessageInOrder)
{
    connectAndSettle();
    client.setQueueMode();
    client.SetReceiveTimeOut(2000);
    // GH has no line end yet and waits in the client until the next chunk completes it as GHI.
    reader.sendRaw("ABC\r\nDEF\r\nGH");
    EXPECT_EQ(nextText(), "ABC");
    EXPECT_EQ(nextText(), "DEF");
    // The chunk splits into I, a lone prompt, XY CR OK, an empty line and LF >>Z. The prompt and
    // the empty line give neither a message nor a traffic entry.
    reader.sendRaw("I\r\n>\r\nXY\rOK\r\n\r\n\n>>Z\r\n");
    EXPECT_EQ(nextText(), "GHI");
    EXPECT_EQ(nextText(), "OK"); // ">" alone makes none; text before a lone CR is dropped
    EXPECT_EQ(nextText(), "Z");  // leading LF and ">" go
    client.SetReceiveTimeOut(20);
    EXPECT_EQ(client.getMessage(), nullptr);
    EXPECT_EQ(traffic.texts(received), (std::vector<std::string>{"ABC", "DEF", "GHI", "OK", "Z"}));
}

TEST_F(TelnetClientTest, CallbackModeQueuesNothing)
{
    connectAndSettle();
    reader.sendRaw("one\r\ntwo\r\n");
    ASSERT_TRUE(traffic.waitFor(2, 2000ms));
    EXPECT_EQ(traffic.texts(received), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(client.queuedCount(), 0u);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(client.getMessage(), nullptr);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 100ms);
}

TEST_F(TelnetClientTest, SetCallbackModeHandsQueuedMessagesOnInOrder)
{
    connectAndSettle();
    client.setQueueMode();
    reader.sendRaw("a\r\nb\r\nc\r\n");
    ASSERT_TRUE(eventually([&] { return client.queuedCount() == 3; }));
    // The three lines were already logged on arrival; cleared, the log shows only what
    // setCallbackMode hands on.
    traffic.clear();
    client.setCallbackMode();
    EXPECT_EQ(client.queuedCount(), 0u);
    EXPECT_EQ(traffic.texts(received), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(TelnetClientTest, ForwardMessageByMode)
{
    client.forwardMessage(nullptr);
    client.forwardMessage(std::make_unique<PtkMsgQuilbyFrame>("dropped"));
    client.setQueueMode();
    // Queue mode passes the message on as received traffic and strips the prompt and LF in front;
    // the one dropped before leaves no entry.
    client.forwardMessage(std::make_unique<PtkMsgQuilbyFrame>(">\nPS=00"));
    EXPECT_EQ(traffic.entries(), (std::vector<TrafficLog::Entry>{{received, "PS=00"}}));
}

TEST_F(TelnetClientTest, FullRingDropsTheOldestMessage)
{
    connectAndSettle();
    client.setQueueMode();
    std::string burst;
    // Writes L0 to L1000, one more than the ring holds, so L0 is the one dropped.
    for (int i = 0; i <= 1000; ++i)
        burst += "L" + std::to_string(i) + "\r\n";
    reader.sendRaw(burst);
    // Waits for the traffic log because the queue count stops at 1000 and cannot show when the
    // last line is in.
    ASSERT_TRUE(traffic.waitFor(1001, 5000ms));
    EXPECT_EQ(client.queuedCount(), 1000u);
    client.SetReceiveTimeOut(100);
    EXPECT_EQ(nextText(), "L1");
    client.setCallbackMode(); // frees the rest
}

TEST_F(TelnetClientTest, WaitingReaderWakesAtOnce)
{
    connectAndSettle();
    client.setQueueMode();
    client.SetReceiveTimeOut(5000);
    // Delays of 0, 1 and 2 ms let the line arrive before or during the wait. An answer within 1000
    // ms shows that the line ended the wait, not the 5000 ms limit.
    for (int round = 0; round < 20; ++round) {
        std::thread late([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(round % 3));
            reader.sendRaw("R" + std::to_string(round) + "\r\n");
        });
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(nextText(), "R" + std::to_string(round));
        EXPECT_LT(std::chrono::steady_clock::now() - start, 1000ms);
        late.join();
    }
}

TEST_F(TelnetClientTest, TwoReadersAtOnceBothGetTheirTurn)
{
    connectAndSettle();
    client.setQueueMode();
    client.SetReceiveTimeOut(40);
    // Both calls wait on the same empty queue; if one blocked the other for good, the three-second
    // limit would show it.
    auto first = std::async(std::launch::async, [&] { return client.getMessage(); });
    auto second = std::async(std::launch::async, [&] { return client.getMessage(); });
    ASSERT_EQ(first.wait_for(3s), std::future_status::ready);
    ASSERT_EQ(second.wait_for(3s), std::future_status::ready);
    EXPECT_EQ(first.get(), nullptr);
    EXPECT_EQ(second.get(), nullptr);

    // While one reader waits, commands still go out and the line reaches it.
    client.SetReceiveTimeOut(3000);
    auto waiting = std::async(std::launch::async, [&] { return client.getMessage(); });
    ASSERT_TRUE(eventually([&] { return client.sendCmd("V"); }));
    ASSERT_EQ(waiting.wait_for(3s), std::future_status::ready);
    const auto reply = waiting.get();
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->getText(), "Quilby500 V 01.23");
}

TEST_F(TelnetClientTest, IsTheModulesSingleInstance)
{
    // The fixture's client already holds the registration, so a second one must throw, and User
    // still yields the first.
    EXPECT_THROW(PtkTelnetClient second, KelSingleInstanceExceptions::EX_InstanceExists);
    KelSingleInstance<PtkTelnetClient>::User user;
    EXPECT_EQ(user.get(), &client);
}

TEST_F(TelnetClientTest, CheckAddressWithoutInterfaceStripsThePrompt)
{
    // Without an interface only the prompt in front goes, with any CR and LF before it; a > inside
    // the text stays.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {">PS=00", "PS=00"}, {"\r\n>>DYM=02", "DYM=02"}, {">", ""}, {"A>B", "A>B"}};
    for (const auto &[in, out] : cases) {
        std::string text = in;
        EXPECT_TRUE(client.checkAddress(text));
        EXPECT_EQ(text, out);
    }
}

TEST_F(TelnetClientTest, AddressedSendsOnTheWireByteForByte)
{
    connectAndSettle();
    struct Case {
        int mode, format, address;
        std::string wire;
    };
    // Mode 2 sends S and the digit, mode 1 two digits in format 1 or one raw byte in format 2,
    // where 0x41 is the letter A. Mode 0 adds nothing.
    const std::vector<Case> cases = {{2, 0, 3, "S3PC31\r\n"},
                                     {1, 1, 7, "07PC31\r\n"},
                                     {1, 1, 31, "31PC31\r\n"},
                                     {1, 2, 0x41, "APC31\r\n"},
                                     {0, 0, 0, "PC31\r\n"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.wire);
        FramedSerialChannel protocol(FramedSerialChannel::addressed(c.mode, c.format, c.address));
        reader.clearRecords();
        ASSERT_TRUE(client.send(PtkMsgQuilbyFrame("PC31")));
        ASSERT_TRUE(reader.waitForCommands(1, 2000ms));
        EXPECT_EQ(reader.receivedBytes(), c.wire);
        const auto t = trace.traffic();
        // One send leaves the line twice in the traffic trace. The trace is not cleared between
        // rounds, but the wire texts differ, so earlier rows do not add to the count.
        EXPECT_EQ(std::count(t.begin(), t.end(), "PC:  " + c.wire.substr(0, c.wire.size() - 2)), 2);
    }
}

TEST_F(TelnetClientTest, ReceivedLinesKeepTheDevicesAddressAndLoseThePrompt)
{
    FramedSerialChannel protocol(FramedSerialChannel::addressed(2, 0, 3));
    connectAndSettle();
    client.setQueueMode();
    client.SetReceiveTimeOut(2000);
    // In the trace below, the first > is left from the welcome and the second is sent here. With
    // S3 and both prompts taken off, the reply's own R3 stays in the message until checkAddress
    // removes it.
    reader.sendRaw(">R3OK\r\n");
    EXPECT_EQ(nextText(), "R3OK"); // the address is put in front and taken off again
    const auto t = trace.traffic();
    EXPECT_NE(std::find(t.begin(), t.end(), "Quilby: S3>>R3OK"), t.end()); // after the welcome prompt

    std::string text = "R3OK";
    EXPECT_TRUE(client.checkAddress(text));
    EXPECT_EQ(text, "OK");
    text = "XOK";
    EXPECT_FALSE(client.checkAddress(text));
}

TEST_F(TelnetClientTest, LinesArrivingWhileTheInterfaceIsRebuiltNeverReachAGoneOne)
{
    connectAndSettle();
    // A port that does not open: the interface is made and freed without a reader of its own.
    platform::setComPortPath(9, "/dev/no-such-port-here");
    ComWinNTDirectSerialItf serial(ComWinNTSerialParameter(9, 57600), true);
    platform::setComPortPath(9, "");
    const auto framing = FramedSerialChannel::addressed(2, 0, 3);
    std::atomic<bool> done{false};
    // Floods the client with addressed lines, so that its receiving side keeps using whatever
    // interface exists at that moment.
    std::thread sender([&] {
        std::string burst;
        for (int i = 0; i < 20; ++i)
            burst += ">R3OK\r\n";
        while (!done) {
            reader.sendRaw(burst);
            std::this_thread::sleep_for(100us);
        }
    });
    for (int round = 0; round < 4000; ++round) {
        // Made and destroyed in each round while lines come in. A line handled with a destroyed
        // interface would more likely show as a crash or hang than as a failed comparison.
        PtkItfQuilbyFrame itf(&serial, nullptr, nullptr, framing);
        if (round % 100 == 0)
            std::this_thread::yield();
    }
    done = true;
    // The thread uses locals of this test by reference, so it has to end before they do.
    sender.join();
    EXPECT_TRUE(client.isConnected());
    // Without an interface the address is no longer put in front.
    std::string text = "R3OK";
    EXPECT_TRUE(client.checkAddress(text));
    EXPECT_EQ(text, "R3OK");
}
