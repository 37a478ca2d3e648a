/*
 * Sets up the shared device-tool manager for the Tarnel 37; block is dereferenced, so it must not
 * be null.
 */
#include "TDeviceToolManagerTarnel37.h"

#include "TGrConfigManagerTarnel37.h"

TDeviceToolManagerTarnel37::TDeviceToolManagerTarnel37(TDeviceToolInitParameterTarnel37 *block)
    : tarnel::DeviceToolManager(
          block, *block, *block, *block,
          {"DeviceTools\\Tarnel37", "tarnel37", [] { return std::make_unique<TGrConfigManagerTarnel37>(); }})
{
}
