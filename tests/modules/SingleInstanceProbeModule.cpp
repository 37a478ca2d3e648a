// A loadable module with its own copy of the library, for the test that each
// deliverable keeps its own single instances.
#include "SingleInstanceProbe.h"

#include <memory>

#define PROBE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
std::unique_ptr<SingleInstanceProbe> g_probe;
}

PROBE_EXPORT int kel_probe_register(int tag)
{
    try {
        auto probe = std::make_unique<SingleInstanceProbe>(tag);
        if (!g_probe)
            g_probe = std::move(probe);
        return 0;
    } catch (const KelSingleInstanceExceptions::EX_InstanceExists &) {
        return 1;
    }
}

PROBE_EXPORT int kel_probe_query()
{
    if (!KelSingleInstance<SingleInstanceProbe>::instanceExists())
        return -1;
    KelSingleInstance<SingleInstanceProbe>::User user;
    return user.get()->tag();
}

PROBE_EXPORT void kel_probe_unregister()
{
    g_probe.reset();
}
