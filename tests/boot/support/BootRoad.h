#pragma once

#include "AppTestEnvironment.h"
#include "CfgQuilbyDevice.h"
#include "SimulatedBootLoader.h"

#include <QString>

#include <cstdint>

#include <functional>
#include <memory>

class QDialog;
class QTabWidget;
class TQuilbyMainForm;

// Which device the road opens, with which package and boot loader.
struct BootTarget {
    std::uint16_t code;
    const char *version;
    SimulatedBootLoader::Family family;
    const char *packageFolder;
    const char *packageFile;
    const char *startGroup; // the start flags' group in the settings
};
namespace boottarget {
// The real packages.
extern const BootTarget tarnel34;
extern const BootTarget tarnel8;
extern const BootTarget dremo200;
// The framework's test package as "tarnel8.so", with its hooks (protocolExists,
// testPackageFailBootForm).
extern const BootTarget testPackage;
} // namespace boottarget

// The real main window with a package loaded for a device whose COM5 is a
// pseudo-terminal with the simulated boot loader of its family; settings and
// traces in temporary folders.
class BootRoad {
public:
    // beforeTools: settings made before the package is loaded.
    explicit BootRoad(const std::function<void(AppTestEnvironment &)> &beforeTools = {},
                      const BootTarget &target = boottarget::tarnel34);
    explicit BootRoad(const BootTarget &bootTarget) : BootRoad({}, bootTarget) {}
    ~BootRoad();

    // A function of the loaded package.
    void *packageSymbol(const char *name) const;
    // Whether the package holds the device's protocol (the test package only).
    bool protocolExists() const;
    // The terminal tab's command line sends "V" and the device's reply shows:
    // the package speaks to the device again.
    bool terminalReachesDevice();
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
    const BootTarget &target;
    CfgQuilbyDevice tarnel34; // the device of the target, whatever its type
};
