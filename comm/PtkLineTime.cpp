/*
 * Waits out a pause counted from before the hook runs: with a pause of 1000 microseconds and a
 * hook taking 300, about 700 are slept.
 */
#include "PtkLineTime.h"

#include <atomic>
#include <thread>

namespace PtkLineTime {

namespace {
std::atomic<Hook> g_hook{nullptr};
}

void setHook(Hook hook)
{
    g_hook = hook;
}

void spend(std::chrono::microseconds pause)
{
    const auto until = std::chrono::steady_clock::now() + pause;
    if (const Hook hook = g_hook.load())
        hook();
    if (pause.count() > 0)
        std::this_thread::sleep_until(until);
}

} // namespace PtkLineTime
