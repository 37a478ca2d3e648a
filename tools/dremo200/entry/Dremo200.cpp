// The entry of the Dremo 200 package; its other exports are the framework's,
// _DisplayCommunicationOptions among them (true after OK).
#include "TDeviceToolManagerDremo200.h"
#include "TDeviceToolPackageExports.h"

KEL_DEVICE_TOOL_EXPORT bool _CreateDremo200Tools(TDeviceToolInitParameterDremo200 *block)
{
    return devicetool::createToolManager(
        [block] { return std::make_unique<TDeviceToolManagerDremo200>(block); });
}
