#include "KelLockable.h"

#include <chrono>

#if defined(__SANITIZE_THREAD__) // gcc
#define KEL_THREAD_SANITIZER 1
#elif defined(__has_feature) // clang
#if __has_feature(thread_sanitizer)
#define KEL_THREAD_SANITIZER 1
#endif
#endif

#if defined(KEL_THREAD_SANITIZER)
#include <sanitizer/tsan_interface.h>
namespace {
// Shown to the thread sanitizer as a lock, so that it checks the order in
// which threads take the named locks. Told as a shared lock: any thread may
// unlock it, which an exclusive lock would be reported for. Announced before
// the wait and withdrawn on a time-out, so that the sanitizer still orders
// memory by the inner mutex; a timed lock counts as a try, as it cannot block
// for good.
constexpr unsigned kShared = __tsan_mutex_read_lock;
void tsanTaking(void *lock, bool timed)
{
    const unsigned flags = kShared | (timed ? __tsan_mutex_try_lock : 0u);
    __tsan_mutex_pre_lock(lock, flags);
    __tsan_mutex_post_lock(lock, flags, 0);
}
void tsanLeft(void *lock)
{
    __tsan_mutex_pre_unlock(lock, kShared);
    __tsan_mutex_post_unlock(lock, kShared);
}
void tsanGone(void *lock)
{
    __tsan_mutex_destroy(lock, 0);
}
} // namespace
#else
namespace {
void tsanTaking(void *, bool) {}
void tsanLeft(void *) {}
void tsanGone(void *) {}
} // namespace
#endif

KelLockable::KelLockable(const std::string &name) : m_name(makeUniqueName(name, serialNumber())) {}

KelLockable::~KelLockable()
{
    // Unlocks until no one holds or waits: every waiter is let through (its
    // lock() returns true) and has left lock() before the lock goes.
    std::unique_lock guard(m_mutex);
    m_closing = true;
    if (m_held)
        tsanLeft(this); // mostly destroyed by its holder
    m_count = 0;
    m_held = false;
    m_freed.notify_all();
    m_freed.wait(guard, [this] { return m_inside == 0; });
    tsanGone(this);
}

bool KelLockable::lock(std::uint32_t timeoutMs)
{
    tsanTaking(this, timeoutMs != 0);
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
            tsanLeft(this);
            return false;
        }
    }
    if (m_closing)
        tsanLeft(this); // let through by the destructor: nothing is held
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
        tsanLeft(this);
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
