#include "KelProgress.h"

#include "KelLockable.h"

namespace {
struct ProgressState {
    KelLockable lock{"progress-lock"};
    std::uint32_t total = 0;
    std::uint32_t current = 0;
    std::uint32_t percent = 0;
    KelProgress::ProgressCallback progressCallback = nullptr;
    KelProgress::TextCallback textCallback = nullptr;

    void setCurrent(std::uint32_t value)
    {
        current = value > total ? total : value;
        // 64 bits: current * 100 overflows 32 bits for totals above 42 million.
        percent = total == 0 ? 0 : static_cast<std::uint32_t>(std::uint64_t{current} * 100 / total);
        if (progressCallback)
            progressCallback(static_cast<std::uint16_t>(percent));
    }
};

ProgressState &state()
{
    // Created on first use and kept to the end of the process.
    static ProgressState *const s = new ProgressState;
    return *s;
}
} // namespace

void KelProgress::setTotal(std::uint32_t total)
{
    ProgressState &s = state();
    KelLockGuard guard(s.lock);
    s.total = total;
    s.current = 0;
    s.percent = 0;
    if (s.progressCallback)
        s.progressCallback(0);
}

void KelProgress::setCurrent(std::uint32_t value)
{
    ProgressState &s = state();
    KelLockGuard guard(s.lock);
    s.setCurrent(value);
}

void KelProgress::advance(std::uint32_t steps)
{
    ProgressState &s = state();
    KelLockGuard guard(s.lock);
    const std::uint64_t next = std::uint64_t{s.current} + steps;
    s.setCurrent(next > s.total ? s.total : static_cast<std::uint32_t>(next));
}

void KelProgress::setText(const std::string &text)
{
    ProgressState &s = state();
    KelLockGuard guard(s.lock);
    if (s.textCallback)
        s.textCallback(text);
}

std::uint32_t KelProgress::total()
{
    ProgressState &s = state();
    KelLockGuard guard(s.lock);
    return s.total;
}

std::uint32_t KelProgress::current()
{
    ProgressState &s = state();
    KelLockGuard guard(s.lock);
    return s.current;
}

std::uint32_t KelProgress::percent()
{
    ProgressState &s = state();
    KelLockGuard guard(s.lock);
    return s.percent;
}

void KelProgress::setProgressCallback(ProgressCallback callback)
{
    ProgressState &s = state();
    KelLockGuard guard(s.lock);
    s.progressCallback = callback;
}

void KelProgress::setTextCallback(TextCallback callback)
{
    ProgressState &s = state();
    KelLockGuard guard(s.lock);
    s.textCallback = callback;
}
