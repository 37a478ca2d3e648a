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

} // namespace bootlib
