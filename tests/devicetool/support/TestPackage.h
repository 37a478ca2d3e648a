#pragma once

// What the test package "tarnel8.so" shows of itself to the tests, beside
// the exports every package has (looked up with dlsym).
extern "C" {
struct TestPackageState {
    bool manager;
    bool configManager;
    bool componentsLink; // the VUNDCfgManager
    bool telnetClient;
    bool dialog;
    int dialogMode;
    bool protocol; // the module's PtkInterface
    bool languageReader;
    bool actualIsCopy;      // the actual data set is the manager's own copy
    bool temporaryIsActual; // the temporary data set is the device's actual image
    bool standardIsDevices;
};
// Short waits and the COMn mapping of the package's own serial layer.
using TestPackageSetUpFn = void (*)(unsigned port, const char *path, int waitMs);
using TestPackageStateFn = void (*)(TestPackageState *state);
// The manager's telnet client to the reader on 127.0.0.1 at these ports;
// true when connected.
using TestPackageConnectTelnetFn = bool (*)(unsigned short port, unsigned short probePort);
// getLangText of the package's reader, into text (cut to size).
using TestPackageTextFn = void (*)(const char *panel, const char *id, char *text, unsigned size);
}
