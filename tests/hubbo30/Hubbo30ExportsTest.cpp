// The exports of the real hubbo30.so, loaded by full path as the main
// program does, over a block this test builds: every forwarding export
// before the create export and after _DeleteDeviceTools answers without a
// manager; with the manager, the communication options answer the dialog's
// button and the start options answer false even after OK; the tools leave
// the page control when the manager goes, twice over.
#include "CfgQuilbyDevice.h"
#include "ComWinNTDirectSerialItf.h"
#include "DeviceToolExports.h"
#include "ImageList.h"
#include "LangReader.h"
#include "SerialPort.h"
#include "StatusPanelBar.h"
#include "TDeviceToolInitParameter.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <dlfcn.h>

#include <memory>
#include <string>

namespace {

const std::string root = "\\Software\\Varnholt\\TarnelConfigurationTool\\";

// Presses the button of the next modal window once it is shown.
void clickWhenModal(const char *button)
{
    QTimer::singleShot(10, [button] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal) {
            clickWhenModal(button);
            return;
        }
        modal->findChild<QPushButton *>(QString::fromLatin1(button))->click();
    });
}

class Package {
public:
    Package() : m_handle(dlopen(KEL_STAGE_PKG "/hubbo30.so", RTLD_NOW | RTLD_LOCAL))
    {
        if (!m_handle)
            qFatal("%s", dlerror());
    }
    ~Package()
    {
        command(devicetoolexports::DeleteDeviceTools)();
        dlclose(m_handle);
    }
    Package(const Package &) = delete;
    Package &operator=(const Package &) = delete;

    template <typename F> F symbol(const char *name) const
    {
        void *found = dlsym(m_handle, name);
        if (!found)
            qFatal("no export %s", name);
        return reinterpret_cast<F>(found);
    }
    TDeviceToolCommandFn command(const char *name) const { return symbol<TDeviceToolCommandFn>(name); }

private:
    void *m_handle;
};

} // namespace

class Hubbo30ExportsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_config.isValid());
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        qputenv("KEL_DATA_DIR", KEL_STAGE_DATA);
        ComWinNTDirectSerialItf::setSettleTime(std::chrono::milliseconds(0));
        platform::setComPortPath(1, "/nonexistent/tty-of-the-exports-test");
    }

    void theExportsWithAndWithoutAManager()
    {
        Package package;
        // Result without manager: true, except the two dialogs.
        const std::pair<const char *, bool> withoutManager[] = {
            {devicetoolexports::DeleteDeviceTools, true},        {devicetoolexports::SaveToDevice, true},
            {devicetoolexports::LoadFromDevice, true},           {devicetoolexports::SetParameterStd, true},
            {devicetoolexports::DisplayCommunicationOptions, false},
            {devicetoolexports::SetDeviceToolStartOptions, false}, {devicetoolexports::CloseCommunication, true},
            {devicetoolexports::OpenCommunication, true},        {devicetoolexports::IsCommunicationOK, false},
        };
        const auto checkWithout = [&] {
            for (const auto &[name, result] : withoutManager)
                QVERIFY2(package.command(name)() == result, name);
            package.symbol<TDeviceToolResizeFn>(devicetoolexports::Resize)(300, 400);
            package.symbol<TDeviceToolReinitLanguageFn>(devicetoolexports::ReinitLanguage)(nullptr, "none");
        };
        checkWithout();

        LangReader reader(std::string(KEL_STAGE_DATA) + "/language/qct_language_eng.cfg", 1);
        CfgQuilbyDevice device(2816, "Hall 3", "HUBBO30V0113", 1, 1);
        device.setChannelText("");
        gui::ImageList images(16);
        const TDeviceToolInitParameterBase base(
            &device, &reader, "", nullptr, nullptr, qApp, &m_statusBar, &m_pages, 600, 800, 0, 0, 0, false, false,
            false,
            {root, root, root + "Communication", root + "Communication\\SerialDevice", root + "Protocol",
             root + "Protocol\\Framing"});
        auto block = std::make_unique<TDeviceToolInitParameterHubbo30>(
            base, TDeviceToolInitParameterTerminal(&images, &images, 0, 30, {}, "PC  ->", "Hubbo ->"),
            TDeviceToolInitParameterPlacement(&images, &images, &images, 1, 40, 2));
        const auto create =
            package.symbol<TDeviceToolCreateFn<TDeviceToolInitParameterHubbo30>>("_CreateHubbo30Tools");
        QVERIFY(create(block.get()));
        QCOMPARE(m_pages.count(), 3);
        QCOMPARE(m_pages.widget(2)->objectName(), QStringLiteral("DeviceToolGrConfig"));

        // The communication options answer the dialog's button.
        clickWhenModal("ButtonCancel");
        QVERIFY(!package.command(devicetoolexports::DisplayCommunicationOptions)());
        clickWhenModal("ButtonOK");
        QVERIFY(package.command(devicetoolexports::DisplayCommunicationOptions)());
        // The start options are false even after OK; the ticks are written.
        QTimer::singleShot(10, [] {
            QWidget *modal = QApplication::activeModalWidget();
            QVERIFY(modal);
            auto *list = modal->findChild<QListWidget *>(QStringLiteral("DeviceToolsCheckListBox"));
            QCOMPARE(list->count(), 3);
            list->item(1)->setCheckState(Qt::Checked);
            modal->findChild<QPushButton *>(QStringLiteral("ButtonOK"))->click();
        });
        QVERIFY(!package.command(devicetoolexports::SetDeviceToolStartOptions)());
        QSettings ini(m_config.path() + "/Varnholt/TarnelConfigurationTool.ini", QSettings::IniFormat);
        QCOMPARE(ini.value("DeviceTools/Hubbo30/TreeConfig").toString(), QStringLiteral("1"));
        package.symbol<TDeviceToolResizeFn>(devicetoolexports::Resize)(500, 700);

        // Deleting leaves nothing of the package in the window, twice over.
        QVERIFY(package.command(devicetoolexports::DeleteDeviceTools)());
        QCOMPARE(m_pages.count(), 0);
        QVERIFY(package.command(devicetoolexports::DeleteDeviceTools)());
        checkWithout();
    }

private:
    QTemporaryDir m_config;
    QTabWidget m_pages;
    gui::StatusPanelBar m_statusBar{{100, 100, 100}};
};

QTEST_MAIN(Hubbo30ExportsTest)
#include "Hubbo30ExportsTest.moc"
