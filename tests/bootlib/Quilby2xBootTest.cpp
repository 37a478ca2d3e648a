/*
 * Runs boot jobs for the families with a single processor against a simulated device and compares
 * the commands sent, the events raised, the flash and the result codes. A run first asks the
 * device for its state, and the answer selects the list: from the application, from a running boot
 * loader, or by way of the kernels for a silent device. The helpers build the expected commands
 * from the same image the file was written from. The results met again and again are 45 for
 * missing or wrong replies, 60 for a cancel and 61 for a difference.
 */
#include "Quilby2xBoot.h"
#include "BootExports.h"
#include "BootJob.h"
#include "TComm.h"

#include <algorithm>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>

using namespace bootlib;
using Family = SimulatedBootLoader::Family;
using State = SimulatedBootLoader::State;

namespace {

// Needs a library on which InitBootBuffer has run. An engine of another class ends the test with
// std::bad_cast.
QUILBY_2X_BOOT &engineOf(BootLibrary &library)
{
    return dynamic_cast<QUILBY_2X_BOOT &>(*library.bootObject());
}

// The complete exchange of a download, in order, so a comparison also finds commands that are
// missing, doubled or out of place. UI0 is sent only when the application is running; a device
// already in its boot loader starts with UFC.
std::vector<std::string> userBootCommands(const std::vector<std::string> &writes, bool withInit)
{
    std::vector<std::string> commands;
    if (withInit)
        commands.push_back("UI0");
    for (const char *c : {"UFC", "UC80000", "UFE", "UE0111", "UFW"})
        commands.push_back(c);
    commands.insert(commands.end(), writes.begin(), writes.end());
    commands.push_back("UQ");
    return commands;
}

// Formats 32 bytes as lower-case digits. A block may reach past the end of the image; the bytes
// there count as 0xFF, so it still has its 64 digits.
std::string hexBlock(const std::vector<std::uint8_t> &image, std::uint32_t at)
{
    std::string digits;
    char buffer[3];
    for (std::uint32_t i = at; i < at + 32; ++i) {
        std::snprintf(buffer, sizeof buffer, "%02x", i < image.size() ? image[i] : 0xFF);
        digits += buffer;
    }
    return digits;
}

} // namespace

// Adds the expected write commands to the common boot job fixture. They are computed from the
// current application when called, so a test that writes another application first gets matching
// commands.
class Quilby2xBoot : public BootJobTest {
protected:
    // The "UW" commands of the ranges, in order.
    std::vector<std::string> writesOf(const std::vector<srec::Range> &ranges) const
    {
        std::vector<std::string> writes;
        char address[9];
        // A block starts at each step of 32 below the range's end, and the last one is written
        // whole. 0x3FF80 to 0x3FFFF gives four blocks, at 0x3FF80, 0x3FFA0, 0x3FFC0 and 0x3FFE0.
        for (const srec::Range &range : ranges)
            for (std::uint32_t at = range.start; at < range.end; at += 32) {
                std::snprintf(address, sizeof address, "%08x", at);
                // The command has eight digits of address, the byte count 32 in decimal and then
                // the data.
                writes.push_back("UW" + std::string(address) + "32" + hexBlock(application.image, at));
            }
        return writes;
    }
    std::vector<std::string> applicationWrites() const
    {
        // The order matters for the comparison: the four blocks at the top of the image are
        // written before the application's own range.
        return writesOf({{0x3FF80, 0x3FFFF}, application.application});
    }
};

