#pragma once

#include "AppTestEnvironment.h"
#include "CfgQuilbyDevice.h"
#include "SimulatedBootLoader.h"

#include <QString>

#include <functional>
#include <memory>

class QDialog;
class QTabWidget;
class TQuilbyMainForm;

// The real main window with the test package loaded as "tarnel34.so" for a
// Tarnel 34 whose COM5 is a pseudo-terminal with the simulated boot loader
// of its family; settings and traces in temporary folders.
class BootRoad {
public:
    // beforeTools: settings made before the package is loaded.
    explicit BootRoad(const std::function<void(AppTestEnvironment &)> &beforeTools = {});
    ~BootRoad();

    // A function of the test package, looked up in the loaded module.
    void *packageSymbol(const char *name) const;
    bool protocolExists() const;
    QTabWidget *pages() const;
    int bootTabIndex() const;
    // A click on the Boot tab, as a user's: press and release.
    void clickBootTab();
    // Runs the script inside the firmware download dialog that the next
    // click on the Boot tab opens, then closes it with its close button;
    // false when no dialog came.
    bool inDialog(const std::function<void(QDialog *)> &script);
    // The simulated device on a new pseudo-terminal (after one closed).
    void replaceDevice();

    std::unique_ptr<SimulatedBootLoader> device;
    AppTestEnvironment env;
    std::unique_ptr<TQuilbyMainForm> window;
    CfgQuilbyDevice tarnel34{833, "Halle 2", "Tarnel34-V0100", 1, 1};
};
