// The device-tool package of the selected device inside the real window:
// the block a package gets, loading and unloading with the trace lines, the
// failures, the Modbus item, and the device commands with their questions,
// against small real packages built for the test.
#include "AppTestEnvironment.h"
#include "CfgQuilbyDevice.h"
#include "ComWinNTDirectSerialItf.h"
#include "DeviceToolPackage.h"
#include "MainNotifications.h"
#include "MessageBoxAnswerer.h"
#include "NeededElf.h"
#include "PackageHost.h"
#include "ProjectCommands.h"
#include "ProjectTestFiles.h"
#include "ProjectTree.h"
#include "StatusPanelBar.h"
#include "TDeviceToolInitParameter.h"
#include "TQuilbyMainForm.h"

#include <QAction>
#include <QApplication>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

namespace fs = std::filesystem;

namespace {

// The root of the test packages. Its subfolder "all" holds the working device packages, "project"
// a project package, and further ones each hold a package that fails in one way.
const fs::path packages = KEL_TEST_PACKAGE_FOLDER;
const std::string root = "\\Software\\Varnholt\\TarnelConfigurationTool\\";

// Writes an address the way the test packages write theirs, so that pointers can be compared as
// text. Null is compared through hex(nullptr), because the text of %p for null depends on the
// platform.
std::string hex(const void *address)
{
    char text[32];
    std::snprintf(text, sizeof text, "%p", address);
    return text;
}

QString journalOf(const DeviceToolPackage &package)
{
    // The test packages export their journal as a C string. It is copied into a QString at once,
    // so the result stays usable after the package is unloaded; a package without the export gives
    // an empty text.
    auto read = reinterpret_cast<const char *(*)()>(package.symbol("_TestJournal"));
    return read ? QString::fromStdString(read()) : QString();
}

// The calls into the package, but the lamp's and the resize handler's,
// which the window makes whenever it repaints or resizes.
QStringList callsOf(const DeviceToolPackage &package)
{
    // Call lines begin with an underscore, so lines such as "create hubbo30 1" or "GetDevice=..."
    // drop out. Without the two exceptions the result would depend on when the window happens to
    // repaint.
    QStringList calls;
    for (const QString &line : journalOf(package).split('\n', Qt::SkipEmptyParts))
        if (line.startsWith('_') && line != "_IsCommunicationOK" && !line.startsWith("_Resize"))
            calls << line;
    return calls;
}

// What the package read of its block, by accessor.
std::map<std::string, std::string> readBack(const DeviceToolPackage &package)
{
    std::map<std::string, std::string> values;
    for (const QString &line : journalOf(package).split('\n', Qt::SkipEmptyParts)) {
        // Splits at the first equals sign: "GetTerminalTabImageIndex=0" gives that name and "0". A
        // line without one yields -1 and is skipped. If an accessor appears twice, the later value
        // stays.
        const qsizetype eq = line.indexOf('=');
        if (line.startsWith("Get") && eq > 0)
            values[line.left(eq).toStdString()] = line.mid(eq + 1).toStdString();
    }
    return values;
}

// Steers a test package through its _TestSet export. The keys name an export and what to change
// about it, such as "_SaveToDevice.throws". The setting lives in the loaded package, so it is made
// after the package is loaded.
void setInPackage(const DeviceToolPackage &package, const char *key, int value)
{
    auto set = reinterpret_cast<void (*)(const char *, int)>(package.symbol("_TestSet"));
    // A failure here returns from this helper only; the test is marked as failed, but its function
    // runs on.
    QVERIFY(set);
    set(key, value);
}

QStringList deleteLinesWithPackage()
{
    // The exact trace of a deletion that finds a package. It also fixes the order: the tools are
    // deleted first, then the library is unloaded, and the parameter block goes last.
    return {"  -> DeleteDeviceToolsExecute",
            "      checking package",
            "      package was loaded - getting interface",
            "      deleting device tool",
            "      unloading package",
            "      package has been unloaded",
            "      checking tool init parameters",
            "      deleting device tool init parameters",
            "      device tool init parameters have been deleted",
            "  <- DeleteDeviceToolsExecute"};
}

QStringList deleteLinesWithoutPackage()
{
    // Without a package the deletion stops after the check, so calling it again does no harm.
    return {"  -> DeleteDeviceToolsExecute", "      checking package", "  <- DeleteDeviceToolsExecute"};
}

// A Hubbo 31, a Tarnel 8 and a Loomnet group below the top-level project.
void plant(AppEditionProject &p)
{
    // The names given below are the ones selectNode searches for. The version Tarnel8-V280 matters
    // as well: it is the lowest one here for which the Modbus item appears.
    constexpr std::uint32_t class1 = 0x01000000;
    p.addSingleDevice(DeviceConfigProject::ProjectItem, "project_0", class1, 0x0C00, "hubbo31", "V0100");
    p.addSingleDevice(DeviceConfigProject::ProjectItem, "project_0", class1, 0x0081, "tarnel", "Tarnel8-V280");
    p.addProject(DeviceConfigProject::LoomnetItem, "project_0", "Net");
}

} // namespace

