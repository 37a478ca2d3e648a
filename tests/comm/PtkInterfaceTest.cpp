/*
 * Checks the message interface without a serial port: queue mode and callback mode, the ring of
 * queued messages, the one-instance rule, the system lock and the connection watch. Messages go in
 * through putMessage and come out through getMessage in queue mode, or through the callback in
 * callback mode or on deliverQueued. They belong to a counting subclass, so the fixture can tell
 * at the end of a test whether one leaked or was freed twice. Callbacks are plain functions and
 * therefore record into globals, which have to be reset before use.
 */
#include "PtkInterface.h"
#include "Eventually.h"
#include "KelSingleInstance.h"
#include "PtkMsgQuilbyFrame.h"
#include "PtkQuilbyFrame.h"

#include <gtest/gtest.h>

#include "ComSerialItf.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// Atomic because messages are also made on sender threads.
std::atomic<int> g_alive{0};

// Counts the messages alive, so that a lost or a doubly freed one shows.
class CountedMessage : public PtkMsgQuilbyFrame {
public:
    explicit CountedMessage(const std::string &text) : PtkMsgQuilbyFrame(text) { ++g_alive; }
    ~CountedMessage() override { --g_alive; }
};

std::unique_ptr<PtkMessage> message(const std::string &text)
{
    return std::make_unique<CountedMessage>(text);
}

std::string textOf(const std::unique_ptr<PtkMessage> &m)
{
    return m ? dynamic_cast<PtkMsgQuilbyFrame &>(*m).getText() : "<none>";
}

std::mutex g_deliveredMutex;
std::vector<std::string> g_delivered;

void collect(std::unique_ptr<PtkMessage> m)
{
    std::lock_guard guard(g_deliveredMutex);
    g_delivered.push_back(textOf(m));
}

std::atomic<int> g_connections{0};
std::atomic<int> g_disconnections{0};

void countConnection(void *)
{
    ++g_connections;
}

void countDisconnection(void *)
{
    ++g_disconnections;
}

// An interface with connection callbacks over a framed protocol without a
// port: only the connection watch runs.
class WatchedInterface : public PtkInterface {
public:
    explicit WatchedInterface(std::chrono::milliseconds period, std::uint32_t polls)
        : PtkInterface(nullptr, nullptr, &countConnection, &countDisconnection),
          m_frame(nullptr, PtkQuilbyFrame::FramingParameter(), this)
    {
        setProtocol(&m_frame);
        m_frame.setConnectionWatch(period, polls);
    }
    ~WatchedInterface() override
    {
        // Members are destroyed before the base class, so closing and clearing the pointer happen
        // here, while m_frame still exists; left to the base, they would meet a protocol already
        // gone.
        close();
        setProtocol(nullptr);
    }
    PtkBase::CheckConnectionThread::State state() const { return m_frame.getConnectionState(); }

private:
    PtkQuilbyFrame m_frame;
};

class PtkInterfaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_alive = 0;
        g_connections = 0;
        g_disconnections = 0;
        std::lock_guard guard(g_deliveredMutex);
        g_delivered.clear();
    }
    // Runs after the test's locals are gone, so messages an interface freed in its destructor are
    // already counted.
    void TearDown() override { EXPECT_EQ(g_alive, 0) << "messages leaked or freed twice"; }
};

} // namespace

