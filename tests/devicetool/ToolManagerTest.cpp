// The tool-manager base inside a package built on the framework: the test
// package "tarnel8.so" loaded with dlopen (its own single instances, its
// own serial layer), created from blocks the test builds, against the
// simulated Tarnel 8 on a pseudo-terminal mapped as COM5 in the settings.
#include "CfgQuilbyDevice.h"
#include "ComWinNTDirectSerialItf.h"
#include "DeviceToolExports.h"
#include "ImageBytes.h"
#include "KelRegistry.h"
#include "LangReader.h"
#include "MainNotifications.h"
#include "MessageBoxAnswerer.h"
#include "NotificationMsgBase.h"
#include "SerialPort.h"
#include "SimulatedNetworkReader.h"
#include "SimulatedTarnel8.h"
#include "StatusPanelBar.h"
#include "TDeviceToolInitParameter.h"
#include "TDeviceToolManagerBase.h"
#include "TKommunikationAVIForm.h"
#include "TempFolder.h"
#include "TestPackage.h"
#include "TraceFolder.h"

#include <unistd.h>
#include <sys/stat.h>
#include <functional>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <dlfcn.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

const std::string root = "\\Software\\Varnholt\\TarnelConfigurationTool\\";
constexpr unsigned comPort = 5;

// What reached the "Application" item of the package, on any thread.
struct Seen {
    std::uint32_t kind;
    std::string text;
    bool windowThread;
    bool pagesEnabled;
    QString animationRow; // the animation's row while it is on screen
};
std::mutex g_seenMutex;
std::vector<Seen> g_seen;
QTabWidget *g_pages = nullptr;

QWidget *animationWindow()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String("KommunikationAVIForm") && window->isVisible())
            return window;
    return nullptr;
}

void onApplication(NotificationMsgBase *message)
{
    Seen seen{
        message->getKind(), message->getMessageText(), QThread::currentThread() == qApp->thread(), true, {}};
    if (seen.windowThread) {
        seen.pagesEnabled = g_pages && g_pages->isEnabled();
        if (QWidget *animation = animationWindow())
            seen.animationRow =
                animation->findChild<QLabel *>(QStringLiteral("AnimateCommunicationLabel"))->text();
    }
    std::lock_guard guard(g_seenMutex);
    g_seen.push_back(seen);
}

std::vector<Seen> seenOfKind(std::uint32_t kind)
{
    std::lock_guard guard(g_seenMutex);
    std::vector<Seen> result;
    for (const Seen &seen : g_seen)
        if (seen.kind & kind)
            result.push_back(seen);
    return result;
}

// Presses the button of the next modal window as soon as it is shown.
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

int errorCalls = 0;
void onError()
{
    ++errorCalls;
}

std::vector<std::uint8_t> pattern(unsigned seed)
{
    std::vector<std::uint8_t> bytes(SimulatedTarnel8::memorySize);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>((i * 7 + seed) & 0xFF);
    return bytes;
}

// The test package, loaded by full path, with its exports.
class Package {
public:
    Package()
    {
        m_handle = dlopen(KEL_TEST_PACKAGE_DIR "/tarnel8.so", RTLD_NOW | RTLD_LOCAL);
        if (!m_handle)
            qFatal("%s", dlerror());
        create = symbol<TDeviceToolCreateFn<TDeviceToolInitParameterTarnel8>>("_CreateTarnel8Tools");
        remove = symbol<TDeviceToolCommandFn>(devicetoolexports::DeleteDeviceTools);
        load = symbol<TDeviceToolCommandFn>(devicetoolexports::LoadFromDevice);
        save = symbol<TDeviceToolCommandFn>(devicetoolexports::SaveToDevice);
        standard = symbol<TDeviceToolCommandFn>(devicetoolexports::SetParameterStd);
        communicationOk = symbol<TDeviceToolCommandFn>(devicetoolexports::IsCommunicationOK);
        openCommunication = symbol<TDeviceToolCommandFn>(devicetoolexports::OpenCommunication);
        closeCommunication = symbol<TDeviceToolCommandFn>(devicetoolexports::CloseCommunication);
        displayCommunication = symbol<TDeviceToolCommandFn>(devicetoolexports::DisplayCommunicationOptions);
        setUp = symbol<TestPackageSetUpFn>("testPackageSetUp");
        stateOf = symbol<TestPackageStateFn>("testPackageState");
        textOf = symbol<TestPackageTextFn>("testPackageText");
        connectTelnet = symbol<TestPackageConnectTelnetFn>("testPackageConnectTelnet");
        setUp(1, "/nonexistent/tty-of-the-tool-manager-tests", 400);
    }
    // A test that ends early still deletes the tools before the library goes.
    ~Package()
    {
        remove();
        dlclose(m_handle);
    }
    Package(const Package &) = delete;
    Package &operator=(const Package &) = delete;