// Drives the PackageHost of a started window with small packages that keep a journal of what they
// read and which of their exports were called. Most tests build a device, hand it over through
// select() and compare the journal, the trace log, the boxes and the window's actions; others load
// a project file and pick a tree node with selectNode(). The journal lives in the package, so it
// is read before deleteDeviceTools() unloads it. A device made by a test is local, so its tools
// have to be deleted before the function returns.
class PackageHostTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void aDeviceGetsThePackageOfItsCodeAndTheBlockOfItsClass_data();
    void aDeviceGetsThePackageOfItsCodeAndTheBlockOfItsClass();
    void theProjectBlockEndsWithTheTerminalMembers();
    void leavingTheNodeUnloadsThePackageAndDeletesTheBlock();
    void packagesThatDoNotLoadOrCreate_data();
    void packagesThatDoNotLoadOrCreate();
    void modbusItemByTarnel8Version();
    void transfersAskUnlessUnsafe();
    void unsafeModeQuestionAndSetting();
    void changedMarkAfterStore();
    void transferFailureIsReported();
    void communicationSettingsMarkTheProjectChanged();
    void reconnectAndLamp();
    void resizeLanguageAndStartOptionsReachThePackage();
    void theTreeSelectionSwitchesThePackage();
    void zirnStartupTipsByHubbo21Code();
    void anotherProjectIsOpenedOnlyAfterTheToolsAreGone();

private:
    // Selects the tree item of that name as a user does.
    int selectNode(const QString &name);
    std::unique_ptr<CfgQuilbyDevice> device(std::int16_t code, const std::string &version = "V0100");
    void select(CfgQuilbyDevice &device, const fs::path &folder = packages / "all");
    // Used with a log size taken before a step, to see just the lines that step wrote.
    QStringList logSince(qsizetype from) const { return m_env->mainLog().mid(from); }
    QAction *action(const char *name) const { return m_window->findChild<QAction *>(name); }
    PackageHost &host() { return m_window->packageHost(); }

    std::unique_ptr<AppTestEnvironment> m_env;
    std::unique_ptr<TQuilbyMainForm> m_window;
    std::vector<std::unique_ptr<CfgQuilbyDevice>> m_devices;
    // A member and not a local, because the data function writes the file and the test function
    // loads it later.
    QTemporaryDir m_hostile; // a package whose needed list never ends
};

void PackageHostTest::init()
{
    // A new device closes the serial channel: no settling pause here.
    ComWinNTDirectSerialItf::setSettleTime(std::chrono::milliseconds(0));
    // The environment comes first, then the language, then the window, since start-up reads the
    // setting. The waits are set to zero only to keep the tests short.
    m_env = std::make_unique<AppTestEnvironment>();
    m_env->setSetting("Language", "Language", ".\\language\\qct_language_eng.cfg");
    m_window = m_env->startWindow();
    host().setRedrawWait(std::chrono::milliseconds(0));
}

void PackageHostTest::cleanup()
{
    // The window is taken down while its environment still exists.
    m_window.reset();
    m_devices.clear();
    m_env.reset();
}

// The caller owns the device and has to keep it alive while its tools are loaded: the package is
// given its address, not a copy.
std::unique_ptr<CfgQuilbyDevice> PackageHostTest::device(std::int16_t code, const std::string &version)
{
    return std::make_unique<CfgQuilbyDevice>(code, "Halle 2", version, 1, 1);
}

void PackageHostTest::select(CfgQuilbyDevice &device, const fs::path &folder)
{
    // The folder is set before anything is loaded from it, and the old tools are deleted before
    // new ones are created, so each selection starts with a newly loaded package and an empty page
    // control.
    host().setPackageFolder(folder);
    host().deleteDeviceTools();
    m_window->SetButtonsDeviceSelectExecute();
    host().createDeviceTools(&device);
}

void PackageHostTest::aDeviceGetsThePackageOfItsCodeAndTheBlockOfItsClass_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("mark");
    QTest::addColumn<bool>("extra");
    // Two device codes can share a package: 0x0B00 and 0x0C00 both load hubbo30. The last column
    // tells the rows whose block has the extra tab indexes.
    QTest::newRow("Hubbo 30") << 0x0B00 << "hubbo30" << "\\Hubbo30" << "Hubbo ->" << false;
    QTest::newRow("Hubbo 31") << 0x0C00 << "hubbo30" << "\\Hubbo30" << "Hubbo ->" << false;
    QTest::newRow("Hubbo 21") << 0x0A00 << "hubbo21" << "\\Hubbo21" << "Hubbo ->" << false;
    QTest::newRow("Hubbo 208i") << 0x0D08 << "hubbo208" << "\\Hubbo208" << "Hubbo ->" << false;
    QTest::newRow("Tarnel 34") << 0x0341 << "tarnel34" << "\\Tarnel34" << "Tarnel ->" << true;
    QTest::newRow("Tarnel 37") << 0x0371 << "tarnel37" << "\\Tarnel37" << "Tarnel ->" << true;
    QTest::newRow("Tarnel 8") << 0x0081 << "tarnel8" << "\\Tarnel8" << "Tarnel ->" << true;
    QTest::newRow("Dremo 200") << 0x3200 << "dremo200" << "\\Dremo200" << "Dremo ->" << true;
}

