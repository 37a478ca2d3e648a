/*
 * Exercises locks, signals, threads and progress counting with real threads, using short time-outs
 * to show that a wait ends by time and long ones to show that it ends by an event. To unlock,
 * cancel or destroy while another thread waits, a test first spins on count() or waiterCount()
 * until that thread has queued. The results point in opposite directions: lock() gives true when
 * the lock was taken, but KelSignal::wait() and sleep() give true when the full time passed.
 * KelProgress is used through static functions, so a total, count or callback set by one test is
 * still there for the next.
 */
#include "KelLockable.h"
#include "KelProgress.h"
#include "KelSignal.h"
#include "KelThread.h"
#include "KelThreadBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {
// The cast cuts fractions off: 49.9 ms becomes 49 ms. A check for "at least 50ms" therefore passes
// only when the full time has gone by.
std::chrono::milliseconds since(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
}
} // namespace

// The form is process id, colon, name, blank, serial number: in process 4711 the first call gives
// "4711:notify-lock 17". Two locks called "same" differ by their serial numbers alone.
TEST(KelThreadBase, UniqueNameIsProcessNameAndSerial)
{
    EXPECT_EQ(KelThreadBase::makeUniqueName("notify-lock", 17), std::to_string(getpid()) + ":notify-lock 17");
    KelLockable a("same");
    KelLockable b("same");
    EXPECT_NE(a.name(), b.name());
    EXPECT_EQ(a.name(), KelThreadBase::makeUniqueName("same", a.serialNumber()));
}

TEST(KelLockable, LocksOfTheSameNameAreIndependent)
{
    KelLockable a("lock");
    KelLockable b("lock");
    ASSERT_TRUE(a.lock(0));
    // Taken while a is still held. If equal names led to one common lock, this would time out
    // after 20 ms.
    EXPECT_TRUE(b.lock(20));
    EXPECT_TRUE(a.unlock());
    EXPECT_TRUE(b.unlock());
}

// count() covers the holder and those still waiting. An attempt that times out must take its own
// share back, or the count would stay at 2 after the other thread gave up.
TEST(KelLockable, TimeOutWhileAnotherThreadHoldsItRestoresTheCount)
{
    KelLockable lock("contended");
    ASSERT_TRUE(lock.lock());
    EXPECT_EQ(lock.count(), 1);
    const auto start = Clock::now();
    // Starts as true so that the false below can only come from lock(). The join puts the thread's
    // write before the read, so a plain bool is enough.
    bool taken = true;
    std::thread other([&] { taken = lock.lock(50); });
    other.join();
    EXPECT_FALSE(taken);
    EXPECT_GE(since(start), 50ms);
    EXPECT_EQ(lock.count(), 1);
    // Not recursive: the holder itself times out as well.
    EXPECT_FALSE(lock.tryLock(10));
    lock.unlock();
    EXPECT_EQ(lock.count(), 0);
    // An unlock too many must not push the count below zero or store up a second entry; the lock
    // and unlock after it check that the lock still works.
    EXPECT_TRUE(lock.unlock()); // nothing held: no effect
    EXPECT_TRUE(lock.lock(10));
    lock.unlock();
}

// The lock belongs to no particular thread: main takes it, a short-lived thread releases it, the
// waiter gets it, and main finally unlocks what the waiter took.
TEST(KelLockable, AnotherThreadMayUnlockAndAWaiterThenTakesIt)
{
    KelLockable lock("handover");
    ASSERT_TRUE(lock.lock());
    auto waiter = std::async(std::launch::async, [&] { return lock.lock(2000); });
    // A count of 2 means the holder plus one waiter. Unlocking earlier could let the other thread
    // take a free lock, and the handover would go untested.
    while (lock.count() < 2)
        std::this_thread::yield();
    std::thread([&] { lock.unlock(); }).join();
    EXPECT_TRUE(waiter.get());
    // The waiter's thread has returned without unlocking, so its hold still counts.
    EXPECT_EQ(lock.count(), 1);
    lock.unlock();
}

