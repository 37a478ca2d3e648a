#pragma once

#include "TarnelDeviceToolManager.h"

// The device-tool manager of the Tarnel 37 package: the positioning device's
// tools with the start flags below "DeviceTools\Tarnel37" and the Tarnel 37
// graphic configuration.
class TDeviceToolManagerTarnel37 : public tarnel::DeviceToolManager {
public:
    explicit TDeviceToolManagerTarnel37(TDeviceToolInitParameterTarnel37 *block);
};
