#pragma once

#include "KelThreadBase.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

// An event one thread waits on and others release or cancel. It starts
// closed. A release lets exactly one current or next waiter through (releases
// do not add up); a cancel lets every waiter through until reset(). The
// destructor cancels and returns once every waiter has left wait().
class KelSignal : public KelThreadBase {
public:
    explicit KelSignal(const std::string &name);
    ~KelSignal() override;
    KelSignal(const KelSignal &) = delete;
    KelSignal &operator=(const KelSignal &) = delete;

    // timeoutMs 0 waits without limit. Mind the result: true means the
    // time-out passed without a release; false means released, or cancelled
    // (then at once, without waiting).
    bool wait(std::uint32_t timeoutMs = 0);
    void release();
    void cancel();
    // Clears the cancelled state; callers do this before a new round of waits.
    virtual void reset();

    bool isCancelled() const;
    // The threads inside wait().
    std::uint32_t waiterCount() const;
    const std::string &name() const { return m_name; }

private:
    std::string m_name;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
    bool m_cancelled = false;
    std::uint64_t m_cancels = 0; // every cancel so far
    std::uint32_t m_waiters = 0; // threads inside wait()
};
