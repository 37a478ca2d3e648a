#pragma once

#include "KelSingleInstance.h"

#include <memory>

// A service class for the single-instance tests, registered while it lives.
class SingleInstanceProbe {
public:
    explicit SingleInstanceProbe(int tag)
        : m_registration(std::make_unique<KelSingleInstance<SingleInstanceProbe>>(this)), m_tag(tag)
    {
    }
    int tag() const { return m_tag; }

private:
    std::unique_ptr<KelSingleInstance<SingleInstanceProbe>> m_registration;
    int m_tag;
};

// What each probe module exports (looked up with dlsym).
extern "C" {
// 0 registered; 1 a probe is registered in this module already.
using ProbeRegisterFn = int (*)(int tag);
// The tag of the probe registered in this module, or -1 when none is.
using ProbeQueryFn = int (*)();
using ProbeUnregisterFn = void (*)();
}
