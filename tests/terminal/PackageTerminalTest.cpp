// The terminal inside a package: the test package "tarnel8.so", loaded with
// dlopen (its own single instances and serial layer), docks its terminal into
// a main window made of the GUI layer's pieces; entering the tab and typing
// "V" puts the framed command on the wire of the simulated Tarnel 8 (a
// pseudo-terminal mapped as COM5), and its reply shows in the monitor and in
// "terminal.txt"; deleting the tools takes tab, menus and tool bar away.
#include "CfgQuilbyDevice.h"
#include "ComWinNTDirectSerialItf.h"
#include "DeviceToolExports.h"
#include "KelRegistry.h"
#include "LangReader.h"
#include "SerialPort.h"
#include "SimulatedTarnel8.h"
#include "TDeviceToolInitParameter.h"
#include "TempFolder.h"
#include "TerminalHost.h"

#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QToolBar>
#include <QtTest>

#include <dlfcn.h>

#include <filesystem>

using namespace std::chrono_literals;

namespace {

using SetUpFn = void (*)(unsigned port, const char *path, int waitMs);

void onError() {}
void onApplication(NotificationMsgBase *) {}

} // namespace

class PackageTerminalTest : public QObject {
    Q_OBJECT
private slots:
    void theTerminalOfAPackage()
    {
        TerminalHost host;
        TempFolder data;
        qputenv("KEL_DATA_DIR", QByteArray::fromStdString(data.path().string()));
        const auto layouts = data.path() / "cfg_data" / "tarnel8";
        std::filesystem::create_directories(layouts);
        std::filesystem::copy_file(std::filesystem::path(KEL_STAGE_DATA) / "cfg_data" / "tarnel8" / "tarnel8v0100.cfg",
                                   layouts / "tarnel8v0100.cfg");
        SimulatedTarnel8 tarnel;
        ComWinNTDirectSerialItf::setSettleTime(0ms);
        platform::setComPortPath(1, "/nonexistent/tty-of-the-package-terminal-test");
        {
            KelRegistry settings;
            settings.openKey(TerminalHost::key("SerialPorts"), true);
            settings.writeString("COM5", tarnel.portPath());
        }
        const std::string languageFile = std::string(KEL_FIXTURE_DIR) + "/../../app/language/language_eng.txt";
        LangReader language(languageFile, 0);
        CfgQuilbyDevice device(129, "Halle 2", "Tarnel8-V0100", 1, 1);
        device.setChannelText("{ 5, e100, 0, 1, 8, 1, 1 }");
        host.show();

        void *package = dlopen(KEL_TEST_PACKAGE_DIR "/tarnel8.so", RTLD_NOW | RTLD_LOCAL);
        QVERIFY2(package, dlerror());
        auto create = reinterpret_cast<TDeviceToolCreateFn<TDeviceToolInitParameterTarnel8>>(
            dlsym(package, "_CreateTarnel8Tools"));
        auto remove = reinterpret_cast<TDeviceToolCommandFn>(dlsym(package, devicetoolexports::DeleteDeviceTools));
        auto setUp = reinterpret_cast<SetUpFn>(dlsym(package, "testPackageSetUp"));
        QVERIFY(create && remove && setUp);
        setUp(1, "/nonexistent/tty-of-the-package-terminal-test", 400);
        const std::string root = TerminalHost::root;
        const TDeviceToolInitParameterBase base(
            &device, &language, languageFile, &onError, &onApplication, qApp, host.status, host.pages, 120, 800, 23,
            26, 22, true, true, false,
            {root, root, root + "Communication", root + "Communication\\SerialDevice", root + "Protocol",
             root + "Protocol\\Framing"});
        TDeviceToolInitParameterTarnel8 block(
            base,
            TDeviceToolInitParameterTerminal(&host.images, &host.smallImages, 0, 30,
                                             {TerminalHost::terminalKey(), TerminalHost::receiveKey(),
                                              TerminalHost::transmitKey(), root + "Terminal\\Tarnel 8"},
                                             "PC  ->", "Tarnel 8 ->"),
            TDeviceToolInitParameterPlacement(nullptr, nullptr, nullptr, 1, 40, 2), TDeviceToolInitParameterExtra(3, 4));
        QVERIFY(create(&block));

        // Docked with the device: the tab (before the tree's and the Boot tab), no window yet.
        QCOMPARE(host.pages->count(), 3);
        QCOMPARE(host.pages->widget(0)->objectName(), QStringLiteral("DeviceToolTerminal"));
        QCOMPARE(host.mdi->subWindowList().size(), 0);

        // Entering: a click on the current tab.
        QTabBar *tabs = host.pages->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
        QTRY_COMPARE(host.mdi->subWindowList().size(), 1);
        QCOMPARE(host.menuBarNames().size(), 5);
        QVERIFY(host.pages->widget(0)->findChild<QToolBar *>("ToolTerminalToolBar"));
        auto *line = host.mdi->findChild<QLineEdit *>("TerminalCommandLine");
        auto *monitor = host.mdi->findChild<QPlainTextEdit *>("TerminalRichEdit");
        QVERIFY(line && monitor);
        QTRY_VERIFY(line->isEnabled());
        tarnel.clearReceived();
        QTest::keyClicks(line, QStringLiteral("V"));
        QTest::keyClick(line, Qt::Key_Return);
        QVERIFY(tarnel.waitForFrames(1, 2000ms));
        QVERIFY(QString::fromStdString(tarnel.frames().front()).endsWith(QLatin1Char('V')));
        QTRY_VERIFY(monitor->toPlainText().contains(QStringLiteral("Tarnel 8 ->")));
        // The package traces into its own copy of the trace folder: the default one.
        const std::string trace = qEnvironmentVariable("XDG_STATE_HOME").toStdString() + "/tarnelconfigurationtool/terminal.txt";
        QTRY_VERIFY(readFileBytes(trace).find("Tarnel 8 ->") != std::string::npos);
        QVERIFY(readFileBytes(trace).find("PC  ->V") != std::string::npos);

        // Leaving the device: tab, menus and tool bar go, the package unloads.
        QVERIFY(remove());
        QCOMPARE(host.pages->count(), 0);
        QCOMPARE(host.menuBarNames().size(), 3);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(host.mdi->subWindowList().size(), 0);
        QCOMPARE(dlclose(package), 0);
    }
};

QTEST_MAIN(PackageTerminalTest)
#include "PackageTerminalTest.moc"
