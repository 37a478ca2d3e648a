// The entry of the Tarnel 8 package; its other exports are the framework's.
#include "TDeviceToolManagerTarnel8.h"
#include "TDeviceToolPackageExports.h"

KEL_DEVICE_TOOL_EXPORT bool _CreateTarnel8Tools(TDeviceToolInitParameterTarnel8 *block)
{
    return devicetool::createToolManager(
        [block] { return std::make_unique<TDeviceToolManagerTarnel8>(block); });
}
