/*
 * Supplies the hubbo21 package with its command table, form factory and a title step for one
 * edition. The manager passes tools() to the framework base, and the table's last entry creates
 * the configuration manager with its two callbacks.
 */
#include "TDeviceToolManagerHubbo21.h"

#include "CfgQuilbyDevice.h"
#include "KelSingleInstance.h"
#include "LangReader.h"
#include "TGraphicConfigHubbo21Form.h"

// Only the low 16 bits of the device type are compared, so 68097 (65536 + 2561) also counts as
// 2561. Without a device or a language reader the title set by the form stays.
TGrConfigManagerHubbo21::TGrConfigManagerHubbo21()
    : TGrConfigManagerModule(
          [](QWidget *owner, CfgQuilbyDevice *) -> TGraphicConfigModuleForm * {
              return new TGraphicConfigHubbo21Form(owner);
          },
          [](TGraphicConfigModuleForm &form, CfgQuilbyDevice *device) {
              // The form's own step set the title of the Hubbo 21 (2560).
              if (device && (device->getDeviceType() & 0xFFFF) == 2561 &&
                  KelSingleInstance<LangReader>::instanceExists())
                  form.setWindowTitle(QString::fromStdString(
                      getLangText("GR_CFG_MAIN_WINDOW", "gr_cfg_window_hubbo_21_100_2_name")));
          })
{
}

TDeviceToolManagerModule::ModuleTools TDeviceToolManagerHubbo21::tools()
{
    return {"hubbo21",
            "DeviceTools\\Hubbo21",
            {
                {"action_cmd_factory_def", 7, 5, "PC20", "warning.cmd_factory_default"},
                {"action_cmd_reset", 8, 30, "H", ""},
                {"action_cmd_version", 9, 30, "V", ""},
            },
            [] { return std::make_unique<TGrConfigManagerHubbo21>(); }};
}

TDeviceToolManagerHubbo21::TDeviceToolManagerHubbo21(TDeviceToolInitParameterHubbo21 *block)
    : TDeviceToolManagerModule(block, *block, *block, tools())
{
}
