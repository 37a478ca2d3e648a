/*
 * Registers plain functions as listeners, sends messages through the registry, and checks who saw
 * which text, in what order, and how often a message was destroyed. The callbacks leave their
 * traces in g_seen, and CountedMsg counts its ends in g_destroyed; both are globals, so a test has
 * to start from a reset state. Messages enter through notify on the registry object or through the
 * static post, which finds the living registry by itself and returns false when there is none. A
 * second registry cannot be made while one lives, so the fixture owns the one its tests use. The
 * last tests take the message class alone: kind bits, copies and printed form.
 */
#include "NotificationBase.h"
#include "NotificationItem.h"
#include "NotificationMsgQuilby.h"
#include "NotificationQuilby.h"

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {
// What the callbacks saw, as "<item>:<text>".
std::vector<std::string> g_seen;
// Raised by the CountedMsg destructor, so after one notify a 0 means a leak and a 2 a double
// delete.
int g_destroyed = 0;

// Handed to notify or post as a unique_ptr, so the counter shows when that ownership ends.
class CountedMsg : public NotificationMsgBase {
public:
    explicit CountedMsg(std::string text) : NotificationMsgBase(KindUserMessage), m_text(std::move(text)) {}
    ~CountedMsg() override { ++g_destroyed; }
    void print(std::ostream &os) const override { os << m_text; }
    std::string getMessageText() const override { return m_text; }

private:
    std::string m_text;
};

void firstCallback(NotificationMsgBase *m)
{
    g_seen.push_back("first:" + m->getMessageText());
}
void secondCallback(NotificationMsgBase *m)
{
    g_seen.push_back("second:" + m->getMessageText());
}
// Registered between two other listeners, it shows that an exception neither stops the dispatch
// nor leaves notify.
void throwingCallback(NotificationMsgBase *)
{
    throw std::runtime_error("listener failed");
}
void lateCallback(NotificationMsgBase *m)
{
    g_seen.push_back("late:" + m->getMessageText());
}
// Registers "late" during a dispatch; needs the registry, which it reaches as
// any sender would.
void registeringCallback(NotificationMsgBase *)
{
    // The notify that called this function is still running, so reaching the registry has to work
    // from inside a dispatch. The handle gives its use back at the end of the scope, which the
    // test checks with userCount.
    KelSingleInstance<NotificationBase>::User registry;
    // At the first message two items exist and "late" is added; at the second there are three, and
    // the guard avoids a second "late", which registerItem would refuse with an exception.
    if (registry->getItemNames().size() < 3)
        registry->registerItem(NotificationItem("late", lateCallback));
}

class NotificationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The globals outlive a test, so leftovers of an earlier one would spoil the comparisons.
        g_seen.clear();
        g_destroyed = 0;
    }
    NotificationQuilby registry;
};
} // namespace

TEST_F(NotificationTest, DeliversInRegistrationOrderAndFreesOnce)
{
    registry.registerItem(NotificationItem("first", firstCallback));
    registry.registerItem(NotificationItem("thrower", throwingCallback));
    registry.registerItem(NotificationItem("second", secondCallback));
    registry.notify(std::make_unique<CountedMsg>("a"));
    // The thrower leaves no entry, yet the listener registered after it still got the message.
    EXPECT_EQ(g_seen, (std::vector<std::string>{"first:a", "second:a"}));
    EXPECT_EQ(g_destroyed, 1);

    NotificationQuilby *raw = &registry;
    raw->unregisterItem(NotificationItem("first", secondCallback)); // the name decides
    raw->unregisterItem(NotificationItem("second", nullptr));
    raw->unregisterItem(NotificationItem("thrower", nullptr));
    registry.notify(std::make_unique<CountedMsg>("b"));
    EXPECT_EQ(g_destroyed, 2); // freed with no item registered
    EXPECT_EQ(g_seen.size(), 2u);
    // A null message has to be accepted without a crash.
    registry.notify(nullptr);
}

TEST_F(NotificationTest, RegisterTwiceAndUnregisterUnknownFailWithTheirTexts)
{
    registry.registerItem(NotificationItem("Terminal", firstCallback));
    // Caught by hand rather than with EXPECT_THROW because the text is compared too, letter by
    // letter in the spelling the registry uses.
    try {
        registry.registerItem(NotificationItem("Terminal", secondCallback));
        FAIL() << "registered twice";
    } catch (const NotificationBase::EX_NotificationRegisterFailed &e) {
        EXPECT_EQ(e.getText(), "<Notification register error> This functin is allready registred");
    }
    // The refused registration must neither add a second entry nor remove the first.
    EXPECT_EQ(registry.getItemNames(), std::vector<std::string>{"Terminal"});
    try {
        registry.unregisterItem(NotificationItem("TreeConfig", firstCallback));
        FAIL() << "unregistered an unknown name";
    } catch (const NotificationBase::EX_NotificationUnregisterFailed &e) {
        EXPECT_EQ(e.getText(), "<Notification unregister error> This functin is not registred");
    }
    EXPECT_EQ(registry.getItemNames(), std::vector<std::string>{"Terminal"});
}

