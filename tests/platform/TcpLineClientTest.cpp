/*
 * Runs a TcpLineClient against a listener on the loopback address, with the test playing the
 * device on the accepted connection. Complete lines reach the handler on the client's reader
 * thread, so they are gathered in a log under a mutex, and the tests wait there for a number of
 * lines with a time limit. Telnet commands travel in the same stream: they are answered on the
 * wire and kept out of the lines. Connections are also lost, ended from either side and refused,
 * to see what the client reports and whether it can be used again.
 */
#include "TcpLineClient.h"
#include "Eventually.h"
#include "LoopbackTcpListener.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <sys/socket.h>
#include <mutex>
#include <thread>
#include <tuple>

using namespace std::chrono_literals;
using platform::TcpLineClient;

namespace {

// Collects the lines the reader thread hands out.
class LineLog {
public:
    // The handler keeps a pointer to this log, so the log must outlive the client that calls it.
    TcpLineClient::LineHandler handler()
    {
        return [this](std::string line) {
            std::lock_guard lock(m_mutex);
            m_lines.push_back(std::move(line));
            m_changed.notify_all();
        };
    }
    // Returns as soon as count lines are there, or when the time is up with what has come so far.
    // A shortfall therefore shows in the caller's comparison, and more lines than asked for may
    // come back.
    std::vector<std::string> waitFor(std::size_t count, std::chrono::milliseconds wait = 2000ms)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, wait, [&] { return m_lines.size() >= count; });
        return m_lines;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_lines;
};

// The order of the members matters: the client is destroyed before the log its reader thread
// writes to.
struct Connected {
    LoopbackTcpListener listener;
    LineLog log;
    TcpLineClient client{log.handler()};
    std::unique_ptr<LoopbackTcpListener::Connection> device;

    Connected()
    {
        client.setHost("127.0.0.1");
        client.setPort(listener.port());
        // Works on a single thread, because the system completes the connection for a listening
        // socket before accept is called. The device stays null if accept times out, so the tests
        // assert it first.
        client.connect();
        device = listener.accept(2000ms);
    }
};

} // namespace

TEST(TcpLineClient, HandsOutEveryLineInOrderAcrossAndWithinReads)
{
    Connected c;
    ASSERT_TRUE(c.device);
    ASSERT_TRUE(c.client.isConnected());
    // GH has no line end yet; it is held back until the next write completes it to GHI.
    c.device->write("ABC\r\nDEF\r\nGH");
    EXPECT_EQ(c.log.waitFor(2), (std::vector<std::string>{"ABC", "DEF"}));
    c.device->write("I\r\n");
    EXPECT_EQ(c.log.waitFor(3).back(), "GHI");
}

TEST(TcpLineClient, DropsALineThatNeverEndsInTime)
{
    Connected c;
    ASSERT_TRUE(c.device);
    // Three times the limit without a line end. The CR LF that follows only ends the dropped line,
    // so OK is the first line handed out.
    c.device->write(std::string(3 * platform::TelnetLineSplitter::maxLineLength, 'x'));
    c.device->write("\r\nOK\r\n");
    EXPECT_EQ(c.log.waitFor(1), std::vector<std::string>{"OK"});
}

TEST(TcpLineClient, WritesBytesUnchangedButDoubles255)
{
    Connected c;
    ASSERT_TRUE(c.device);
    c.client.write("S3PC31\r\n");
    c.client.write("\xff");
    std::string got;
    // A single 255 would start a telnet command, so as data it goes out twice.
    ASSERT_TRUE(c.device->readUntil(got, "\xff\xff", 2000ms));
    EXPECT_EQ(got, "S3PC31\r\n\xff\xff");
}

TEST(TcpLineClient, AnswersNegotiationOnTheWire)
{
    Connected c;
    ASSERT_TRUE(c.device);
    c.device->write("\xff\xfd\x18\xff\xfd\x01>\r\n");
    std::string got;
    // DO for option 0x18 is answered with WILL, DO for option 1 with WONT, in the order asked. The
    // prompt character behind them is still delivered as text.
    ASSERT_TRUE(c.device->readUntil(got, "\xff\xfc\x01", 2000ms));
    EXPECT_EQ(got, "\xff\xfb\x18\xff\xfc\x01");
    EXPECT_EQ(c.log.waitFor(1), std::vector<std::string>{">"});
}

