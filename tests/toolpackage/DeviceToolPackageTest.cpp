// The loader and the init-parameter block, with small real packages built
// for the test (tests/toolpackage/packages).
#include "DeviceToolExports.h"
#include "DeviceToolPackage.h"
#include "DeviceToolPackageTable.h"
#include "ElfNeeded.h"
#include "NeededElf.h"
#include "TDeviceToolInitParameter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <type_traits>

namespace fs = std::filesystem;

// Without virtual functions a block holds no vtable pointer, so reading it on the other side of
// the library border depends on no table of the side that built it.
static_assert(!std::is_polymorphic_v<TDeviceToolInitParameterBase>);
static_assert(!std::is_polymorphic_v<TDeviceToolInitParameterTarnel8>);
static_assert(!std::is_polymorphic_v<TDeviceToolInitParameterProject>);
// The two must stay separate types. If one were an alias of the other, a block for the wrong
// package would compile unnoticed.
static_assert(!std::is_same_v<TDeviceToolInitParameterHubbo30, TDeviceToolInitParameterHubbo21>);

namespace {

// Each subfolder is one scenario, and most of them hold a library of the same name, hubbo30.so. A
// test picks its case by the folder it gives to DeviceToolPackage.
const fs::path packages = KEL_TEST_PACKAGE_FOLDER;

// The text of %p is up to the C library. The package's journal must format its pointers the same
// way, since the tests compare the two as strings; a null pointer goes through here too instead of
// being spelled out.
std::string hex(const void *address)
{
    char text[32];
    std::snprintf(text, sizeof text, "%p", address);
    return text;
}

// Only the addresses of these two count: expected() prints them, and the package has to read back
// the same ones.
void errorCallback() {}
void notificationCallback(NotificationMsgBase *) {}

// The text is copied into a std::string while the library is still mapped, so the result stays
// valid after an unload. A package without the export gives a marker text, and the comparison
// fails readably instead of calling a null pointer.
std::string journal(const DeviceToolPackage &package)
{
    auto read = reinterpret_cast<const char *(*)()>(package.symbol("_TestJournal"));
    return read ? read() : "<no journal>";
}

// Sets a switch inside the loaded test package, such as "_SaveToDevice.throws". A failing QVERIFY
// leaves only this helper: the test is marked as failed but goes on.
void setInPackage(const DeviceToolPackage &package, const char *key, int value)
{
    auto set = reinterpret_cast<void (*)(const char *, int)>(package.symbol("_TestSet"));
    QVERIFY(set);
    set(key, value);
}

// -1 keeps a missing export apart from a package that has created nothing yet.
int creates(const DeviceToolPackage &package)
{
    auto read = reinterpret_cast<int (*)()>(package.symbol("_TestCreates"));
    return read ? read() : -1;
}

// Fake but distinct addresses: the package only reads them back.
template <class T> T *fakePointer(std::uintptr_t value)
{
    return reinterpret_cast<T *>(value);
}

// The parts from which the tests put together every block class. Unlike the device, the language
// reader and the image lists, `pages` is a real widget, because a package adds its page there and
// the tests count the pages. It needs a running QApplication.
struct Fixture {
    QTabWidget pages;
    // The five sizes 181, 642, 23, 29 and 22 all differ, so a getter that reads a neighbouring
    // size shows up in the comparison.
    TDeviceToolInitParameterBase base{fakePointer<CfgQuilbyDevice>(0x1000),
                                      fakePointer<LangReader>(0x2000),
                                      ".\\language\\device_quilby_eng.cfg",
                                      &errorCallback,
                                      &notificationCallback,
                                      static_cast<QApplication *>(QApplication::instance()),
                                      fakePointer<gui::StatusPanelBar>(0x3000),
                                      &pages,
                                      181,
                                      642,
                                      23,
                                      29,
                                      22,
                                      true,
                                      false,
                                      true,
                                      {"\\Software\\Varnholt\\TarnelConfigurationTool\\",
                                       "\\Software\\Varnholt\\TarnelConfigurationTool\\",
                                       "\\Software\\Varnholt\\TarnelConfigurationTool\\Communication",
                                       "\\Software\\Varnholt\\TarnelConfigurationTool\\Communication\\SerialDevice",
                                       "\\Software\\Varnholt\\TarnelConfigurationTool\\Protocol",
                                       "\\Software\\Varnholt\\TarnelConfigurationTool\\Protocol\\Framing"}};
    TDeviceToolInitParameterTerminal terminal{fakePointer<gui::ImageList>(0x4000),
                                              fakePointer<gui::ImageList>(0x5000),
                                              0,
                                              30,
                                              {"root\\Terminal\\Options\\Terminal", "root\\Terminal\\Options\\Receive",
                                               "root\\Terminal\\Options\\Transmit", "root\\Terminal\\Hubbo30"},
                                              "PC  ->",
                                              "Hubbo ->"};
    // The invented addresses run from 0x1000 in `base` to 0x8000 here without a repeat, so two
    // image lists that got swapped would be noticed.
    TDeviceToolInitParameterPlacement placement{fakePointer<gui::ImageList>(0x6000),
                                                fakePointer<gui::ImageList>(0x7000),
                                                fakePointer<gui::ImageList>(0x8000), 1, 40, 2};
    TDeviceToolInitParameterExtra extra{3, 5};