TEST_F(Quilby2xBoot, TheStateQueryByReply)
{
    // An empty versionReply leaves the device's own text in place, and a lineRate of 0 its normal
    // rate. The deviceState is 1 for an application, 2 for a boot loader, 3 when the primary boot
    // may be tried and 0 for nobody.
    struct Case {
        const char *what;
        State state;
        std::uint32_t lineRate;
        std::string versionReply;
        std::uint8_t bootMode;
        std::uint8_t deviceState;
        std::vector<std::uint8_t> events;
        std::uint32_t frameRate; // the set's frame after the query
    };
    // What is recognised is some version text, not the family's own: another family's text still
    // counts as an application, while bare digits do not. Only a boot loader found at 115200
    // leaves the frame at that rate; after a fruitless probe it is back at 9600.
    const Case cases[] = {
        {"running application", State::Application, 0, "", 0, 1, {0, 1, 2, 3}, 9600},
        {"another family's version text",
         State::Application,
         0,
         "TARNEL 37 V 01.02",
         0,
         1,
         {0, 1, 2, 3},
         9600},
        {"boot loader at the normal rate", State::BootLoader, 0, "", 0, 2, {0, 4}, 9600},
        {"boot loader at the boot rate", State::BootLoader, 115200, "", 0, 2, {0, 4}, 115200},
        {"digits only: probe at the boot rate, nobody", State::Application, 0, "12345", 0, 0, {0}, 9600},
        {"silent, user boot", State::Primary, 0, "", 0, 0, {0}, 9600},
        {"silent, primary boot allowed", State::Primary, 0, "", 1, 3, {0, 5}, 9600},
    };
    for (const Case &c : cases) {
        SimulatedBootLoader device(Family::Quilby2x);
        device.setState(c.state, c.lineRate);
        SimulatedBootLoader::Faults faults;
        faults.versionReply = c.versionReply;
        device.setFaults(faults);
        BootLibrary library;
        ASSERT_EQ(library.InitBootBuffer(20, commFor(device.portPath()), bootFor(c.bootMode)), 0) << c.what;
        events.events.clear();
        engineOf(library).ReadDeviceState();
        EXPECT_EQ(engineOf(library).dataSet().state, c.deviceState) << c.what;
        EXPECT_EQ(events.codes(), c.events) << c.what;
        EXPECT_EQ(engineOf(library).dataSet().frame.GetBaudRate(), c.frameRate) << c.what;
        EXPECT_TRUE(portIsFree(device.portPath())) << c.what;
        // The texts can be compared only where the device gave its own; with a replaced reply just
        // the events count.
        if (c.deviceState == 1 && c.versionReply.empty()) {
            EXPECT_EQ(events.first(2)->text, SimulatedBootLoader::versionText(Family::Quilby2x, "VK"));
            EXPECT_EQ(events.first(3)->text, SimulatedBootLoader::versionText(Family::Quilby2x, "VB"));
        }
    }
    std::ifstream trace(traces.path() / "boot_info.txt");
    std::string first;
    std::getline(trace, first);
    EXPECT_EQ(first, "V") << "the query's commands and replies are traced";
}

TEST_F(Quilby2xBoot, AUserBootFromTheApplicationWritesTheImageWithListZero)
{
    for (const Family family : {Family::Quilby2x, Family::Tarnel3x, Family::Gimsa90}) {
        // Each family goes with a type code for InitBootBuffer: 20, 137 or 190. The application
        // file is then written under the name belonging to that code.
        const std::uint8_t code = family == Family::Quilby2x ? 20 : family == Family::Tarnel3x ? 137 : 190;
        writeApplication(applicationNameOf(code));
        SimulatedBootLoader device(family);
        BootLibrary library;
        ASSERT_EQ(library.InitBootBuffer(code, commFor(device.portPath()), bootFor(0, 115200)), 0);
        events.events.clear();
        EXPECT_EQ(library.StartApplicationBoot(), 0);
        // Compares the whole list and not just its writes, so an extra or repeated command fails
        // here as well.
        EXPECT_EQ(device.commands(), userBootCommands(applicationWrites(), true));
        EXPECT_EQ(device.protocolErrors(), 0) << "every frame with its block check";
        EXPECT_TRUE(flashHoldsTheImage(device.flash(), false));
        // UQ makes the device restart, which may still be going on when the run returns. The state
        // is read only once the device has settled.
        ASSERT_TRUE(settles(device));
        EXPECT_EQ(device.state(), State::Application) << "UQ restarted it";
        EXPECT_TRUE(portIsFree(device.portPath()));
        const auto *begin = events.first(72);
        ASSERT_NE(begin, nullptr);
        EXPECT_EQ(begin->a, application.application.start);
        EXPECT_EQ(begin->b, application.application.end);
        EXPECT_EQ(events.codes().back(), 73);
        EXPECT_EQ(engineOf(library).dataSet().state, 0) << "the boot mode restored";
        // Event 6 shows the previous reply and the block's range.
        const auto sent = std::count_if(events.events.begin(), events.events.end(),
                                        [](const BootEvents::Event &e) { return e.code == 6; });
        // One event 6 for each command, with UI0 and UQ included and not only the writes.
        EXPECT_EQ(static_cast<std::size_t>(sent), device.commands().size());
    }
    // The whole exchange of the last list is traced.
    std::ifstream trace(traces.path() / "boot.txt");
    std::string line;
    std::getline(trace, line);
    // UI0 is the first command of a download from the application, so the trace begins with the
    // list itself and not with the state query.
    EXPECT_EQ(line, "UI0");
}

