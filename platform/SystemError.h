#pragma once

#include <string>

namespace platform {

// The text of an errno value in plain words, for files and sockets.
std::string errorText(int err);

// The same for a serial port, with the hint a user can act on at the
// machine: a missing port, the group that grants access, a busy port.
std::string portErrorText(int err);

} // namespace platform
