#pragma once

#include "EX_Base.h"
#include "KelLockable.h"
#include "KelSignal.h"
#include "KelThreadBase.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

// A thread object whose body is run(). Lifecycle: created -> start() ->
// the body runs -> stop() requests the end and cuts sleep() short -> the body
// sees isStopRequested(), calls exit() and returns. A thread object is
// started at most once.
//
// The destructor stops the thread and then joins it, even when the body
// ignored the stop request past the stop time-out, so a body never outlives
// the thread object's own signals. A subclass whose run() uses its own
// members must call KelThread::stop() in its own destructor, and also join()
// when its body may take longer than the stop time-out, before those members
// go.
class KelThread : public KelThreadBase {
public:
    class EX_CannotCreateThread : public EX_Base {
    public:
        explicit EX_CannotCreateThread(const std::string &threadName);
    };

    explicit KelThread(const std::string &name);
    ~KelThread() override;
    KelThread(const KelThread &) = delete;
    KelThread &operator=(const KelThread &) = delete;

    // Creates the thread once and lets the body run; does nothing after a stop
    // request. Throws EX_CannotCreateThread when the system refuses a thread.
    virtual void start();
    // Requests the end, cuts sleep() short and waits up to stopTimeout() for
    // the body to exit (0 waits without limit). A body that takes longer keeps
    // running (the destructor still joins it). Does nothing when not running.
    virtual void stop();
    // Waits ms milliseconds (0 waits until a stop request): true when the full
    // time passed, false at once when a stop was requested.
    bool sleep(std::uint32_t ms);
    // Waits without limit until the body has returned; at once when it never
    // started. Not from the body itself.
    void join();
    bool isStopRequested() const { return m_stopRequested; }
    void setName(const std::string &name);
    std::string getName() const;
    // Hook around a body's polling; nothing in the base.
    virtual void setActive(bool a, bool b);
    void setStopTimeout(std::chrono::milliseconds timeout);
    std::chrono::milliseconds stopTimeout() const;

protected:
    // The body; the base one sleeps in steps of 1000 ms until a stop request.
    // A body ends by calling exit() and returning.
    virtual void run();
    // Marks the body as ended and ends a waiting stop() at once. Returns to the
    // body, which then returns.
    void exit();
    // A lock for the subclass's own data; the class itself never takes it.
    KelLockable &objectLock() { return m_objectLock; }

private:
    void threadMain();

    mutable std::mutex m_stateMutex;
    std::thread m_thread;
    bool m_running = false; // a thread exists and has not been forgotten by exit() or stop()
    std::string m_name;
    std::atomic<bool> m_stopRequested{false};
    KelSignal m_startSignal;
    KelSignal m_stopSignal;
    KelLockable m_objectLock;
    KelSignal m_sleepSignal;
    std::atomic<std::chrono::milliseconds::rep> m_stopTimeoutMs{3000};
};