void PackageHostTest::aDeviceGetsThePackageOfItsCodeAndTheBlockOfItsClass()
{
    QFETCH(int, code);
    QFETCH(QString, library);
    QFETCH(QString, suffix);
    QFETCH(QString, mark);
    QFETCH(bool, extra);
    // The column holds an int while the device takes 16 bits; the largest code, 0x3200 or 12800,
    // fits.
    auto d = device(static_cast<std::int16_t>(code));
    select(*d);
    const DeviceToolPackage &package = host().package();
    QVERIFY2(package.isLoaded(), package.errorText().c_str());
    QCOMPARE(QString::fromStdString(package.libraryPath().filename().string()), library + ".so");
    QCOMPARE(m_window->pageControlTools()->count(), 1);

    // A copy that is not const, because the map's operator[] inserts an entry for a missing name.
    auto v = readBack(package);
    const auto *toolbar = m_window->findChild<QToolBar *>("ProjectToolbarPanelToolbarApplication");
    QCOMPARE(v["GetDevice"], hex(d.get()));
    QVERIFY(v["GetLangReader"] != hex(nullptr));
    QCOMPARE(v["GetLanguageFile"], std::string(".\\language\\device_quilby_eng.cfg"));
    // The package has to be given exactly these two functions, as its errors and notifications
    // reach the window through them.
    QCOMPARE(v["GetErrorCallback"], hex(reinterpret_cast<const void *>(&reportDeviceToolError)));
    QCOMPARE(v["GetNotificationCallback"], hex(reinterpret_cast<const void *>(&onDeviceToolNotification)));
    QCOMPARE(v["GetApplication"], hex(QApplication::instance()));
    QCOMPARE(v["GetStatusBar"], hex(m_window->statusPanelBar()));
    QCOMPARE(v["GetPageControl"], hex(m_window->pageControlTools()));
    QCOMPARE(v["GetProjectBarHeight"], std::to_string(m_window->findChild<QWidget *>("ProjectBar")->height()));
    QCOMPARE(v["GetToolsPanelWidth"],
             std::to_string(m_window->findChild<QWidget *>("PageControlToolsPanel")->width()));
    QCOMPARE(v["GetToolBarHeight"], std::to_string(toolbar->height()));
    QCOMPARE(v["GetRegistryKey1"], root);
    QCOMPARE(v["GetRegistryKey2"], root);
    QCOMPARE(v["GetRegistryKey3"], root + "Communication");
    QCOMPARE(v["GetRegistryKey4"], root + "Communication\\SerialDevice");
    QCOMPARE(v["GetRegistryKey5"], root + "Protocol");
    QCOMPARE(v["GetRegistryKey6"], root + "Protocol\\Framing");
    QVERIFY(v["GetTerminalImageList"] != hex(nullptr));
    QVERIFY(v["GetTerminalImageList1616"] != hex(nullptr));
    QCOMPARE(v["GetTerminalTabImageIndex"], std::string("0"));
    QCOMPARE(v["GetTerminalMenuGroupIndex"], std::string("30"));
    QCOMPARE(v["GetTerminalOptionsTerminalKey"], root + "Terminal\\Options\\Terminal");
    QCOMPARE(v["GetTerminalOptionsReceiveKey"], root + "Terminal\\Options\\Receive");
    QCOMPARE(v["GetTerminalOptionsTransmitKey"], root + "Terminal\\Options\\Transmit");
    // The suffix brings its own backslash: Terminal and \Hubbo30 give ...\Terminal\Hubbo30, so
    // each package family keeps its terminal settings under a key of its own.
    QCOMPARE(v["GetTerminalKey"], root + "Terminal" + suffix.toStdString());
    QCOMPARE(v["GetTransmitArrowCaption"], std::string("PC  ->"));
    QCOMPARE(v["GetReceiveArrowCaption"], mark.toStdString());
    QVERIFY(v["GetTreeConfigImageList"] != hex(nullptr));
    QVERIFY(v["GetTreeConfigImageList1616"] != hex(nullptr));
    // The state marks, not the project pictures: 0 out of limits, 1 differs.
    QCOMPARE(v["GetStateImageList"], hex(&m_window->generalImageList()));
    QVERIFY(!m_window->generalImageList().icon(0).isNull());
    QVERIFY(!m_window->generalImageList().icon(1).isNull());
    QCOMPARE(v["GetTreeConfigTabImageIndex"], std::string("1"));
    QCOMPARE(v["GetTreeConfigMenuGroupIndex"], std::string("40"));
    QCOMPARE(v["GetGrConfigTabImageIndex"], std::string("2"));
    // Asks with count() before operator[] touches the name, as that would create the entry. The
    // bool becomes the expected count, 0 or 1.
    QCOMPARE(v.count("GetBootTabImageIndex"), std::size_t(extra));
    if (extra) {
        QCOMPARE(v["GetBootTabImageIndex"], std::string("3"));
        QCOMPARE(v["GetViewerTabImageIndex"], std::string("5"));
    }
    host().deleteDeviceTools();
}