    // What the package must read back from a block of these values.
    std::string expected(bool hasPlacement, bool hasExtra) const
    {
        // The order of the lines is an agreement with the test packages, which write their journal
        // in the same order. Sizes, indexes and terminal texts are spelled out here, so a value
        // changed in the members above must be changed here as well.
        std::ostringstream out;
        out << "GetDevice=" << hex(base.GetDevice()) << "\nGetLangReader=" << hex(base.GetLangReader())
            << "\nGetLanguageFile=" << base.GetLanguageFile()
            << "\nGetErrorCallback=" << hex(reinterpret_cast<const void *>(&errorCallback))
            << "\nGetNotificationCallback=" << hex(reinterpret_cast<const void *>(&notificationCallback))
            << "\nGetApplication=" << hex(QApplication::instance()) << "\nGetStatusBar=" << hex(base.GetStatusBar())
            << "\nGetPageControl=" << hex(&pages) << "\nGetProjectBarHeight=181\nGetToolsPanelWidth=642"
            << "\nGetToolBarButtonWidth=23\nGetToolBarHeight=29\nGetToolBarButtonHeight=22"
            << "\nGetToolBarFlat=1\nGetToolBarShowHint=0\nGetToolBarShowCaptions=1";
        out << "\nGetRegistryKey1=" << base.GetRegistryKey1() << "\nGetRegistryKey2=" << base.GetRegistryKey2()
            << "\nGetRegistryKey3=" << base.GetRegistryKey3() << "\nGetRegistryKey4=" << base.GetRegistryKey4()
            << "\nGetRegistryKey5=" << base.GetRegistryKey5() << "\nGetRegistryKey6=" << base.GetRegistryKey6();
        out << "\nGetTerminalImageList=" << hex(terminal.GetTerminalImageList())
            << "\nGetTerminalImageList1616=" << hex(terminal.GetTerminalImageList1616())
            << "\nGetTerminalTabImageIndex=0\nGetTerminalMenuGroupIndex=30"
            << "\nGetTerminalOptionsTerminalKey=root\\Terminal\\Options\\Terminal"
            << "\nGetTerminalOptionsReceiveKey=root\\Terminal\\Options\\Receive"
            << "\nGetTerminalOptionsTransmitKey=root\\Terminal\\Options\\Transmit"
            << "\nGetTerminalKey=root\\Terminal\\Hubbo30\nGetTransmitArrowCaption=PC  ->"
            << "\nGetReceiveArrowCaption=Hubbo ->";
        // The Hubbo blocks have the placement part alone, the Tarnel and Dremo blocks have both
        // parts, and the project block has neither.
        if (hasPlacement)
            out << "\nGetTreeConfigImageList=" << hex(placement.GetTreeConfigImageList())
                << "\nGetTreeConfigImageList1616=" << hex(placement.GetTreeConfigImageList1616())
                << "\nGetStateImageList=" << hex(placement.GetStateImageList())
                << "\nGetTreeConfigTabImageIndex=1\nGetTreeConfigMenuGroupIndex=40\nGetGrConfigTabImageIndex=2";
        if (hasExtra)
            out << "\nGetBootTabImageIndex=3\nGetViewerTabImageIndex=5";
        // Each entry starts with a line break instead of ending with one, so the last one has to
        // be closed here.
        out << "\n";
        return out.str();
    }
};

// Loads the package of the folder, creates its tools with a block of the
// class and hands back what it read; leaves it loaded.
template <class Block>
std::string createWith(DeviceToolPackage &package, const char *fileName, const char *createExport, Block &block)
{
    // Both failures come back as text in place of the journal. The caller's comparison then fails
    // and shows the reason.
    if (package.load(fileName) != DeviceToolPackage::LoadResult::Loaded)
        return "not loaded: " + package.errorText();
    if (package.create(createExport, &block) != DeviceToolPackage::CallResult::Done)
        return "not created: " + package.errorText();
    return journal(package);
}

} // namespace