TEST(KelLockable, TwoThreadsContendingWithTimeOutNeverHoldItTogether)
{
    KelLockable lock("counter");
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    // Deliberately not atomic: the lock alone protects it, so two threads inside together could
    // lose an increment and miss 400. The atomic inside and overlaps detect the same breach
    // directly.
    int total = 0;
    auto worker = [&] {
        int taken = 0;
        while (taken < 200) {
            // A time-out is no failure here, just another try. Only successful rounds count, so
            // each worker adds exactly 200, and the final count of 0 shows that abandoned attempts
            // left nothing behind.
            if (!lock.lock(5))
                continue;
            if (++inside != 1)
                ++overlaps;
            ++total;
            --inside;
            lock.unlock();
            ++taken;
        }
    };
    std::thread a(worker);
    std::thread b(worker);
    a.join();
    b.join();
    EXPECT_EQ(overlaps, 0);
    EXPECT_EQ(total, 400);
    EXPECT_EQ(lock.count(), 0);
}

TEST(KelLockable, DestroyingTheLockLetsItsWaitersThroughFirst)
{
    for (int round = 0; round < 100; ++round) {
        auto lock = std::make_unique<KelLockable>("going");
        ASSERT_TRUE(lock->lock());
        // The waiter needs the plain pointer, because reset() empties the unique_ptr while the
        // waiter is still inside lock().
        KelLockable *raw = lock.get();
        auto waiter = std::async(std::launch::async, [raw] { return raw->lock(2000); });
        while (lock->count() < 2)
            std::this_thread::yield();
        // Destroys a held lock with a waiter queued. The destructor has to let the waiter return
        // true before the memory goes; many rounds give an unlucky interleaving a chance to show.
        lock.reset();
        EXPECT_TRUE(waiter.get());
    }
}

TEST(KelLockGuard, ReleasesAtTheEndOfTheScope)
{
    KelLockable lock("guarded");
    {
        KelLockGuard guard(lock);
        // The attempt must run on another thread and end before the guard does, hence get() inside
        // the scope. It times out after 10 ms since the guard holds the lock.
        EXPECT_FALSE(std::async(std::launch::async, [&] { return lock.lock(10); }).get());
    }
    EXPECT_TRUE(lock.lock(10));
    lock.unlock();
}

// A release with nobody waiting is remembered, but as one open state and not as a number: after
// two releases the first wait passes (false) and the second times out (true).
TEST(KelSignal, TimeOutReturnsTrueAndAReleaseBeforeTheWaitPassesOnce)
{
    KelSignal signal("start-signal");
    const auto start = Clock::now();
    EXPECT_TRUE(signal.wait(30)); // closed at first: timed out
    EXPECT_GE(since(start), 30ms);

    signal.release();
    signal.release(); // releases do not add up
    EXPECT_FALSE(signal.wait(1000));
    EXPECT_TRUE(signal.wait(10));
}

TEST(KelSignal, ReleaseLetsOneWaitingThreadThrough)
{
    KelSignal signal("wait");
    // A time of 0 means no time-out: the waiter is still waiting after 20 ms and returns only
    // through the release.
    auto waiter = std::async(std::launch::async, [&] { return signal.wait(0); });
    EXPECT_EQ(waiter.wait_for(20ms), std::future_status::timeout);
    signal.release();
    EXPECT_FALSE(waiter.get());
}

// A cancel stays in force until reset(): waiters return false, and so does a later wait. A reset
// right behind the cancel must not catch waiters that were woken but have not run yet, so they
// need to recognise the cancel even after it was withdrawn.
TEST(KelSignal, CancelReleasesAllWaitersAndLaterWaitsUntilReset)
{
    // Also when the caller resets at once, before the woken waiters ran again.
    for (const bool resetAtOnce : {false, true}) {
        SCOPED_TRACE(resetAtOnce ? "reset at once" : "no reset");
        KelSignal signal("cancel");
        std::vector<std::future<bool>> waiters;
        for (int i = 0; i < 3; ++i)
            waiters.push_back(std::async(std::launch::async, [&] { return signal.wait(5000); }));
        while (signal.waiterCount() < 3)
            std::this_thread::yield();
        const auto start = Clock::now();
        signal.cancel();
        if (resetAtOnce)
            signal.reset();
        for (auto &w : waiters)
            EXPECT_FALSE(w.get());
        // Far below the 5000 ms of the waits, so the waiters were woken and did not run into their
        // time-out.
        EXPECT_LT(since(start), 1000ms);
        EXPECT_EQ(signal.waiterCount(), 0u);
        if (!resetAtOnce) {
            EXPECT_FALSE(signal.wait(5000));
            EXPECT_LT(since(start), 1000ms);
            EXPECT_TRUE(signal.isCancelled());
            signal.reset();
        }
        EXPECT_TRUE(signal.wait(10)); // closed again
    }
}