void PackageHostTest::theProjectBlockEndsWithTheTerminalMembers()
{
    // No delivery has a project package: nothing is loaded, nothing is said.
    MessageBoxAnswerer answerer;
    const qsizetype from = m_env->mainLog().size();
    host().setPackageFolder(packages / "all");
    host().createProjectTools();
    QVERIFY(!host().isLoaded());
    QVERIFY(answerer.seen().isEmpty());
    // The missing package is noted by a single trace line that names the file; the user gets no
    // box for it.
    QCOMPARE(logSince(from).size(), 1);
    QVERIFY(logSince(from).front().contains("project.so"));
    QVERIFY(!action("MainMenuHelpModbusRTUDescription")->isVisible());
    QVERIFY(!action("DataSheet")->isVisible());

    // A folder that has one.
    host().setPackageFolder(packages / "project");
    host().createProjectTools();
    QVERIFY(host().isLoaded());
    auto v = readBack(host().package());
    QCOMPARE(v["GetTerminalKey"], root + "Terminal");
    QCOMPARE(v["GetReceiveArrowCaption"], std::string("Tarnel ->"));
    // The project block is shorter than a device's: it has no tree configuration members.
    QCOMPARE(v.count("GetTreeConfigImageList"), std::size_t(0));
    // With the line break at the end, this shows that the caption was the last thing the package
    // read.
    QVERIFY(journalOf(host().package()).endsWith("GetReceiveArrowCaption=Tarnel ->\n"));
    host().deleteDeviceTools();
}

void PackageHostTest::leavingTheNodeUnloadsThePackageAndDeletesTheBlock()
{
    auto d = device(0x0C00);
    select(*d);
    // Copied while the package is loaded, because the path is still needed to ask about the
    // library after it is gone.
    const fs::path library = host().package().libraryPath();
    QVERIFY(DeviceToolPackage::isMapped(library));
    QVERIFY(host().initParameterBlock());
    // A QPointer turns null when its widget is destroyed, so the check below tells a deleted page
    // from one merely taken out of the tabs.
    QPointer<QWidget> page = m_window->pageControlTools()->widget(0);
    QVERIFY(page);

    qsizetype from = m_env->mainLog().size();
    m_window->DeleteDeviceToolsExecute();
    QCOMPARE(logSince(from), deleteLinesWithPackage());
    QVERIFY(!DeviceToolPackage::isMapped(library));
    QVERIFY(!host().initParameterBlock());
    QVERIFY(!page);
    QCOMPARE(m_window->pageControlTools()->count(), 0);

    from = m_env->mainLog().size();
    m_window->DeleteDeviceToolsExecute();
    QCOMPARE(logSince(from), deleteLinesWithoutPackage());

    // Loaded again: a fresh library.
    select(*d);
    // The journal begins with the create line again, so nothing of the first load has survived in
    // the library.
    QVERIFY(journalOf(host().package()).startsWith("create hubbo30 1\n"));
    host().deleteDeviceTools();
}

void PackageHostTest::packagesThatDoNotLoadOrCreate_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<bool>("loaded");
    // One box: the text, the package file, the loader's reason.
    QTest::newRow("no file") << "elsewhere" << QStringList{} << false;
    QTest::newRow("not a library") << "notelf" << QStringList{"notelf/hubbo30.so", "file too short"} << false;
    QTest::newRow("missing library") << "missinglib"
                                     << QStringList{"missinglib/hubbo30.so", "libkel_test_vanished.so"} << false;
    QTest::newRow("runtime mismatch") << "mismatch" << QStringList{"mismatch/hubbo30.so", "san.so"} << false;
    QTest::newRow("no create export") << "nocreate" << QStringList{"nocreate/hubbo30.so", "no export _CreateHubbo30Tools"}
                                      << false;
    // The one failing row that stays loaded: the library itself is fine and only its create
    // function throws, so the package remains but has no page.
    QTest::newRow("create throws") << "throwing" << QStringList{"throwing/hubbo30.so", "no tools today"} << true;
    // 2,000 entries naming one 32,000-byte string: refused before dlopen reads it.
    writeNeededElf(m_hostile.filePath("hubbo30.so").toStdString(), std::string(32000, 'x') + '\0',
                   std::vector<std::uint64_t>(2000, 0), 64 * 1024);
    // The 2000 offsets are all 0 and so point at the same string. Its 32000 characters exceed the
    // limit of 1024, and the 2000 entries exceed the limit of 256.
    QTest::newRow("needed list beyond a package's")
        << m_hostile.path() << QStringList{"/hubbo30.so", "at most 256 names of at most 1024 characters"} << false;
}

