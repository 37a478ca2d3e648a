/*
 * Checks the result codes of the boot library's five functions, first on BootLibrary objects and
 * at the end through the shared library itself. A fake engine throws what g_raise holds, so the
 * translation of exceptions is tested without a device; other tests use the real engine with
 * firmware files and, where bytes matter, a simulated boot loader. The running theme is state:
 * InitBootBuffer has to succeed before start or verify does anything, and a refused file takes
 * that readiness away again.
 */
#include "BootExports.h"
#include "BootJob.h"
#include "Quilby2xBoot.h"
#include "TComm.h"
#include "TSerialFrame.h"

#include <cstdio>
#include <dlfcn.h>
#include <filesystem>
#include <memory>

using namespace bootlib;

namespace {

// What the test engine raises, and where.
struct Raise {
    // None is the default, so assigning {} to g_raise switches the throwing off.
    enum Class { Serial, Frame, Quilby2x, Quilby8, Dremo200, Other, None } kind = None;
    std::uint8_t code = 0;
};
// Read by the engine at the moment of a call, so a test can change it between two calls on the
// same library. It is global and keeps its value until reset.
Raise g_raise;

[[noreturn]] void raiseNow()
{
    switch (g_raise.kind) {
    case Raise::Serial:
        throw TCOMM_EXPN(g_raise.code);
    case Raise::Frame:
        throw TSERIALFRAME_EXPN(g_raise.code);
    case Raise::Quilby2x:
        throw QUILBY_2X_BOOT_EXPN(g_raise.code);
    case Raise::Quilby8:
        throw QUILBY_8_BOOT_EXPN(g_raise.code);
    case Raise::Dremo200:
        throw DREMO_200_BOOT_EXPN(g_raise.code);
    default:
        // An exception of no boot class, for the case where nothing can be translated. None would
        // end here too, but the engine checks for it before calling.
        throw std::runtime_error("other");
    }
}

// Throws from the preparation (SetDataSet), the run (Boot) and the factory default, so one setting
// of g_raise reaches whichever export is called next.
class RaisingEngine : public BOOT {
public:
    void ReadDeviceState() override {}
    void Boot(std::int32_t) override
    {
        if (g_raise.kind != Raise::None)
            raiseNow();
    }
    void Reserved() override {}
    void SetDataSet(const BOOT_DATA_SET &) override
    {
        if (g_raise.kind != Raise::None)
            raiseNow();
    }
    bool SetFactoryDefault() override
    {
        if (g_raise.kind != Raise::None)
            raiseNow();
        return true;
    }
};

// Ignores the device code and so offers the fake engine for any of them. The first function makes
// an empty data set, the second the engine that receives it.
std::optional<EngineMaker> raisingEngine(std::uint8_t)
{
    return EngineMaker{[](std::uint8_t, const BOOT_COMM_PARAMETER &, const BOOT_PARAMETER &) {
                           return std::make_unique<BOOT_DATA_SET>();
                       },
                       [] { return std::make_unique<RaisingEngine>(); }};
}

} // namespace

using BootExports = BootJobTest;

