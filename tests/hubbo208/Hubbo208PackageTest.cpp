// The hubbo208 package through the real main window and the real
// hubbo208.so, with the simulated Hubbo 208i on a pseudo-terminal mapped as
// COM5: a first start opens the parameter tree and the graphic
// configuration, graphic in front; the start-options dialog shows the tree
// ticked; the presets reset and version go out without a question.
#include "AppTestEnvironment.h"
#include "ComWinNTDirectSerialItf.h"
#include "MessageBoxAnswerer.h"
#include "ModuleWindow.h"
#include "SerialPort.h"
#include "SimulatedFamilyDevice.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <memory>

using namespace modulewindow;

namespace {

SimulatedFamilyDevice::Mode hubbo208Mode()
{
    SimulatedFamilyDevice::Mode mode;
    mode.memorySize = 64;
    mode.versionReplies = {"Hubbo 208 V0100"};
    mode.restartReply = "";
    mode.addressDigits = 4;
    mode.acknowledgement = "PS00";
    mode.readTelegramBcc = true;
    return mode;
}

QList<bool> startOptionTicks(TQuilbyMainForm &window)
{
    QList<bool> ticks;
    QTimer::singleShot(50, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            auto *list = modal->findChild<QListWidget *>(QStringLiteral("DeviceToolsCheckListBox"));
            for (int i = 0; i < list->count(); ++i)
                ticks << (list->item(i)->checkState() == Qt::Checked);
            modal->findChild<QPushButton *>(QStringLiteral("ButtonCancel"))->click();
        }
    });
    window.packageHost().setDeviceToolStartOptions();
    return ticks;
}

} // namespace

class Hubbo208PackageTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        ComWinNTDirectSerialItf::setSettleTime(std::chrono::milliseconds(0));
        platform::setComPortPath(1, "/nonexistent/tty-of-the-hubbo208-test");
    }

    void aFirstStartOpensTreeAndGraphicAndThePresetsGoOut()
    {
        SimulatedFamilyDevice hubbo(hubbo208Mode());
        AppTestEnvironment env;
        env.usePackageDevice(hubbo.portPath());
        CfgQuilbyDevice device(3336, "Hall 3", "HUBBO208V0100", 1, 1);
        device.setChannelText("{ 5, e100, 0, 1, 8, 1, 1 }");
        QVERIFY(device.getInitialised());
        std::unique_ptr<TQuilbyMainForm> window = env.startWindow();
        hubbo.setMemory(bytesOf(*device.getStandardData()));
        selectDevice(*window, device, KEL_STAGE_PKG);
        QVERIFY(window->packageHost().isLoaded());

        QTabWidget *pages = window->pageControlTools();
        QCOMPARE(pages->widget(pages->currentIndex())->objectName(), QStringLiteral("DeviceToolGrConfig"));
        QCOMPARE(env.setting("DeviceTools/Hubbo208", "Terminal"), QStringLiteral("0"));
        QCOMPARE(env.setting("DeviceTools/Hubbo208", "TreeConfig"), QStringLiteral("1"));
        QCOMPARE(env.setting("DeviceTools/Hubbo208", "GrConfig"), QStringLiteral("1"));
        QVERIFY(window->findChild<QWidget *>(QStringLiteral("DeviceTreeConfig")));
        QVERIFY(graphicForm(*window));
        QCOMPARE(graphicForm(*window)->windowTitle(), QStringLiteral("Hubbo 208i - Graphic configuration"));
        QCOMPARE(startOptionTicks(*window), (QList<bool>{false, true, true}));

        pages->setCurrentIndex(0);
        const QList<QToolButton *> presets = presetButtons(*window, {"Reset", "Version"});
        QCOMPARE(presets.size(), 2);
        QCOMPARE(presets[0]->defaultAction()->text(), QStringLiteral("Reset"));
        QVERIFY(presetButtons(*window, {"Factory default"}, 0).isEmpty());
        MessageBoxAnswerer none;
        presets[0]->defaultAction()->trigger();
        presets[1]->defaultAction()->trigger();
        QTRY_VERIFY2(hubbo.telegrams().size() >= 2 && hubbo.telegrams().back() == "V",
                     hubbo.telegrams().empty() ? "none" : hubbo.telegrams().back().c_str());
        QCOMPARE(none.seen().size(), 0);
        const std::vector<std::string> sent = hubbo.telegrams();
        const std::vector<std::string> tail(sent.end() - 2, sent.end());
        QCOMPARE(tail, (std::vector<std::string>{"H", "V"}));

        window->packageHost().deleteDeviceTools();
        QCOMPARE(pages->count(), 0);
        QVERIFY(!window->packageHost().isLoaded());
    }
};

QTEST_MAIN(Hubbo208PackageTest)
#include "Hubbo208PackageTest.moc"
