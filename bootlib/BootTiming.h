#pragma once

#include <chrono>

// Every wait of the boot library (the pauses after opening a port and in the
// factory-default reset, and the per-byte time-outs) is its nominal time
// multiplied by one scale, 1 by default. Tests shorten it in-process; the
// exports do not change for it.
namespace bootlib {

void setTimeScale(double scale);
double timeScale();

// The nominal time after scaling; at least 1 ms when the nominal time is not 0.
std::chrono::microseconds scaled(std::chrono::milliseconds nominal);
// Sleeps the scaled time.
void pause(std::chrono::milliseconds nominal);

// Tests whose device runs in the same process: whether it is still busy
// with what it was sent (bytes on their way to it, an answer not yet out).
// A per-byte time-out that runs out while it is busy waits on, up to
// peerWaitBound, so a loaded machine delays an answer without losing it; a
// device that is idle and silent times out as before. None by default.
void setPeerBusy(bool (*busy)());
bool peerBusy();
inline constexpr std::chrono::seconds peerWaitBound{20};

} // namespace bootlib