// The slots run one after another in the same process. A library left mapped, a changed working
// folder or a changed environment would carry over into the next test.
class DeviceToolPackageTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before the slot of the same name without _data, which is then called once
    // for each row.
    void tableChoosesThePackageByTheLow16Bits_data();
    void tableChoosesThePackageByTheLow16Bits();
    void onlyNamesOfTheTableBecomeLibraries();
    void everyBlockClassIsReadBackWhole();
    void unloadDeletesThePackagesObjectsFirstAndUnmapsIt();
    void unloadInsideAnEventHandlerDeliversTheDeferredDeletes();
    void failuresOfLoadingAndCreating();
    void neededLibrariesAreReadWithoutLoading();
    void exportsAreCalledByNameUnderCatchAll();
    void theWorkingFolderDecidesNothing();
};

void DeviceToolPackageTest::tableChoosesThePackageByTheLow16Bits_data()
{
    QTest::addColumn<uint>("type");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("createExport");
    QTest::newRow("Tarnel 8") << 0x0081u << "tarnel8.bpl" << "_CreateTarnel8Tools";
    QTest::newRow("Tarnel 34") << 0x0341u << "tarnel34.bpl" << "_CreateTarnel34Tools";
    QTest::newRow("Tarnel 37") << 0x0371u << "tarnel37.bpl" << "_CreateTarnel37Tools";
    QTest::newRow("Hubbo 21 A00") << 0x0A00u << "hubbo21.bpl" << "_CreateHubbo21Tools";
    QTest::newRow("Hubbo 21 A01") << 0x0A01u << "hubbo21.bpl" << "_CreateHubbo21Tools";
    QTest::newRow("Hubbo 30") << 0x0B00u << "hubbo30.bpl" << "_CreateHubbo30Tools";
    // Two device types may share one package: 0x0B00 and 0x0C00 both lead to hubbo30.bpl, as
    // 0x0A00 and 0x0A01 lead to hubbo21.bpl.
    QTest::newRow("Hubbo 31") << 0x0C00u << "hubbo30.bpl" << "_CreateHubbo30Tools";
    QTest::newRow("Hubbo 208i") << 0x0D08u << "hubbo208.bpl" << "_CreateHubbo208Tools";
    QTest::newRow("Dremo 200") << 0x3200u << "dremo200.bpl" << "_CreateDremo200Tools";
    // This entry names a package but no create function, so the export name is an empty string and
    // not a null pointer.
    QTest::newRow("Fennik 754") << 0x7540u << "fennik754.bpl" << "";
    // 0x00FF0C00 cut to its low 16 bits is 0x0C00, the same entry as Hubbo 31.
    QTest::newRow("high bits ignored") << 0x00FF0C00u << "hubbo30.bpl" << "_CreateHubbo30Tools";
    // A type that is not in the table gets the project package, so the lookup has an entry to
    // return here too.
    QTest::newRow("unknown") << 0x1234u << "project.bpl" << "_CreateProjectTools";
    // 0xFFFF is what -1 looks like in 16 bits. It is treated like any other unknown type.
    QTest::newRow("negative 16-bit") << 0xFFFFu << "project.bpl" << "_CreateProjectTools";
}

