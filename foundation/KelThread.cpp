/*
 * Runs a body on its own thread and ends it on request. start() creates the thread, which waits in
 * threadMain() until m_startSignal is cancelled and then enters run(). stop() sets
 * m_stopRequested, wakes sleep() and waits for m_stopSignal, which exit() cancels.
 */
#include "KelThread.h"

#include <system_error>

KelThread::EX_CannotCreateThread::EX_CannotCreateThread(const std::string &threadName)
    : EX_Base("KelThread::EX_CannotCreateThread")
{
    stream() << "can't create thread ";
    if (!threadName.empty())
        stream() << threadName;
}

KelThread::KelThread(const std::string &name)
    : m_startSignal("start-signal"), m_stopSignal("stop-signal"), m_objectLock("object-lock"),
      m_sleepSignal("sleep")
{
    setName(name);
}

KelThread::~KelThread()
{
    KelThread::stop();
    // stop() returns early when the body has called exit() itself; this still wakes a sleep() that
    // join() would otherwise wait for.
    m_sleepSignal.cancel();
    join();
}

void KelThread::start()
{
    if (m_stopRequested)
        return;
    {
        std::lock_guard guard(m_stateMutex);
        if (!m_thread.joinable()) {
            try {
                m_thread = std::thread(&KelThread::threadMain, this);
            } catch (const std::system_error &) {
                throw EX_CannotCreateThread(m_name);
            }
            m_running = true;
        }
    }
    // A cancel, unlike a release, stays in effect, so a repeated start() does no harm.
    m_startSignal.cancel();
}

void KelThread::threadMain()
{
    m_startSignal.wait(0);
    try {
        run();
    } catch (...) {
        // An escaping exception would end the whole process; the body is over
        // either way.
    }
    exit();
}

void KelThread::run()
{
    while (!isStopRequested())
        sleep(1000);
    exit();
}

void KelThread::exit()
{
    {
        std::lock_guard guard(m_stateMutex);
        if (!m_running)
            return;
        m_running = false;
    }
    m_stopSignal.cancel();
}

void KelThread::stop()
{
    {
        std::lock_guard guard(m_stateMutex);
        // m_stopRequested stays unset here, so stopping a thread that was never started does not
        // block a later start().
        if (!m_running)
            return;
    }
    m_stopRequested = true;
    m_sleepSignal.cancel();
    // The result is ignored: after a time-out the body may still be running, and join() does the
    // final waiting. A time-out of 0 waits without limit.
    m_stopSignal.wait(static_cast<std::uint32_t>(m_stopTimeoutMs.load()));
    std::lock_guard guard(m_stateMutex);
    m_running = false;
}

void KelThread::join()
{
    std::thread thread;
    {
        std::lock_guard guard(m_stateMutex);
        // Moved out under the lock but joined without it, because the ending body needs
        // m_stateMutex in exit().
        thread = std::move(m_thread);
    }
    if (!thread.joinable())
        return;
    if (thread.get_id() == std::this_thread::get_id())
        thread.detach(); // destroyed from its own body: nothing left to wait for
    else
        thread.join();
}

bool KelThread::sleep(std::uint32_t ms)
{
    if (m_stopRequested)
        return false;
    // wait() returns true on time-out, which here means the full time was slept. With ms 0 it
    // waits until the signal is cancelled, and sleep() returns false.
    const bool fullTime = m_sleepSignal.wait(ms);
    return fullTime && !m_stopRequested;
}

void KelThread::setName(const std::string &name)
{
    std::lock_guard guard(m_stateMutex);
    m_name = name;
}

std::string KelThread::getName() const
{
    std::lock_guard guard(m_stateMutex);
    return m_name;
}

void KelThread::setActive(bool, bool) {}

void KelThread::setStopTimeout(std::chrono::milliseconds timeout)
{
    m_stopTimeoutMs = timeout.count();
}

std::chrono::milliseconds KelThread::stopTimeout() const
{
    return std::chrono::milliseconds(m_stopTimeoutMs.load());
}
