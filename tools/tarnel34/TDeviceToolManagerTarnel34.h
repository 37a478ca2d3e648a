#pragma once

#include "TarnelDeviceToolManager.h"

// The device-tool manager of the Tarnel 34 package: the positioning device's
// tools with the start flags below "DeviceTools\Tarnel34" and the Tarnel 34
// graphic configuration.
class TDeviceToolManagerTarnel34 : public tarnel::DeviceToolManager {
public:
    explicit TDeviceToolManagerTarnel34(TDeviceToolInitParameterTarnel34 *block);
};