TEST(KelSignal, DestroyingTheSignalReleasesItsWaitersFirst)
{
    // The destructor cancels: the waiter returns, and it must not touch the
    // signal after it went.
    for (int round = 0; round < 100; ++round) {
        auto signal = std::make_unique<KelSignal>("going");
        EXPECT_EQ(signal->waiterCount(), 0u);
        KelSignal *raw = signal.get();
        auto waiter = std::async(std::launch::async, [raw] { return raw->wait(2000); });
        while (signal->waiterCount() < 1)
            std::this_thread::yield();
        // This is the unique_ptr's reset(), which destroys the signal, and not KelSignal::reset(),
        // which closes it again after a cancel.
        signal.reset();
        EXPECT_FALSE(waiter.get());
    }
}

namespace {
// Sleeps in long steps; counts its rounds.
class SleepyThread : public KelThread {
public:
    SleepyThread() : KelThread("sleepy") {}
    // Stops the body while rounds and sleepResult still exist. Left to the base destructor, the
    // stop would come after these members were gone, with run() still using them.
    ~SleepyThread() override { KelThread::stop(); }
    std::atomic<int> rounds{0};
    // Starts as true, so false proves that sleep() returned early.
    std::atomic<bool> sleepResult{true};

protected:
    void run() override
    {
        while (!isStopRequested()) {
            ++rounds;
            sleepResult = sleep(60000);
        }
        exit();
    }
};

// Set by the stubborn bodies below: not a member, since the body outlives the
// derived part of its object.
std::atomic<bool> g_stubbornFinished{false};
// Holds the stubborn bodies until the test has seen stop() give up.
std::atomic<bool> g_stubbornGate{false};

// Polls with the standard sleep and not with KelThread::sleep(), so a stop request cannot cut it
// short. That is what makes the bodies stubborn.
void waitAtGate()
{
    while (!g_stubbornGate)
        std::this_thread::sleep_for(1ms);
}

// Ignores the stop request for a while and then still uses the signals of
// its thread object: the destructor must wait for it.
class StubbornThread : public KelThread {
public:
    StubbornThread() : KelThread("stubborn") {}
    // Part of the derived object, so run() writes it before the gate and not afterwards; the test
    // waits for it before it destroys anything.
    std::atomic<bool> running{false};

protected:
    void run() override
    {
        running = true;
        waitAtGate();
        sleep(1);
        // Written after stop() has given up and while the destructor may already wait; true shows
        // that the base's stop state was still usable then.
        g_stubbornFinished = isStopRequested();
        exit();
    }
};

// The same with a signal of its own, so it joins in its own destructor.
class StubbornOwnSignalThread : public KelThread {
public:
    StubbornOwnSignalThread() : KelThread("stubborn-own") {}
    // stop() may give up while the body still runs. Members die before the base destructor gets
    // its turn, so join() has to come here or run() would use a destroyed m_signal.
    ~StubbornOwnSignalThread() override
    {
        KelThread::stop();
        join();
    }
    std::atomic<bool> running{false};

protected:
    void run() override
    {
        running = true;
        waitAtGate();
        m_signal.release();
        // The release just before lets this wait pass, giving false and so a finished flag of
        // true.
        g_stubbornFinished = !m_signal.wait(1);
        exit();
    }

private:
    KelSignal m_signal{"own"};
};
} // namespace

