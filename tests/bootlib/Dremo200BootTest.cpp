/*
 * Runs whole boot jobs for a device with two processors against a simulated one and compares
 * frames, events, flash contents and result codes. The fixture writes one S-record file with a
 * main and a second part; InitBootBuffer loads it, and StartApplicationBoot or
 * VerifyApplicationCode then works through the main list and after it the second processor's list.
 * Callback events pile up in the fixture, so tests clear them where only the next run's events
 * count. Expected words and file must agree: whoever changes either writes the file again before
 * the next InitBootBuffer.
 */
#include "Dremo200Boot.h"
#include "BootJob.h"
#include "TComm.h"

#include <algorithm>
#include <filesystem>

using namespace bootlib;
using Family = SimulatedBootLoader::Family;
using State = SimulatedBootLoader::State;

namespace {

// Call this after InitBootBuffer, as the tests here do. The cast goes to a reference, so an engine
// of another type throws std::bad_cast and fails the test at once instead of handing on a null
// pointer.
DREMO_200_BOOT &engineOf(BootLibrary &library)
{
    return dynamic_cast<DREMO_200_BOOT &>(*library.bootObject());
}

// File address of the second processor's word 0. A word's address is this base plus its index, so
// the default range 0x40 to 0x5F is loaded as kBase + 0x40 to kBase + 0x5F.
constexpr std::uint32_t kBase = srec::dremoSecondBase;

// The frames the device saw, for a failure's message.
std::string framesOf(const SimulatedBootLoader &device)
{
    std::string all;
    // Twelve characters are enough for a command with its address; a question mark follows each
    // frame the device did not understand.
    for (const auto &f : device.frames())
        all += f.payload.substr(0, 12) + (f.understood ? " " : "? ");
    return all;
}

// Drops what was sent before the first occurrence of the given command, so a test can compare one
// list without the main processor's traffic. If the command was not sent, find gives end() and the
// result is empty, which makes the comparison fail cleanly.
std::vector<std::string> commandsFrom(const std::vector<std::string> &commands, const std::string &first)
{
    const auto at = std::find(commands.begin(), commands.end(), first);
    return {at, commands.end()};
}

} // namespace

// Adds the second processor's part to the common boot job fixture. The file "dremo.mot" exists
// before a test body starts, so a test with the default range can load it directly.
class Dremo200Boot : public BootJobTest {
protected:
    // The range is inclusive: 0x40 to 0x5F are 32 words, which makes two blocks of 16. The member
    // is initialised before the body runs, so writeFile already finds its words.
    Dremo200Boot() : second(srec::dremoSecond(0x40, 0x5F)) { writeFile(); }

    void writeFile(bool secondFirst = false)
    {
        // The main part's end record has to go, because in one of the two layouts the second
        // part's records follow it.
        const auto main = srec::withoutEnd(srec::applicationLines("tarnel30.mot", application));
        const auto words = srec::dremoSecondLines(second);
        srec::writeLines(files.file("dremo.mot"),
                         secondFirst ? srec::joined(words, main) : srec::joined(main, words));
    }

    // The parameters name the file only; its contents are read by InitBootBuffer. A test that
    // rewrites the file therefore has to load again before the change has an effect.
    BOOT_PARAMETER dremoFor(std::uint8_t mode = 0, std::uint32_t rate = 115200)
    {
        return bootFor(mode, rate, "dremo.mot");
    }

    ::testing::AssertionResult secondHolds(const std::vector<std::uint16_t> &flash) const
    {
        // The control block, words 0 to 63, is checked apart from the data because a download
        // writes it even when the data range starts above it.
        for (std::uint32_t i = 0; i < 64; ++i)
            if (flash[i] != second.words[i])
                return ::testing::AssertionFailure() << "control block word " << i;
        // The last word belongs to the range, hence the "<=". Words outside both stretches are not
        // compared.
        for (std::uint32_t i = second.first; i <= second.last; ++i)
            if (flash[i] != second.words[i])
                return ::testing::AssertionFailure() << "word " << i;
        return ::testing::AssertionSuccess();
    }

