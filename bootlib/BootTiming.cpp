#include "BootTiming.h"

#include <algorithm>
#include <thread>

namespace bootlib {

namespace {
// No lock: the library has one caller thread (tests set it before a run).
double g_scale = 1.0;
bool (*g_peerBusy)() = nullptr;
} // namespace

void setPeerBusy(bool (*busy)())
{
    g_peerBusy = busy;
}

bool peerBusy()
{
    return g_peerBusy != nullptr && g_peerBusy();
}

void setTimeScale(double scale)
{
    g_scale = scale > 0 ? scale : 1.0;
}

double timeScale()
{
    return g_scale;
}

std::chrono::microseconds scaled(std::chrono::milliseconds nominal)
{
    if (nominal.count() <= 0)
        return std::chrono::microseconds(0);
    const auto us = static_cast<long long>(static_cast<double>(nominal.count()) * 1000.0 * g_scale);
    return std::chrono::microseconds(std::max(us, 1000LL));
}

void pause(std::chrono::milliseconds nominal)
{
    std::this_thread::sleep_for(scaled(nominal));
}

} // namespace bootlib
