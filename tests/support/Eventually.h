#pragma once

#include <chrono>
#include <thread>

// Polls the condition every millisecond until it holds or the wait is over;
// its last answer.
template <typename Condition>
bool eventually(Condition condition, std::chrono::milliseconds wait = std::chrono::milliseconds(2000))
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
