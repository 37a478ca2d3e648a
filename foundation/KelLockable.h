#pragma once

#include "KelThreadBase.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

// A binary lock with a time-out. Not recursive: a second lock() by the holder
// waits like any other thread. Unlike a mutex, any thread may unlock it.
class KelLockable : public KelThreadBase {
public:
    explicit KelLockable(const std::string &name);
    ~KelLockable() override;
    KelLockable(const KelLockable &) = delete;
    KelLockable &operator=(const KelLockable &) = delete;

    // Waits for the lock; timeoutMs 0 waits without limit. True when taken,
    // false when the time-out passed (no error: the count is restored).
    virtual bool lock(std::uint32_t timeoutMs = 0);
    // The same as lock().
    virtual bool tryLock(std::uint32_t timeoutMs = 0);
    // Releases the lock once when it is held or waited for; always true.
    virtual bool unlock();

    // The unique name (see KelThreadBase::makeUniqueName).
    const std::string &name() const { return m_name; }
    // The holder plus the threads waiting.
    std::int32_t count() const;

private:
    std::string m_name;
    mutable std::mutex m_mutex;
    std::condition_variable m_freed;
    bool m_held = false;
    std::int32_t m_count = 0;
    std::uint32_t m_inside = 0; // threads inside lock()
    bool m_closing = false;     // the destructor runs
};

// Takes the lock without time-out for one scope.
class KelLockGuard {
public:
    explicit KelLockGuard(KelLockable &lock) : m_lock(lock) { m_lock.lock(0); }
    ~KelLockGuard() { m_lock.unlock(); }
    KelLockGuard(const KelLockGuard &) = delete;
    KelLockGuard &operator=(const KelLockGuard &) = delete;

private:
    KelLockable &m_lock;
};