void DeviceToolPackageTest::tableChoosesThePackageByTheLow16Bits()
{
    QFETCH(uint, type);
    QFETCH(QString, file);
    QFETCH(QString, createExport);
    const DeviceToolPackageEntry &entry = deviceToolPackageFor(type);
    QCOMPARE(QString(entry.packageFileName), file);
    QCOMPARE(QString(entry.createExport), createExport);
}

void DeviceToolPackageTest::onlyNamesOfTheTableBecomeLibraries()
{
    QCOMPARE(deviceToolLibraryFileName("hubbo30.bpl"), std::string("hubbo30.so"));
    QCOMPARE(deviceToolLibraryFileName("project.bpl"), std::string("project.so"));
    // The name must match the table's spelling exactly. Another ending, a path in front, capital
    // letters, a system library and an empty name all give an empty result.
    for (const char *name : {"hubbo30.so", "../hubbo30.bpl", "/tmp/hubbo30.bpl", "HUBBO30.BPL", "libc.so.6", ""})
        QVERIFY2(deviceToolLibraryFileName(name).empty(), name);

    // The path would lead back to a library that does exist in this folder. Missing therefore
    // comes from the check of the name and not from an absent file.
    DeviceToolPackage package(packages / "all");
    QCOMPARE(package.load("../all/hubbo30.bpl"), DeviceToolPackage::LoadResult::Missing);
    QVERIFY(!package.isLoaded());
}

void DeviceToolPackageTest::everyBlockClassIsReadBackWhole()
{
    Fixture f;
    // One object serves all the packages in turn, so each check has to unload before the next one
    // loads.
    DeviceToolPackage package(packages / "all");
    // Generic because each block is a class of its own. A QCOMPARE that fails in here returns from
    // the lambda only, and the checks of the other packages still run.
    const auto check = [&](auto &block, const char *file, const char *createExport, const std::string &name,
                           bool placement, bool extra) {
        // The base part must sit at the very start of the block. Then the address stays right
        // whether it is taken as that of the whole block or of its base.
        QCOMPARE(static_cast<void *>(static_cast<TDeviceToolInitParameterBase *>(&block)),
                 static_cast<void *>(&block));
        const std::string read = createWith(package, file, createExport, block);
        QCOMPARE(read, "create " + name + " 1\n" + f.expected(placement, extra));
        QCOMPARE(package.state(), DeviceToolPackage::State::Running);
        // The tools are deleted while the library is still mapped, as the function that deletes
        // them lies in it. Only then may it be unloaded.
        QCOMPARE(package.deleteTools(), DeviceToolPackage::CallResult::Done);
        QVERIFY2(package.unload(), package.errorText().c_str());
    };
    TDeviceToolInitParameterHubbo30 hubbo30(f.base, f.terminal, f.placement);
    check(hubbo30, "hubbo30.bpl", "_CreateHubbo30Tools", "hubbo30", true, false);
    TDeviceToolInitParameterHubbo21 hubbo21(f.base, f.terminal, f.placement);
    check(hubbo21, "hubbo21.bpl", "_CreateHubbo21Tools", "hubbo21", true, false);
    TDeviceToolInitParameterHubbo208 hubbo208(f.base, f.terminal, f.placement);
    check(hubbo208, "hubbo208.bpl", "_CreateHubbo208Tools", "hubbo208", true, false);
    TDeviceToolInitParameterTarnel34 tarnel34(f.base, f.terminal, f.placement, f.extra);
    check(tarnel34, "tarnel34.bpl", "_CreateTarnel34Tools", "tarnel34", true, true);
    TDeviceToolInitParameterTarnel37 tarnel37(f.base, f.terminal, f.placement, f.extra);
    check(tarnel37, "tarnel37.bpl", "_CreateTarnel37Tools", "tarnel37", true, true);
    TDeviceToolInitParameterTarnel8 tarnel8(f.base, f.terminal, f.placement, f.extra);
    check(tarnel8, "tarnel8.bpl", "_CreateTarnel8Tools", "tarnel8", true, true);
    TDeviceToolInitParameterDremo200 dremo200(f.base, f.terminal, f.placement, f.extra);
    check(dremo200, "dremo200.bpl", "_CreateDremo200Tools", "dremo200", true, true);

    // The project library has a folder of its own. failuresOfLoadingAndCreating() relies on "all"
    // not holding a project.so.
    DeviceToolPackage projectPackage(packages / "project");
    TDeviceToolInitParameterProject project(f.base, f.terminal);
    const std::string read = createWith(projectPackage, "project.bpl", "_CreateProjectTools", project);
    QCOMPARE(read, "create project 1\n" + f.expected(false, false));
}

