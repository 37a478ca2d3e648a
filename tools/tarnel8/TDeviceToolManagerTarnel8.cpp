/*
 * Sets up the shared device-tool manager for the Tarnel 8; block is dereferenced, so it must not
 * be null.
 */
#include "TDeviceToolManagerTarnel8.h"

#include "TGrConfigManagerTarnel8.h"

TDeviceToolManagerTarnel8::TDeviceToolManagerTarnel8(TDeviceToolInitParameterTarnel8 *block)
    : tarnel::DeviceToolManager(
          block, *block, *block, *block,
          {"DeviceTools\\Tarnel8", "tarnel8", [] { return std::make_unique<TGrConfigManagerTarnel8>(); }})
{
}