TEST_F(Quilby2xBoot, ABootLoaderAtTheNormalRateRunsListOneAndASecondBootStartsAtTheBootRate)
{
    SimulatedBootLoader device(Family::Quilby2x);
    device.setState(State::BootLoader);
    BootLibrary library;
    ASSERT_EQ(library.InitBootBuffer(20, commFor(device.portPath()), bootFor(0, 115200)), 0);
    EXPECT_EQ(library.StartApplicationBoot(), 0);
    // Without UI0, because the boot loader is already running.
    EXPECT_EQ(device.commands(), userBootCommands(applicationWrites(), false));

    SimulatedBootLoader atBootRate(Family::Quilby2x);
    atBootRate.setState(State::BootLoader, 115200);
    ASSERT_EQ(library.InitBootBuffer(20, commFor(atBootRate.portPath()), bootFor(0, 115200)), 0);
    EXPECT_EQ(library.StartApplicationBoot(), 0);
    EXPECT_TRUE(flashHoldsTheImage(atBootRate.flash(), false));
    // Frames of both runs are collected in one list, so this count is also the index of the second
    // run's first frame.
    const std::size_t firstRun = atBootRate.frames().size();
    // The application restarted at 9600, while the set's frame stays at the boot rate.
    EXPECT_EQ(library.StartApplicationBoot(), 46);
    const auto frames = atBootRate.frames();
    // Guards the index used below: if the second start had sent nothing, reading that frame would
    // go past the end.
    ASSERT_GT(frames.size(), firstRun);
    EXPECT_EQ(frames[firstRun].payload, "V");
    EXPECT_EQ(frames[firstRun].rate, 115200u);
}

TEST_F(Quilby2xBoot, ASilentDeviceGetsItsKernelsFirst)
{
    // Each kernel byte waits for its echo alone: time enough for a loaded
    // machine, with short reads on the device's line for the silent query.
    bootlib::setTimeScale(0.3);
    // The port name is empty for now, since the device that provides it is created further down;
    // it is copied in before InitBootBuffer.
    BOOT_COMM_PARAMETER comm = commFor("");
    comm.timeout = 2;
    SimulatedBootLoader device(Family::Tarnel3x);
    device.setState(State::Primary);
    writeApplication("tarnel34.mot");
    BootLibrary library;
    copyText(comm.port, sizeof comm.port, device.portPath());
    ASSERT_EQ(library.InitBootBuffer(134, comm, bootFor(1, 115200)), 0);
    events.events.clear();
    EXPECT_EQ(library.StartApplicationBoot(), 0);
    // The first kernel goes in through the primary boot and must arrive unchanged. The three
    // counted below are started after it, so four kernels run in all.
    EXPECT_EQ(device.primaryKernel(), kernels["b_kernel.mot"]);
    EXPECT_EQ(device.kernelsStarted(), 3);
    EXPECT_EQ(device.protocolErrors(), 0);
    EXPECT_TRUE(flashHoldsTheImage(device.flash(), true));
    std::vector<std::uint8_t> milestones;
    // Events 6 and 12 repeat with the progress and are left out. What remains is the silent query
    // (0, 5), a begin and end pair for each of the four kernels, and the application's 72 and 73.
    for (const std::uint8_t code : events.codes())
        if (code != 6 && code != 12)
            milestones.push_back(code);
    EXPECT_EQ(milestones, (std::vector<std::uint8_t>{0, 5, 13, 14, 22, 23, 32, 33, 42, 43, 72, 73}));
    const auto *kernelBegins = events.first(13);
    EXPECT_EQ(kernelBegins->a, bootKernelStart);
    // The first kernel's end is its start plus 40, and event 12 gives the same 40 as its total.
    EXPECT_EQ(kernelBegins->b, bootKernelStart + 40);
    EXPECT_EQ(events.first(12)->b, 40u);
    // The erase kernel is loaded block by block from its start.
    const auto commands = device.commands();
    ASSERT_FALSE(commands.empty());
    // UL, then the eight address digits fffff800, then the byte count 32 in decimal: twelve
    // characters in all.
    EXPECT_EQ(commands.front().substr(0, 12), "ULfffff80032");
    // After the run the state is the boot mode passed to InitBootBuffer again, here 1, so another
    // start may use the primary boot too.
    EXPECT_EQ(engineOf(library).dataSet().state, 1);
}

