#pragma once

#include "TDeviceToolInitParameter.h"

#include <string>

// The exported functions of a device-tool package, as the main program looks
// them up by name (dlsym on the package's handle, at every call) and as every
// package defines them (extern "C", visibility default). Every package
// exports the same names apart from its create function.
//
// Exceptions may still leave a package's export; the main program catches
// them with catch (...): under hidden visibility the package's exception
// types are not the main program's, so nothing across the boundary is
// caught by type (nor cast with dynamic_cast, typeid or qobject_cast).
//
// A package's texts handed to the main window's controls must be copies
// (QString::fromUtf8, tr), never QStringLiteral: its data lies in the
// package's image, and Qt caches keyed by such a text (the tab bar's text
// sizes, for one) outlive the package and would read unmapped memory.
namespace devicetoolexports {

inline constexpr const char *DeleteDeviceTools = "_DeleteDeviceTools";
inline constexpr const char *SaveToDevice = "_SaveToDevice";
inline constexpr const char *LoadFromDevice = "_LoadFromDevice";
inline constexpr const char *SetParameterStd = "_SetParameterStd";
inline constexpr const char *Resize = "_Resize";
inline constexpr const char *ReinitLanguage = "_ReinitLanguage";
inline constexpr const char *DisplayCommunicationOptions = "_DisplayCommunicationOptions";
inline constexpr const char *SaveProjectCommunicationOptions = "_SaveProjectCommunicationOptions";
inline constexpr const char *SetDeviceToolStartOptions = "_SetDeviceToolStartOptions";
inline constexpr const char *CloseCommunication = "_CloseCommunication";
inline constexpr const char *OpenCommunication = "_OpenCommunication";
inline constexpr const char *IsCommunicationOK = "_IsCommunicationOK";

} // namespace devicetoolexports

// The create exports ("_CreateHubbo30Tools", ...): the block of the package's
// class; true when the tool manager was made (the main program ignores it).
template <class Block> using TDeviceToolCreateFn = bool (*)(Block *block);

extern "C" {
// _DeleteDeviceTools, _SaveToDevice, _LoadFromDevice, _SetParameterStd,
// _DisplayCommunicationOptions, _SetDeviceToolStartOptions,
// _CloseCommunication, _OpenCommunication, _IsCommunicationOK.
typedef bool (*TDeviceToolCommandFn)();
typedef void (*TDeviceToolResizeFn)(int height, int width);
// The main program's reader or null, and the device language file.
typedef void (*TDeviceToolReinitLanguageFn)(LangReader *reader, std::string languageFile);
// The edition project's map of projects; exported by no delivered package.
typedef void (*TDeviceToolSaveProjectCommunicationOptionsFn)(const void *projects);
}

// In a package: the attribute of its exports.
#define KEL_DEVICE_TOOL_EXPORT extern "C" __attribute__((visibility("default")))
