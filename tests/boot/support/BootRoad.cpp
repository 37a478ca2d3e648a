/*
 * Drives the real main window up to the firmware dialog against a simulated boot loader. The
 * constructor starts the device, passes its port to the environment, starts the window and has the
 * package host load the target's package, in that order because later steps use the results of
 * earlier ones. Package hooks are looked up by name in the loaded library, and the tab and dialog
 * helpers work on the window's pages. A dialog script is armed before the click that opens the
 * dialog.
 */
#include "BootRoad.h"

#include "ComWinNTDirectSerialItf.h"
#include "MessageBoxAnswerer.h"
#include "PackageHost.h"
#include "SerialPort.h"
#include "TQuilbyMainForm.h"
#include "TestPackage.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <memory>

#include <dlfcn.h>

using namespace std::chrono_literals;

namespace boottarget {
const BootTarget tarnel34{833,           "Tarnel34-V0100", SimulatedBootLoader::Family::Tarnel3x,
                          KEL_STAGE_PKG, "tarnel34.so",    "DeviceTools/Tarnel34"};
const BootTarget tarnel8{129,           "TARNEL8V0100", SimulatedBootLoader::Family::Tarnel8,
                         KEL_STAGE_PKG, "tarnel8.so",   "DeviceTools/Tarnel8"};
const BootTarget dremo200{12800,         "DREMO200V0100", SimulatedBootLoader::Family::Dremo200,
                          KEL_STAGE_PKG, "dremo200.so",   "DeviceTools/Dremo200"};
// Code and version are those of tarnel8, but the simulated boot loader is of the Tarnel3x family.
const BootTarget testPackage{
    129,          "TARNEL8V0100",       SimulatedBootLoader::Family::Tarnel3x, KEL_TEST_PACKAGE_DIR,
    "tarnel8.so", "DeviceTools/Tarnel8"};
} // namespace boottarget

BootRoad::BootRoad(const std::function<void(AppTestEnvironment &)> &beforeTools, const BootTarget &t)
    : device(std::make_unique<SimulatedBootLoader>(t.family, 115200)), target(t),
      tarnel34(t.code, "Halle 2", t.version, 1, 1)
{
    device->setPaced(false);
    ComWinNTDirectSerialItf::setSettleTime(0ms);
    env.usePackageDevice(device->portPath());
    if (beforeTools)
        beforeTools(env);
    window = env.startWindow();
    window->packageHost().setRedrawWait(0ms);
    tarnel34.setChannelText("{ 5, 1c200, 0, 1, 8, 1, 1 }");
    window->packageHost().setPackageFolder(target.packageFolder);
    window->packageHost().deleteDeviceTools();
    window->SetButtonsDeviceSelectExecute();
    window->packageHost().createDeviceTools(&tarnel34);
    // Looked up only now because packageSymbol finds nothing before createDeviceTools has loaded
    // the package. A package without the hook gives null and skips the call.
    if (auto setUp = reinterpret_cast<TestPackageSetUpFn>(packageSymbol("testPackageSetUp")))
        setUp(5, device->portPath().c_str(), 400);
}

BootRoad::~BootRoad()
{
    // The tools were created with the address of tarnel34, which is declared after window and so
    // destroyed before it. They have to go first.
    window->packageHost().deleteDeviceTools();
}

void *BootRoad::packageSymbol(const char *name) const
{
    const std::string path = std::string(target.packageFolder) + "/" + target.packageFile;
    // RTLD_NOLOAD gives a handle only if the library is already loaded, so the lookup itself never
    // loads it. The handle adds a reference that dlclose drops again; the symbol stays valid only
    // while the package host keeps the library loaded.
    void *module = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!module)
        return nullptr;
    void *symbol = dlsym(module, name);
    dlclose(module);
    return symbol;
}

bool BootRoad::protocolExists() const
{
    auto state = reinterpret_cast<TestPackageStateFn>(packageSymbol("testPackageState"));
    TestPackageState s{};
    if (state)
        state(&s);
    return s.protocol;
}

QTabWidget *BootRoad::pages() const
{
    return window->pageControlTools();
}

int BootRoad::bootTabIndex() const
{
    for (int i = 0; i < pages()->count(); ++i)
        if (pages()->widget(i)->objectName() == QLatin1String("DeviceToolBoot"))
            return i;
    return -1;
}

void BootRoad::clickBootTab()
{
    QTabBar *bar = pages()->tabBar();
    const QPoint at = bar->tabRect(bootTabIndex()).center();
    QTest::mousePress(bar, Qt::LeftButton, {}, at);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, at);
}

bool BootRoad::inDialog(const std::function<void(QDialog *)> &script)
{
    // Shared with the poll, which can outlive this call when no dialog comes.
    auto shown = std::make_shared<bool>(false);
    // The poll acts once, on the firmware dialog only; the script runs inside
    // the dialog's own loop.
    whenModalShownImpl([shown, script](QWidget *modal) {
        if (*shown)
            return true;
        auto *dialog = qobject_cast<QDialog *>(modal);
        if (!dialog || dialog->objectName() != QLatin1String("BootForm"))
            return false;
        // Idle, its first activation done: the script must not run inside
        // the loop of a library call (the preparation of a stored file on
        // activation among them), which could not end before the script does.
        if (!dialog->property("idle").toBool())
            return false;
        *shown = true;
        // Queued so that the poll returns first and the script starts from the event loop. With
        // the dialog as context, the call is dropped if the dialog is destroyed before.
        QMetaObject::invokeMethod(
            dialog,
            [dialog, script] {
                script(dialog);
                if (auto *exit = dialog->findChild<QPushButton *>("BootDisplayFormExit");
                    exit && exit->isEnabled())
                    exit->click();
                // A script that failed half-way leaves the dialog as it is: closed all the same.
                for (int i = 0; i < 100 && dialog->isVisible(); ++i) {
                    dialog->close();
                    QTest::qWait(50);
                }
            },
            Qt::QueuedConnection);
        return true;
    });
    // The flag is read as soon as the click returns, so this counts on the dialog running its loop
    // inside the click.
    clickBootTab();
    return *shown;
}

bool BootRoad::terminalReachesDevice()
{
    // Taken before the typing, so that a "V" from an earlier call cannot pass for the new one.
    const std::size_t before = device->frames().size();
    QTabBar *bar = pages()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    auto *line = window->findChild<QLineEdit *>("TerminalCommandLine");
    if (!line || !QTest::qWaitFor([line] { return line->isEnabled(); }, 5000))
        return false;
    QTest::keyClicks(line, "V");
    QTest::keyClick(line, Qt::Key_Return);
    return QTest::qWaitFor(
        [this, before] {
            const auto frames = device->frames();
            return frames.size() > before && frames.back().payload == "V";
        },
        5000);
}

void BootRoad::replaceDevice()
{
    // The new device has its own port path, so the environment and the package's hook are both
    // told again.
    device = std::make_unique<SimulatedBootLoader>(target.family, 115200);
    device->setPaced(false);
    env.usePackageDevice(device->portPath());
    if (auto setUp = reinterpret_cast<TestPackageSetUpFn>(packageSymbol("testPackageSetUp")))
        setUp(5, device->portPath().c_str(), 400);
}
