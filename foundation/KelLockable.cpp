#include "KelLockable.h"

#include <chrono>

KelLockable::KelLockable(const std::string &name) : m_name(makeUniqueName(name, serialNumber())) {}

KelLockable::~KelLockable()
{
    // Unlocks until no one holds or waits: every waiter is let through (its
    // lock() returns true) and has left lock() before the lock goes.
    std::unique_lock guard(m_mutex);
    m_closing = true;
    m_count = 0;
    m_held = false;
    m_freed.notify_all();
    m_freed.wait(guard, [this] { return m_inside == 0; });
}

bool KelLockable::lock(std::uint32_t timeoutMs)
{
    std::unique_lock guard(m_mutex);
    ++m_count;
    struct Inside {
        KelLockable &lock;
        explicit Inside(KelLockable &l) : lock(l) { ++lock.m_inside; }
        ~Inside()
        {
            if (--lock.m_inside == 0 && lock.m_closing)
                lock.m_freed.notify_all();
        }
    } inside(*this);
    auto isFree = [this] { return !m_held || m_closing; };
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