TEST_F(NotificationTest, ItemRegisteredDuringADispatchGetsOnlyLaterMessages)
{
    registry.registerItem(NotificationItem("registering", registeringCallback));
    registry.registerItem(NotificationItem("first", firstCallback));
    EXPECT_TRUE(NotificationBase::post(true, NotificationMsgBase::KindUserMessage, 0, "one"));
    EXPECT_TRUE(NotificationBase::post(true, NotificationMsgBase::KindUserMessage, 0, "two"));
    // While "one" is sent the dispatch covers "registering" and "first"; "late" joins during it
    // and is left out. "two" then reaches it, after "first", as it was registered last.
    EXPECT_EQ(g_seen, (std::vector<std::string>{"first:one", "first:two", "late:two"}));
    EXPECT_EQ(KelSingleInstance<NotificationBase>::userCount(), 0);
}

TEST_F(NotificationTest, PostsFromSeveralThreadsReachTheRegistry)
{
    // Static, so the lambda can use it without a capture and still convert to a function pointer;
    // atomic, because callbacks may run on several threads at once.
    static std::atomic<int> received{0};
    // A static keeps its value when the test is repeated in the same process.
    received = 0;
    registry.registerItem(NotificationItem("count", [](NotificationMsgBase *m) {
        if (m->isKind(NotificationMsgBase::KindReceived))
            ++received;
    }));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 200; ++i)
                NotificationBase::post(true, NotificationMsgBase::KindReceivedTraffic, 0, "frame");
        });
    // Joined before the count is read and before the registry goes away, so no post is still under
    // way.
    for (auto &t : threads)
        t.join();
    // Four threads with 200 posts each make 800; a lost or doubled message would change the sum.
    EXPECT_EQ(received, 800);
}

TEST(Notification, PostWithoutRegistryDropsTheMessage)
{
    g_destroyed = 0;
    // A registry left over from another test would take the message and make the next check
    // meaningless.
    ASSERT_FALSE(KelSingleInstance<NotificationBase>::instanceExists());
    EXPECT_FALSE(NotificationBase::post(std::make_unique<CountedMsg>("lost")));
    // post owns the message even when nobody can receive it, so it has to be freed.
    EXPECT_EQ(g_destroyed, 1);
    NotificationQuilby first;
    EXPECT_THROW(NotificationQuilby second, KelSingleInstanceExceptions::EX_InstanceExists);
}

TEST(NotificationMsg, KindBitsAndAccessors)
{
    NotificationMsgQuilby received(false, NotificationMsgBase::KindReceivedTraffic, 500, "text");
    NotificationMsgQuilby sent(true, NotificationMsgBase::KindSentTraffic, 0, "cmd");
    NotificationMsgQuilby changed(false, NotificationMsgBase::KindParameterChanged, 0, "key");
    // One shared bit is enough for a match: the received kind is 3 (binary 011) and 6 is 110, so
    // they have the bit of value 2 in common.
    EXPECT_TRUE(received.isKind(6));
    EXPECT_TRUE(sent.isKind(6));
    EXPECT_FALSE(changed.isKind(6));
    EXPECT_EQ(received.getKind(), 3u);
    EXPECT_FALSE(received.isOk());
    EXPECT_EQ(received.getNumber(), 500);
    EXPECT_EQ(received.getMessageText(), "text");
}

// Queues of received notifications keep copies of messages the registry
// frees right after the dispatch.
TEST(NotificationMsg, ACopyStaysWholeAfterItsSourceIsDeleted)
{
    auto source = std::make_unique<NotificationMsgQuilby>(true, NotificationMsgBase::KindUserMessage, 7,
                                                          "error.cannot_load_parameter", std::time_t(86400));
    const NotificationMsgQuilby copy(*source);
    EXPECT_NE(copy.serialNumber(), source->serialNumber());
    // Taken now, as the source is gone when the copy is compared.
    const std::string time = source->getTimeText();
    source.reset();
    EXPECT_EQ(copy.getKind(), 128u);
    EXPECT_TRUE(copy.isOk());
    EXPECT_EQ(copy.getNumber(), 7);
    EXPECT_EQ(copy.getMessageText(), "error.cannot_load_parameter");
    EXPECT_EQ(copy.getTimeText(), time);
}

TEST(NotificationMsg, PrintFormat)
{
    // tm_year counts from 1900 and tm_mon from 0, so month 2 is March.
    std::tm when{};
    when.tm_year = 2024 - 1900;
    when.tm_mon = 2;
    when.tm_mday = 5;
    when.tm_hour = 9;
    when.tm_min = 7;
    when.tm_sec = 33;
    // Lets mktime find out whether daylight saving applies. It reads the fields as local time, so
    // the expected texts hold in any time zone that prints local time.
    when.tm_isdst = -1;
    const std::time_t moment = std::mktime(&when);
    struct Case {
        bool ok;
        const char *expected;
    } cases[] = {{true, " 5.Mar.2024 09:07:33 OK hello\n"}, {false, " 5.Mar.2024 09:07:33 FAIL hello\n"}};
    for (const Case &c : cases) {
        NotificationMsgQuilby msg(c.ok, NotificationMsgBase::KindUserMessage, 0, "hello", moment);
        EXPECT_EQ(msg.getTimeText(), "Tue Mar  5 09:07:33 2024\n");
        std::ostringstream out;
        msg.print(out);
        EXPECT_EQ(out.str(), c.expected);
    }
}
