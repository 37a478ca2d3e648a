#include "KelProgress.h"

#include "KelLockable.h"

#include <atomic>

namespace {
// The counters are atomics. While nobody observes, a step is a few atomic
// operations without the lock: a step inside the percent now reported is one
// store. An observer is told of every step, under the lock.
struct Counters {
    std::atomic<std::uint32_t> total{0};
    std::atomic<std::uint32_t> current{0};
    std::atomic<std::uint32_t> percent{0};
    // The values of current that give the percent reported now, packed as
    // first value (high half) and count (low half).
    std::atomic<std::uint64_t> band{1};
    std::atomic<KelProgress::ProgressCallback> progressCallback{nullptr};
    KelProgress::TextCallback textCallback = nullptr;

    static std::uint64_t packBand(std::uint64_t first, std::uint64_t end)
    {
        return first << 32 | (end - first);
    }

    // The smallest value whose percent of the total is at least p.
    static std::uint64_t firstOf(std::uint64_t p, std::uint64_t of) { return (p * of + 99) / 100; }

    void setBand(std::uint32_t p, std::uint32_t of)
    {
        if (of == 0 || p >= 100)
            band.store(packBand(of, std::uint64_t{of} + 1), std::memory_order_release);
        else
            band.store(packBand(firstOf(p, of), firstOf(p + 1, of)), std::memory_order_release);
    }

    bool inBand(std::uint32_t value) const
    {
        const std::uint64_t b = band.load(std::memory_order_acquire);
        return value - static_cast<std::uint32_t>(b >> 32) < static_cast<std::uint32_t>(b);
    }

    // The percent of the new value.
    std::uint32_t update(std::uint32_t value)
    {
        const std::uint32_t of = total.load(std::memory_order_relaxed);
        const std::uint32_t now = value > of ? of : value;
        current.store(now, std::memory_order_release);
        // 64 bits: current * 100 overflows 32 bits for totals above 42 million.
        const auto p = of == 0 ? 0u : static_cast<std::uint32_t>(std::uint64_t{now} * 100 / of);
        if (p != percent.load(std::memory_order_relaxed)) {
            percent.store(p, std::memory_order_release);
            setBand(p, of);
        }
        return p;
    }

    // With the lock held.
    void updateAndTell(std::uint32_t value)
    {
        const std::uint32_t p = update(value);
        if (const auto callback = progressCallback.load(std::memory_order_relaxed))
            callback(static_cast<std::uint16_t>(p));
    }
};

// Constant-initialised, so reaching it costs no check.
constinit Counters g_counters;

KelLockable &progressLock()
{
    // Created on first use and kept to the end of the process.
    static KelLockable *const lock = new KelLockable("progress-lock");
    return *lock;
}
} // namespace

void KelProgress::setTotal(std::uint32_t total)
{
    Counters &s = g_counters;
    KelLockGuard guard(progressLock());
    s.total.store(total, std::memory_order_relaxed);
    s.current.store(0, std::memory_order_release);
    s.percent.store(0, std::memory_order_release);
    s.setBand(0, total);
    if (const auto callback = s.progressCallback.load(std::memory_order_relaxed))
        callback(0);
}

void KelProgress::setCurrent(std::uint32_t value)
{
    Counters &s = g_counters;
    if (s.progressCallback.load(std::memory_order_acquire) == nullptr) {
        if (s.inBand(value))
            s.current.store(value, std::memory_order_release);
        else
            s.update(value);
        return;
    }
    KelLockGuard guard(progressLock());
    s.updateAndTell(value);
}

void KelProgress::setCurrentEach(std::uint32_t first, std::uint32_t last)
{
    if (first > last)
        return;
    if (g_counters.progressCallback.load(std::memory_order_acquire) == nullptr) {
        setCurrent(last);
        return;
    }
    for (std::uint32_t value = first;; ++value) {
        setCurrent(value);
        if (value == last)
            break;
    }
}

void KelProgress::advance(std::uint32_t steps)
{
    Counters &s = g_counters;
    KelLockGuard guard(progressLock());
    const std::uint64_t next = std::uint64_t{s.current.load(std::memory_order_relaxed)} + steps;
    const std::uint32_t of = s.total.load(std::memory_order_relaxed);
    s.updateAndTell(next > of ? of : static_cast<std::uint32_t>(next));
}

void KelProgress::setText(const std::string &text)
{
    KelLockGuard guard(progressLock());
    if (g_counters.textCallback)
        g_counters.textCallback(text);
}

std::uint32_t KelProgress::total()
{
    return g_counters.total.load(std::memory_order_acquire);
}

std::uint32_t KelProgress::current()
{
    return g_counters.current.load(std::memory_order_acquire);
}

std::uint32_t KelProgress::percent()
{
    return g_counters.percent.load(std::memory_order_acquire);
}

void KelProgress::setProgressCallback(ProgressCallback callback)
{
    KelLockGuard guard(progressLock());
    g_counters.progressCallback.store(callback, std::memory_order_release);
}

void KelProgress::setTextCallback(TextCallback callback)
{
    KelLockGuard guard(progressLock());
    g_counters.textCallback = callback;
}