    // What the second flash should hold after a download. Assigning a new part does not touch the
    // file; call writeFile afterwards, or the expectation and the loaded image differ.
    srec::SecondPart second;
};

TEST_F(Dremo200Boot, TheStateQueryByReply)
{
    // A lineRate of 0 leaves the simulated device at its normal rate. The expected deviceState is
    // 1 for a running application, 2 for a boot loader, 3 for a silent device when boot mode 1
    // allows the primary boot, and 0 when nobody was found.
    struct Case {
        const char *what;
        State state;
        std::uint32_t lineRate;
        bool silent;
        std::uint8_t bootMode;
        std::uint8_t deviceState;
        std::vector<std::uint8_t> events;
    };
    const Case cases[] = {
        {"the application", State::Application, 0, false, 0, 1, {0, 1, 2, 3, 8, 9}},
        {"the boot loader", State::BootLoader, 0, false, 0, 2, {0, 4}},
        {"the boot loader at the boot rate", State::BootLoader, 115200, false, 0, 2, {0, 4}},
        {"silent, user boot", State::Application, 0, true, 0, 0, {0}},
        {"silent, primary boot allowed", State::Application, 0, true, 1, 3, {0, 5}},
    };
    for (const Case &c : cases) {
        SimulatedBootLoader device(Family::Dremo200);
        device.setState(c.state, c.lineRate);
        SimulatedBootLoader::Faults faults;
        faults.silent = c.silent;
        device.setFaults(faults);
        BootLibrary library;
        ASSERT_EQ(library.InitBootBuffer(200, commFor(device.portPath()), dremoFor(c.bootMode)), 0) << c.what;
        // Loading the file has raised events of its own; without this they would stand before
        // those of the query.
        events.events.clear();
        engineOf(library).ReadDeviceState();
        EXPECT_EQ(engineOf(library).dataSet().state, c.deviceState) << c.what;
        EXPECT_EQ(events.codes(), c.events) << c.what;
        if (c.deviceState == 1) {
            // Pairs each event with the query whose reply it carries. This device is asked for
            // five texts, two of them (VDK and VDB, events 8 and 9) beyond the V, VK and VB of a
            // single processor.
            const std::pair<std::uint8_t, const char *> replies[] = {
                {1, "V"}, {2, "VK"}, {3, "VB"}, {8, "VDK"}, {9, "VDB"}};
            for (const auto &[event, query] : replies)
                EXPECT_EQ(events.first(event)->text,
                          SimulatedBootLoader::versionText(Family::Dremo200, query));
            // Each query once.
            EXPECT_EQ(device.frames().size(), 5u);
        }
        // The query opens the port itself and has to give it back on each path, also when nobody
        // answers.
        EXPECT_TRUE(portIsFree(device.portPath())) << c.what;
    }
}

