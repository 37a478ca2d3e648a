#include "KelSignal.h"

#include <chrono>

KelSignal::KelSignal(const std::string &name) : m_name(makeUniqueName(name, serialNumber())) {}

KelSignal::~KelSignal()
{
    // Cancel, then let the released waiters leave before the signal goes.
    std::unique_lock guard(m_mutex);
    m_cancelled = true;
    ++m_cancels;
    m_changed.notify_all();
    m_changed.wait(guard, [this] { return m_waiters == 0; });
}

bool KelSignal::wait(std::uint32_t timeoutMs)
{
    std::unique_lock guard(m_mutex);
    // Counted while inside, so that the destructor waits for this call to end.
    struct Inside {
        KelSignal &signal;
        explicit Inside(KelSignal &s) : signal(s) { ++signal.m_waiters; }
        ~Inside()
        {
            if (--signal.m_waiters == 0)
                signal.m_changed.notify_all();
        }
    } inside(*this);
    // A cancel lets through every thread waiting at that moment, even when a
    // reset follows before a woken waiter runs again.
    const std::uint64_t cancelsBefore = m_cancels;
    auto cancelled = [&] { return m_cancelled || m_cancels != cancelsBefore; };
    auto passes = [&] { return m_open || cancelled(); };
    if (timeoutMs == 0) {
        m_changed.wait(guard, passes);
    } else {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        if (!m_changed.wait_until(guard, deadline, passes))
            return true;
    }
    // A cancel lets everyone through without using up a release.
    if (!cancelled())
        m_open = false;
    return false;
}

void KelSignal::release()
{
    std::lock_guard guard(m_mutex);
    m_open = true;
    m_changed.notify_one();
}

void KelSignal::cancel()
{
    std::lock_guard guard(m_mutex);
    m_cancelled = true;
    ++m_cancels;
    m_changed.notify_all();
}

void KelSignal::reset()
{
    std::lock_guard guard(m_mutex);
    m_cancelled = false;
}

bool KelSignal::isCancelled() const
{
    std::lock_guard guard(m_mutex);
    return m_cancelled;
}

std::uint32_t KelSignal::waiterCount() const
{
    std::lock_guard guard(m_mutex);
    return m_waiters;
}