    TestPackageState state() const
    {
        TestPackageState s{};
        stateOf(&s);
        return s;
    }
    std::string text(const char *panel, const char *id) const
    {
        char buffer[256];
        textOf(panel, id, buffer, sizeof buffer);
        return buffer;
    }

    TDeviceToolCreateFn<TDeviceToolInitParameterTarnel8> create;
    TDeviceToolCommandFn remove;
    TDeviceToolCommandFn load;
    TDeviceToolCommandFn save;
    TDeviceToolCommandFn standard;
    TDeviceToolCommandFn communicationOk;
    TDeviceToolCommandFn openCommunication;
    TDeviceToolCommandFn closeCommunication;
    TDeviceToolCommandFn displayCommunication;
    TestPackageSetUpFn setUp;
    TestPackageStateFn stateOf;
    TestPackageTextFn textOf;
    TestPackageConnectTelnetFn connectTelnet;

private:
    template <typename F> F symbol(const char *name)
    {
        void *found = dlsym(m_handle, name);
        if (!found)
            qFatal("no export %s", name);
        return reinterpret_cast<F>(found);
    }
    void *m_handle = nullptr;
};

} // namespace

class ToolManagerTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_config.isValid() && m_state.isValid() && m_data.isValid());
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        qputenv("XDG_STATE_HOME", m_state.path().toUtf8());
        qputenv("KEL_DATA_DIR", m_data.path().toUtf8());
        // The Tarnel 8 layout of the build's data folder is the fixture.
        const std::filesystem::path layouts =
            std::filesystem::path(m_data.path().toStdString()) / "cfg_data" / "tarnel8";
        std::filesystem::create_directories(layouts);
        std::filesystem::copy_file(std::filesystem::path(KEL_STAGE_DATA) / "cfg_data" / "tarnel8" /
                                       "tarnel8v0100.cfg",
                                   layouts / "tarnel8v0100.cfg");
        // A type whose package keeps no parameter set of its own.
        const std::filesystem::path dremo =
            std::filesystem::path(m_data.path().toStdString()) / "cfg_data" / "dremo200";
        std::filesystem::create_directories(dremo);
        std::filesystem::copy_file(std::filesystem::path(KEL_STAGE_DATA) / "cfg_data" / "dremo200" /
                                       "dremo200v0100.cfg",
                                   dremo / "dremo200v0100.cfg");
        // The device object looks for its default port when it is made.
        ComWinNTDirectSerialItf::setSettleTime(0ms);
        platform::setComPortPath(1, "/nonexistent/tty-of-the-tool-manager-tests");
        KelRegistry settings;
        settings.openKey(root + "SerialPorts", true);
        settings.writeString("COM" + std::to_string(comPort), m_tarnel.portPath());
    }

    void init()
    {
        {
            std::lock_guard guard(g_seenMutex);
            g_seen.clear();
        }
        errorCalls = 0;
        m_tarnel.setFaults({});
        m_device = std::make_unique<CfgQuilbyDevice>(129, "Halle 2", "Tarnel8-V0100", 1, 1);
        m_device->setChannelText("{ 5, e100, 0, 1, 8, 1, 1 }");
        m_reader = std::make_unique<LangReader>(std::string(KEL_FIXTURE_DIR) + "/lang/tool_manager.txt", 0);
        g_pages = &m_pages;
    }

    void cleanup()
    {
        m_block.reset();
        m_reader.reset();
        m_device.reset();
    }

    void theModeOfTheDialogFollowsTheDeviceTypeCode()
    {
        struct Row {
            std::uint16_t code;
            int mode;
        };
        const Row rows[] = {{12288, 3}, {12304, 3}, {20480, 3}, {20496, 3}, {12352, 2}, {12416, 2},
                            {13440, 2}, {13696, 2}, {20544, 2}, {20608, 2}, {21632, 2}, {21888, 2},
                            {2816, 1},  {129, 1},   {12800, 1}, {12289, 1}, {0, 1}};
        for (const Row &row : rows)
            QCOMPARE(TDeviceToolManagerBase::communicationMode(row.code), row.mode);
    }

    // Notifications come from the read threads too: only on the window
    // thread does the callback let the windows process their messages.
    void theToolManagerBaseCallbackWorksOnlyOnTheWindowThread()
    {
        int ran = 0;
        QMetaObject::invokeMethod(
            qApp, [&] { ++ran; }, Qt::QueuedConnection);
        std::thread reader([] { toolManagerBaseNotification(nullptr); });
        reader.join();
        QCOMPARE(ran, 0);
        toolManagerBaseNotification(nullptr);
        QCOMPARE(ran, 1);
    }

    // Creating the package for the Tarnel 8: its own reader, copied from the
    // main program's, the data sets of the device and its own serial stack.
    void theManagerIsBuiltForTheSelectedDevice()
    {
        Package package;
        QVERIFY(package.create(block(m_device.get())));
        const TestPackageState state = package.state();
        QVERIFY(state.manager && state.dialog && state.telnetClient);
        QCOMPARE(state.dialogMode, 1);
        QVERIFY(state.languageReader);
        QVERIFY(state.configManager && state.componentsLink);
        QVERIFY(state.actualIsCopy && state.temporaryIsActual && state.standardIsDevices);
        QVERIFY(state.protocol);

        // Closing and opening the channel through the exports; the settings
        // shown and cancelled count as unchanged.
        QVERIFY(package.closeCommunication());
        QVERIFY(!package.state().protocol);
        QVERIFY(package.openCommunication());
        QVERIFY(package.state().protocol);
        clickWhenModal("ButtonCancel");
        QVERIFY(!package.displayCommunication());
        QVERIFY(package.state().protocol);

        m_reader.reset();
        QCOMPARE(package.text("EXCEPTIONS", "error.cannot_load_parameter"),
                 std::string("The parameters could not be loaded."));
        QVERIFY(package.remove());
        const TestPackageState gone = package.state();
        QVERIFY(!gone.manager && !gone.configManager && !gone.componentsLink && !gone.protocol &&
                !gone.languageReader);
    }

    // The image comes into the device's actual data set, with the tool pages
    // disabled and the animation running towards the PC meanwhile; saving
    // stores it back byte by byte.
    void loadAndSaveGoThroughTheDevicesOwnChannel()
    {
        const std::vector<std::uint8_t> memory = pattern(3);
        m_tarnel.setMemory(memory);
        // Each block answered a little late, so the animation moves.
        m_tarnel.setFaults({.fromBlock = 0, .late = 8ms}); // the block telegrams only
        Package package;
        QVERIFY(package.create(block(m_device.get())));
        QVERIFY(package.load());
        QCOMPARE(bytesOf(*m_device->getActualData()), memory);
        QVERIFY(m_pages.isEnabled());
        QVERIFY(!animationWindow());
        // The lamp's question after the transfer: the port is open.
        QVERIFY(package.communicationOk());

        std::vector<int> steps;
        bool pagesDisabled = true;
        for (const Seen &seen : seenOfKind(NotificationMsgBase::KindSent)) {
            if (!seen.windowThread)
                continue;
            pagesDisabled = pagesDisabled && !seen.pagesEnabled;
            for (int step = 0; step < TKommunikationAVIForm::frameCount; ++step)
                if (seen.animationRow == QString::fromLatin1(TKommunikationAVIForm::frame(step)) &&
                    (steps.empty() || steps.back() != step))
                    steps.push_back(step);
        }
        QVERIFY(pagesDisabled);
        QVERIFY2(steps.size() >= 3, QByteArray::number(int(steps.size())).constData());
        for (std::size_t i = 1; i < steps.size(); ++i)
            QCOMPARE((steps[i - 1] - steps[i] + 20) % 20 > 0 && (steps[i - 1] - steps[i] + 20) % 20 < 10,
                     true);
        QCOMPARE(seenOfKind(NotificationMsgBase::KindLoaded).size(), std::size_t(1));

        std::ifstream trace(platform::traceFolder() / "DeviceToolManager_debug.out");
        std::string first, second;
        std::getline(trace, first);
        std::getline(trace, second);
        QCOMPARE(first, std::string(" -> loadDeviceActualParameter()"));
        QCOMPARE(second, std::string(" <- loadDeviceActualParameter()"));

        m_tarnel.setFaults({});
        m_tarnel.setMemory(std::vector<std::uint8_t>(SimulatedTarnel8::memorySize, 0));
        QVERIFY(package.save());
        QCOMPARE(m_tarnel.memory(), memory);
        QVERIFY(m_pages.isEnabled());
        QVERIFY(!animationWindow());
        QCOMPARE(seenOfKind(NotificationMsgBase::KindStored).size(), std::size_t(1));
        QCOMPARE(seenOfKind(NotificationMsgBase::KindUserMessage).size(), std::size_t(0));
        QVERIFY(package.remove());
    }

    // The device's port went away and came back elsewhere (the simulator
    // started again, its new line in the settings): the next transfer opens
    // the channel again and reaches it, without a restart.
    void aTransferReopensAChannelWhoseDeviceCameBack()
    {
        auto first = std::make_unique<SimulatedTarnel8>();
        KelRegistry settings;
        settings.openKey(root + "SerialPorts", true);
        settings.writeString("COM7", first->portPath());
        settings.closeKey();
        m_device->setChannelText("{ 7, e100, 0, 1, 8, 1, 1 }");
        Package package;
        QVERIFY(package.create(block(m_device.get())));
        QVERIFY(package.state().protocol);
        first.reset();
        // The read thread says the device is gone.
        QTRY_VERIFY_WITH_TIMEOUT(!seenOfKind(NotificationMsgBase::KindUserMessage).empty(), 5000);
        QTest::qWait(50);
        const std::size_t messages = seenOfKind(NotificationMsgBase::KindUserMessage).size();

        SimulatedTarnel8 second;
        second.setMemory(pattern(5));
        settings.openKey(root + "SerialPorts", true);
        settings.writeString("COM7", second.portPath());
        settings.closeKey();
        QVERIFY(package.load());
        QCOMPARE(bytesOf(*m_device->getActualData()), pattern(5));
        QCOMPARE(seenOfKind(NotificationMsgBase::KindUserMessage).size(), messages);
        second.setMemory(std::vector<std::uint8_t>(SimulatedTarnel8::memorySize, 0));
        QVERIFY(package.save());
        QCOMPARE(second.memory(), pattern(5));
        QVERIFY(package.remove());
    }

    void aSilentDeviceGivesOneMessageAndLeavesNothingBehind()
    {
        m_tarnel.setFaults({.silent = true, .fromBlock = 0}); // the block telegrams only
        Package package;
        QVERIFY(package.create(block(m_device.get())));
        QVERIFY(package.load());
        const std::vector<Seen> messages = seenOfKind(NotificationMsgBase::KindUserMessage);
        QCOMPARE(messages.size(), std::size_t(1));
        QCOMPARE(messages[0].kind, std::uint32_t(NotificationMsgBase::KindUserMessage));
        // The key, then why: not the exception's words for a store, since it was a load.
        QCOMPARE(messages[0].text, std::string("error.cannot_load_parameter\nreceived no result"));
        QVERIFY(m_pages.isEnabled());
        QVERIFY(!animationWindow());
        QVERIFY(package.remove());
    }

    // The Dremo 200's manager has a layout but no actual data set: the load
    // says why it cannot work instead of the data layer's words.
    void aDeviceWithoutAParameterSetSaysSoOnLoad()
    {
        CfgQuilbyDevice dremo(12800, "Messplatz 1", "DREMO200V0100", 1, 1);
        dremo.setChannelText("{ 5, e100, 0, 1, 8, 1, 1 }");
        Package package;
        QVERIFY(package.create(block(&dremo)));
        QVERIFY(package.load());
        const std::vector<Seen> messages = seenOfKind(NotificationMsgBase::KindUserMessage);
        QCOMPARE(messages.size(), std::size_t(1));
        QCOMPARE(messages[0].text,
                 std::string("error.cannot_load_parameter\nNo parameter set for this device."));
        QVERIFY(m_pages.isEnabled());
        QVERIFY(package.remove());
    }

    // Each way a transfer fails, through the real port: the key of the failed
    // step, then the reason after it.
    void failedTransfersSayWhy()
    {
        struct Row {
            const char *what;
            std::function<void(KelRegistry &)> setUp; // before the package is made
            std::function<void()> before;           // before the transfer
            bool save;
            std::string expected;
        };
        TempFolder scratch;
        const std::string missing = scratch.file("ttyMissing");
        // A real line the user may not open: a terminal without any access.
        SimulatedDevice lockedLine;
        const std::string locked = lockedLine.portPath();
        std::vector<Row> rows = {
            {"no such port",
             [&](KelRegistry &reg) { reg.writeString("COM7", missing); },
             [] {},
             false,
             "error.cannot_load_parameter\nCOM7 (" + missing +
                 "): no such port (the group [SerialPorts] of the settings file maps a COM port to a device "
                 "path)"},
            {"silent on save",
             [](KelRegistry &) {},
             [this] { m_tarnel.setFaults({.silent = true, .fromBlock = 0}); },
             true,
             "error.cannot_save_parameter\n"},
        };
        const bool asRoot = geteuid() == 0;
        if (!asRoot) {
            QCOMPARE(::chmod(locked.c_str(), 0), 0);
            rows.push_back({"permission denied", [&](KelRegistry &reg) { reg.writeString("COM7", locked); },
                            [] {}, false,
                            "error.cannot_load_parameter\nCOM7 (" + locked +
                                "): permission denied (is the user in group dialout?)"});
        }
        for (const Row &row : rows) {
            cleanup();
            init();
            KelRegistry settings;
            settings.openKey(root + "SerialPorts", true);
            row.setUp(settings);
            if (std::string(row.what) != "silent on save")
                m_device->setChannelText("{ 7, e100, 0, 1, 8, 1, 1 }");
            Package package;
            QVERIFY(package.create(block(m_device.get())));
            row.before();
            if (row.save)
                package.save();
            else
                package.load();
            const std::vector<Seen> messages = seenOfKind(NotificationMsgBase::KindUserMessage);
            QVERIFY2(messages.size() == 1, row.what);
            QVERIFY2(messages[0].text.rfind(row.expected, 0) == 0, messages[0].text.c_str());
            QVERIFY(package.remove());
        }
        if (asRoot)
            QSKIP("the other rows passed; \"permission denied\" needs a normal user, as root opens any "
                  "port (./test.sh runs it as one)");
    }

    // A save that stops part way says after the reason whether the device may
    // now hold part of the new values, and from which block on it did not
    // confirm them.
    void aSaveThatStopsPartWaySaysHowFarItGot()
    {
        struct Row {
            const char *what;
            int silentFromBlock; // -1: the port is missing
            std::string expectedEnd;
        };
        const std::vector<Row> rows = {
            {"silent from the third block", 2, "\nPart stored: 2 of 10 confirmed, block 3 (192 to 287) not."},
            {"silent from the first block", 0, "\nPart stored: 0 of 10 confirmed, block 1 (0 to 95) not."},
            {"no such port", -1, "\nNothing stored."},
        };
        for (const Row &row : rows) {
            cleanup();
            init();
            if (row.silentFromBlock < 0) {
                KelRegistry settings;
                settings.openKey(root + "SerialPorts", true);
                settings.writeString("COM7", "/nonexistent/tty-of-a-partial-save");
                m_device->setChannelText("{ 7, e100, 0, 1, 8, 1, 1 }");
            }
            Package package;
            QVERIFY(package.create(block(m_device.get())));
            if (row.silentFromBlock >= 0)
                m_tarnel.setFaults({.silent = true, .fromBlock = row.silentFromBlock});
            package.save();
            const std::vector<Seen> messages = seenOfKind(NotificationMsgBase::KindUserMessage);
            QVERIFY2(messages.size() == 1, row.what);
            const std::string &text = messages[0].text;
            QVERIFY2(text.rfind("error.cannot_save_parameter\n", 0) == 0, text.c_str());
            QVERIFY2(text.size() > row.expectedEnd.size() &&
                         text.compare(text.size() - row.expectedEnd.size(), row.expectedEnd.size(),
                                      row.expectedEnd) == 0,
                     (std::string(row.what) + ": " + text).c_str());
            QVERIFY(package.remove());
        }
    }

    // Without a device: the registry mode of the dialog, a telnet client, and
    // nothing of a configuration manager; the transfers only disable and
    // enable the tool pages.
    void aBlockWithoutADeviceGetsTheRegistryMode()
    {
        Package package;
        QVERIFY(package.create(block(nullptr)));
        const TestPackageState state = package.state();
        QVERIFY(state.dialog && state.telnetClient);
        QCOMPARE(state.dialogMode, 0);
        QVERIFY(!state.configManager && !state.componentsLink);
        std::filesystem::remove(platform::traceFolder() / "DeviceToolManager_debug.out");
        QVERIFY(package.load());
        QVERIFY(package.save());
        QVERIFY(package.standard());
        QVERIFY(m_pages.isEnabled());
        QVERIFY(seenOfKind(~0u).empty());
        QVERIFY(std::filesystem::exists(platform::traceFolder() / "DeviceToolManager_debug.out"));
        QVERIFY(package.remove());
    }

    // A layout that does not load: no configuration manager, a clean delete,
    // and a package loaded again starts without leftovers.
    void aLayoutThatDoesNotLoadLeavesNoConfigurationManager()
    {
        const std::filesystem::path layout =
            std::filesystem::path(m_data.path().toStdString()) / "cfg_data" / "tarnel8" / "tarnel8v0100.cfg";
        const std::filesystem::path kept = layout.string() + ".kept";
        std::filesystem::rename(layout, kept);
        std::ofstream(layout) << "no container at all";
        {
            Package package;
            QVERIFY(package.create(block(m_device.get())));
            const TestPackageState state = package.state();
            QVERIFY(state.manager && state.dialog && state.languageReader);
            QVERIFY(!state.configManager && !state.componentsLink);
            QVERIFY(package.load());
            QVERIFY(seenOfKind(~0u).empty());
            QVERIFY(package.remove());
            QVERIFY(package.remove()); // nothing left to delete
        }
        std::filesystem::remove(layout);
        std::filesystem::rename(kept, layout);
        {
            Package package;
            const TestPackageState before = package.state();
            QVERIFY(!before.manager && !before.configManager && !before.languageReader && !before.protocol);
            QVERIFY(package.create(block(m_device.get())));
            QVERIFY(package.state().configManager);
            QVERIFY(package.remove());
        }
    }

    // A network reader whose active session stays locked: saving shows the
    // box of its own, and posts no message.
    void aLockedSessionOfANetworkReaderShowsItsBoxOnSave()
    {
        const std::filesystem::path folder =
            std::filesystem::path(m_data.path().toStdString()) / "cfg_data" / "quilby500";
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(
            std::filesystem::path(m_data.path().toStdString()) / "cfg_data" / "tarnel8" / "tarnel8v0100.cfg",
            folder / "quilby500v0105.cfg", std::filesystem::copy_options::overwrite_existing);
        SimulatedNetworkReader reader;
        // A welcome line naming the family would pass for the version reply.
        reader.setWelcome("network reader");
        reader.setVersionReply("Quilby504 V 01.05");
        reader.setSessionLocked(true, false);
        CfgQuilbyDevice network(20544, "Halle 3", "Quilby504V0105", 2, 2);
        network.getActualData()->setData(0, 8191, nullptr, true, nullptr);
        MessageBoxAnswerer answerer({QMessageBox::Ok});
        Package package;
        QVERIFY(package.create(block(&network)));
        QCOMPARE(package.state().dialogMode, 2);
        QVERIFY(package.state().configManager);
        QVERIFY(package.connectTelnet(reader.tcpPort(), reader.udpPort()));
        QVERIFY(package.save());
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().first().text, QStringLiteral("The device's session is locked."));
        QCOMPARE(answerer.seen().first().caption, QStringLiteral("Error"));
        QCOMPARE(answerer.seen().first().icon, QMessageBox::Critical);
        QCOMPARE(answerer.seen().first().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QVERIFY(seenOfKind(NotificationMsgBase::KindUserMessage).empty());
        QVERIFY(m_pages.isEnabled());
        QVERIFY(package.remove());
    }

    // The serial read thread reports the device gone: one error message that
    // says why, on the notifications (the main program's callback takes no
    // reason, so it is not called as well).
    void aProtocolErrorOnTheReadThreadSaysWhy()
    {
        SimulatedTarnel8 leaving;
        KelRegistry settings;
        settings.openKey(root + "SerialPorts", true);
        settings.writeString("COM6", leaving.portPath());
        m_device->setChannelText("{ 6, e100, 0, 1, 8, 1, 1 }");
        errorCalls = 0;
        Package package;
        QVERIFY(package.create(block(m_device.get())));
        QVERIFY(package.state().protocol);
        // An answered exchange first, on an open port.
        QVERIFY(package.load());
        QVERIFY(package.communicationOk());
        leaving.closeMaster();
        QTRY_VERIFY_WITH_TIMEOUT(!seenOfKind(NotificationMsgBase::KindUserMessage).empty(), 5000);
        // The lamp's question: a port whose device went is not OK.
        QVERIFY(!package.communicationOk());
        QTest::qWait(50);
        const std::vector<Seen> messages = seenOfKind(NotificationMsgBase::KindUserMessage);
        QCOMPARE(messages.size(), std::size_t(1));
        QVERIFY2(messages[0].text.rfind("error.channel_failure\n", 0) == 0 &&
                     messages[0].text.find("gone") != std::string::npos,
                 messages[0].text.c_str());
        QCOMPARE(errorCalls, 0);
        QVERIFY(package.remove());
    }

