#pragma once

#include "TDeviceToolInitParameter.h"
#include "TDeviceToolManagerModule.h"
#include "TGrConfigManagerModule.h"

// The graphic configuration tool of the Hubbo 30 and Hubbo 31: the model
// flag of its form comes from the device's type code (2816 Hubbo 30, 3072
// Hubbo 31).
class TGrConfigManagerHubbo30 : public TGrConfigManagerModule {
public:
    TGrConfigManagerHubbo30();
};

// The tool manager of the hubbo30 package (Hubbo 30 and Hubbo 31): the
// presets factory default (asked first), reset, version, activation and
// deactivation, and the start options "DeviceTools\Hubbo30".
class TDeviceToolManagerHubbo30 : public TDeviceToolManagerModule {
public:
    explicit TDeviceToolManagerHubbo30(TDeviceToolInitParameterHubbo30 *block);

    static ModuleTools tools();
};
