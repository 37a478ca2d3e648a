// A hubbo30 package whose tools fail, in the real main window with a
// simulated Hubbo 30 on a pseudo-terminal: a graphic tool that fails as it
// is made, and a form that fails as it builds its pages, relabels, redraws
// or refills. The main window stays up and usable, what was done is
// reported as done, and the device can be left and chosen again.
#include "CfgQuilbyDevice.h"
#include "MessageBoxAnswerer.h"
#include "ModuleWindow.h"
#include "PackageHost.h"
#include "TQuilbyMainForm.h"

#include <QAction>
#include <QComboBox>
#include <QTabWidget>
#include <QtTest>

#include <dlfcn.h>

#include <memory>

using namespace modulewindow;

namespace {

constexpr const char *package = KEL_FAILING_HUBBO30_DIR "/hubbo30.so";

// The package held open by the test, so that its switches can be set before
// the main window loads it (the window then gets the same module).
struct FailingPackage {
    FailingPackage() : module(dlopen(package, RTLD_NOW))
    {
        if (module) {
            fail = reinterpret_cast<void (*)(bool, bool)>(dlsym(module, "testPackageFail"));
            failures = reinterpret_cast<int (*)()>(dlsym(module, "testPackageFailures"));
        }
    }
    ~FailingPackage()
    {
        if (fail)
            fail(false, false);
        if (module)
            dlclose(module);
    }
    void *module = nullptr;
    void (*fail)(bool tool, bool form) = nullptr;
    int (*failures)() = nullptr;
};

// The main window with the Hubbo 30 chosen and the failing package as its
// package; the test makes the tools.
struct Road : ModuleRoad {
    Road() : ModuleRoad(hubbo30Mode(), 2816, "HUBBO30V0113")
    {
        window = env.startWindow();
        window->packageHost().setRedrawWait(std::chrono::milliseconds(0));
        window->packageHost().setPackageFolder(KEL_FAILING_HUBBO30_DIR);
        window->packageHost().deleteDeviceTools();
        window->SetButtonsDeviceSelectExecute();
    }
    QTabWidget *pages() const { return window->pageControlTools(); }
    bool hasGraphicTab() const { return tabs().contains(QStringLiteral("DeviceToolGrConfig")); }
};

} // namespace

class Hubbo30FailingPackageTest : public QObject {
    Q_OBJECT
private slots:
    // The manager cannot be made: the device has no tools, the window goes
    // on, and the next choice of the device gets them.
    void aToolThatFailsAsItIsMadeLeavesNoTools()
    {
        FailingPackage failing;
        QVERIFY(failing.fail);
        Road road;
        failing.fail(true, false);
        {
            // One box names the package and why.
            MessageBoxAnswerer answerer;
            road.window->packageHost().createDeviceTools(&road.device);
            QCOMPARE(answerer.seen().size(), 1);
            QVERIFY(answerer.seen()[0].text.contains(QStringLiteral("hubbo30.so")));
            QVERIFY(answerer.seen()[0].text.endsWith(QStringLiteral("the graphic tool failed")));
        }
        QCOMPARE(road.pages()->count(), 0);
        QVERIFY(road.window->isVisible());

        failing.fail(false, false);
        road.window->packageHost().deleteDeviceTools();
        road.window->packageHost().createDeviceTools(&road.device);
        QVERIFY(road.hasGraphicTab());
        QVERIFY(road.form());
        road.window->packageHost().deleteDeviceTools();
        QCOMPARE(road.pages()->count(), 0);
    }

    // The form fails in each of its steps once it is open: a resize, a
    // language switch, a load from the device (its refill) and a standard
    // set (its redraws). Each action still does its work and says so as it
    // would; the window stays up.
    void aFormThatFailsKeepsTheWindowUp()
    {
        FailingPackage failing;
        QVERIFY(failing.fail);
        Road road;
        road.window->packageHost().createDeviceTools(&road.device);
        QVERIFY(road.form());
        failing.fail(false, true);

        road.window->packageHost().resizeTools(500, 700);
        int failed = failing.failures();
        road.window->packageHost().reinitLanguage(nullptr, std::string(KEL_STAGE_DATA) +
                                                               "/language/qct_language_de.cfg");
        QVERIFY(failing.failures() > failed);
        QCOMPARE(road.pages()->tabText(road.pages()->count() - 1), QStringLiteral("Grafische Konfiguration"));

        std::vector<std::uint8_t> memory(511, 0);
        memory[446] = 5;
        road.simulated.setMemory(memory);
        failed = failing.failures();
        {
            MessageBoxAnswerer answerer({QMessageBox::Yes, QMessageBox::Yes});
            road.window->findChild<QAction *>("LoadFromDevice")->trigger();
            // The question only: the load worked, whatever the form did after it.
            QCOMPARE(answerer.seen().size(), 1);
            QCOMPARE(answerer.seen()[0].icon, QMessageBox::Question);
        }
        QVERIFY(failing.failures() > failed);
        SkarnCfgConfigData::Iterator actual(*road.device.getActualData());
        QCOMPARE(int(actual.read(446)), 5);

        // A standard set: its change notices redraw, and fail.
        failed = failing.failures();
        road.window->findChild<QAction *>("LoadStandardValues")->trigger();
        QVERIFY(failing.failures() > failed);
        QVERIFY(road.window->isVisible());

        // A form made while failing is closed again; the tab stays.
        road.window->packageHost().deleteDeviceTools();
        road.window->packageHost().createDeviceTools(&road.device);
        QVERIFY(road.hasGraphicTab());
        QVERIFY(!road.form() || !road.form()->isVisible());

        failing.fail(false, false);
        road.window->packageHost().deleteDeviceTools();
        QCOMPARE(road.pages()->count(), 0);
    }
};

QTEST_MAIN(Hubbo30FailingPackageTest)
#include "Hubbo30FailingPackageTest.moc"