void DeviceToolPackageTest::unloadDeletesThePackagesObjectsFirstAndUnmapsIt()
{
    Fixture f;
    TDeviceToolInitParameterHubbo30 block(f.base, f.terminal, f.placement);
    DeviceToolPackage package(packages / "all");
    // The second round proves that the same object can load again after an unload, and that
    // nothing is left from the first round.
    for (int round = 0; round < 2; ++round) {
        createWith(package, "hubbo30.bpl", "_CreateHubbo30Tools", block);
        // A fresh mapping: the package's statics start again.
        QCOMPARE(creates(package), 1);
        QVERIFY(DeviceToolPackage::isMapped(package.libraryPath()));
        QCOMPARE(f.pages.count(), 1);
        // A QPointer turns null when its widget is destroyed, which a plain pointer could not
        // show.
        QPointer<QWidget> page = f.pages.widget(0);
        package.deleteTools();
        QCOMPARE(package.state(), DeviceToolPackage::State::Deleted);
        QVERIFY(page); // deleteLater: still there until the unload
        // unload() has to carry out the pending deletes before it unmaps the library. An object
        // whose destructor lies in the library would otherwise be destroyed after its code had
        // gone.
        QVERIFY2(package.unload(), package.errorText().c_str());
        QVERIFY(!page);
        QCOMPARE(f.pages.count(), 0);
        // libraryPath() still names the file after the unload, which is what makes this question
        // possible.
        QVERIFY(!DeviceToolPackage::isMapped(package.libraryPath()));
        QCOMPARE(package.state(), DeviceToolPackage::State::Unloaded);
    }
}

void DeviceToolPackageTest::unloadInsideAnEventHandlerDeliversTheDeferredDeletes()
{
    Fixture f;
    TDeviceToolInitParameterHubbo30 block(f.base, f.terminal, f.placement);
    DeviceToolPackage package(packages / "all");
    createWith(package, "hubbo30.bpl", "_CreateHubbo30Tools", block);
    QPointer<QWidget> page = f.pages.widget(0);
    bool unmapped = false;
    QEventLoop loop;
    // Qt normally holds a deferred delete back until control returns to the event loop. Here the
    // unload runs inside a handler of that loop, so it cannot wait for this and must deliver the
    // deletes itself.
    QTimer::singleShot(0, &loop, [&] {
        package.deleteTools();
        // The order counts: unload() runs first, and `page` is looked at only afterwards, when it
        // must be null.
        unmapped = package.unload() && !page;
        loop.quit();
    });
    loop.exec();
    QVERIFY(unmapped);
}

