#include "KelSignal.h"

#include <chrono>

KelSignal::KelSignal(const std::string &name) : m_name(makeUniqueName(name, serialNumber())) {}

KelSignal::~KelSignal()
{
    cancel();
}

bool KelSignal::wait(std::uint32_t timeoutMs)
{
    std::unique_lock guard(m_mutex);
    auto passes = [this] { return m_open || m_cancelled; };
    if (timeoutMs == 0) {
        m_changed.wait(guard, passes);
    } else {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        if (!m_changed.wait_until(guard, deadline, passes))
            return true;
    }
    // A cancel lets everyone through without using up a release.
    if (!m_cancelled)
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