TEST(KelThread, StopCutsSleepShortAndStartDoesNotRestart)
{
    SleepyThread thread;
    thread.start();
    thread.start(); // one platform thread only
    // The round is counted before sleep() is entered, so the stop may arrive just ahead of the
    // sleep. sleep() must return false in that case too, or it would last its 60 seconds.
    while (thread.rounds == 0)
        std::this_thread::yield();
    const auto start = Clock::now();
    thread.stop();
    EXPECT_LT(since(start), 1000ms);
    EXPECT_FALSE(thread.sleepResult);
    EXPECT_TRUE(thread.isStopRequested());
    EXPECT_EQ(thread.rounds, 1);
    // A stopped thread stays stopped: another start() runs no second round.
    thread.start();
    std::this_thread::sleep_for(10ms);
    EXPECT_EQ(thread.rounds, 1);
}

TEST(KelThread, BaseBodyEndsSoonAfterStop)
{
    KelThread thread("base");
    thread.start();
    std::this_thread::sleep_for(10ms);
    const auto start = Clock::now();
    thread.stop();
    EXPECT_LT(since(start), 1000ms);
}

TEST(KelThread, StopOfANeverStartedThreadReturnsAtOnce)
{
    KelThread thread("idle");
    const auto start = Clock::now();
    thread.stop();
    EXPECT_LT(since(start), 100ms);
    // Without a running body the stop leaves no request behind.
    EXPECT_FALSE(thread.isStopRequested());
}

TEST(KelThread, SleepReturnsTrueAfterTheFullTime)
{
    KelThread thread("sleeper");
    const auto start = Clock::now();
    // Called on the test's own thread, for an object that was never started; with no stop request
    // the full time passes.
    EXPECT_TRUE(thread.sleep(20));
    EXPECT_GE(since(start), 20ms);
}

template <typename T> class KelThreadOutlivingStop : public ::testing::Test {
};
using StubbornKinds = ::testing::Types<StubbornThread, StubbornOwnSignalThread>;
TYPED_TEST_SUITE(KelThreadOutlivingStop, StubbornKinds);

// Runs for both stubborn kinds. While the gate is shut the body cannot end, so stop() must come
// back after 20 ms with the flag still false; then the gate opens and the end of the scope
// destroys the object. The flag is true afterwards only if the destructor waited.
TYPED_TEST(KelThreadOutlivingStop, DestructorWaitsForABodyThatOutlivesTheStopTimeOut)
{
    g_stubbornFinished = false;
    g_stubbornGate = false;
    {
        auto thread = std::make_unique<TypeParam>();
        thread->setStopTimeout(20ms);
        thread->start();
        while (!thread->running)
            std::this_thread::yield();
        thread->stop(); // gives up after the time-out
        EXPECT_FALSE(g_stubbornFinished);
        // Has to come before the scope ends, since a destructor waiting for a body behind a shut
        // gate would never return.
        g_stubbornGate = true;
    }
    EXPECT_TRUE(g_stubbornFinished);
}

TEST(KelThread, CannotCreateThreadText)
{
    EXPECT_EQ(KelThread::EX_CannotCreateThread("reader").getText(),
              "<KelThread::EX_CannotCreateThread> can't create thread reader");
    EXPECT_EQ(KelThread::EX_CannotCreateThread("").getText(),
              "<KelThread::EX_CannotCreateThread> can't create thread ");
}

