// The test build of a connection-module package (hubbo30, hubbo21,
// hubbo208): the real package and hooks that shorten the family's wait per
// message and the pause after a store, so that a silent module or a store
// costs the tests milliseconds. The package links its own copy of the device-data
// layer, so the tests cannot reach that wait from outside.
#include "CfgBlockConfigData.h"
#include "ComWinNTDirectSerialItf.h"
#include "TDeviceToolPackageExports.h"

#include <chrono>

KEL_DEVICE_TOOL_EXPORT void testPackageSetUp(int waitMs)
{
    ComWinNTDirectSerialItf::setSettleTime(std::chrono::milliseconds(0));
    CfgBlockConfigData::setWaitOverride(std::chrono::milliseconds(waitMs));
}

KEL_DEVICE_TOOL_EXPORT void testPackagePause(int pauseMs)
{
    CfgBlockConfigData::setPauseOverride(std::chrono::milliseconds(pauseMs));
}