void DeviceToolPackageTest::failuresOfLoadingAndCreating()
{
    Fixture f;
    TDeviceToolInitParameterHubbo30 block(f.base, f.terminal, f.placement);

    DeviceToolPackage missing(packages / "all");
    // The file is simply not there, which is a result of its own. The message names the library,
    // project.so, and not the .bpl name that was asked for.
    QCOMPARE(missing.load("project.bpl"), DeviceToolPackage::LoadResult::Missing);
    QVERIFY(missing.errorText().find("project.so") != std::string::npos);
    QCOMPARE(missing.state(), DeviceToolPackage::State::Unloaded);

    // Here the file exists but is no shared library, so the result is NotLoadable and no longer
    // Missing.
    DeviceToolPackage notElf(packages / "notelf");
    QCOMPARE(notElf.load("hubbo30.bpl"), DeviceToolPackage::LoadResult::NotLoadable);
    QVERIFY2(notElf.errorText().find("hubbo30.so") != std::string::npos, notElf.errorText().c_str());
    QVERIFY(!notElf.isLoaded());

    DeviceToolPackage missingLib(packages / "missinglib");
    QCOMPARE(missingLib.load("hubbo30.bpl"), DeviceToolPackage::LoadResult::NotLoadable);
    // The package itself is sound but depends on a library that is nowhere to be found. The
    // message must name that library, not just the package.
    QVERIFY2(missingLib.errorText().find("libkel_test_vanished.so") != std::string::npos,
             missingLib.errorText().c_str());

    // Its runtime would end this process inside dlopen: refused before.
    DeviceToolPackage mismatch(packages / "mismatch");
    QCOMPARE(mismatch.load("hubbo30.bpl"), DeviceToolPackage::LoadResult::NotLoadable);
    // "san.so" is the common end of the sanitizer runtimes' names, such as libasan.so or
    // libtsan.so.
    QVERIFY2(mismatch.errorText().find("san.so") != std::string::npos, mismatch.errorText().c_str());
    QVERIFY(!mismatch.isLoaded());
    QVERIFY(!DeviceToolPackage::isMapped(packages / "mismatch" / "hubbo30.so"));

    DeviceToolPackage noCreate(packages / "nocreate");
    QCOMPARE(noCreate.load("hubbo30.bpl"), DeviceToolPackage::LoadResult::Loaded);
    // A missing create function shows only at the call, not while loading. The package stays
    // loaded after it and still has to be unloaded.
    QCOMPARE(noCreate.create("_CreateHubbo30Tools", &block), DeviceToolPackage::CallResult::NoExport);
    QVERIFY(noCreate.errorText().find("_CreateHubbo30Tools") != std::string::npos);
    QVERIFY(noCreate.unload());

    DeviceToolPackage throwing(packages / "throwing");
    QCOMPARE(throwing.load("hubbo30.bpl"), DeviceToolPackage::LoadResult::Loaded);
    QCOMPARE(throwing.create("_CreateHubbo30Tools", &block), DeviceToolPackage::CallResult::Threw);
    // The text is made of the export's name and the exception's own message.
    QCOMPARE(throwing.errorText(), std::string("exception in _CreateHubbo30Tools: no tools today"));
    // After an exception the state is Created and not Running, and the library stays mapped. That
    // leaves deleteTools() able to clear up what the create function may have begun.
    QCOMPARE(throwing.state(), DeviceToolPackage::State::Created);
    QVERIFY(throwing.isLoaded());
    QCOMPARE(f.pages.count(), 0);
    QCOMPARE(throwing.deleteTools(), DeviceToolPackage::CallResult::Done);
    QVERIFY(throwing.unload());
}