private:
    TDeviceToolInitParameterTarnel8 *block(CfgQuilbyDevice *device,
                                           TDeviceToolErrorCallback onErrorCallback = &onError)
    {
        const TDeviceToolInitParameterBase base(
            device, m_reader.get(), std::string(KEL_FIXTURE_DIR) + "/lang/tool_manager.txt", onErrorCallback,
            &onApplication, qApp, &m_statusBar, &m_pages, 0, 0, 0, 0, 0, false, false, false,
            {root, root, root + "Communication", root + "Communication\\SerialDevice", root + "Protocol",
             root + "Protocol\\Framing"});
        m_block = std::make_unique<TDeviceToolInitParameterTarnel8>(
            base, TDeviceToolInitParameterTerminal(nullptr, nullptr, 0, 0, {}, "", ""),
            TDeviceToolInitParameterPlacement(nullptr, nullptr, nullptr, 0, 0, 0),
            TDeviceToolInitParameterExtra(0, 0));
        return m_block.get();
    }

    QTemporaryDir m_config;
    QTemporaryDir m_state;
    QTemporaryDir m_data;
    SimulatedTarnel8 m_tarnel;
    QTabWidget m_pages;
    gui::StatusPanelBar m_statusBar{{100, 100, 100}};
    std::unique_ptr<CfgQuilbyDevice> m_device;
    std::unique_ptr<LangReader> m_reader;
    std::unique_ptr<TDeviceToolInitParameterTarnel8> m_block;
};

QTEST_MAIN(ToolManagerTest)
#include "ToolManagerTest.moc"
