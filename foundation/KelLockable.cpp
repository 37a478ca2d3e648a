#include "KelLockable.h"

#include <chrono>

KelLockable::KelLockable(const std::string &name) : m_name(makeUniqueName(name, serialNumber())) {}

KelLockable::~KelLockable()
{
    std::lock_guard guard(m_mutex);
    m_count = 0;
    m_held = false;
}

bool KelLockable::lock(std::uint32_t timeoutMs)
{
    std::unique_lock guard(m_mutex);
    ++m_count;
    auto isFree = [this] { return !m_held; };
    if (timeoutMs == 0) {
        m_freed.wait(guard, isFree);
    } else {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        if (!m_freed.wait_until(guard, deadline, isFree)) {
            --m_count;
            return false;
        }
    }
    m_held = true;
    return true;
}

bool KelLockable::tryLock(std::uint32_t timeoutMs)
{
    return lock(timeoutMs);
}

bool KelLockable::unlock()
{
    std::lock_guard guard(m_mutex);
    if (m_count > 0) {
        --m_count;
        m_held = false;
        m_freed.notify_one();
    }
    return true;
}

std::int32_t KelLockable::count() const
{
    std::lock_guard guard(m_mutex);
    return m_count;
}
