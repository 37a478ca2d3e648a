#pragma once

#include "DeviceToolExports.h"

#include <functional>
#include <memory>

class TDeviceToolManagerBase;

// The exports every device-tool package shares, defined once here and
// compiled into each package that creates its manager through
// createToolManager: _DeleteDeviceTools, _SaveToDevice, _LoadFromDevice,
// _SetParameterStd, _Resize, _ReinitLanguage, _DisplayCommunicationOptions,
// _SetDeviceToolStartOptions, _CloseCommunication, _OpenCommunication and
// _IsCommunicationOK. A package writes only its create export:
//
//     KEL_DEVICE_TOOL_EXPORT bool _CreateTarnel8Tools(TDeviceToolInitParameterTarnel8 *block)
//     {
//         return devicetool::createToolManager(
//             [block] { return std::make_unique<TDeviceToolManagerTarnel8>(block); });
//     }
//
// Apart from the create export they catch every exception (those with a
// result return false after one). Window thread only.
namespace devicetool {

// Makes the package's one manager and keeps it in the package-wide pointer
// (a manager kept before is deleted first); true when it was made. An
// exception of make passes on, as the create exports let theirs.
bool createToolManager(const std::function<std::unique_ptr<TDeviceToolManagerBase>()> &make);
// The package's manager; null when there is none.
TDeviceToolManagerBase *toolManager();

} // namespace devicetool
