// The entry of the Tarnel 34 package; its other exports are the framework's.
#include "TDeviceToolManagerTarnel34.h"
#include "TDeviceToolPackageExports.h"

KEL_DEVICE_TOOL_EXPORT bool _CreateTarnel34Tools(TDeviceToolInitParameterTarnel34 *block)
{
    return devicetool::createToolManager(
        [block] { return std::make_unique<TDeviceToolManagerTarnel34>(block); });
}