void PackageHostTest::packagesThatDoNotLoadOrCreate()
{
    QFETCH(QString, folder);
    QFETCH(QStringList, boxes);
    QFETCH(bool, loaded);
    auto d = device(0x0B00);
    MessageBoxAnswerer answerer;
    const qsizetype from = m_env->mainLog().size();
    // For the hostile row the folder is an absolute path. Joining an absolute path with operator/
    // replaces the left side, so packages drops out and the temporary folder is used as it is.
    select(*d, packages / folder.toStdString());
    QCOMPARE(answerer.seen().size(), boxes.isEmpty() ? 0 : 1);
    if (!boxes.isEmpty()) {
        const QString text = answerer.seen()[0].text;
        QVERIFY2(text.startsWith("Package konnte nicht geladen werden.\n"), qPrintable(text));
        for (const QString &words : boxes)
            QVERIFY2(text.contains(words), qPrintable(text));
        // The last entry of each list is the reason, which has to be in the trace log as well as
        // in the box.
        QVERIFY2(logSince(from).join('\n').contains(boxes.back()), qPrintable(logSince(from).join('\n')));
    }
    QCOMPARE(host().isLoaded(), loaded);
    QCOMPARE(m_window->pageControlTools()->count(), 0);
    // A package that counts as not loaded must not remain in the process either. For the row that
    // stays loaded the second half makes the check pass.
    QVERIFY(!DeviceToolPackage::isMapped(packages / folder.toStdString() / "hubbo30.so") || loaded);
    // The window goes on: the next node loads its tools.
    auto next = device(0x0B00);
    select(*next);
    QVERIFY(host().isLoaded());
    QCOMPARE(m_window->pageControlTools()->count(), 1);
    host().deleteDeviceTools();
}

void PackageHostTest::modbusItemByTarnel8Version()
{
    QAction *modbus = action("MainMenuHelpModbusRTUDescription");
    // Both states count, since an item can be visible but disabled.
    const auto shown = [&] { return modbus->isVisible() && modbus->isEnabled(); };
    auto v280 = device(0x0081, "Tarnel8-V280");
    select(*v280);
    QVERIFY(shown());
    // This device has the plain version V0100 and still shows the item, so the version test
    // applies to the Tarnel 8 only.
    auto dremo = device(0x3200);
    select(*dremo);
    QVERIFY(shown());
    // One below 280, the nearest version that must hide the item.
    auto v279 = device(0x0081, "Tarnel8-V279");
    select(*v279);
    QVERIFY(!shown());
    // Shows the item again first, so that hiding it for the next device is a real change and not a
    // leftover. The same is done before the Hubbo below.
    select(*v280);
    QVERIFY(shown());
    // No number after the V: not 280, and the package loads all the same.
    auto none = device(0x0081, "Tarnel8-V");
    select(*none);
    QVERIFY(!shown());
    QVERIFY(host().isLoaded());
    select(*v280);
    auto hubbo = device(0x0B00);
    select(*hubbo);
    QVERIFY(!shown());
    host().deleteDeviceTools();
}

void PackageHostTest::transfersAskUnlessUnsafe()
{
    auto d = device(0x0B00);
    select(*d);
    {
        // The single scripted answer serves both questions. After No, neither export of the
        // package may be called.
        MessageBoxAnswerer answerer({QMessageBox::No});
        action("SaveToDevice")->trigger();
        action("LoadFromDevice")->trigger();
        QCOMPARE(answerer.texts(), (QStringList{"Write the parameters to the device?",
                                               "Read the parameters from the device? The parameters shown are "
                                               "replaced."}));
        QCOMPARE(callsOf(host().package()), QStringList{});
    }
    {
        MessageBoxAnswerer answerer({QMessageBox::Yes});
        action("SaveToDevice")->trigger();
        action("LoadFromDevice")->trigger();
        action("LoadStandardValues")->trigger();
        // Three actions but two questions: setting the standard values does not ask, even in the
        // safe mode.
        QCOMPARE(answerer.seen().size(), 2);
        QCOMPARE(callsOf(host().package()), (QStringList{"_SaveToDevice", "_LoadFromDevice", "_SetParameterStd"}));
        QVERIFY(action("SaveToDevice")->isEnabled());
    }
    {
        MessageBoxAnswerer answerer({QMessageBox::Yes});
        action("MainMenuOptionsModeUnsafe")->trigger();
        QCOMPARE(answerer.seen().size(), 1);
        // Drops the question about the mode itself, so that the check below is about the transfers
        // alone.
        answerer.clear();
        action("SaveToDevice")->trigger();
        action("LoadFromDevice")->trigger();
        QVERIFY(answerer.seen().isEmpty());
        // The journal still holds the three calls of the block before, so the comparison starts at
        // the fourth.
        QCOMPARE(callsOf(host().package()).mid(3), (QStringList{"_SaveToDevice", "_LoadFromDevice"}));
    }
    host().deleteDeviceTools();
}

