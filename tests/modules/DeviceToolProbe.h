#pragma once

class CfgQuilbyDevice;

// What the device-tool probe module exports (looked up with dlsym): a
// package's view of a device object that the main program made.
extern "C" {
// Leads "COMn" to the path in this module, with short waits for the tests.
using DeviceToolProbeSetUpFn = void (*)(unsigned port, const char *path);
// Makes the module's configuration manager for the device, opens its
// channel and loads the device's parameter memory: 0 when loaded, 1 when
// the load failed, 2 when the manager could not be set up.
using DeviceToolProbeLoadFn = int (*)(CfgQuilbyDevice *device);
}