TEST_F(Quilby2xBoot, VerificationReportsEveryBlockAndTakesTheAnswer)
{
    SimulatedBootLoader device(Family::Quilby2x);
    BootLibrary library;
    ASSERT_EQ(library.InitBootBuffer(20, commFor(device.portPath()), bootFor(0, 115200)), 0);
    ASSERT_EQ(library.StartApplicationBoot(), 0);

    // The dialog's comparison: the device's digits against the file's.
    auto differs = [](const BootEvents::Event &e) -> std::uint8_t {
        // The data begins five characters after the start of "US0", and the one character before
        // "$$" is not part of it. With "US0" at 0 and "$$" at 70, 64 digits remain, the 32 bytes
        // of a block.
        const auto u = e.text.find("US0");
        const auto d = e.text.find("$$");
        std::string read = e.text.substr(u + 5, d - 1 - (u + 5));
        std::string file = e.text.substr(d + 2);
        // The two sides may differ in case, so both are converted. The cast to unsigned char is
        // needed because toupper is undefined for negative values.
        for (std::string *s : {&read, &file})
            for (char &c : *s)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return read == file ? 0 : 2;
    };
    events.events.clear();
    // The engine leaves the verdict to the callback: 0 accepts a block, 1 cancels and 2 reports a
    // difference. Events other than 81 are answered with 0 so that the run goes on.
    events.answer = [&](const BootEvents::Event &e) -> std::uint8_t { return e.code == 81 ? differs(e) : 0; };
    EXPECT_EQ(library.VerifyApplicationCode(), 0);
    std::vector<std::uint32_t> reported;
    for (const auto &e : events.events)
        if (e.code == 81)
            reported.push_back(e.a);
    // 0x200 bytes in blocks of 32 make 16 reports, the last at 0x1E0.
    ASSERT_EQ(reported.size(), 16u) << "each block of 0x0 to 0x200, the extra one unreported";
    EXPECT_EQ(reported.front(), 0u);
    EXPECT_EQ(reported.back(), 0x1E0u);
    EXPECT_EQ(events.codes().front(), 80);
    EXPECT_EQ(events.codes().back(), 83);

    SimulatedBootLoader::Faults faults;
    // One changed byte, inside the block from 0x120 to 0x13F. The comparing callback is still in
    // place and has to find it.
    faults.changedReadBackAt = 0x123;
    device.setFaults(faults);
    EXPECT_EQ(library.VerifyApplicationCode(), 61);
    // A failed list leaves the boot loader running at the boot rate: the
    // device is restarted for the next run.
    device.setState(State::Application);
    events.answer = [](const BootEvents::Event &e) -> std::uint8_t { return e.code == 81 ? 1 : 0; };
    EXPECT_EQ(library.VerifyApplicationCode(), 60);
    device.setState(State::Application);
    // The answer alone decides: this callback says 2 without looking at the data, and the result
    // is a difference all the same.
    events.answer = [](const BootEvents::Event &e) -> std::uint8_t { return e.code == 81 ? 2 : 0; };
    EXPECT_EQ(library.VerifyApplicationCode(), 61);
    EXPECT_TRUE(portIsFree(device.portPath()));
    // Reads answered without their data compare nothing: not a success.
    device.setState(State::Application);
    // Clears the changed byte as well, so the missing data is the only fault left.
    faults = {};
    faults.readsWithoutData = true;
    device.setFaults(faults);
    events.events.clear();
    events.answer = {};
    EXPECT_EQ(library.VerifyApplicationCode(), 45);
    EXPECT_FALSE(events.has(81));
    EXPECT_TRUE(portIsFree(device.portPath()));
}