void PackageHostTest::unsafeModeQuestionAndSetting()
{
    QAction *unsafe = action("MainMenuOptionsModeUnsafe");
    QAction *save = action("SaveToDevice");
    // Kept so that the test can check that the caption comes back, whatever its text is.
    const QString safeCaption = save->text();
    {
        MessageBoxAnswerer answerer({QMessageBox::No});
        unsafe->trigger();
        QCOMPARE(answerer.texts(), QStringList{"In the unsafe mode parameters are written and read without asking "
                                               "first.\nSwitch to the unsafe mode?"});
        QCOMPARE(answerer.seen().front().icon, QMessageBox::Warning);
        // Triggering a checkable action flips its check mark at once, so after No the window has
        // to take the mark back.
        QVERIFY(!unsafe->isChecked());
        QCOMPARE(m_env->setting("DeviceTools", "ParameterMode"), QString("0"));
        QCOMPARE(save->text(), safeCaption);
    }
    {
        MessageBoxAnswerer answerer({QMessageBox::Yes});
        unsafe->trigger();
        QVERIFY(unsafe->isChecked());
        QCOMPARE(m_env->setting("DeviceTools", "ParameterMode"), QString("1"));
        QCOMPARE(save->text(), QString("Save to device (unsafe)"));
        QCOMPARE(action("ToolButton7")->property("imageIndex").toInt(), 32);
        QCOMPARE(action("MainMenuDeviceTransmit")->property("imageIndex").toInt(), 31);
        answerer.clear();
        // Off again without a question.
        unsafe->trigger();
        QVERIFY(answerer.seen().isEmpty());
        QVERIFY(!unsafe->isChecked());
        QCOMPARE(m_env->setting("DeviceTools", "ParameterMode"), QString("0"));
        QCOMPARE(save->text(), safeCaption);
        QCOMPARE(action("ToolButton7")->property("imageIndex").toInt(), 8);
    }
}

void PackageHostTest::changedMarkAfterStore()
{
    auto d = device(0x0B00);
    select(*d);
    const auto markChanged = [&] { m_window->DeviceConfigurationChangedEnabledExecute(); };

    markChanged();
    {
        // Declining the transfer also drops the device mark, although no parameters were sent.
        MessageBoxAnswerer answerer({QMessageBox::No});
        action("SaveToDevice")->trigger();
    }
    QVERIFY(!m_window->deviceConfigurationChanged());

    // The store ran but the package reported no stored parameters.
    markChanged();
    {
        MessageBoxAnswerer answerer({QMessageBox::Yes});
        action("SaveToDevice")->trigger();
    }
    // Calling the export is not enough: the mark stays until the package itself reports that it
    // has stored the parameters.
    QVERIFY(m_window->deviceConfigurationChanged());

    // Makes the package send its notification during the save, and that is what clears the mark
    // this time.
    setInPackage(host().package(), "_SaveToDevice.notify", 32);
    {
        MessageBoxAnswerer answerer({QMessageBox::Yes});
        action("SaveToDevice")->trigger();
    }
    QVERIFY(!m_window->deviceConfigurationChanged());
    host().deleteDeviceTools();
}

void PackageHostTest::transferFailureIsReported()
{
    auto d = device(0x0B00);
    select(*d);
    // Both exports now throw. The exception has to be caught on the window's side and turned into
    // a box that names the direction of the transfer.
    setInPackage(host().package(), "_SaveToDevice.throws", 1);
    setInPackage(host().package(), "_LoadFromDevice.throws", 1);
    // Each transfer opens two boxes, the question and then the failure, so the answers alternate
    // between Yes and Ok.
    MessageBoxAnswerer answerer({QMessageBox::Yes, QMessageBox::Ok, QMessageBox::Yes, QMessageBox::Ok});
    action("SaveToDevice")->trigger();
    action("LoadFromDevice")->trigger();
    QCOMPARE(answerer.texts().mid(0, 4), (QStringList{"Write the parameters to the device?",
                                                     "The parameters cannot be written to the device.",
                                                     "Read the parameters from the device? The parameters shown "
                                                     "are replaced.",
                                                     "The parameters cannot be read from the device."}));
    // The save action must be usable again after the exception, or one failed transfer would block
    // the next.
    QVERIFY(action("SaveToDevice")->isEnabled());
    host().deleteDeviceTools();
}

