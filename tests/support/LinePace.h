#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>

// The pace of a simulated serial line: a byte takes 10 bit times (start
// bit, eight data bits, stop bit) at the line's rate, one byte after the
// other in either direction. Not locked: its owner guards it.
class LinePace {
public:
    using Clock = std::chrono::steady_clock;

    // 0 at rate 0 (a line without pace).
    static std::chrono::nanoseconds byteTime(std::uint32_t rate)
    {
        return rate == 0 ? std::chrono::nanoseconds(0) : std::chrono::nanoseconds(10'000'000'000LL / rate);
    }

    // Bytes put on the line at the rate, from now or once it is free (and
    // `later` after that): the moment the last of them is through.
    Clock::time_point take(std::size_t bytes, std::uint32_t rate, Clock::duration later = Clock::duration(0))
    {
        return put(std::max(m_free, Clock::now()) + later, bytes, rate);
    }

    // The same from a given moment instead of now: an answer starts when the
    // question's last byte is through, however late its reader woke.
    Clock::time_point takeFrom(Clock::time_point from, std::size_t bytes, std::uint32_t rate)
    {
        return put(std::max(m_free, from), bytes, rate);
    }

    // The time every byte so far took on the line.
    std::chrono::nanoseconds time() const { return m_time; }

private:
    Clock::time_point put(Clock::time_point start, std::size_t bytes, std::uint32_t rate)
    {
        const std::chrono::nanoseconds each = byteTime(rate) * static_cast<long>(bytes);
        m_free = start + each;
        m_time += each;
        return m_free;
    }

    Clock::time_point m_free{};
    std::chrono::nanoseconds m_time{0};
};
