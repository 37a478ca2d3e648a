/*
 * Sets up the shared device-tool manager for the Tarnel 34; block is dereferenced, so it must not
 * be null.
 */
#include "TDeviceToolManagerTarnel34.h"

#include "TGrConfigManagerTarnel34.h"

TDeviceToolManagerTarnel34::TDeviceToolManagerTarnel34(TDeviceToolInitParameterTarnel34 *block)
    : tarnel::DeviceToolManager(
          block, *block, *block, *block,
          {"DeviceTools\\Tarnel34", "tarnel34", [] { return std::make_unique<TGrConfigManagerTarnel34>(); }})
{
}
