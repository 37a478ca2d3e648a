#pragma once

#include <string>

namespace platform {

// The text of an errno value, in words a user can act on at the machine.
std::string errorText(int err);

} // namespace platform