TEST_F(PtkInterfaceTest, GetMessageWaitsTheWaitTimeAndWakesOnAMessage)
{
    PtkInterface itf(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(itf.getMessage(), nullptr); // callback mode: at once
    itf.setQueueMode();
    itf.setWaitTime(60);
    auto start = Clock::now();
    EXPECT_EQ(itf.getMessage(), nullptr);
    // Slightly below the 60 ms set, to leave room for coarse timers.
    EXPECT_GE(Clock::now() - start, 55ms);

    itf.setWaitTime(5000);
    std::thread sender([&] {
        std::this_thread::sleep_for(20ms);
        itf.putMessage(message("late"));
    });
    start = Clock::now();
    EXPECT_EQ(textOf(itf.getMessage()), "late");
    EXPECT_LT(Clock::now() - start, 2000ms);
    sender.join();
}

TEST_F(PtkInterfaceTest, AMessageArrivingAsTheWaitStartsIsNotMissed)
{
    PtkInterface itf(nullptr, nullptr, nullptr, nullptr);
    itf.setQueueMode();
    itf.setWaitTime(3000);
    const auto start = Clock::now();
    // Delays of 0 to 39 microseconds put the message close to the moment the wait begins. A missed
    // wake-up would cost the whole 3000 ms, so the limit on the total catches even one in 300
    // rounds.
    for (int i = 0; i < 300; ++i) {
        std::thread sender([&itf, i] {
            std::this_thread::sleep_for(std::chrono::microseconds(i % 40));
            itf.putMessage(message(std::to_string(i)));
        });
        EXPECT_EQ(textOf(itf.getMessage()), std::to_string(i));
        sender.join();
    }
    EXPECT_LT(Clock::now() - start, 3000ms);
}

TEST_F(PtkInterfaceTest, AFullRingDropsAndFreesTheOldest)
{
    PtkInterface itf(nullptr, nullptr, nullptr, nullptr);
    itf.setQueueMode();
    itf.setWaitTime(0);
    // The ring holds 1000, so the 1001st message pushes out "0" and frees it: the count stays at
    // 1000 and "1" is now the oldest.
    for (int i = 0; i < 1001; ++i)
        itf.putMessage(message(std::to_string(i)));
    EXPECT_EQ(itf.queuedCount(), 1000u);
    EXPECT_EQ(g_alive, 1000);
    EXPECT_EQ(textOf(itf.getMessage()), "1");
    itf.putMessage(message("1001"));
    // The interface frees what is still queued when it goes.
}

TEST_F(PtkInterfaceTest, DeliverQueuedHandsOnOldestFirstAndEndsQueueMode)
{
    {
        PtkInterface itf(nullptr, &collect, nullptr, nullptr);
        itf.putMessage(message("direct"));
        itf.setQueueMode();
        for (const char *text : {"a", "b", "c"})
            itf.putMessage(message(text));
        EXPECT_EQ(g_delivered, std::vector<std::string>{"direct"});
        itf.deliverQueued();
        EXPECT_EQ(g_delivered, (std::vector<std::string>{"direct", "a", "b", "c"}));
        EXPECT_TRUE(itf.isCallbackMode());
        EXPECT_EQ(itf.queuedCount(), 0u);
    }
    // Without a message callback the queued messages are freed, and the mode still changes.
    PtkInterface itf(nullptr, nullptr, nullptr, nullptr);
    itf.setQueueMode();
    for (const char *text : {"a", "b", "c"})
        itf.putMessage(message(text));
    itf.deliverQueued();
    EXPECT_EQ(g_alive, 0);
    EXPECT_TRUE(itf.isCallbackMode());
}

TEST_F(PtkInterfaceTest, ForwardMessageByMode)
{
    PtkInterface itf(nullptr, &collect, nullptr, nullptr);
    itf.forwardMessage(nullptr);
    itf.forwardMessage(message("dropped")); // callback mode: freed
    itf.setQueueMode();
    // In queue mode a forwarded message goes straight to the callback instead of into the queue.
    itf.forwardMessage(message("passed"));
    EXPECT_EQ(g_delivered, std::vector<std::string>{"passed"});
    EXPECT_EQ(g_alive, 0);
}

TEST_F(PtkInterfaceTest, OneInstancePerModule)
{
    EXPECT_FALSE(KelSingleInstance<PtkInterface>::instanceExists());
    {
        PtkInterface itf(nullptr, nullptr, nullptr, nullptr);
        EXPECT_TRUE(KelSingleInstance<PtkInterface>::instanceExists());
        EXPECT_EQ(KelSingleInstance<PtkInterface>::User().get(), &itf);
        try {
            PtkInterface second(nullptr, nullptr, nullptr, nullptr);
            ADD_FAILURE() << "a second interface was made";
        } catch (const KelSingleInstanceExceptions::EX_InstanceExists &e) {
            EXPECT_NE(e.getText().find("PtkInterface"), std::string::npos);
        }
        // The failed constructor must not have taken the registration away from the first
        // interface.
        EXPECT_EQ(KelSingleInstance<PtkInterface>::User().get(), &itf);
    }
    EXPECT_FALSE(KelSingleInstance<PtkInterface>::instanceExists());
}

TEST_F(PtkInterfaceTest, SystemLockSerializesExchanges)
{
    PtkInterface itf(nullptr, nullptr, nullptr, nullptr);
    itf.lockSystem();
    std::atomic<bool> entered{false};
    std::thread other([&] {
        itf.lockSystem();
        entered = true;
        itf.unlockSystem();
    });
    // Gives the other thread time to get past the lock if it could; the later join proves that
    // unlocking lets it in.
    std::this_thread::sleep_for(30ms);
    EXPECT_FALSE(entered);
    itf.unlockSystem();
    other.join();
    EXPECT_TRUE(entered);
}

TEST_F(PtkInterfaceTest, TheConnectionWatchReportsOnlyChanges)
{
    // Four polls of 5 ms: about 20 ms of silence count as a lost connection.
    WatchedInterface itf(5ms, 4);
    EXPECT_EQ(itf.state(), PtkBase::CheckConnectionThread::Unknown);
    itf.open();
    // Silence from the unknown state is reported once. The message further down then brings one
    // connection, and the silence after it the second disconnection.
    ASSERT_TRUE(eventually([] { return g_disconnections == 1; }));
    std::this_thread::sleep_for(100ms); // many silent cycles: nothing more
    EXPECT_EQ(g_disconnections, 1);
    EXPECT_EQ(g_connections, 0);
    itf.putMessage(message("data"));
    ASSERT_TRUE(eventually([] { return g_disconnections == 2; }));
    EXPECT_EQ(g_connections, 1);
}

TEST_F(PtkInterfaceTest, DataRightAfterTheWatchStartsCountsAsConnected)
{
    // The silence limit is 300 ms, yet data put in straight after open must decide the first
    // state. Several rounds vary how the watch thread starts against the message.
    for (int i = 0; i < 5; ++i) {
        WatchedInterface itf(10ms, 30);
        itf.open();
        itf.putMessage(message("reply"));
        ASSERT_TRUE(
            eventually([&] { return itf.state() != PtkBase::CheckConnectionThread::Unknown; }, 3000ms));
        EXPECT_EQ(itf.state(), PtkBase::CheckConnectionThread::Connected) << "round " << i;
    }
    EXPECT_EQ(g_disconnections, 0);
}

namespace {

// Errors are reported on the watch thread, so the list is read and written under this mutex.
std::mutex g_checkErrorMutex;
std::vector<std::string> g_checkErrors;

void recordCheckError(const KelBase::Error &error)
{
    std::lock_guard guard(g_checkErrorMutex);
    g_checkErrors.push_back(std::to_string(error.code) + " " + error.text);
}

// A framed protocol whose reaction to a connection fails.
class FailingOnConnect : public PtkQuilbyFrame {
public:
    explicit FailingOnConnect(PtkInterface *itf) : PtkQuilbyFrame(nullptr, FramingParameter(), itf) {}
    // Throws a library error in place of the usual reaction, so the connection callback is not
    // reached.
    void onConnect() override { throw ComSerialItf::EX_ItfInitFailed(); }
};

} // namespace

TEST_F(PtkInterfaceTest, ALibraryErrorOfTheWatchIsReportedAndEndsTheWatching)
{
    PtkInterface itf(nullptr, nullptr, &countConnection, &countDisconnection);
    FailingOnConnect protocol(&itf);
    EXPECT_EQ(protocol.getPollPeriod(), 250ms); // 16 polls of 250 ms: 4 s of silence
    EXPECT_EQ(protocol.getPollCount(), 16u);
    protocol.setConnectionWatch(5ms, 2);
    {
        std::lock_guard guard(g_checkErrorMutex);
        g_checkErrors.clear();
    }
    PtkBase::setCheckErrorCallback(&recordCheckError);
    // Marks data before the watch starts, so it finds a connection at its first look and runs into
    // the throwing onConnect.
    protocol.dataSeen();
    protocol.startConnectionWatch();
    ASSERT_TRUE(eventually([] {
        std::lock_guard guard(g_checkErrorMutex);
        return !g_checkErrors.empty();
    }));
    // Five times the 10 ms limit of two 5 ms polls: a watch still running would report a
    // disconnection in this time.
    std::this_thread::sleep_for(50ms); // silence, but nobody watches any more
    EXPECT_EQ(g_connections, 0);
    EXPECT_EQ(g_disconnections, 0);
    {
        std::lock_guard guard(g_checkErrorMutex);
        EXPECT_EQ(g_checkErrors, std::vector<std::string>{"1 <ComSerialItf::EX_ItfInitFailed> ea-error"});
    }
    // The error callback is static and outlives the protocol, so the test clears it, after the
    // watch is stopped.
    protocol.stopConnectionWatch();
    PtkBase::setCheckErrorCallback(nullptr);
}
