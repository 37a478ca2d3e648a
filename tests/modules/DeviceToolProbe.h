#pragma once

class CfgQuilbyDevice;
class LangReader;

// What the device-tool probe module exports (looked up with dlsym): a
// package's view of a device object that the main program made.
extern "C" {
// Leads "COMn" to the path in this module, with short waits for the tests.
using DeviceToolProbeSetUpFn = void (*)(unsigned port, const char *path);
// Makes the module's configuration manager for the device, opens its
// channel and loads the device's parameter memory: 0 when loaded, 1 when
// the load failed, 2 when the manager could not be set up.
using DeviceToolProbeLoadFn = int (*)(CfgQuilbyDevice *device);
// Makes the module's own language reader as a copy of the given one (0), or
// fails (1); null deletes the module's reader.
using DeviceToolProbeCopyLanguageFn = int (*)(const LangReader *source);
// getLangText of the module, into text (cut to size, terminated).
using DeviceToolProbeLangTextFn = void (*)(const char *panel, const char *id, char *text, unsigned size);
}