void DeviceToolPackageTest::neededLibrariesAreReadWithoutLoading()
{
    using R = ElfNeededResult;
    std::vector<std::string> needed;
    std::string error;
    const fs::path missingLib = packages / "missinglib" / "hubbo30.so";
    QVERIFY2(elfNeededLibraries(missingLib, needed, error) == R::Read, error.c_str());
    // The name is found although no such library exists, so the list comes from the file itself
    // and not from the loader.
    QVERIFY(std::find(needed.begin(), needed.end(), "libkel_test_vanished.so") != needed.end());
    QVERIFY(!DeviceToolPackage::isMapped(missingLib));
    // An empty result means that no runtime is missing. For the mismatch package below it names
    // one.
    QCOMPARE(missingFirstRuntime(needed), std::string());
    QVERIFY(elfNeededLibraries(packages / "mismatch" / "hubbo30.so", needed, error) == R::Read);
    QVERIFY(!missingFirstRuntime(needed).empty());

    // Broken files: an error, nothing half read.
    QTemporaryDir scratch;
    const fs::path dir = scratch.path().toStdString();
    // Keeps the first `size` bytes of a good library. Each name may be used once, because
    // copy_file() throws if the target exists.
    const auto cut = [&](const char *name, std::uintmax_t size) {
        fs::copy_file(missingLib, dir / name);
        fs::resize_file(dir / name, size);
        return dir / name;
    };
    const auto made = [&](const char *name, const std::vector<std::string> &names) {
        writeNeededElf(dir / name, names);
        return dir / name;
    };
    // The hostile one: 2,000 entries naming one 32,000-byte string, 64 KiB.
    const fs::path hostile = dir / "hostile.so";
    // All 2,000 entries point to offset 0 of the string table, where the one long string stands.
    // Copying each name would turn a 64 KiB file into 2,000 x 32,000 = 64,000,000 characters.
    writeNeededElf(hostile, std::string(32000, 'x') + '\0', std::vector<std::uint64_t>(2000, 0), 64 * 1024);
    QCOMPARE(fs::file_size(hostile), std::uintmax_t(64 * 1024));
    // Unreadable stands for a file that cannot be parsed, Refused for one over a limit. many.so,
    // long.so and total.so each break one limit only: 257 short names make 2,313 characters, 1,025
    // is one character too long, and nine names of 1,000 each make 9,000 in all, over 8,192. The
    // cut at 100 bytes falls behind the 64-byte file header, into the first 56-byte segment entry.
    const struct {
        fs::path file;
        R result;
        std::string words;
    } broken[] = {
        {packages / "notelf" / "hubbo30.so", R::Unreadable, "no 64-bit shared library"},
        {cut("header.so", 20), R::Unreadable, "no 64-bit shared library"},
        {cut("headers.so", 100), R::Unreadable, "cut off"}, // inside the segment table
        {dir / "none.so", R::Unreadable, "cannot read"},
        {hostile, R::Refused, "more than 256 needed libraries"},
        {made("many.so", std::vector<std::string>(257, "libc.so.6")), R::Refused, "more than 256"},
        {made("long.so", {"libc.so.6", std::string(1025, 'y')}), R::Refused, "longer than 1024 characters"},
        {made("total.so", std::vector<std::string>(9, std::string(1000, 'z'))), R::Refused,
         "more than 8192 characters in all"},
    };
    for (const auto &c : broken) {
        // Filled beforehand, so the check for an empty list below proves that a failure clears the
        // caller's list.
        needed = {"left over"};
        error.clear();
        QElapsedTimer clock;
        clock.start();
        QVERIFY2(elfNeededLibraries(c.file, needed, error) == c.result, c.file.c_str());
        QVERIFY2(clock.elapsed() < 2000, c.file.c_str()); // a guard: the reading took minutes before
        QVERIFY2(error.find(c.words) != std::string::npos, error.c_str());
        QVERIFY(needed.empty());
    }
    // At the limits the names are read as they stand.
    const std::vector<std::string> atLimits{std::string(1024, 'a'), "libm.so.6", std::string(1000, 'b')};
    // The longest name has exactly 1,024 characters, one less than in long.so, and the total of
    // 2,033 stays below 8,192. The names must come back in the order of the file.
    QVERIFY2(elfNeededLibraries(made("limits.so", atLimits), needed, error) == R::Read, error.c_str());
    QCOMPARE(needed, atLimits);

    // The loader refuses the package with the reason and never opens it.
    fs::copy_file(hostile, dir / "hubbo30.so");
    // The file was copied under a name of the table, because any other would be turned away before
    // its contents were looked at.
    DeviceToolPackage package(dir);
    QCOMPARE(package.load("hubbo30.bpl"), DeviceToolPackage::LoadResult::NotLoadable);
    QVERIFY(!package.isLoaded());
    QCOMPARE(package.state(), DeviceToolPackage::State::Unloaded);
    QCOMPARE(package.errorText(), std::string("error.package_needed_too_large")); // no language reader here
}