TEST_F(BootExports, TranslationByClassAndCodeInEachExport)
{
    // 255 is the result for an exception that the called export does not translate.
    constexpr int N = 255;
    struct Row {
        std::uint8_t code;
        int init, start, verify;
    };
    // Engine codes, the same for the three engine classes.
    const Row engineRows[] = {
        {1, 21, N, N},    {2, 20, N, N},   {10, 23, N, N},  {11, 22, N, N},  {12, 25, N, N},  {13, 24, N, N},
        {14, 26, N, N},   {15, 27, N, N},  {16, 28, N, N},  {20, 30, N, N},  {21, 31, N, N},  {22, 32, N, N},
        {23, 33, N, N},   {24, 34, N, N},  {25, 35, N, N},  {26, 36, N, N},  {30, 38, N, N},  {31, 39, N, N},
        {32, 40, N, N},   {40, N, 41, 41}, {41, N, 42, 42}, {42, N, 43, 43}, {43, N, 44, 44}, {50, N, 45, 45},
        {51, 60, 60, 60}, {52, N, 46, 46}, {53, N, N, 61},  {3, N, N, N},    {99, N, N, N},
    };
    auto check = [](Raise raise, int init, int start, int verify) {
        BootLibrary library(raisingEngine);
        g_raise = raise;
        EXPECT_EQ(library.InitBootBuffer(20, {}, {}), init) << raise.kind << " " << int(raise.code);
        // Start and verify after a good preparation.
        g_raise = {};
        ASSERT_EQ(library.InitBootBuffer(20, {}, {}), 0);
        g_raise = raise;
        EXPECT_EQ(library.StartApplicationBoot(), start) << raise.kind << " " << int(raise.code);
        // Expecting the engine's own code here, not 255 throughout, also shows that a failed start
        // leaves the preparation in place.
        EXPECT_EQ(library.VerifyApplicationCode(), verify) << raise.kind << " " << int(raise.code);
        EXPECT_EQ(library.SetFactoryDefault(), 70) << "a failure is not a confirmation";
    };
    for (const Raise::Class kind : {Raise::Quilby2x, Raise::Quilby8, Raise::Dremo200})
        for (const Row &row : engineRows)
            check({kind, row.code}, row.init, row.start, row.verify);
    // Serial codes 1 to 9 come out of start and verify unchanged. Serial code 10 must not, since
    // result 10 belongs to frame code 1.
    for (std::uint8_t code = 1; code <= 9; ++code)
        check({Raise::Serial, code}, N, code, code);
    check({Raise::Serial, 10}, N, N, N);
    check({Raise::Frame, 1}, N, 10, 10);
    check({Raise::Frame, 2}, N, N, N);
    check({Raise::Other, 0}, N, N, N);
    // The last check left g_raise throwing, so it is cleared before the run in which all calls
    // succeed.
    g_raise = {};
    BootLibrary library(raisingEngine);
    ASSERT_EQ(library.InitBootBuffer(20, {}, {}), 0);
    EXPECT_EQ(library.StartApplicationBoot(), 0);
    EXPECT_EQ(library.VerifyApplicationCode(), 0);
    EXPECT_EQ(library.SetFactoryDefault(), 0);
}

TEST_F(BootExports, WithoutABootObjectAndWithUnknownDeviceCodes)
{
    BootLibrary library;
    EXPECT_EQ(library.StartApplicationBoot(), 255);
    EXPECT_EQ(library.VerifyApplicationCode(), 255);
    EXPECT_EQ(library.SetFactoryDefault(), 70);
    EXPECT_EQ(library.DeleteBootBuffer(), 0);
    EXPECT_EQ(library.DeleteBootBuffer(), 0);

    const BOOT_COMM_PARAMETER comm = commFor("/dev/null");
    ASSERT_EQ(library.InitBootBuffer(20, comm, bootFor()), 0);
    // An unknown code is refused before anything is touched: the same object stays, no event is
    // sent and the earlier preparation still counts. A refused file, by contrast, ends the
    // preparation.
    BOOT *object = library.bootObject();
    // Codes of engines not delivered yet are unknown as well.
    for (const std::uint8_t code : {0, 21, 255}) {
        events.events.clear();
        EXPECT_EQ(library.InitBootBuffer(code, comm, bootFor()), 21) << int(code);
        EXPECT_EQ(library.bootObject(), object) << int(code);
        EXPECT_TRUE(events.events.empty()) << int(code);
    }
    EXPECT_TRUE(library.prepared());
}

TEST_F(BootExports, OneEngineForSeveralCodesWithTheirOwnFiles)
{
    writeApplication("tarnel30.mot", "tarnel30.mot");
    writeApplication("GIMSA90PB.MOT", "gimsa.mot");
    BootLibrary library;
    const BOOT_COMM_PARAMETER comm = commFor("/dev/null");
    EXPECT_EQ(library.InitBootBuffer(130, comm, bootFor(0, 115200, "tarnel30.mot")), 0);
    // 30 is the init result for engine code 20 in the translation table. Each file is accepted for
    // one device code and refused for another, so the check depends on the code given and not on
    // the engine class.
    EXPECT_EQ(library.InitBootBuffer(20, comm, bootFor(0, 115200, "tarnel30.mot")), 30);
    EXPECT_EQ(library.InitBootBuffer(20, comm, bootFor(0, 115200, "app.mot")), 0);
    EXPECT_EQ(library.InitBootBuffer(130, comm, bootFor(0, 115200, "app.mot")), 30);
    EXPECT_EQ(library.InitBootBuffer(192, comm, bootFor(0, 115200, "gimsa.mot")), 0);
    EXPECT_EQ(library.InitBootBuffer(191, comm, bootFor(0, 115200, "gimsa.mot")), 30);
    // The cast to a reference throws if the engine is of another class, so this line checks the
    // class as well. It also needs the object to survive the refused file just before.
    const auto &set = dynamic_cast<QUILBY_2X_BOOT &>(*library.bootObject()).dataSet();
    EXPECT_EQ(set.family, 10);
}