TEST(KelProgress, PercentFollowsCurrentAndTotal)
{
    // Static because the lambda captures nothing and could not name an ordinary local variable.
    static std::vector<std::uint16_t> seen;
    seen.clear();
    KelProgress::setProgressCallback([](std::uint16_t p) { seen.push_back(p); });
    KelProgress::setTotal(0);
    KelProgress::setCurrent(5);
    EXPECT_EQ(KelProgress::percent(), 0u); // no division by zero
    KelProgress::advance(3);
    EXPECT_EQ(KelProgress::percent(), 0u);

    KelProgress::setTotal(200);
    KelProgress::setCurrent(50);
    EXPECT_EQ(KelProgress::percent(), 25u);
    KelProgress::advance(49);
    EXPECT_EQ(KelProgress::percent(), 49u);
    // 99 + 1000 is held at the total of 200, so the percentage ends at 100.
    KelProgress::advance(1000);
    EXPECT_EQ(KelProgress::current(), 200u);
    EXPECT_EQ(KelProgress::percent(), 100u);
    KelProgress::setCurrent(500);
    EXPECT_EQ(KelProgress::current(), 200u);

    // 3000000000 * 100 does not fit into 32 bits; the correct 75 needs a wider product.
    KelProgress::setTotal(4000000000u);
    KelProgress::setCurrent(3000000000u);
    EXPECT_EQ(KelProgress::percent(), 75u);
    KelProgress::setProgressCallback(nullptr);
    // One entry for each call above that changes total or count, repeated percentages included. 99
    // of 200 is 49.5 and is told as 49.
    EXPECT_EQ(seen, (std::vector<std::uint16_t>{0, 0, 0, 0, 25, 49, 100, 100, 0, 75}));
}

// Without an observer most steps take a shortcut; the counts must not notice.
TEST(KelProgress, EveryStepGivesItsCountAndPercentWithoutAnObserver)
{
    for (std::uint32_t total : {1u, 3u, 7u, 99u, 100u, 101u, 1000u, 4000000000u}) {
        KelProgress::setTotal(total);
        std::vector<std::uint32_t> steps;
        for (std::uint32_t v = 0; v <= std::min(total, 250u); ++v)
            steps.push_back(v);
        // Jumps back and forth after the steady climb, including one value above the total. A
        // shortcut that relies on the previous step would show a stale percentage here.
        for (std::uint32_t v : {total / 3, total - 1, total, total + 1, total / 2, 0u, total / 100, total})
            steps.push_back(v);
        for (std::uint32_t value : steps) {
            KelProgress::setCurrent(value);
            const std::uint32_t now = std::min(value, total);
            ASSERT_EQ(KelProgress::current(), now) << total << " " << value;
            ASSERT_EQ(KelProgress::percent(), static_cast<std::uint32_t>(std::uint64_t{now} * 100 / total))
                << total << " " << value;
        }
        KelProgress::setCurrentEach(0, total / 2);
        EXPECT_EQ(KelProgress::current(), total / 2);
        EXPECT_EQ(KelProgress::percent(), static_cast<std::uint32_t>(std::uint64_t{total / 2} * 100 / total));
    }
}

TEST(KelProgress, SetCurrentEachTellsTheObserverOfEveryValue)
{
    static std::vector<std::uint16_t> seen;
    seen.clear();
    KelProgress::setTotal(4);
    KelProgress::setProgressCallback([](std::uint16_t p) { seen.push_back(p); });
    // The total was set before the observer, so it adds no entry. The values 1, 2 and 3 of 4 give
    // 25, 50 and 75, both ends included; a range from 3 to 2 is empty and leaves the count at 3.
    KelProgress::setCurrentEach(1, 3);
    KelProgress::setCurrentEach(3, 2); // nothing
    KelProgress::setProgressCallback(nullptr);
    EXPECT_EQ(seen, (std::vector<std::uint16_t>{25, 50, 75}));
    EXPECT_EQ(KelProgress::current(), 3u);
}

// Four threads with 1000 steps each must give exactly 4000, which also needs setTotal() to begin
// the count at zero again. 4000 of 100000 is 4 percent.
TEST(KelProgress, AdvanceFromSeveralThreadsLosesNoStep)
{
    KelProgress::setTotal(100000);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 1000; ++i)
                KelProgress::advance(1);
        });
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(KelProgress::current(), 4000u);
    EXPECT_EQ(KelProgress::percent(), 4u);
}

TEST(KelProgress, TextReachesTheCallback)
{
    static std::string text;
    KelProgress::setTextCallback([](const std::string &t) { text = t; });
    KelProgress::setText("WAIT_FOR_CONNECTION");
    KelProgress::setTextCallback(nullptr);
    KelProgress::setText("other");
    EXPECT_EQ(text, "WAIT_FOR_CONNECTION");
}