TEST_F(Quilby2xBoot, WrongRepliesAreSentAgainFiveTimesAtMost)
{
    // Five attempts are made in all. After four wrong replies the fifth attempt succeeds; after
    // five the run gives up with 45.
    for (const auto &[wrong, result] : {std::pair{4, 0}, {5, 45}}) {
        SimulatedBootLoader device(Family::Quilby2x);
        // Starting in the boot loader makes UFC the first command of the list, so the wrong
        // replies fall on it.
        device.setState(State::BootLoader);
        SimulatedBootLoader::Faults faults;
        faults.wrongReplies = wrong;
        device.setFaults(faults);
        BootLibrary library;
        ASSERT_EQ(library.InitBootBuffer(20, commFor(device.portPath()), bootFor(0, 115200)), 0);
        EXPECT_EQ(library.StartApplicationBoot(), result) << wrong;
        const auto commands = device.commands();
        // Both passes send UFC five times: min(4 + 1, 5) and min(5 + 1, 5). Without the upper
        // limit the second would expect six.
        EXPECT_EQ(std::count(commands.begin(), commands.end(), "UFC"), std::min(wrong + 1, 5)) << wrong;
        EXPECT_TRUE(portIsFree(device.portPath()));
    }
}

TEST_F(Quilby2xBoot, ACancelAtAnyEventEndsTheRunWithItsPortClosed)
{
    // Each kernel byte waits for its echo alone: time enough for a loaded
    // machine, with short reads on the device's line for the silent query.
    bootlib::setTimeScale(0.3);
    BOOT_COMM_PARAMETER comm = commFor("");
    comm.timeout = 2;
    enum class Run { Download, PrimaryBoot, Verify };
    // Does one complete run on a device of its own and answers 1 at the given event. The port and
    // the restored state are checked in here, so they hold for each event tried; the result is
    // left to the caller.
    auto run = [&](Run how, std::uint8_t cancelAt) {
        SimulatedBootLoader device(Family::Quilby2x);
        // Only a device in its primary state stays silent and so takes the way through the
        // kernels. Boot mode 1 is passed for all three kinds of run, which is why the state
        // afterwards is 1.
        device.setState(how == Run::PrimaryBoot ? State::Primary : State::Application);
        device.setPaced(false);
        copyText(comm.port, sizeof comm.port, device.portPath());
        BootLibrary library;
        EXPECT_EQ(library.InitBootBuffer(20, comm, bootFor(1, 115200)), 0);
        events.events.clear();
        events.answer = [cancelAt](const BootEvents::Event &e) -> std::uint8_t {
            return e.code == cancelAt ? 1 : 0;
        };
        const BOOT_RESULT result =
            how == Run::Verify ? library.VerifyApplicationCode() : library.StartApplicationBoot();
        events.answer = {};
        EXPECT_TRUE(portIsFree(device.portPath())) << "event " << int(cancelAt);
        EXPECT_EQ(engineOf(library).dataSet().state, 1) << "event " << int(cancelAt);
        return result;
    };
    // The events of each kind of run, each answered in turn in the first
    // kind of run that has it.
    std::vector<std::pair<std::uint8_t, Run>> kinds;
    for (const Run how : {Run::Download, Run::Verify, Run::PrimaryBoot}) {
        // No event in these runs has the code 255, so nothing is cancelled and the run must
        // succeed. Its events stay in the fixture and are collected below.
        ASSERT_EQ(run(how, 255), 0);
        for (const std::uint8_t code : events.codes())
            if (std::none_of(kinds.begin(), kinds.end(), [&](const auto &k) { return k.first == code; }))
                kinds.emplace_back(code, how);
    }
    // Keeps the loop below from passing with little or nothing to try, should the runs raise far
    // fewer events.
    ASSERT_GE(kinds.size(), 20u);
    for (const auto &[code, how] : kinds)
        EXPECT_EQ(run(how, code), 60) << "event " << int(code);
}

