#pragma once

#include "TDeviceToolInitParameter.h"
#include "TDeviceToolManagerModule.h"
#include "TGrConfigManagerModule.h"

// The graphic configuration tool of the Hubbo 21: the edition 100.2 (type
// code 2561) gets its own window title after each initialisation of the
// form.
class TGrConfigManagerHubbo21 : public TGrConfigManagerModule {
public:
    TGrConfigManagerHubbo21();
};

// The tool manager of the hubbo21 package: the presets factory default
// (asked first), reset and version, and the start options
// "DeviceTools\Hubbo21".
class TDeviceToolManagerHubbo21 : public TDeviceToolManagerModule {
public:
    explicit TDeviceToolManagerHubbo21(TDeviceToolInitParameterHubbo21 *block);

    static ModuleTools tools();
};
