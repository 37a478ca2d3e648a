#pragma once

#include <cstdint>
#include <string>

// Process-wide progress of a long operation: total, current and percent.
// Changes serialise on the lock "progress-lock" while an observer is
// installed; reading takes no lock, nor does setCurrent while nobody
// observes, so that a loop may report every byte. Observers install plain
// callbacks; they are called with the lock held, so they must not call back
// into KelProgress.
class KelProgress {
public:
    using ProgressCallback = void (*)(std::uint16_t percent);
    using TextCallback = void (*)(const std::string &text);

    KelProgress() = delete;

    // Starts a new operation: current and percent become 0.
    static void setTotal(std::uint32_t total);
    // A value above the total counts as the total (100 percent).
    static void setCurrent(std::uint32_t value);
    // setCurrent(first), setCurrent(first + 1) ... setCurrent(last) in turn;
    // while nobody observes, only the last takes effect, which is all
    // anyone could see of the others.
    static void setCurrentEach(std::uint32_t first, std::uint32_t last);
    // Moves on by steps, at most up to the total.
    static void advance(std::uint32_t steps);
    static void setText(const std::string &text);

    // While the total is 0 the percent stays 0.
    static std::uint32_t total();
    static std::uint32_t current();
    static std::uint32_t percent();

    // Null removes a callback.
    static void setProgressCallback(ProgressCallback callback);
    static void setTextCallback(TextCallback callback);
};