void DeviceToolPackageTest::exportsAreCalledByNameUnderCatchAll()
{
    Fixture f;
    TDeviceToolInitParameterHubbo30 block(f.base, f.terminal, f.placement);
    DeviceToolPackage package(packages / "all");
    // The result is an optional, so `!` asks whether there is a value, not whether it is false.
    // lastCall() then tells why there is none: no package, no such export, or an exception.
    QVERIFY(!package.call<bool>(devicetoolexports::SaveToDevice));
    QCOMPARE(package.lastCall(), DeviceToolPackage::CallResult::NoPackage);
    QCOMPARE(package.deleteTools(), DeviceToolPackage::CallResult::NoPackage);

    createWith(package, "hubbo30.bpl", "_CreateHubbo30Tools", block);
    // Empties the journal, so that the comparison at the end sees only the calls made from here on
    // and not the block read at creation.
    auto clear = reinterpret_cast<void (*)()>(package.symbol("_TestClear"));
    clear();
    setInPackage(package, "_IsCommunicationOK.result", 1);
    QCOMPARE(package.call<bool>(devicetoolexports::IsCommunicationOK), std::optional<bool>(true));
    // No result was set for this export, so it answers false. That is a value, unlike the empty
    // optional of a call that failed.
    QCOMPARE(package.call<bool>(devicetoolexports::OpenCommunication), std::optional<bool>(false));
    setInPackage(package, "_SaveToDevice.throws", 1);
    QVERIFY(!package.call<bool>(devicetoolexports::SaveToDevice));
    QCOMPARE(package.lastCall(), DeviceToolPackage::CallResult::Threw);
    QCOMPARE(package.callVoid(devicetoolexports::Resize, 480, 640), DeviceToolPackage::CallResult::Done);
    QCOMPARE(package.callVoid(devicetoolexports::ReinitLanguage, static_cast<LangReader *>(nullptr),
                              std::string("x_fr.cfg")),
             DeviceToolPackage::CallResult::Done);
    // The package is loaded but lacks this export. The call leaves no line in the journal below.
    QVERIFY(!package.call<bool>(devicetoolexports::SaveProjectCommunicationOptions));
    QCOMPARE(package.lastCall(), DeviceToolPackage::CallResult::NoExport);
    // _SaveToDevice is listed although it threw, so the package notes a call before it raises the
    // exception.
    QCOMPARE(journal(package), "_IsCommunicationOK\n_OpenCommunication\n_SaveToDevice\n_Resize 480 640\n"
                               "_ReinitLanguage " + hex(nullptr) + " x_fr.cfg\n");
    package.deleteTools();
    QVERIFY(package.unload());
}

void DeviceToolPackageTest::theWorkingFolderDecidesNothing()
{
    // A planted file of the same name in the working folder and on the
    // library search path is never the one loaded.
    QTemporaryDir planted;
    const fs::path plantedFolder = planted.path().toStdString();
    // The planted library comes from "nocreate" and has no create function. Were it loaded by
    // mistake, createWith() would return a text starting with "not created" and the check below
    // would fail.
    fs::copy_file(packages / "nocreate" / "hubbo30.so", plantedFolder / "hubbo30.so");
    const fs::path before = fs::current_path();
    fs::current_path(plantedFolder);
    qputenv("LD_LIBRARY_PATH", planted.path().toLocal8Bit());

    Fixture f;
    TDeviceToolInitParameterHubbo30 block(f.base, f.terminal, f.placement);
    DeviceToolPackage package(packages / "all");
    const std::string read = createWith(package, "hubbo30.bpl", "_CreateHubbo30Tools", block);
    // Folder and environment are put back before the first check, because a failing check returns
    // at once and would leave them changed for whatever runs next.
    fs::current_path(before);
    qunsetenv("LD_LIBRARY_PATH");
    // rfind() with position 0 tests only the start of the text. The values read from the block are
    // compared in another test.
    QVERIFY2(read.rfind("create hubbo30 1\n", 0) == 0, read.c_str());
    QCOMPARE(package.libraryPath(), packages / "all" / "hubbo30.so");
    package.deleteTools();
    QVERIFY(package.unload());
}

// Also creates the QApplication that the widgets need and that Fixture passes on through
// instance().
QTEST_MAIN(DeviceToolPackageTest)
#include "DeviceToolPackageTest.moc"
