// The hubbo30 package (Hubbo 30 and Hubbo 31): its create export; the
// others are the framework's.
#include "TDeviceToolManagerHubbo30.h"
#include "TDeviceToolPackageExports.h"

KEL_DEVICE_TOOL_EXPORT bool _CreateHubbo30Tools(TDeviceToolInitParameterHubbo30 *block)
{
    return devicetool::createToolManager([block] { return std::make_unique<TDeviceToolManagerHubbo30>(block); });
}
