/*
 * Checks the way of a received text through ViewerChannelState: receive() sorts it, value lines
 * become numbered points, and take() hands them over in batches. Replies to requests named with
 * expectReplies() go to the reply sink and can change the format by which later value lines are
 * split. Measuring must be switched on for value lines to count, while replies are accepted before
 * that too. The last test feeds the state from a second thread through ViewerNotification.
 */
#include "ViewerChannel.h"
#include "NotificationBase.h"
#include "NotificationMsgBase.h"
#include "NotificationQuilby.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace tarnel::viewer;

namespace {

constexpr std::uint32_t received = NotificationMsgBase::KindReceivedTraffic;

// Collects the replies handed to the sink. The sink captures this, so a Recorder must stay where
// it was built and outlive the last receive() on its state.
struct Recorder {
    std::vector<ReplyResult> results;
    std::shared_ptr<ViewerChannelState> state = std::make_shared<ViewerChannelState>();
    Recorder()
    {
        state->setReplySink([this](const ReplyResult &r) { results.push_back(r); });
    }
};

} // namespace

TEST(ViewerChannel, ValueLinesOnlyWhileMeasuringAndOnlyReceivedTraffic)
{
    Recorder r;
    ViewerChannelState::Batch batch;
    r.state->receive(received, "        12");
    EXPECT_FALSE(r.state->take(batch)); // idle: dropped

    r.state->setMeasuring(true);
    r.state->receive(NotificationMsgBase::KindSentTraffic, "        13");
    r.state->receive(NotificationMsgBase::KindTraffic, "        14");
    r.state->receive(received, "V1.05 noise");
    EXPECT_FALSE(r.state->take(batch));

    r.state->receive(received, "        15        -3");
    r.state->receive(received, "        16");
    ASSERT_TRUE(r.state->take(batch));
    // Dropped lines use up no number, so the points start at 0. A line without a second field
    // gives velocity 0, and the counter is the number of the next sample.
    EXPECT_EQ(batch.position, (std::vector<ViewerPoint>{{0, 15}, {1, 16}}));
    EXPECT_EQ(batch.velocity, (std::vector<ViewerPoint>{{0, -3}, {1, 0}}));
    EXPECT_EQ(batch.counter, 2u);
    EXPECT_FALSE(batch.reset);
    EXPECT_FALSE(r.state->take(batch)); // taken once

    // Starting again continues the sample numbers.
    r.state->setMeasuring(false);
    r.state->setMeasuring(true);
    r.state->receive(received, "        17");
    ASSERT_TRUE(r.state->take(batch));
    EXPECT_EQ(batch.position, (std::vector<ViewerPoint>{{2, 17}}));
}

TEST(ViewerChannel, RepliesTakenOncePerRequestAlsoBeforeTheStart)
{
    Recorder r;
    r.state->receive(received, "PT00038604"); // nothing requested yet
    EXPECT_TRUE(r.results.empty());

    r.state->expectReplies(unitRequests(881));
    // After the code 000512 come the width "05" and, eight characters into the data, the decimals
    // "02", which gives the format {5, 2}.
    r.state->receive(received, "PT0005120500000002000"); // before the measurement starts
    r.state->receive(received, "PT00038604");
    r.state->receive(received, "PT00061706");
    r.state->receive(received, "PT00038601"); // a second reply: no request for it
    ASSERT_EQ(r.results.size(), 3u);
    EXPECT_EQ(r.results[0].kind, Received::Kind::Format);
    EXPECT_EQ(r.results[0].format, (ValueFormat{5, 2}));
    EXPECT_EQ(r.results[1].unit, "cm");
    EXPECT_EQ(r.results[2].unit, "m/s");
    EXPECT_EQ(r.state->format(), (ValueFormat{5, 2}));

    // The new width holds for the value lines.
    r.state->setMeasuring(true);
    // Five characters of position, a separator, five of velocity. This first line after the
    // replies only brings the reset and is no sample itself; the same line sent again becomes
    // sample 0.
    r.state->receive(received, "  -42 00007");
    ViewerChannelState::Batch batch;
    ASSERT_TRUE(r.state->take(batch));
    EXPECT_TRUE(batch.reset); // the replies reset the chart at the next tick with samples
    EXPECT_TRUE(batch.position.empty());
    EXPECT_EQ(batch.counter, 0u);
    r.state->receive(received, "  -42 00007");
    ASSERT_TRUE(r.state->take(batch));
    EXPECT_FALSE(batch.reset);
    EXPECT_EQ(batch.position, (std::vector<ViewerPoint>{{0, -42}}));
    EXPECT_EQ(batch.velocity, (std::vector<ViewerPoint>{{0, 7}}));
    EXPECT_EQ(batch.format.decimals, 2);
}

TEST(ViewerChannel, ShortFormatReplyChangesNothing)
{
    Recorder r;
    r.state->expectReplies({"PR00512015"});
    r.state->receive(received, "PT0005120A0");
    EXPECT_TRUE(r.results.empty());
    EXPECT_EQ(r.state->format(), ValueFormat{});
}

TEST(ViewerChannel, NotificationsFromAReaderThreadUntilDetached)
{
    NotificationQuilby registry;
    Recorder r;
    r.state->setMeasuring(true);
    ViewerNotification::attach(r.state);
    ViewerNotification::attach(r.state); // a second registration is swallowed
    std::atomic<bool> stop{false};
    std::atomic<int> posted{0};
    std::thread reader([&] {
        while (!stop.load()) {
            // Only this thread changes posted, so reading it and counting up separately is no
            // race. The remainder plus 10 keeps the number at two digits and the text at ten
            // characters.
            NotificationBase::post(true, received, 0, "        " + std::to_string(posted.load() % 90 + 10));
            ++posted;
        }
    });
    std::uint32_t taken = 0;
    ViewerChannelState::Batch batch;
    while (taken < 10000)
        if (r.state->take(batch))
            taken += static_cast<std::uint32_t>(batch.position.size());
    ViewerNotification::detach();
    // Nothing arrives after detach() returned.
    const std::uint32_t atDetach = r.state->counter();
    // The reader goes on posting for at least 100 more texts, so a late delivery would show up as
    // a changed counter. stop may be set only after this wait, or the wait would never end.
    const int postedAtDetach = posted.load();
    while (posted.load() < postedAtDetach + 100)
        std::this_thread::yield();
    stop = true;
    reader.join();
    EXPECT_EQ(r.state->counter(), atDetach);
    EXPECT_EQ(registry.getItemNames(), std::vector<std::string>{});
}