TEST(TcpLineClient, LinesSentBeforeThePeerWentAreHandedOutWhenTheAnswerFails)
{
    // A peer that asks for options and hangs up at once: the answers cannot be
    // sent, but what it sent before is still handed out, to the end.
    for (int round = 0; round < 20; ++round) {
        // A new connection each round, because how far the reader gets before the peer is gone
        // depends on timing.
        Connected c;
        ASSERT_TRUE(c.device);
        c.device->write("\xff\xfd\x01");
        std::string got;
        // Waiting for this first answer makes sure the reader is at work before the burst comes.
        ASSERT_TRUE(c.device->readUntil(got, "\xff\xfc\x01", 2000ms));
        std::string rest;
        for (int i = 0; i < 50; ++i)
            rest += "\xff\xfd\x03L" + std::to_string(i) + "\r\n";
        c.device->write(rest);
        // With a linger time of zero, close resets the connection instead of ending it in order,
        // which makes the client's answers fail.
        const linger reset{1, 0};
        ::setsockopt(c.device->fd(), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        c.device->close();
        const auto lines = c.log.waitFor(50);
        ASSERT_EQ(lines.size(), 50u) << "round " << round;
        EXPECT_EQ(lines.back(), "L49");
    }
}

TEST(TcpLineClient, NoticesALostConnectionAndConnectsAgain)
{
    Connected c;
    ASSERT_TRUE(c.device);
    c.device->close();
    // The loss is noticed on the reader thread some time after the close, hence the polling.
    EXPECT_TRUE(eventually([&] { return !c.client.isConnected(); }));
    EXPECT_THROW(c.client.write("V\r\n"), TcpLineClient::Error);

    c.client.connect();
    auto again = c.listener.accept(2000ms);
    ASSERT_TRUE(again);
    // The leading CR LF counts as an empty line of its own, so two lines are expected from the new
    // connection.
    again->write("\r\nfresh\r\n");
    EXPECT_EQ(c.log.waitFor(2), (std::vector<std::string>{"", "fresh"}));
}

TEST(TcpLineClient, DisconnectEndsTheConnectionAndIsRepeatable)
{
    Connected c;
    ASSERT_TRUE(c.device);
    c.client.disconnect();
    EXPECT_FALSE(c.client.isConnected());
    EXPECT_TRUE(c.device->waitForClose(2000ms));
    c.client.disconnect();
    EXPECT_THROW(c.client.write("x"), TcpLineClient::Error);
}

TEST(TcpLineClient, DisconnectFromTheLineHandlerDoesNotHang)
{
    LoopbackTcpListener listener;
    std::atomic<int> seen{0};
    // The handler is built before the client exists, so it reaches the client through this
    // pointer, which is set before connect starts any reading.
    TcpLineClient *self = nullptr;
    TcpLineClient client([&](std::string) {
        ++seen;
        // Runs on the reader thread, which cannot wait for its own end.
        self->disconnect();
    });
    self = &client;
    client.setHost("127.0.0.1");
    client.setPort(listener.port());
    client.connect();
    auto device = listener.accept(2000ms);
    ASSERT_TRUE(device);
    // Both lines are sent together, so the second may already have been read when the handler
    // disconnects; it must still not be handed out.
    device->write("bye\r\nnot delivered\r\n");
    EXPECT_TRUE(device->waitForClose(2000ms));
    EXPECT_EQ(seen.load(), 1);
    client.connect(); // reaps the old reader
    EXPECT_TRUE(listener.accept(2000ms));
}

TEST(TcpLineClient, ConnectFailuresSayWhy)
{
    LineLog log;
    TcpLineClient client(log.handler());
    int closedPort = 0;
    {
        LoopbackTcpListener gone;
        // The port is free again once this listener is gone, so a connect to it is refused.
        closedPort = gone.port();
    }
    const std::string refused = "127.0.0.1:" + std::to_string(closedPort);
    const std::vector<std::tuple<std::string, int, std::string>> cases = {
        {"192.168.61", 23, "no valid IPv4 address: \"192.168.61\""},
        {"127.0.0.1", closedPort, "cannot connect to " + refused + ": connection refused"}};
    for (const auto &[host, port, cause] : cases) {
        SCOPED_TRACE(host);
        client.setHost(host);
        client.setPort(static_cast<std::uint16_t>(port));
        client.setConnectTimeout(200ms);
        try {
            client.connect();
            ADD_FAILURE() << "connected";
        } catch (const TcpLineClient::Error &e) {
            EXPECT_EQ(std::string(e.what()), cause);
        }
        EXPECT_FALSE(client.isConnected());
    }
}
