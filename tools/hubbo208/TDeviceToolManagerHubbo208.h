#pragma once

#include "TDeviceToolInitParameter.h"
#include "TDeviceToolManagerModule.h"
#include "TGrConfigManagerModule.h"

// The graphic configuration tool of the Hubbo 208i.
class TGrConfigManagerHubbo208 : public TGrConfigManagerModule {
public:
    TGrConfigManagerHubbo208();
};

// The tool manager of the hubbo208 package: the presets reset and version
// (no factory default), and the start options "DeviceTools\Hubbo208", whose
// parameter tree opens on a first start.
class TDeviceToolManagerHubbo208 : public TDeviceToolManagerModule {
public:
    explicit TDeviceToolManagerHubbo208(TDeviceToolInitParameterHubbo208 *block);

    static ModuleTools tools();
};