TEST_F(Quilby2xBoot, FactoryDefaultAsksAndTakesOnlyPS0)
{
    {
        // Without a callback nobody can confirm the reset, so it is refused with 70 before a byte
        // goes out.
        SimulatedBootLoader device(Family::Quilby2x);
        BootLibrary library;
        BOOT_PARAMETER boot = bootFor();
        boot.callback = nullptr;
        ASSERT_EQ(library.InitBootBuffer(20, commFor(device.portPath()), boot), 0);
        EXPECT_EQ(library.SetFactoryDefault(), 70);
        EXPECT_EQ(device.bytesReceived(), 0u);
    }
    struct Case {
        const char *what;
        std::string reply;
        std::uint8_t answer;
        BOOT_RESULT result;
        std::vector<std::uint8_t> events;
    };
    // 100 asks the user and 104 closes the job. In between, 102 or 103 tells how the device
    // replied; after a no there is neither, since the device was not asked.
    const Case cases[] = {
        {"confirmed", "PS0", 0, 0, {100, 102, 104}},
        {"another reply", "PS1", 0, 70, {100, 103, 104}},
        {"the user says no", "PS0", 1, 70, {100, 104}},
    };
    for (const Case &c : cases) {
        SimulatedBootLoader device(Family::Quilby2x);
        SimulatedBootLoader::Faults faults;
        faults.factoryReply = c.reply;
        device.setFaults(faults);
        BootLibrary library;
        ASSERT_EQ(library.InitBootBuffer(20, commFor(device.portPath()), bootFor()), 0);
        events.events.clear();
        events.answer = [&](const BootEvents::Event &e) -> std::uint8_t {
            return e.code == 100 ? c.answer : 0;
        };
        EXPECT_EQ(library.SetFactoryDefault(), c.result) << c.what;
        EXPECT_EQ(events.codes(), c.events) << c.what;
        for (const auto &e : events.events)
            EXPECT_EQ(e.kind, 0) << c.what;
        // Only a reply the engine did not accept comes with event 103, which carries its text;
        // after the user's no there is no such event to look at.
        if (c.result == 70 && c.answer == 0) {
            EXPECT_EQ(events.first(103)->text, c.reply);
        }
        if (c.answer != 0) {
            EXPECT_EQ(device.bytesReceived(), 0u);
        }
        EXPECT_TRUE(portIsFree(device.portPath()));
    }
}

TEST_F(Quilby2xBoot, ABootRateWithoutARateCommandIsRefusedBeforeAByteGoesOut)
{
    // InitBootBuffer accepts these rates; the refusal with 2 comes when a run starts, for a
    // download and for a verification alike.
    for (const std::uint32_t rate : {1200u, 56000u, 14400u, 100000u}) {
        SimulatedBootLoader device(Family::Quilby2x);
        BootLibrary library;
        ASSERT_EQ(library.InitBootBuffer(20, commFor(device.portPath()), bootFor(0, rate)), 0);
        EXPECT_EQ(library.StartApplicationBoot(), 2) << rate;
        EXPECT_EQ(library.VerifyApplicationCode(), 2) << rate;
        EXPECT_EQ(device.bytesReceived(), 0u) << rate;
    }
    // A port that does not open.
    BootLibrary library;
    // Loading succeeds although the port does not exist, because only the start opens it and then
    // fails with 6.
    ASSERT_EQ(library.InitBootBuffer(20, commFor("/dev/nosuch"), bootFor(0)), 0);
    EXPECT_EQ(library.StartApplicationBoot(), 6);
}