void PackageHostTest::communicationSettingsMarkTheProjectChanged()
{
    ProjectTestFiles files;
    host().setPackageFolder(packages / "all");
    // The project is loaded from a file, because the tree needs nodes that selectNode can find.
    m_window->loadProjectFile(files.write("plant.TCT", 2, plant));
    QAction *projectSave = action("ProjectSave");
    QAction *dialog = action("DeviceDisplayKommunicationDialog");
    selectNode("hubbo31");
    QVERIFY(host().isLoaded());

    dialog->trigger(); // the package says: nothing changed
    QVERIFY(!projectSave->isEnabled());
    // The result of the dialog's export decides: 1 means that something was changed, and the
    // project then has to offer saving.
    setInPackage(host().package(), "_DisplayCommunicationOptions.result", 1);
    dialog->trigger();
    QVERIFY(projectSave->isEnabled());
    // Both triggers reached the package, including the one that changed nothing.
    QCOMPARE(callsOf(host().package()).count("_DisplayCommunicationOptions"), 2);

    // On the project root the project's own settings would be stored; no
    // package is there to change them.
    m_window->SetButtonsProjectSavedExecute();
    selectNode("Plant A");
    QVERIFY(!host().isLoaded());
    dialog->trigger();
    QVERIFY(!projectSave->isEnabled());
}

void PackageHostTest::zirnStartupTipsByHubbo21Code()
{
    // init() has started the default edition, so it is replaced here. The explicit resets matter:
    // assigning alone would build the new environment while the old one still existed.
    m_window.reset();
    m_env.reset();
    m_env = std::make_unique<AppTestEnvironment>("Zirn Configuration Tool");
    m_window = m_env->startWindow();
    QAction *tips = action("DeviceStartupTips");
    // Disabled by hand, so that whatever enables it afterwards must be the selection of a device.
    tips->setEnabled(false);
    auto a00 = device(0x0A00);
    select(*a00);
    QVERIFY(host().isLoaded());
    QVERIFY(!tips->isEnabled());
    auto a01 = device(0x0A01);
    select(*a01);
    // 0x0A01 enables the item and 0x0A00 leaves it alone. Nothing here disables it again, so its
    // state depends on which devices were selected before.
    QVERIFY(tips->isEnabled());
    select(*a00);
    QVERIFY(tips->isEnabled()); // left as it was
    host().deleteDeviceTools();
}

// Takes the first item whose text matches and makes it current, which sets off the window's own
// handling of a selection. Returns its index in the tree, or -1 with the selection unchanged when
// no item has that name.
int PackageHostTest::selectNode(const QString &name)
{
    const ProjectTree &tree = m_window->projectTree();
    for (int i = 0; i < tree.itemCount(); ++i) {
        if (tree.item(i)->text(0) == name) {
            m_window->projectTreeView()->setCurrentItem(tree.item(i));
            return i;
        }
    }
    return -1;
}

void PackageHostTest::theTreeSelectionSwitchesThePackage()
{
    ProjectTestFiles files;
    host().setPackageFolder(packages / "all");
    m_window->loadProjectFile(files.write("plant.TCT", 2, plant));
    QVERIFY(!host().isLoaded()); // the root: no project package delivered

    qsizetype from = m_env->mainLog().size();
    const int index = selectNode("hubbo31");
    // Index 0 is the project root, so a device has to be found after it.
    QVERIFY(index > 0);
    QVERIFY2(host().isLoaded(), host().package().errorText().c_str());
    const fs::path library = host().package().libraryPath();
    QCOMPARE(library.filename().string(), std::string("hubbo30.so"));
    QCOMPARE(m_window->pageControlTools()->count(), 1);
    const ProjectTree &tree = m_window->projectTree();
    // Finds the device through the project, by the key path of its tree item. The package must
    // have been given this very object, not a copy.
    CfgBaseDevice *device = m_window->projectCommands().project()->findDevice(tree.getTreeItemKeyPath(index));
    QCOMPARE(readBack(host().package())["GetDevice"], hex(device));
    // A selection in the tree also reconnects, closing before opening; select() alone makes no
    // such calls.
    QCOMPARE(callsOf(host().package()), (QStringList{"_CloseCommunication", "_OpenCommunication"}));
    const QStringList log = logSince(from);
    // The tool has to exist before the connection is reopened, since opening goes through the
    // package. The entries are matched whole, so the space at the end counts.
    QVERIFY(log.indexOf("  creating new device tool ") < log.indexOf("    -> closeAndOpenCommunication()"));
    QVERIFY(log.contains("    -> openCommunication()"));

    // A group node has no package of its own: leaving the device unloads the library and nothing
    // takes its place.
    selectNode("Net");
    QVERIFY(!host().isLoaded());
    QVERIFY(!DeviceToolPackage::isMapped(library));
    QCOMPARE(m_window->pageControlTools()->count(), 0);

    selectNode("tarnel");
    QVERIFY(host().isLoaded());
    QVERIFY(action("MainMenuHelpModbusRTUDescription")->isVisible());
}