TEST_F(BootExports, TheCallersRecordsStayAsTheyWere)
{
    SimulatedBootLoader device(SimulatedBootLoader::Family::Quilby2x);
    BootLibrary library;
    const BOOT_COMM_PARAMETER comm = commFor(device.portPath());
    const BOOT_PARAMETER boot = bootFor(0, 115200);
    BOOT_COMM_PARAMETER commCopy = comm;
    BOOT_PARAMETER bootCopy = boot;
    ASSERT_EQ(library.InitBootBuffer(20, commCopy, bootCopy), 0);
    EXPECT_EQ(library.StartApplicationBoot(), 0);
    // Compared after the download too, so a write to the records during the run would show. memcmp
    // covers the whole arrays, including the bytes behind the end of each text.
    EXPECT_EQ(std::memcmp(&commCopy, &comm, sizeof comm), 0);
    EXPECT_EQ(std::memcmp(&bootCopy, &boot, sizeof boot), 0);
}

TEST_F(BootExports, ARefusedFileLeavesNothingToSendUntilAPreparationSucceeds)
{
    // Every broken file gives its code, and start and verify then send nothing.
    int files_seen = 0;
    for (const auto &entry : std::filesystem::directory_iterator(KEL_BROKEN_FIRMWARE_DIR)) {
        const std::string name = entry.path().filename().string();
        // The file name carries the expectation: a name like 30-app-x.mot gives result 30 from its
        // first two characters, and the kind "app" from position 3 up to the next hyphen at 6.
        const int expected = std::stoi(name.substr(0, 2));
        const std::string kind = name.substr(3, name.find('-', 3) - 3);
        SimulatedBootLoader device(SimulatedBootLoader::Family::Quilby2x);
        BOOT_PARAMETER boot = bootFor(kind == "app" ? 0 : 1);
        // Points into boot, so the copy below replaces just the one path under test. A kind that
        // is not listed counts as the write kernel.
        char *field = kind == "app"      ? boot.applicationFile
                      : kind == "boot"   ? boot.bootKernelFile
                      : kind == "erase"  ? boot.eraseKernelFile
                      : kind == "config" ? boot.configKernelFile
                                         : boot.writeKernelFile;
        copyText(field, 255, entry.path().string());
        BootLibrary library;
        EXPECT_EQ(library.InitBootBuffer(20, commFor(device.portPath()), boot), expected) << name;
        EXPECT_EQ(library.StartApplicationBoot(), 255) << name;
        EXPECT_EQ(library.VerifyApplicationCode(), 255) << name;
        EXPECT_EQ(device.bytesReceived(), 0u) << name;
        ++files_seen;
    }
    // Without this, an empty folder would pass with nothing tested.
    EXPECT_GT(files_seen, 0);
    BootLibrary library;
    BOOT_PARAMETER missing = bootFor(1);
    copyText(missing.applicationFile, 255, files.file("none.mot"));
    EXPECT_EQ(library.InitBootBuffer(20, commFor("/dev/null"), missing), 23);
    copyText(missing.applicationFile, 255, files.file("app.mot"));
    // The pairs hold pointers into missing, so writing through field changes the record passed to
    // the library. The good path is put back after each round, which leaves exactly one file
    // missing at a time.
    for (const auto &[field, code] : {std::pair{missing.bootKernelFile, 22},
                                      {missing.eraseKernelFile, 25},
                                      {missing.configKernelFile, 24},
                                      {missing.writeKernelFile, 26}}) {
        const std::string kept = field;
        copyText(field, 255, files.file("none.mot"));
        EXPECT_EQ(library.InitBootBuffer(20, commFor("/dev/null"), missing), code);
        copyText(field, 255, kept);
    }

    // Factory default still speaks to the device after a failed preparation;
    // a good preparation makes start possible again.
    SimulatedBootLoader device(SimulatedBootLoader::Family::Quilby2x);
    EXPECT_EQ(library.InitBootBuffer(20, commFor(device.portPath()), missing), 0);
    copyText(missing.applicationFile, 255, files.file("none.mot"));
    EXPECT_EQ(library.InitBootBuffer(20, commFor(device.portPath()), missing), 23);
    EXPECT_EQ(library.SetFactoryDefault(), 0);
    copyText(missing.applicationFile, 255, files.file("app.mot"));
    EXPECT_EQ(library.InitBootBuffer(20, commFor(device.portPath()), bootFor(0)), 0);
    EXPECT_EQ(library.StartApplicationBoot(), 0);
}

