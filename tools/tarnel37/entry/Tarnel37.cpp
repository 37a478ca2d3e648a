// The entry of the Tarnel 37 package; its other exports are the framework's.
#include "TDeviceToolManagerTarnel37.h"
#include "TDeviceToolPackageExports.h"

KEL_DEVICE_TOOL_EXPORT bool _CreateTarnel37Tools(TDeviceToolInitParameterTarnel37 *block)
{
    return devicetool::createToolManager(
        [block] { return std::make_unique<TDeviceToolManagerTarnel37>(block); });
}