void PackageHostTest::anotherProjectIsOpenedOnlyAfterTheToolsAreGone()
{
    ProjectTestFiles files;
    host().setPackageFolder(packages / "all");
    const std::string first = files.write("first.TCT", 2, plant);
    const std::string second = files.write("second.TCT", 2, plant);
    m_window->loadProjectFile(first);
    // With the second project open, the first moves into the list of recent projects, where the
    // test picks it up again.
    m_window->loadProjectFile(second);
    selectNode("hubbo31");
    QVERIFY(host().isLoaded());
    // The package reads its device on the way out: a device of a deleted
    // project is a use after free.
    setInPackage(host().package(), "_DeleteDeviceTools.touchDevice", 1);
    QAction *recentFirst = action("MainMenuProjectRecent_1");
    QVERIFY(recentFirst && recentFirst->isVisible());
    // The action carries the path in its data, as bytes, and not just in its caption.
    QCOMPARE(recentFirst->data().toByteArray().toStdString(), first);
    recentFirst->trigger();
    QCOMPARE(m_window->projectFilePath(), first);
    QVERIFY(!host().isLoaded());

    // A broken file: no project afterwards, and no pointer into the old one.
    selectNode("hubbo31");
    // The selection has loaded the package anew, so the switch has to be set again for this load.
    setInPackage(host().package(), "_DeleteDeviceTools.touchDevice", 1);
    MessageBoxAnswerer answerer;
    m_window->loadProjectFile(files.pack("broken.TCT", "no project"));
    QVERIFY(!m_window->projectCommands().project());
    QVERIFY(!host().isLoaded());
    // The parameter block held the address of the old project's device, so it must go together
    // with the package.
    QVERIFY(!host().initParameterBlock());
}

void PackageHostTest::reconnectAndLamp()
{
    gui::StatusPanelBar *bar = m_window->statusPanelBar();
    const QColor red(254, 78, 73);
    qsizetype from = m_env->mainLog().size();
    // Without a package the call still writes its outer trace lines but attempts neither to close
    // nor to open.
    host().closeAndOpenCommunication();
    QCOMPARE(logSince(from), (QStringList{"    -> closeAndOpenCommunication()", "    <- closeAndOpenCommunication()"}));
    m_window->redrawCommunicationPanel();
    // Red is also the colour for having no package at all, not only for a package that reports no
    // connection.
    QCOMPARE(bar->lampColor(), red);

    auto d = device(0x0B00);
    select(*d);
    from = m_env->mainLog().size();
    host().closeAndOpenCommunication();
    QCOMPARE(logSince(from), (QStringList{"    -> closeAndOpenCommunication()", "    -> closeCommunication()",
                                          "    -> openCommunication()", "    <- closeAndOpenCommunication()"}));
    QCOMPARE(callsOf(host().package()).mid(0, 2), (QStringList{"_CloseCommunication", "_OpenCommunication"}));
    m_window->redrawCommunicationPanel();
    QCOMPARE(bar->lampColor(), red);
    // From now on the package reports a working connection. Only the change away from red is
    // checked, not which colour follows.
    setInPackage(host().package(), "_IsCommunicationOK.result", 1);
    m_window->redrawCommunicationPanel();
    QVERIFY(bar->lampColor() != red);
    host().deleteDeviceTools();
    // The lamp has to be worked out anew after the unloading; the last good state must not stay.
    m_window->redrawCommunicationPanel();
    QCOMPARE(bar->lampColor(), red);
}

void PackageHostTest::resizeLanguageAndStartOptionsReachThePackage()
{
    auto d = device(0x0B00);
    select(*d);
    m_window->resize(m_window->width() + 40, m_window->height() + 30);
    // The resize can reach the package later through the event loop, so the check waits. The space
    // after the name keeps it from matching a longer one.
    QTRY_VERIFY(journalOf(host().package()).contains("_Resize "));
    action("LanguageGerman")->trigger();
    // The package that is already loaded is told the new language file; it is not unloaded and
    // loaded again for this.
    QVERIFY2(journalOf(host().package()).contains(" .\\language\\device_quilby_de.cfg"),
             qPrintable(journalOf(host().package())));
    m_window->findChild<QAction *>("ToolOptions")->trigger();
    QVERIFY(callsOf(host().package()).contains("_SetDeviceToolStartOptions"));
    host().deleteDeviceTools();
}

QTEST_MAIN(PackageHostTest)
#include "PackageHostTest.moc"
