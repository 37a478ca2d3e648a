// The hubbo208 package (Hubbo 208i): its create export; the others are the
// framework's.
#include "TDeviceToolManagerHubbo208.h"
#include "TDeviceToolPackageExports.h"

KEL_DEVICE_TOOL_EXPORT bool _CreateHubbo208Tools(TDeviceToolInitParameterHubbo208 *block)
{
    return devicetool::createToolManager(
        [block] { return std::make_unique<TDeviceToolManagerHubbo208>(block); });
}
