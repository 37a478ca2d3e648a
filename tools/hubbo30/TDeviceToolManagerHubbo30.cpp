#include "TDeviceToolManagerHubbo30.h"

#include "CfgQuilbyDevice.h"
#include "TGraphicConfigHubbo30Form.h"

TGrConfigManagerHubbo30::TGrConfigManagerHubbo30()
    : TGrConfigManagerModule([](QWidget *owner, CfgQuilbyDevice *device) -> TGraphicConfigModuleForm * {
          auto *form = new TGraphicConfigHubbo30Form(owner);
          const std::uint32_t code = device ? (device->getDeviceType() & 0xFFFF) : 0;
          if (code == 2816)
              form->is_hubbo31_ = false;
          else if (code == 3072)
              form->is_hubbo31_ = true;
          return form;
      })
{
}

TDeviceToolManagerModule::ModuleTools TDeviceToolManagerHubbo30::tools()
{
    return {"hubbo30",
            "DeviceTools\\Hubbo30",
            {
                {"action_cmd_factory_def", 7, 5, "PC20", "warning.cmd_factory_default"},
                {"action_cmd_reset", 8, 30, "H", ""},
                {"action_cmd_version", 9, 30, "V", ""},
                {"action_cmd_activation", 10, 5, "+", ""},
                {"action_cmd_deactivation", 11, 30, "-", ""},
            },
            [] { return std::make_unique<TGrConfigManagerHubbo30>(); }};
}

TDeviceToolManagerHubbo30::TDeviceToolManagerHubbo30(TDeviceToolInitParameterHubbo30 *block)
    : TDeviceToolManagerModule(block, *block, *block, tools())
{
}
