// The hubbo21 package (Hubbo 21 and its edition 100.2): its create export;
// the others are the framework's.
#include "TDeviceToolManagerHubbo21.h"
#include "TDeviceToolPackageExports.h"

KEL_DEVICE_TOOL_EXPORT bool _CreateHubbo21Tools(TDeviceToolInitParameterHubbo21 *block)
{
    return devicetool::createToolManager(
        [block] { return std::make_unique<TDeviceToolManagerHubbo21>(block); });
}