TEST_F(Dremo200Boot, ADownloadWritesBothProcessorsAndAVerificationComparesBoth)
{
    SimulatedBootLoader device(Family::Dremo200);
    BootLibrary library;
    ASSERT_EQ(library.InitBootBuffer(200, commFor(device.portPath()), dremoFor()), 0);
    events.events.clear();
    ASSERT_EQ(library.StartApplicationBoot(), 0) << framesOf(device);
    EXPECT_TRUE(flashHoldsTheImage(device.flash(), false));
    EXPECT_TRUE(secondHolds(device.secondFlash()));
    EXPECT_EQ(device.protocolErrors(), 0);
    // The device is back at its line rate, running its application.
    EXPECT_EQ(device.rateParameter(), 9600u);
    EXPECT_EQ(device.state(), State::Application);
    EXPECT_EQ(device.lineRate(), 9600u);
    std::vector<std::uint8_t> milestones;
    // 94 opens the main processor's list and 92 the second one's, and each list ends with 73. The
    // expected 94, 73, 92, 73 thus shows that the second list starts only after the first is
    // complete.
    for (const std::uint8_t code : events.codes())
        if (code == 94 || code == 92 || code == 73)
            milestones.push_back(code);
    EXPECT_EQ(milestones, (std::vector<std::uint8_t>{94, 73, 92, 73}));
    const auto *secondBegins = events.first(92);
    ASSERT_NE(secondBegins, nullptr);
    // Word indexes are reported halved and moved up by 0x32000. The start 0x40 becomes 0x32020,
    // and the end 0x5F becomes 0x3202F because the integer division drops the remainder.
    EXPECT_EQ(secondBegins->a, 0x40u / 2 + 0x32000);
    EXPECT_EQ(secondBegins->b, 0x5Fu / 2 + 0x32000);
    const auto commands = device.commands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "UE0004"), 1);
    // The rate parameter went to the boot rate first, back to the line rate last.
    std::vector<std::string> rates;
    // Only the first ten characters are kept, since the block check follows them. The ending 0B
    // stands for 115200 and 07 for 9600.
    for (const auto &frame : device.frames())
        if (frame.payload.rfind("PT300129", 0) == 0)
            rates.push_back(frame.payload.substr(0, 10));
    EXPECT_EQ(rates, (std::vector<std::string>{"PT3001290B", "PT30012907"}));

    events.events.clear();
    EXPECT_EQ(library.VerifyApplicationCode(), 0);
    std::vector<std::uint32_t> words;
    std::vector<std::uint32_t> bytes;
    // Event 81 reports one compared block. Addresses from 0x32000 up belong to the second
    // processor, lower ones to the main processor, so the address alone tells the two lists apart.
    for (const auto &e : events.events)
        if (e.code == 81)
            (e.a >= 0x32000 ? words : bytes).push_back(e.a);
    EXPECT_FALSE(bytes.empty());
    // Two blocks of 16 words from word 0x40, reported as (position - 32) / 2.
    EXPECT_EQ(words, (std::vector<std::uint32_t>{(0x50 - 32) / 2 + 0x32000, (0x60 - 32) / 2 + 0x32000}));
    std::vector<std::uint8_t> lists;
    // With the block reports left out, each processor's list shows as 80 and 82, and a single 83
    // closes the whole verification.
    for (const std::uint8_t code : events.codes())
        if (code >= 80 && code != 81)
            lists.push_back(code);
    EXPECT_EQ(lists, (std::vector<std::uint8_t>{80, 82, 80, 82, 83}));
    EXPECT_EQ(device.rateParameter(), 9600u);
    // Each reported block holds what the image expects.
    for (const auto &e : events.events)
        if (e.code == 81) {
            // The text holds the device's reply, then "$$", then the digits from the file. The
            // reply's data starts at character 5. Only the file's digits are turned to upper case,
            // so the reply has to arrive in upper case for the texts to match.
            const std::size_t split = e.text.find("$$");
            std::string expected = e.text.substr(split + 2);
            std::transform(expected.begin(), expected.end(), expected.begin(), ::toupper);
            EXPECT_EQ(e.text.substr(5, expected.size()), expected);
        }
    EXPECT_TRUE(portIsFree(device.portPath()));
}

// A reply that is well formed but carries no data must not count as a match. The fault is set for
// one processor at a time, so each of the two lists has to notice it by itself.
TEST_F(Dremo200Boot, ReadsAnsweredWithoutTheirDataFailTheVerification)
{
    SimulatedBootLoader device(Family::Dremo200);
    device.setPaced(false);
    BootLibrary library;
    ASSERT_EQ(library.InitBootBuffer(200, commFor(device.portPath()), dremoFor()), 0);
    ASSERT_EQ(library.StartApplicationBoot(), 0);
    for (const bool secondProcessor : {false, true}) {
        // A fresh set in each pass keeps the first pass's fault out of the second. The conditional
        // below yields the chosen field itself, so the assignment sets exactly one of the two.
        SimulatedBootLoader::Faults faults;
        (secondProcessor ? faults.secondReadsWithoutData : faults.readsWithoutData) = true;
        device.setFaults(faults);
        // Puts the device back into its application, so both passes start from the same state
        // whatever the run before left behind.
        device.setState(State::Application);
        events.events.clear();
        EXPECT_EQ(library.VerifyApplicationCode(), 45) << secondProcessor;
        // Only the main processor's blocks, read before, were compared.
        for (const auto &e : events.events)
            if (e.code == 81) {
                EXPECT_TRUE(secondProcessor) << e.a;
                EXPECT_LT(e.a, 0x32000u);
            }
        EXPECT_TRUE(portIsFree(device.portPath()));
    }
}

