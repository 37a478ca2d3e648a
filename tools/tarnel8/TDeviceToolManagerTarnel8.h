#pragma once

#include "TarnelDeviceToolManager.h"

// The device-tool manager of the Tarnel 8 package: the positioning device's
// tools with the start flags below "DeviceTools\Tarnel8" and the Tarnel 8
// graphic configuration.
class TDeviceToolManagerTarnel8 : public tarnel::DeviceToolManager {
public:
    explicit TDeviceToolManagerTarnel8(TDeviceToolInitParameterTarnel8 *block);
};