TEST_F(BootExports, ACancelWhileTheFilesAreReadEndsThePreparation)
{
    BootLibrary library;
    // Answering an event with 1 cancels, and the result is 60 wherever it happens. The same
    // library serves all rounds, so a cancelled preparation must not hinder the next one.
    for (const std::uint8_t at : {70, 7, 71, 10, 11, 20, 21, 31, 41}) {
        events.events.clear();
        events.answer = [at](const BootEvents::Event &e) -> std::uint8_t { return e.code == at ? 1 : 0; };
        EXPECT_EQ(library.InitBootBuffer(20, commFor("/dev/null"), bootFor(1)), 60) << int(at);
        EXPECT_EQ(library.StartApplicationBoot(), 255) << int(at);
    }
    events.answer = {};
    events.events.clear();
    EXPECT_EQ(library.InitBootBuffer(20, commFor("/dev/null"), bootFor(1)), 0);
    // The file events in order: application, then the four kernels.
    std::vector<std::uint8_t> milestones;
    // Code 7 is left out because only the order of the other events is compared.
    for (const std::uint8_t code : events.codes())
        if (code != 7)
            milestones.push_back(code);
    EXPECT_EQ(milestones, (std::vector<std::uint8_t>{70, 71, 10, 11, 20, 21, 30, 31, 40, 41}));
    const auto *block = events.first(71);
    // Fatal on a wrong length, before the text is cut.
    ASSERT_EQ(block->text.size(), 127u);
    EXPECT_EQ(block->text.substr(0, 9), "QUILBY 20");
}

TEST(BootSharedLibrary, ExportsExactlyTheFiveFunctions)
{
    void *handle = ::dlopen(KEL_BOOT_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << ::dlerror();
    using Result = BOOT_RESULT (*)();
    auto start = reinterpret_cast<Result>(::dlsym(handle, "_StartApplicationBoot"));
    auto verify = reinterpret_cast<Result>(::dlsym(handle, "_VerifyApplicationCode"));
    auto factory = reinterpret_cast<Result>(::dlsym(handle, "_SetFactoryDefault"));
    auto destroy = reinterpret_cast<Result>(::dlsym(handle, "_DeleteBootBuffer"));
    // decltype takes only the type from the header, so the test does not link against the
    // function; the address called is the one from the loaded library.
    auto init = reinterpret_cast<decltype(&_InitBootBuffer)>(::dlsym(handle, "_InitBootBuffer"));
    ASSERT_TRUE(start && verify && factory && destroy && init);
    EXPECT_EQ(start(), 255);
    EXPECT_EQ(verify(), 255);
    EXPECT_EQ(factory(), 70);
    EXPECT_EQ(destroy(), 0);
    // The first 21 is an unknown device code and the second the result for it; that they are equal
    // is chance.
    EXPECT_EQ(init(21, {}, {}), 21);
    BOOT_PARAMETER boot{};
    std::snprintf(boot.applicationFile, sizeof boot.applicationFile, "/nonexistent/app.mot");
    EXPECT_EQ(init(20, {}, boot), 23);
    EXPECT_EQ(start(), 255) << "nothing to send after a refused file";
    EXPECT_EQ(destroy(), 0);
    EXPECT_EQ(destroy(), 0);
    // This is the mangled name of a C++ function in namespace bootlib, which must stay hidden from
    // users of the library.
    EXPECT_EQ(::dlsym(handle, "_ZN7bootlib14theBootLibraryEv"), nullptr);
    ::dlclose(handle);

    // The dynamic symbol table holds the five and nothing else of ours.
    const std::string command = "nm -D --defined-only '" + std::string(KEL_BOOT_LIBRARY) + "' 2>/dev/null";
    // The path is in single quotes, so spaces in it survive the shell. Error output is dropped,
    // and a missing nm shows as an empty list.
    FILE *pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::vector<std::string> names;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string text(line);
        const auto space = text.find_last_of(' ');
        // The name lies between the last space and the line end. In "0000000000001139 T
        // _DeleteBootBuffer" the space is at 18 and the line end at 36, which leaves 17
        // characters.
        names.push_back(text.substr(space + 1, text.find('\n') - space - 1));
    }
    ::pclose(pipe);
    if (names.empty())
        GTEST_SKIP() << "no nm";
    // Sorted so that the comparison does not depend on the order nm prints.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"_DeleteBootBuffer", "_InitBootBuffer", "_SetFactoryDefault",
                                               "_StartApplicationBoot", "_VerifyApplicationCode"}));
}
