// The test build of the hubbo30 package: the real package and one hook more,
// which shortens the family's wait per message so that a silent module costs
// the tests milliseconds. The package links its own copy of the device-data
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