TEST_F(Quilby2xBoot, AnInterruptedDownloadLeavesThePortFreeAndTheNextStartWritesEverything)
{
    const int blocks = static_cast<int>(applicationWrites().size());
    // The device falls silent before the first block is confirmed, half way, or with one block
    // left.
    for (const int after : {0, blocks / 2, blocks - 1}) {
        SimulatedBootLoader device(Family::Quilby2x);
        SimulatedBootLoader::Faults faults;
        faults.silentAfterBlock = after;
        device.setFaults(faults);
        BootLibrary library;
        ASSERT_EQ(library.InitBootBuffer(20, commFor(device.portPath()), bootFor(0, 115200)), 0);
        EXPECT_EQ(library.StartApplicationBoot(), 45) << after;
        EXPECT_TRUE(portIsFree(device.portPath())) << after;
        // Ends the silence of the same device. Its port has not changed, so the library can start
        // again without a new InitBootBuffer.
        device.setFaults({});
        EXPECT_EQ(library.StartApplicationBoot(), 0) << after;
        EXPECT_TRUE(flashHoldsTheImage(device.flash(), false)) << after;
    }
    // Here the line is closed, counted from 1 up to the last block. The silent passes above count
    // from 0.
    for (const int after : {1, blocks / 2, blocks}) {
        BootLibrary library;
        {
            // The inner block destroys this device before the next one is made, while the library
            // outlives both and must work again after the broken run.
            SimulatedBootLoader device(Family::Quilby2x);
            SimulatedBootLoader::Faults faults;
            faults.closeAfterBlock = after;
            device.setFaults(faults);
            ASSERT_EQ(library.InitBootBuffer(20, commFor(device.portPath()), bootFor(0, 115200)), 0);
            const BOOT_RESULT result = library.StartApplicationBoot();
            // The send, the receive or the purge before a command meets the closed line.
            EXPECT_TRUE(result == 7 || result == 8 || result == 9) << after << ": " << int(result);
        }
        SimulatedBootLoader device(Family::Quilby2x);
        ASSERT_EQ(library.InitBootBuffer(20, commFor(device.portPath()), bootFor(0, 115200)), 0);
        EXPECT_EQ(library.StartApplicationBoot(), 0) << after;
        EXPECT_TRUE(flashHoldsTheImage(device.flash(), false)) << after;
        // The complete list from UI0 on: the new download does not skip the blocks that the broken
        // one had already written.
        EXPECT_EQ(device.commands(), userBootCommands(applicationWrites(), true)) << after;
    }
}

TEST_F(Quilby2xBoot, ThroughTheSharedLibraryAnImageIsWrittenVerifiedAndReset)
{
    SharedBootLibrary shared(traces.path());
    ASSERT_NE(shared.handle, nullptr);
    SimulatedBootLoader device(Family::Gimsa90);
    // The file has to carry the name that goes with type code 190 before init reads it.
    writeApplication("gimsa90.mot");
    EXPECT_EQ(shared.init(190, commFor(device.portPath()), bootFor(0, 115200)), 0);
    EXPECT_EQ(shared.start(), 0);
    EXPECT_EQ(shared.verify(), 0);
    EXPECT_EQ(shared.factory(), 0);
    EXPECT_EQ(shared.destroy(), 0);
    EXPECT_TRUE(flashHoldsTheImage(device.flash(), false));
    // This engine leaves its trace in a subfolder of the trace path.
    EXPECT_TRUE(std::filesystem::exists(traces.path() / "tarnelconfigurationtool" / "boot.txt"));
}

TEST_F(Quilby2xBoot, LateRepliesAreTakenWhileTheReadsLast)
{
    // A wait costs reads: 30 ms late is 3 of the query's 99 reads of 10 ms
    // before its 58-byte version text, and 30 of the boot frame's 255 of 1 ms.
    SimulatedBootLoader device(Family::Quilby2x);
    SimulatedBootLoader::Faults faults;
    faults.late = std::chrono::milliseconds(30);
    device.setFaults(faults);
    BOOT_COMM_PARAMETER comm = commFor(device.portPath());
    comm.timeout = 100;
    BootLibrary library;
    ASSERT_EQ(library.InitBootBuffer(20, comm, bootFor(0, 115200)), 0);
    EXPECT_EQ(library.StartApplicationBoot(), 0);
    EXPECT_TRUE(flashHoldsTheImage(device.flash(), false));
    EXPECT_EQ(device.commands(), userBootCommands(applicationWrites(), true)) << "each command sent once";
    // The query is looked up among the frames because commands() does not list it. A count of 1
    // shows that the late reply was waited for and not asked for again.
    std::size_t queries = 0;
    for (const auto &frame : device.frames())
        queries += frame.payload == "V" ? 1 : 0;
    EXPECT_EQ(queries, 1u);
}