TEST_F(Dremo200Boot, AShortWordRangeByteForByte)
{
    // Words 0x20 and 0x21 lie inside the control block's 64 words, so the download writes them
    // twice: once with the block and once as the data range.
    second = srec::dremoSecond(0x20, 0x21);
    writeFile();
    SimulatedBootLoader device(Family::Dremo200);
    BootLibrary library;
    ASSERT_EQ(library.InitBootBuffer(200, commFor(device.portPath()), dremoFor()), 0);
    ASSERT_EQ(library.StartApplicationBoot(), 0) << framesOf(device);
    // Renders words the way the commands carry them, four lower-case digits each. Five characters
    // hold the digits and the terminating zero, which is enough because the words are 16 bits
    // wide.
    auto hex = [&](std::uint32_t from, std::uint32_t count) {
        char buffer[5];
        std::string digits;
        for (std::uint32_t i = from; i < from + count; ++i) {
            std::snprintf(buffer, sizeof buffer, "%04x", second.words[i]);
            digits += buffer;
        }
        return digits;
    };
    // Addresses count words while the two digits after them count bytes in decimal. Each control
    // block command therefore carries 32 bytes and moves on by 0x10 words. The data range starts
    // at 003e8000 + 0x20 and has 2 words, hence 003e8020 and 04.
    const std::vector<std::string> written = {"UI4",
                                              "UE0004",
                                              "UW003e800032" + hex(0, 16),
                                              "UW003e801032" + hex(16, 16),
                                              "UW003e802032" + hex(32, 16),
                                              "UW003e803032" + hex(48, 16),
                                              "UW003e802004" + hex(0x20, 2),
                                              "UQ"};
    EXPECT_EQ(commandsFrom(device.commands(), "UI4"), written);
    EXPECT_TRUE(secondHolds(device.secondFlash()));
    // The device goes on collecting commands over both runs; this count marks where the
    // verification's commands begin.
    const std::size_t before = device.commands().size();
    ASSERT_EQ(library.VerifyApplicationCode(), 0);
    const auto all = device.commands();
    const std::vector<std::string> verified(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    // Only the data range is read back, not the control block. After the two words at 0x20 comes
    // one more read at 0x22 with a count of 00.
    EXPECT_EQ(commandsFrom(verified, "UI4"),
              (std::vector<std::string>{"UI4", "UR003e802004", "UR003e802200", "UQ"}));
}

TEST_F(Dremo200Boot, TheRateParameterFollowsTheBootRate)
{
    // The file's range is the same in both passes; only the rate changes. 115200 is announced by
    // 0B and 57600 by 0A, while the closing command is 07 each time because the device's own rate
    // stays 9600.
    for (const auto &[rate, command] : {std::pair{115200u, "PT3001290B"}, {57600u, "PT3001290A"}}) {
        SimulatedBootLoader device(Family::Dremo200);
        device.setPaced(false);
        BootLibrary library;
        ASSERT_EQ(library.InitBootBuffer(200, commFor(device.portPath()), dremoFor(0, rate)), 0);
        ASSERT_EQ(library.StartApplicationBoot(), 0) << rate << framesOf(device);
        std::vector<std::string> rates;
        for (const auto &frame : device.frames())
            if (frame.payload.rfind("PT300129", 0) == 0) {
                rates.push_back(frame.payload.substr(0, 10));
                // The block check is the last character of the frame and is computed over the ten
                // characters before it.
                EXPECT_EQ(frame.payload.back(), SimulatedBootLoader::blockCheck(frame.payload.substr(0, 10)));
            }
        EXPECT_EQ(rates, (std::vector<std::string>{command, "PT30012907"})) << rate;
    }
    // A device that does not answer the rate query as expected hears it five times.
    SimulatedBootLoader device(Family::Dremo200);
    SimulatedBootLoader::Faults faults;
    // Replaces the answer to this one query; other queries are still answered as usual.
    faults.replies["PR30129001"] = "PX0";
    device.setFaults(faults);
    BootLibrary library;
    ASSERT_EQ(library.InitBootBuffer(200, commFor(device.portPath()), dremoFor()), 0);
    EXPECT_EQ(library.StartApplicationBoot(), 45);
    int queries = 0;
    for (const auto &frame : device.frames())
        queries += frame.payload == "PR30129001";
    EXPECT_EQ(queries, 5);
    // The five queries show up among the frames only. No boot command may follow them, as the
    // device never agreed to a rate.
    EXPECT_TRUE(device.commands().empty());
    EXPECT_EQ(engineOf(library).dataSet().state, 0);
}

TEST_F(Dremo200Boot, TheFileHoldsBothPartsInEitherOrder)
{
    for (const bool secondFirst : {false, true}) {
        writeFile(secondFirst);
        BootLibrary library;
        // Loading does not need a device on the port, so /dev/null will do where a test looks only
        // at the file.
        ASSERT_EQ(library.InitBootBuffer(200, commFor("/dev/null"), dremoFor()), 0) << secondFirst;
        const DREMO_200_BOOT_DATA_SET &set = engineOf(library).dataSet();
        // Only the main part's data is in the main image.
        EXPECT_EQ(set.image, application.image) << secondFirst;
        EXPECT_EQ(set.secondImage, second.words) << secondFirst;
        EXPECT_EQ(set.secondStart, kBase + 0x40);
        EXPECT_EQ(set.secondEnd, kBase + 0x5F);
        std::vector<std::uint8_t> order;
        // Event 7 repeats while records are read. The remaining events come in the same order for
        // both layouts, although the records do not.
        for (const std::uint8_t code : events.codes())
            if (code != 7)
                order.push_back(code);
        EXPECT_EQ(order, (std::vector<std::uint8_t>{74, 75, 71, 91})) << secondFirst;
        const auto *head = events.first(91);
        ASSERT_NE(head, nullptr);
        EXPECT_EQ(head->text.substr(0, 32), "DREMO200 DSP V 02.01 27.12.2026 ");
        // The fixture's list outlives the pass, so the second layout would otherwise be compared
        // with the events of both.
        events.events.clear();
    }
    // No trace file is written.
    EXPECT_TRUE(std::filesystem::is_empty(traces.path()));

    const auto main = srec::withoutEnd(srec::applicationLines("tarnel30.mot", application));
    struct Case {
        const char *what;
        std::vector<std::string> lines;
        BOOT_RESULT result;
    };
    // A missing part gives 30, a word outside the second image 35, and a second part whose range
    // or CRC does not hold 38. In the third case the unsigned -0x10u wraps to 0xFFFFFFF0, so an
    // address it is added to drops by 16.
    const Case cases[] = {
        {"only the main part", srec::joined(main, {}), 30},
        {"only the second part", srec::joined(srec::dremoSecondLines(second), {}), 30},
        {"a word below the base", srec::joined(main, srec::dremoSecondLines(second, -0x10u)), 35},
        {"a word beyond the image",
         srec::joined(main,
                      [&] {
                          auto lines = srec::dremoSecondLines(second);
                          // One word of two bytes at index 0x20000, which lies outside the second
                          // image, added to an otherwise complete part.
                          lines.push_back(srec::record(3, kBase + 0x20000, {0x12, 0x34}));
                          return lines;
                      }()),
         35},
        {"the second CRC", srec::joined(main, srec::dremoSecondLines(srec::dremoSecond(0x40, 0x5F, true))),
         38},
        {"a second range beyond the image",
         srec::joined(main, srec::dremoSecondLines(srec::dremoSecond(0x40, 0x20000))), 38},
        {"another header", srec::joined(main, {srec::header("quilby20.mot")}), 30},
    };
    for (const Case &c : cases) {
        srec::writeLines(files.file("dremo.mot"), c.lines);
        SimulatedBootLoader device(Family::Dremo200);
        BootLibrary library;
        EXPECT_EQ(library.InitBootBuffer(200, commFor(device.portPath()), dremoFor()), c.result) << c.what;
        // After a refused file the start must not use anything left in the buffers: it returns 255
        // and the device receives not a single byte.
        EXPECT_EQ(library.StartApplicationBoot(), 255) << c.what;
        EXPECT_EQ(device.bytesReceived(), 0u) << c.what;
    }
}

TEST_F(Dremo200Boot, ADroppedMainRecordReportsTheLastStoredAddress)
{
    auto main = srec::withoutEnd(srec::applicationLines("tarnel30.mot", application));
    // One byte at 0x40000, just past the main image, whose last address is 0x3FFFF. Such a record
    // is dropped without failing the load, unlike a stray word in the second part.
    main.push_back(srec::record(3, 0x40000, {0x12}));
    srec::writeLines(files.file("dremo.mot"), srec::joined(main, srec::dremoSecondLines(second)));
    BootLibrary library;
    ASSERT_EQ(library.InitBootBuffer(200, commFor("/dev/null"), dremoFor()), 0);
    std::vector<std::uint32_t> mainPart;
    // An event's b of 0x40000 marks the main part's progress, and a is the last address stored.
    // The dropped record still raises an event, which repeats the address of the one before.
    for (const auto &event : events.events)
        if (event.code == 7 && event.b == 0x40000)
            mainPart.push_back(event.a);
    // Two entries are needed before the index size() - 2 is used; with fewer the unsigned
    // subtraction would wrap.
    ASSERT_GE(mainPart.size(), 2u);
    EXPECT_EQ(mainPart.back(), mainPart[mainPart.size() - 2]);
    EXPECT_LT(mainPart.back(), 0x40000u);
}

TEST_F(Dremo200Boot, BootModeOneReadsTheSecondPartToo)
{
    BootLibrary library;
    ASSERT_EQ(library.InitBootBuffer(200, commFor("/dev/null"), dremoFor(1)), 0);
    std::vector<std::uint8_t> order;
    // 11, 21, 31 and 41 repeat like 7 and are left out. Against boot mode 0 the order starts with
    // 70 instead of 74, and 10, 20, 30 and 40 follow once the second part's head has been
    // reported.
    for (const std::uint8_t code : events.codes())
        if (code != 7 && code != 11 && code != 21 && code != 31 && code != 41)
            order.push_back(code);
    EXPECT_EQ(order, (std::vector<std::uint8_t>{70, 75, 71, 91, 10, 20, 30, 40}));
    EXPECT_EQ(engineOf(library).dataSet().secondImage, second.words);
    // A broken second part is refused in this mode as well.
    srec::writeLines(files.file("dremo.mot"),
                     srec::joined(srec::withoutEnd(srec::applicationLines("tarnel30.mot", application)),
                                  srec::dremoSecondLines(srec::dremoSecond(0x40, 0x5F, true))));
    // The same library object loads again, so a successful load before does not hide the broken
    // second part.
    EXPECT_EQ(library.InitBootBuffer(200, commFor("/dev/null"), dremoFor(1)), 38);
}

TEST_F(Dremo200Boot, ACancelInTheSecondProcessorsListIsACancel)
{
    SimulatedBootLoader device(Family::Dremo200);
    device.setPaced(false);
    BootLibrary library;
    ASSERT_EQ(library.InitBootBuffer(200, commFor(device.portPath()), dremoFor()), 0);
    bool inSecond = false;
    // The flag stays set once event 92 has opened the second list, so the main list runs
    // undisturbed. Event 6 counts the second part from 0x64000, twice the 0x32000 used by other
    // events. An answer of 1 cancels.
    events.answer = [&](const BootEvents::Event &e) -> std::uint8_t {
        inSecond = inSecond || e.code == 92;
        return inSecond && e.code == 6 && e.a >= 0x64000 ? 1 : 0;
    };
    EXPECT_EQ(library.StartApplicationBoot(), 60);
    // The callback refers to a local variable of this test while the fixture keeps the callback,
    // so it is dropped as soon as the run is over.
    events.answer = {};
    EXPECT_EQ(engineOf(library).dataSet().state, 0);
    EXPECT_TRUE(portIsFree(device.portPath()));
    const auto codes = events.codes();
    // A single 73 means the main list was finished and the second one was not.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 73), 1);
}

TEST_F(Dremo200Boot, InterruptedDownloadsFreeThePortAndAStartAgainWritesEverything)
{
    // The main part's blocks of 32 bytes plus four more, as many as the stretch from 0x3FF80 to
    // 0x3FFFF takes. The loop breaks off at the first block, in the middle and at the last one.
    const std::uint32_t blocks = (application.application.end - application.application.start) / 32 + 4;
    for (const std::uint32_t block : {0u, blocks / 2, blocks - 1}) {
        for (const bool close : {false, true}) {
            SimulatedBootLoader device(Family::Dremo200);
            SimulatedBootLoader::Faults faults;
            (close ? faults.closeAfterBlock : faults.silentAfterBlock) =
                static_cast<int>(close ? block + 1 : block);
            device.setFaults(faults);
            BootLibrary library;
            ASSERT_EQ(library.InitBootBuffer(200, commFor(device.portPath()), dremoFor()), 0);
            const BOOT_RESULT result = library.StartApplicationBoot();
            // A closed line shows at whichever step meets it first: the send,
            // the receive, or the purge before the next command.
            EXPECT_TRUE(close ? (result == 7 || result == 8 || result == 9 || result == 45) : result == 45)
                << int(result);
            if (close)
                continue;
            EXPECT_TRUE(portIsFree(device.portPath())) << block;
            // The new device has a port of its own, so the same library has to be initialised
            // again. The checks below cover both flashes in full: the second start must not resume
            // where the first one broke off.
            SimulatedBootLoader again(Family::Dremo200);
            ASSERT_EQ(library.InitBootBuffer(200, commFor(again.portPath()), dremoFor()), 0);
            EXPECT_EQ(library.StartApplicationBoot(), 0) << block;
            EXPECT_TRUE(flashHoldsTheImage(again.flash(), false)) << block;
            EXPECT_TRUE(secondHolds(again.secondFlash())) << block;
        }
    }
}

TEST_F(Dremo200Boot, TheFactoryDefaultIsTheQuilbyOne)
{
    // PS0 is the only confirmation; PS1 ends with 70 and with event 103 in place of 102.
    for (const auto &[reply, result] : {std::pair{"PS0", 0}, {"PS1", 70}}) {
        SimulatedBootLoader device(Family::Dremo200);
        SimulatedBootLoader::Faults faults;
        faults.factoryReply = reply;
        device.setFaults(faults);
        BootLibrary library;
        ASSERT_EQ(library.InitBootBuffer(200, commFor(device.portPath()), dremoFor()), 0);
        events.events.clear();
        EXPECT_EQ(library.SetFactoryDefault(), result) << reply;
        // Both branches are std::uint8_t on purpose: plain int values chosen at run time would be
        // a narrowing conversion inside the braces and would not compile.
        EXPECT_EQ(events.codes(),
                  (std::vector<std::uint8_t>{100, result == 0 ? std::uint8_t{102} : std::uint8_t{103}, 104}));
    }
}

TEST_F(Dremo200Boot, ThroughTheSharedLibraryBothProcessorsAreWrittenAndVerified)
{
    // Goes through the exported functions instead of the class. The handle is checked first
    // because each later call depends on the library having been loaded.
    SharedBootLibrary shared(traces.path());
    ASSERT_NE(shared.handle, nullptr);
    SimulatedBootLoader device(Family::Dremo200);
    device.setPaced(false);
    EXPECT_EQ(shared.init(200, commFor(device.portPath()), dremoFor()), 0);
    EXPECT_EQ(shared.start(), 0);
    EXPECT_EQ(shared.verify(), 0);
    EXPECT_EQ(shared.destroy(), 0);
    EXPECT_TRUE(flashHoldsTheImage(device.flash(), false));
    EXPECT_TRUE(secondHolds(device.secondFlash()));
    EXPECT_FALSE(std::filesystem::exists(traces.path() / "tarnelconfigurationtool"));
}
