#pragma once

#include <chrono>

// The time a sender waits while its bytes are on the line. The window layer
// lends it a hook that serves the window (the transfer animation moves), so
// that a request leaves at once and the repaint runs while the line carries
// it, not before. The hook runs on the sending thread; it decides itself
// whether it has anything to do there.
namespace PtkLineTime {

using Hook = void (*)();

// nullptr takes the hook away.
void setHook(Hook hook);

// Runs the hook, then sleeps what is left of the pause: never shorter than
// the pause, longer only when the hook takes longer.
void spend(std::chrono::microseconds pause);

} // namespace PtkLineTime
