#pragma once

#include "KelBase.h"

#include <cstdint>
#include <string>

// Common base of locks, signals and threads.
class KelThreadBase : public KelBase {
public:
    // "<pid>:<name> <serial>": unique in the process because the serial number
    // is, so two objects given the same name still have their own identity in
    // traces and errors.
    static std::string makeUniqueName(const std::string &name, std::int32_t serial);
};
