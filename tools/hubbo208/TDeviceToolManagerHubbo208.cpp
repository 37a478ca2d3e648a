/*
 * Supplies the hubbo208 package with its form factory and its command table: the manager's
 * constructor hands tools() to the framework base, and the table's last entry creates the
 * configuration manager, whose lambda builds the form and ignores the device.
 */
#include "TDeviceToolManagerHubbo208.h"

#include "TGraphicConfigHubbo208Form.h"

TGrConfigManagerHubbo208::TGrConfigManagerHubbo208()
    : TGrConfigManagerModule([](QWidget *owner, CfgQuilbyDevice *) -> TGraphicConfigModuleForm * {
          return new TGraphicConfigHubbo208Form(owner);
      })
{
}

TDeviceToolManagerModule::ModuleTools TDeviceToolManagerHubbo208::tools()
{
    return {"hubbo208",
            "DeviceTools\\Hubbo208",
            {
                {"action_cmd_reset", 8, 30, "H", ""},
                {"action_cmd_version", 9, 30, "V", ""},
            },
            [] { return std::make_unique<TGrConfigManagerHubbo208>(); }};
}

TDeviceToolManagerHubbo208::TDeviceToolManagerHubbo208(TDeviceToolInitParameterHubbo208 *block)
    : TDeviceToolManagerModule(block, *block, *block, tools())
{
}
