// A package that needs a library the loader cannot find.
#include "DeviceToolExports.h"

extern "C" int kel_test_vanished();

KEL_DEVICE_TOOL_EXPORT bool _CreateHubbo30Tools(TDeviceToolInitParameterHubbo30 *)
{
    return kel_test_vanished() == 1;
}
