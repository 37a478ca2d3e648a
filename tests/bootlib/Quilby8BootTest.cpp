/*
 * These tests run the boot library for three device kinds against a simulated boot loader that
 * records the bytes, frames and commands it receives. A test writes a record file to app.mot,
 * hands it to InitBootBuffer with the line and boot parameters, and then starts a download, a
 * verification, a state query or a factory default on the same library object. It judges the run
 * by the result code, the events that reached the callback, the commands the device saw and the
 * flash or trace files left behind. InitBootBuffer has to come first, because it reads the file
 * and sets the addresses that the later steps use. The fixture's event recorder and the engine's
 * remembered parameter value outlive a single run, so tests clear or set them between runs.
 */
#include "Quilby8Boot.h"
#include "BootLibrary.h"
#include "BootTestSupport.h"
#include "BootText.h"
#include "Eventually.h"
#include "SimulatedBootLoader.h"
#include "TComm.h"

#include <algorithm>
#include <fstream>
#include <iterator>

using namespace bootlib;
using Family = SimulatedBootLoader::Family;
using State = SimulatedBootLoader::State;

namespace {

// The cast is on a reference, so an engine of another type throws std::bad_cast instead of
// yielding null. The result of bootObject() is dereferenced unchecked, which is why the tests call
// this after an InitBootBuffer asserted to return 0.
QUILBY_8_BOOT &engineOf(BootLibrary &library)
{
    return dynamic_cast<QUILBY_8_BOOT &>(*library.bootObject());
}

// A family other than the two tested here falls through to 8, so a further family needs its own
// branch or it would be run under the Quilby 8's code.
std::uint8_t deviceCodeOf(Family family)
{
    return family == Family::Tarnel8 ? 108 : family == Family::Korvel7 ? 207 : 8;
}

// A file that can't be opened gives an empty string rather than an error, so a missing trace shows
// up as a failed comparison in the caller.
std::string fileText(const std::filesystem::path &path)
{
    // Binary mode keeps each byte as it is. One of the traces is a raw memory image, which a
    // translation of line ends would alter.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The payloads the device saw, block checks included, that begin with prefix.
std::vector<std::string> framesBeginning(const SimulatedBootLoader &device, const std::string &prefix)
{
    // Calling rfind with position 0 tests only the start of the payload, so a prefix that occurs
    // later in a frame doesn't count. Matches keep the order of device.frames(), and repeated
    // frames stay in the result, which lets callers check how often something was sent.
    std::vector<std::string> result;
    for (const auto &frame : device.frames())
        if (frame.payload.rfind(prefix, 0) == 0)
            result.push_back(frame.payload);
    return result;
}

} // namespace

// Fixture that resets the shared engine state, builds the boot parameters and keeps the file on
// disk in step with the image a test expects to find in flash.
class Quilby8Boot : public BootTest {
protected:
    Quilby8Boot()
    {
        // The control block event is compared with the first 48 bytes of the image, so this size
        // and that check must change together.
        events.controlBlockSize = 48;
        // The value is set through the class and not through an object, so it would carry over
        // from one test to the next. Tests that need another value set it just before they create
        // their library.
        QUILBY_8_BOOT::setRememberedValue(0);
    }

    // The control block address given here is a starting value: the name in the file's header can
    // move it, and the boot loader's address with it. The defaults describe a user boot at 115200
    // baud.
    BOOT_PARAMETER bootFor(std::uint32_t cb, std::uint8_t mode = 0, std::uint32_t rate = 115200,
                           std::uint32_t bootLoaderCb = 0xFFC000)
    {
        // The empty braces zero every field that isn't assigned below, so no parameter reaches the
        // library with a random value.
        BOOT_PARAMETER boot{};
        boot.fillByte = 0xFF;
        boot.bootMode = mode;
        boot.bootBaudRate = rate;
        boot.applicationControlBlockAddress = cb;
        boot.bootLoaderControlBlockAddress = bootLoaderCb;
        copyText(boot.portName, sizeof boot.portName, "COM1");
        copyText(boot.applicationFile, 255, files.file("app.mot"));
        boot.callback = BootEvents::callback;
        return boot;
    }

    // Returns its argument so that a caller can write the file and keep the expected image in one
    // expression. Each call uses the same app.mot, so it has to come before the InitBootBuffer
    // that is meant to read it.
    srec::Quilby8File write(const srec::Quilby8File &f)
    {
        srec::writeLines(files.file("app.mot"), f.lines);
        return f;
    }

    // The flash holds the file's control block and range.
    static ::testing::AssertionResult holds(const std::vector<std::uint8_t> &flash,
                                            const srec::Quilby8File &f)
    {
        // Offsets count from the control block, so the device's flash base must equal f.cb. The
        // gap between the 128 bytes of the control block and the start of the range isn't
        // compared: with a range at cb + 0x100, offsets 128 to 255 are skipped. f.end is
        // exclusive.
        for (std::uint32_t at = 0; at < f.end - f.cb; ++at)
            if ((at < 128 || at >= f.start - f.cb) && flash[at] != f.image[at])
                return ::testing::AssertionFailure() << "flash differs at offset " << at;
        return ::testing::AssertionSuccess();
    }
};

TEST_F(Quilby8Boot, TheHeaderNameChoosesTheAddressMap)
{
    struct Case {
        std::uint8_t code;
        const char *name;
        std::uint32_t given;      // the control block of the parameters
        std::uint32_t cb;         // after the header
        std::uint32_t bootLoader; // after the header
        const char *erase;
        std::uint32_t windowEnd;
    };
    // Most rows pass an address that belongs to a different map than the file's name, so the
    // expected address can come only from the header. The fifth row passes one that already fits
    // its v2 name, and there the boot loader's address stays at the 0xFFC000 passed in. The last
    // row uses 0x200000, which is kept and gets the same erase command and window end as 0xF80000.
    const Case cases[] = {
        {108, "tarnel8v2.mot", 0xF80000, 0xFFF80000, 0xFFFF8000, "UE0309", 0xFFFE7FFE},
        {108, "TARNEL8.MOT", 0xFFFE8000, 0xFE0000, 0xFFC000, "UE0404", 0xFF0000},
        {8, "quilby8.mot", 0xFFFF8000, 0xFFC000, 0xFFC000, "UE0000", 0x1000000},
        {8, "quilby8v2.mot", 0xFE0000, 0xFFFE8000, 0xFFFF8000, "UE0202", 0xFFFEFFFE},
        {8, "quilby8v2.mot", 0xFFFF8000, 0xFFFF8000, 0xFFC000, "UE0000", 0xFFFFFFFE},
        {207, "korvel7.mot", 0xFFF80000, 0xF80000, 0xFFC000, "UE0510", 0xFE0000},
        {108, "tarnel8.mot", 0x200000, 0x200000, 0xFFC000, "UE0510", 0xFE0000},
    };
    for (const Case &c : cases) {
        // The file is built for the address expected after the header has been read, not for the
        // one given in the parameters.
        write(srec::quilby8File(c.name, c.cb, 0x40));
        BootLibrary library;
        // Reading the file and choosing the map need no device, so /dev/null serves as the port.
        ASSERT_EQ(library.InitBootBuffer(c.code, commFor("/dev/null"), bootFor(c.given)), 0) << c.name;
        const QUILBY_8_BOOT_DATA_SET &set = engineOf(library).dataSet();
        EXPECT_EQ(set.applicationControlBlock, c.cb) << c.name;
        // The end lies one past the last byte: the control block covers 128 bytes, offsets 0 to
        // 127.
        EXPECT_EQ(set.applicationControlBlockEnd, c.cb + 128) << c.name;
        EXPECT_EQ(set.bootLoaderControlBlock, c.bootLoader) << c.name;
        EXPECT_EQ(set.bootLoaderControlBlockEnd, c.bootLoader + 128) << c.name;
        EXPECT_STREQ(quilby8MapOf(set.applicationControlBlock).eraseCommand, c.erase) << c.name;
        EXPECT_EQ(quilby8MapOf(set.applicationControlBlock).windowEnd, c.windowEnd) << c.name;
        EXPECT_EQ(set.applicationStart, c.cb + 0x100) << c.name;
    }
    // A name of another device kind, or a map the kind has not.
    for (const auto &[code, name] : {std::pair<std::uint8_t, const char *>{207, "quilby8.mot"},
                                     {207, "korvel7v2.mot"},
                                     {108, "quilby8.mot"},
                                     {8, "tarnel8v2.mot"}}) {
        // The same 0xF80000 is used for file and parameters, so the name is what makes the
        // difference. The refusal is 30, the result that a file without a header gets as well.
        write(srec::quilby8File(name, 0xF80000, 0x40));
        BootLibrary library;
        EXPECT_EQ(library.InitBootBuffer(code, commFor("/dev/null"), bootFor(0xF80000)), 30) << name;
    }
}

TEST_F(Quilby8Boot, RecordsOutsideTheWindowAreReportedNotStored)
{
    srec::Quilby8File f = srec::quilby8File("quilby8.mot", 0xF80000, 0x40);
    const std::uint32_t windowEnd = 0xFE0000;
    // The records go in before the last line, since the end record has to stay the last one.
    f.lines.insert(f.lines.end() - 1,
                   {srec::record(3, 0xF80000 - 1, {0x11}),          // below the control block
                    srec::record(3, windowEnd - 4, {1, 2, 3, 4}),   // ends at the window's end
                    srec::record(3, windowEnd - 3, {5, 6, 7, 8})}); // one byte beyond it
    write(f);
    BootLibrary library;
    ASSERT_EQ(library.InitBootBuffer(8, commFor("/dev/null"), bootFor(0xF80000)), 0);
    // Event 7 comes for stored and for skipped records, and its first value tells them apart: an
    // offset from the control block when stored, the full address when not. Here 0xFDFFFC is
    // stored and reported as 0x5FFFC, while 0xF7FFFF and 0xFDFFFD appear unchanged.
    std::vector<std::uint32_t> reported;
    for (const auto &e : events.events)
        if (e.code == 7) {
            reported.push_back(e.a);
            EXPECT_EQ(e.b, 0x40000u);
        }
    // The file's own records are reported first, so the three added ones are looked up from the
    // back. Without this check a shorter list would make the unsigned index wrap around.
    ASSERT_GE(reported.size(), 3u);
    EXPECT_EQ(reported[reported.size() - 3], 0xF80000u - 1);
    EXPECT_EQ(reported[reported.size() - 2], windowEnd - 4 - 0xF80000);
    EXPECT_EQ(reported[reported.size() - 1], windowEnd - 3);
    // The expected image is the file's image plus the one added record that fits, at offset
    // 0x5FFFC. The other two must leave no byte in it. The temporary vector lives until the end of
    // the copy statement, so its iterator stays valid.
    std::vector<std::uint8_t> image = f.image;
    std::copy_n(std::vector<std::uint8_t>{1, 2, 3, 4}.begin(), 4, image.begin() + (windowEnd - 4 - 0xF80000));
    // The trace holds the whole image as it was read.
    EXPECT_EQ(fileText(traces.path() / "dynamic_boot.txt"), std::string(image.begin(), image.end()));
    const auto *block = events.first(71);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->text, std::string(image.begin(), image.begin() + 48));
    EXPECT_TRUE(events.has(70));
    EXPECT_FALSE(events.has(69));
}

TEST_F(Quilby8Boot, BrokenFilesAreRefusedBeforeAByteIsSent)
{
    const srec::Quilby8File good = srec::quilby8File("tarnel8.mot", 0xF80000, 0x40);
    auto without = [&](std::size_t index) {
        std::vector<std::string> lines = good.lines;
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(index));
        return lines;
    };
    // The new line goes in front of the line at index at, so 0 puts it before the header.
    auto with = [&](std::size_t at, const std::string &line) {
        std::vector<std::string> lines = good.lines;
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), line);
        return lines;
    };
    // Swaps the last digit for one that is certain to differ, '1' for '0' and '0' for the rest, so
    // the line keeps its length and form and only its checksum is wrong.
    std::string badSum = good.lines[2];
    badSum.back() = badSum.back() == '0' ? '1' : '0';
    const std::vector<std::string> dataOnly(good.lines.begin() + 1, good.lines.end() - 1);
    std::vector<std::string> twoBlanks = with(2, "");
    twoBlanks.insert(twoBlanks.begin() + 2, "");
    struct Case {
        const char *what;
        std::vector<std::string> lines;
        BOOT_RESULT result;
    };
    // The results fall into groups: 40 for a line that can't be taken as a record, 30 when header,
    // data or end is absent, 20 for the S5 record and 38 for a range that doesn't fit. The first
    // case returns 0 and shows that a single blank line between records is accepted.
    const Case cases[] = {
        {"a blank line stands for the next one", with(2, ""), 0},
        {"two blank lines: the second is read as a record", twoBlanks, 40},
        {"a blank first line", with(0, ""), 40},
        {"no header", without(0), 30},
        {"no end", without(good.lines.size() - 1), 30},
        {"no data", {good.lines.front(), good.lines.back()}, 30},
        {"only data", dataOnly, 30},
        {"a line checksum",
         [&] {
             auto lines = good.lines;
             lines[2] = badSum;
             return lines;
         }(),
         40},
        {"a line too long", with(2, "S3" + std::string(600, '0')), 40},
        {"an S5 before the end", with(2, srec::record(5, 3, {})), 20},
        {"a range beyond the image", srec::quilby8File("tarnel8.mot", 0xF80000, 0x200, 0x80000 - 0x200).lines,
         38},
    };
    for (const Case &c : cases) {
        srec::writeLines(files.file("app.mot"), c.lines);
        // A simulated device is attached, although the files are refused, so that the count of
        // received bytes can prove the line stayed silent.
        SimulatedBootLoader device(Family::Tarnel8);
        BootLibrary library;
        EXPECT_EQ(library.InitBootBuffer(108, commFor(device.portPath()), bootFor(0xF80000)), c.result)
            << c.what;
        if (c.result != 0) {
            // After a failed InitBootBuffer both calls return 255 at once and send nothing, so a
            // caller that overlooks the first result still can't write to the device.
            EXPECT_EQ(library.StartApplicationBoot(), 255) << c.what;
            EXPECT_EQ(library.VerifyApplicationCode(), 255) << c.what;
            EXPECT_EQ(device.bytesReceived(), 0u) << c.what;
        }
    }
    // The range's start must not lie before the control block.
    srec::Quilby8File before = srec::quilby8File("tarnel8.mot", 0xF80000, 0x40);
    // The start address is stored high byte first from offset 32 of the control block. Byte 33
    // changes from 0xF8 to 0xF0, which turns 0x00F80100 into 0x00F00100, below the control block
    // at 0xF80000.
    before.image[33] = 0xF0; // start 0xF00100
    // The record for bytes 32 to 63 is built anew so that its checksum matches the changed byte.
    // Otherwise the file would be refused with 40 for the checksum and the range check wouldn't be
    // reached.
    before.lines[2] = srec::record(3, 0xF80000 + 32, {before.image.begin() + 32, before.image.begin() + 64});
    srec::writeLines(files.file("app.mot"), before.lines);
    BootLibrary library;
    EXPECT_EQ(library.InitBootBuffer(108, commFor("/dev/null"), bootFor(0xF80000)), 38);
    // The library object that has just refused a file is used again. A file that doesn't exist has
    // its own result, 23.
    BOOT_PARAMETER missing = bootFor(0xF80000);
    copyText(missing.applicationFile, 255, files.file("none.mot"));
    EXPECT_EQ(library.InitBootBuffer(108, commFor("/dev/null"), missing), 23);
}

TEST_F(Quilby8Boot, TheStateQueryByReply)
{
    write(srec::quilby8File("quilby8.mot", 0xF80000, 0x40));
    struct Case {
        const char *what;
        State state;
        std::uint32_t lineRate;
        std::string ui0Reply;
        bool silent;
        std::uint8_t bootMode;
        std::uint8_t deviceState;
        std::vector<std::uint8_t> events;
    };
    // The boot mode matters when no usable answer arrives: silence gives state 0 with mode 0 and
    // state 3 with mode 1, and a reply of "OK" under mode 1 is treated like silence. State 1
    // stands for contact at the line rate, whether the application or the boot loader answered,
    // and state 2 for a boot loader found at 115200.
    const Case cases[] = {
        {"the application answers US0", State::Application, 0, "US0", false, 0, 1, {0, 1, 2, 3}},
        {"the application answers BB", State::Application, 0, "BB", false, 0, 1, {0, 1, 2, 3}},
        {"the boot loader at the line rate", State::BootLoader, 0, "", false, 0, 1, {0, 1, 2, 3}},
        {"the boot loader at the boot rate", State::BootLoader, 115200, "", false, 0, 2, {0, 4}},
        {"an answer without BB or US", State::Application, 0, "OK", false, 1, 3, {0, 5}},
        {"silent, user boot", State::Application, 0, "", true, 0, 0, {0}},
        {"silent, primary boot requested", State::Application, 0, "", true, 1, 3, {0, 5}},
    };
    for (const Case &c : cases) {
        SimulatedBootLoader device(Family::Quilby8);
        // A rate of 0 in the table goes with the rows at the line's own rate. The fourth row sets
        // 115200, equal to the boot rate of bootFor, so the query finds the device there.
        device.setState(c.state, c.lineRate);
        SimulatedBootLoader::Faults faults;
        faults.ui0Reply = c.ui0Reply;
        faults.silent = c.silent;
        device.setFaults(faults);
        BootLibrary library;
        ASSERT_EQ(library.InitBootBuffer(8, commFor(device.portPath()), bootFor(0xF80000, c.bootMode)), 0)
            << c.what;
        // InitBootBuffer has already reported the records and the control block. Clearing here
        // leaves the query's own events for the exact comparison below.
        events.events.clear();
        // The query is called directly on the engine, so no erase or write follows and the state
        // it found can be read unchanged.
        engineOf(library).ReadDeviceState();
        EXPECT_EQ(engineOf(library).dataSet().state, c.deviceState) << c.what;
        EXPECT_EQ(events.codes(), c.events) << c.what;
        // State 1 is the case whose event list contains 2 and 3, so first() has an entry to point
        // to. They carry the replies to the two version queries.
        if (c.deviceState == 1) {
            EXPECT_EQ(events.first(2)->text, SimulatedBootLoader::versionText(Family::Quilby8, "UD1"))
                << c.what;
            EXPECT_EQ(events.first(3)->text, SimulatedBootLoader::versionText(Family::Quilby8, "UD2"))
                << c.what;
        }
        EXPECT_TRUE(portIsFree(device.portPath())) << c.what;
    }
    // Silent: no state with a user boot, nothing written with a primary boot.
    for (const auto &[mode, result] : {std::pair{0, 46}, {1, 0}}) {
        SimulatedBootLoader device(Family::Quilby8);
        SimulatedBootLoader::Faults faults;
        faults.silent = true;
        device.setFaults(faults);
        BootLibrary library;
        ASSERT_EQ(library.InitBootBuffer(8, commFor(device.portPath()), bootFor(0xF80000, mode)), 0);
        events.events.clear();
        EXPECT_EQ(library.StartApplicationBoot(), result) << mode;
        if (mode == 1) {
            // A primary boot without an answer ends with 0, but its events lack the 72 and 73 that
            // a completed download reports.
            EXPECT_EQ(events.codes(), (std::vector<std::uint8_t>{0, 5, 13, 14}));
        }
        // The expected state happens to equal the boot mode. The query alone leaves state 3 for
        // mode 1, so the full run has moved it on to 1 by its end.
        EXPECT_EQ(engineOf(library).dataSet().state, mode);
    }
    // The version query's digit follows the map, and the Tarnel 8's own.
    for (const auto &[family, cb, query] : {std::tuple{Family::Quilby8, 0xFE0000u, "UD3"},
                                            {Family::Quilby8, 0xFFC000u, "UD2"},
                                            {Family::Tarnel8, 0xFFC000u, "UD1"}}) {
        // The file's name has to match the device kind, or InitBootBuffer would return 30 before
        // any query is sent.
        write(srec::quilby8File(family == Family::Tarnel8 ? "tarnel8.mot" : "quilby8.mot", cb, 0x40));
        SimulatedBootLoader device(family);
        BootLibrary library;
        ASSERT_EQ(library.InitBootBuffer(deviceCodeOf(family), commFor(device.portPath()), bootFor(cb)), 0);
        engineOf(library).ReadDeviceState();
        const auto commands = device.commands();
        // The two version queries are the second and third commands. For 0xFFC000 on a Quilby 8
        // both are "UD2", so the positions are compared and not merely whether the text occurs.
        ASSERT_GE(commands.size(), 3u) << query;
        EXPECT_EQ(commands[1], query);
        EXPECT_EQ(commands[2], "UD2");
    }
    // A frame on two stop bits is refused before a byte goes out.
    write(srec::quilby8File("quilby8.mot", 0xF80000, 0x40));
    SimulatedBootLoader device(Family::Quilby8);
    BOOT_COMM_PARAMETER comm = commFor(device.portPath());
    // InitBootBuffer accepts the setting, as it returns 0. The refusal comes with result 4 when
    // the run is started.
    comm.stopBits = 2;
    BootLibrary library;
    ASSERT_EQ(library.InitBootBuffer(8, comm, bootFor(0xF80000)), 0);
    EXPECT_EQ(library.StartApplicationBoot(), 4);
    EXPECT_EQ(device.bytesReceived(), 0u);
}

TEST_F(Quilby8Boot, ADownloadWritesTheImageAndAVerificationComparesIt)
{
    for (const auto &[family, name, cb] : {std::tuple{Family::Quilby8, "quilby8.mot", 0xF80000u},
                                           {Family::Korvel7, "korvel7.mot", 0xF80000u},
                                           {Family::Tarnel8, "tarnel8v2.mot", 0xFFF80000u}}) {
        // A length of 0x2C0 makes the range run from cb + 0x100 to cb + 0x3C0. It isn't a multiple
        // of 256, so the last block at 0x300 holds just 0xC0 bytes of the range.
        const srec::Quilby8File f = write(srec::quilby8File(name, cb, 0x2C0));
        SimulatedBootLoader device(family);
        // The simulated flash starts at the control block, which lets holds() use one offset for
        // both flash and image.
        device.setFlashBase(cb);
        BootLibrary library;
        ASSERT_EQ(library.InitBootBuffer(deviceCodeOf(family), commFor(device.portPath()), bootFor(cb)), 0);
        events.events.clear();
        ASSERT_EQ(library.StartApplicationBoot(), 0) << name;
        EXPECT_TRUE(holds(device.flash(), f)) << name;
        // The comparison with a one-element list also proves that the flash is erased exactly
        // once.
        EXPECT_EQ(device.erases(), std::vector<std::string>{quilby8MapOf(cb).eraseCommand}) << name;
        EXPECT_EQ(device.protocolErrors(), 0) << name;
        // The control block's block, then the range's three, up to its end.
        std::vector<std::string> writes;
        // Keeping 13 characters leaves "UW", eight address digits and the length "256", and cuts
        // off the data that follows.
        for (const std::string &c : device.commands())
            if (c.rfind("UW", 0) == 0)
                writes.push_back(c.substr(0, 13));
        const std::string top = hexAddress(cb);
        EXPECT_EQ(writes, (std::vector<std::string>{"UW" + top + "256", "UW" + hexAddress(cb + 0x100) + "256",
                                                    "UW" + hexAddress(cb + 0x200) + "256",
                                                    "UW" + hexAddress(cb + 0x300) + "256"}))
            << name;
        // Progress only inside the application range, as offsets from the control block.
        std::vector<std::uint32_t> progress;
        for (const auto &e : events.events)
            if (e.code == 6) {
                progress.push_back(e.a);
                // The total counts from the control block to the end of the range: 0x100 + 0x2C0 =
                // 0x3C0.
                EXPECT_EQ(e.b, 0x3C0u);
            }
        // The control block's block ends where the range begins: it counts as the first.
        EXPECT_EQ(progress, (std::vector<std::uint32_t>{0x0, 0x100, 0x200})) << name;
        const auto *begins = events.first(72);
        ASSERT_NE(begins, nullptr);
        // The second value of this event is half the length of the range: 0x2C0 / 2 = 0x160.
        EXPECT_EQ(begins->b, 0x2C0u / 2);
        EXPECT_TRUE(events.has(73));
        // The device may still be handling the last command when the run returns, so its state is
        // read only after it has settled.
        ASSERT_TRUE(settles(device));
        EXPECT_EQ(device.state(), State::Application);
        EXPECT_EQ(engineOf(library).dataSet().state, 0);

        // The verification runs on the same library without a new InitBootBuffer, so it compares
        // against the image read for the download.
        events.events.clear();
        EXPECT_EQ(library.VerifyApplicationCode(), 0) << name;
        std::vector<std::uint32_t> blocks;
        for (const auto &e : events.events)
            if (e.code == 81) {
                blocks.push_back(e.a - cb);
                // The event's text holds the data read back, then "$$", then the expected data.
                // The read-back part starts at index 6 and has 512 characters, two hex digits for
                // each of 256 bytes. The expected part is raised to upper case first, so a
                // difference in letter case doesn't count.
                const std::string expected = e.text.substr(e.text.find("$$") + 2);
                std::string upper = expected;
                std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
                EXPECT_EQ(e.text.substr(6, 512), upper) << name;
            }
        // The verification starts at the range: the control block's own block at offset 0 was
        // written but isn't among those read back.
        EXPECT_EQ(blocks, (std::vector<std::uint32_t>{0x100, 0x200, 0x300})) << name;
        EXPECT_TRUE(portIsFree(device.portPath()));

        // Reads answered without their data compare nothing: not a success.
        SimulatedBootLoader::Faults faults;
        faults.readsWithoutData = true;
        device.setFaults(faults);
        events.events.clear();
        EXPECT_EQ(library.VerifyApplicationCode(), 45) << name;
        EXPECT_FALSE(events.has(81)) << name;
        EXPECT_TRUE(portIsFree(device.portPath()));
    }
}

TEST_F(Quilby8Boot, TheTarnel8ParameterIsChangedAndWrittenBack)
{
    struct Case {
        char reported;
        const char *name;
        std::uint32_t cb;
        std::uint8_t rememberedBefore;
        std::vector<std::string> changes; // sent before the state query
        char restored;                    // the digit after every list
    };
    // In the first four rows the digit written at the end is the one the device reported; in the
    // last four it is the one remembered before the run. Row one: the device reports '0', 0xF80000
    // needs '1', so '1' is sent and '0' is put back afterwards. Row five: '1' is reported for
    // 0xFE0000 with 0 remembered, so '0' is sent and stays. With 2 remembered, the same report
    // leads to no change. An unknown digit such as 'x' changes nothing.
    const Case cases[] = {
        {'0', "tarnel8.mot", 0xF80000, 2, {"PT30048001"}, '0'},
        {'1', "tarnel8.mot", 0xF80000, 0, {}, '1'},
        {'2', "tarnel8v2.mot", 0xFFF80000, 0, {}, '2'},
        {'2', "tarnel8.mot", 0xFFC000, 1, {}, '2'},
        {'1', "tarnel8.mot", 0xFE0000, 0, {"PT30048000"}, '0'},
        {'1', "tarnel8.mot", 0xFE0000, 2, {}, '2'},
        {'0', "tarnel8.mot", 0xFE0000, 1, {}, '1'},
        {'x', "tarnel8.mot", 0xF80000, 1, {}, '1'},
    };
    for (const Case &c : cases) {
        write(srec::quilby8File(c.name, c.cb, 0x40));
        // Each row runs once to success and once into wrong replies, because the parameter must be
        // put back after a failed download too.
        for (const bool failing : {false, true}) {
            SimulatedBootLoader device(Family::Tarnel8);
            device.setFlashBase(c.cb);
            SimulatedBootLoader::Faults faults;
            faults.parameterDigit = c.reported;
            // The two version queries take two of the wrong replies.
            faults.wrongReplies = failing ? 7 : 0;
            device.setFaults(faults);
            // Set for each run and not once per row, since the run before may have left another
            // value behind.
            QUILBY_8_BOOT::setRememberedValue(c.rememberedBefore);
            BootLibrary library;
            ASSERT_EQ(library.InitBootBuffer(108, commFor(device.portPath()), bootFor(c.cb)), 0);
            EXPECT_EQ(library.StartApplicationBoot(), failing ? 45 : 0)
                << c.reported << " " << std::hex << c.cb;
            // The prefix stops before the digit. Ten characters keep the command with its digit
            // and drop the block check.
            std::vector<std::string> changes;
            for (const std::string &frame : framesBeginning(device, "PT3004800"))
                changes.push_back(frame.substr(0, 10));
            EXPECT_EQ(changes, c.changes) << c.reported << " " << std::hex << c.cb;
            // The changes go with a block check, the query without.
            for (const std::string &frame : framesBeginning(device, "PT300480"))
                EXPECT_EQ(frame.back(), SimulatedBootLoader::blockCheck(frame.substr(0, 10)));
            // An exact match shows two things: the query is sent once, and no check character
            // follows it.
            EXPECT_EQ(framesBeginning(device, "PR30480001"), std::vector<std::string>{"PR30480001"});
            const auto restores = framesBeginning(device, "PT3024800");
            // Checked before the index below, and exactly one: a single run writes the parameter
            // back once, whether it succeeded or not.
            ASSERT_EQ(restores.size(), 1u) << c.reported << " " << std::hex << c.cb;
            EXPECT_EQ(restores[0][9], c.restored) << c.reported << " " << std::hex << c.cb;
            EXPECT_TRUE(portIsFree(device.portPath()));
        }
    }
    // The other kinds have no such parameter.
    write(srec::quilby8File("quilby8.mot", 0xF80000, 0x40));
    SimulatedBootLoader device(Family::Quilby8);
    BootLibrary library;
    ASSERT_EQ(library.InitBootBuffer(8, commFor(device.portPath()), bootFor(0xF80000)), 0);
    EXPECT_EQ(library.StartApplicationBoot(), 0);
    EXPECT_TRUE(framesBeginning(device, "PR3").empty());
    EXPECT_TRUE(framesBeginning(device, "PT3").empty());
}

TEST_F(Quilby8Boot, ACancelQuitsTheBootLoaderAndIsReportedAsACancel)
{
    const srec::Quilby8File f = write(srec::quilby8File("tarnel8.mot", 0xF80000, 0x2C0));
    struct Case {
        const char *what;
        std::uint8_t event;
        bool verify;
        std::size_t restores; // parameter write-backs, one per list
    };
    // A cancel during the transfer gives two write-backs, one after the interrupted list and one
    // after the list that quits. The verification row counts three, because the completed download
    // before it has already made one.
    const Case cases[] = {
        {"the first progress of a download", 6, false, 2},
        {"the download's begin", 72, false, 1},
        {"the first version reply", 2, false, 1},
        {"the first read-back block", 81, true, 3},
    };
    for (const Case &c : cases) {
        SimulatedBootLoader device(Family::Tarnel8);
        BootLibrary library;
        ASSERT_EQ(library.InitBootBuffer(108, commFor(device.portPath()), bootFor(0xF80000)), 0);
        // A verification needs an image in the device. The download runs before the cancelling
        // answer is installed, so it isn't cancelled itself.
        if (c.verify) {
            ASSERT_EQ(library.StartApplicationBoot(), 0);
        }
        events.events.clear();
        // A callback that returns 1 cancels the run, and 0 lets it go on. The answer refers to the
        // loop's current case, so it is removed again right after the call.
        events.answer = [&](const BootEvents::Event &e) -> std::uint8_t { return e.code == c.event ? 1 : 0; };
        // In the verification row the download has already left commands in the list. The count
        // taken here lets the later check prove that the cancelled run sent some of its own.
        const std::size_t before = device.commands().size();
        EXPECT_EQ(c.verify ? library.VerifyApplicationCode() : library.StartApplicationBoot(), 60) << c.what;
        events.answer = {};
        // The quit's reply may be an earlier block's late "US0": the device
        // may still be taking the "UQ" when the run returns.
        EXPECT_TRUE(eventually(
            [&] {
                return device.state() == State::Application && !device.commands().empty() &&
                       device.commands().back() == "UQ";
            },
            std::chrono::seconds(30)))
            << c.what;
        const auto commands = device.commands();
        ASSERT_GT(commands.size(), before) << c.what;
        EXPECT_FALSE(events.has(73)) << c.what;
        EXPECT_FALSE(events.has(83)) << c.what;
        const QUILBY_8_BOOT_DATA_SET &set = engineOf(library).dataSet();
        EXPECT_EQ(set.state, 0) << c.what;
        // The run asks for 115200 baud, so 9600 shows that the frame was set back after the
        // cancel.
        EXPECT_EQ(set.frame.GetBaudRate(), 9600u) << c.what;
        // The parameter goes back after the quitting list too; its reply is
        // not examined, so the run may end before the device took it.
        eventually([&] { return framesBeginning(device, "PT3024800").size() >= c.restores; },
                   std::chrono::seconds(30));
        EXPECT_EQ(framesBeginning(device, "PT3024800").size(), c.restores) << c.what << [&] {
            std::string all;
            for (const auto &frame : device.frames())
                all += frame.payload.substr(0, 12) + (frame.understood ? " " : "? ");
            return all;
        }();
        EXPECT_TRUE(portIsFree(device.portPath())) << c.what;
        if (c.event == 6) {
            // No block after the first (which the next list's purge may
            // take off the line); "UQ" follows in a list of its own.
            const auto writes = std::count_if(commands.begin(), commands.end(),
                                              [](const std::string &s) { return s.rfind("UW", 0) == 0; });
            EXPECT_LE(writes, 1) << c.what;
        }
    }
    EXPECT_EQ(f.cb, 0xF80000u);
}

TEST_F(Quilby8Boot, InterruptedDownloadsFreeThePortAndAStartAgainWritesTheWholeImage)
{
    const srec::Quilby8File f = write(srec::quilby8File("quilby8.mot", 0xF80000, 0x2C0));
    for (const int block : {0, 2, 3}) {
        for (const bool close : {false, true}) {
            auto device = std::make_unique<SimulatedBootLoader>(Family::Quilby8);
            // The conditional selects which of the two fields is assigned, so one fault is active
            // in each round. For block 0 the device either closes the line after block 1 or falls
            // silent after block 0.
            SimulatedBootLoader::Faults faults;
            (close ? faults.closeAfterBlock : faults.silentAfterBlock) = close ? block + 1 : block;
            device->setFaults(faults);
            BootLibrary library;
            ASSERT_EQ(library.InitBootBuffer(8, commFor(device->portPath()), bootFor(0xF80000)), 0);
            const BOOT_RESULT result = library.StartApplicationBoot();
            // A closed line shows at whichever step meets it first: the send,
            // the receive, or the purge before the next command.
            EXPECT_TRUE(close ? (result == 7 || result == 8 || result == 9 || result == 45) : result == 45)
                << int(result);
            // When the device has closed its side, the round ends here. The port check and the
            // second run are for the silent device.
            if (close)
                continue;
            EXPECT_TRUE(portIsFree(device->portPath())) << block;
            // The device restarts; the next run writes everything.
            SimulatedBootLoader again(Family::Quilby8);
            // The same library object is initialised again for another port, so nothing of the
            // interrupted run may carry over into this download.
            ASSERT_EQ(library.InitBootBuffer(8, commFor(again.portPath()), bootFor(0xF80000)), 0);
            EXPECT_EQ(library.StartApplicationBoot(), 0) << block;
            EXPECT_TRUE(holds(again.flash(), f)) << block;
        }
    }
}

TEST_F(Quilby8Boot, TheFactoryDefaultSwitchesToModeSAndBack)
{
    write(srec::quilby8File("quilby8.mot", 0xF80000, 0x40));
    struct Case {
        const char *what;
        char mode;
        bool silent;
        BOOT_RESULT result;
        std::vector<std::string> commands;
        std::vector<std::uint8_t> events;
    };
    // A device in mode H is switched to S, asked again to confirm it, given "PC20" and then
    // switched back. One already in S skips both switches. The silent device ends with 70 and
    // event 105 in place of 102, while 104 closes all three lists.
    const Case cases[] = {
        {"already in mode S", 'S', false, 0, {"V", "CIH?", "PC20"}, {100, 101, 102, 104}},
        {"in mode H", 'H', false, 0, {"V", "CIH?", "CIH=S", "CIH?", "PC20", "CIH=H"}, {100, 101, 102, 104}},
        {"silent", 'H', true, 70, {}, {100, 101, 105, 104}},
    };
    for (const Case &c : cases) {
        SimulatedBootLoader device(Family::Quilby8);
        SimulatedBootLoader::Faults faults;
        faults.interfaceMode = c.mode;
        faults.silent = c.silent;
        device.setFaults(faults);
        BootLibrary library;
        ASSERT_EQ(library.InitBootBuffer(8, commFor(device.portPath()), bootFor(0xF80000)), 0);
        events.events.clear();
        EXPECT_EQ(library.SetFactoryDefault(), c.result) << c.what;
        std::vector<std::string> commands;
        // The last command may still be on its way.
        eventually(
            [&] {
                commands.clear();
                for (const auto &frame : device.frames())
                    commands.push_back(frame.payload);
                return commands.size() >= c.commands.size();
            },
            std::chrono::seconds(30));
        EXPECT_EQ(commands, c.commands) << c.what;
        if (c.silent) {
            // The silent device records no frame, so the byte count is what proves that the
            // library did try to reach it.
            EXPECT_GT(device.bytesReceived(), 0u);
        }
        EXPECT_EQ(events.codes(), c.events) << c.what;
        for (const auto &e : events.events)
            EXPECT_EQ(e.kind, 0) << c.what;
        // The device must end in the mode it started in, including the one that was switched to S
        // in between.
        EXPECT_EQ(device.interfaceMode(), c.mode) << c.what;
        const std::string trace = fileText(traces.path() / "boot.txt");
        EXPECT_NE(trace.find("PC: V\n"), std::string::npos) << c.what;
        if (!c.silent) {
            EXPECT_NE(trace.find("QUILBY: PS0\n"), std::string::npos) << c.what;
        }
        // Appended to the file reading's trace.
        EXPECT_EQ(trace.rfind("S0", 0), 0u) << c.what;
        EXPECT_TRUE(portIsFree(device.portPath())) << c.what;
    }
    // A "no" to the question, and no callback: nothing on the wire.
    for (const bool noCallback : {false, true}) {
        SimulatedBootLoader device(Family::Quilby8);
        BOOT_PARAMETER boot = bootFor(0xF80000);
        if (noCallback)
            boot.callback = nullptr;
        BootLibrary library;
        ASSERT_EQ(library.InitBootBuffer(8, commFor(device.portPath()), boot), 0);
        events.events.clear();
        // An answer of 1 to event 100 means no, and the run ends with 104. Without a callback
        // nobody can agree, so the result is 70 as well, but no event is reported.
        events.answer = [](const BootEvents::Event &e) -> std::uint8_t { return e.code == 100 ? 1 : 0; };
        EXPECT_EQ(library.SetFactoryDefault(), 70);
        events.answer = {};
        EXPECT_EQ(device.bytesReceived(), 0u);
        const std::vector<std::uint8_t> expected =
            noCallback ? std::vector<std::uint8_t>{} : std::vector<std::uint8_t>{100, 104};
        EXPECT_EQ(events.codes(), expected);
    }
}

TEST_F(Quilby8Boot, ThroughTheSharedLibraryATarnel8IsWrittenAndVerified)
{
    // The file is for 0xFFF80000 while the parameters below give 0xF80000, so the move to the
    // header's address is tested through the shared library too.
    const srec::Quilby8File f = write(srec::quilby8File("tarnel8v2.mot", 0xFFF80000, 0x40));
    SharedBootLibrary shared(traces.path());
    ASSERT_NE(shared.handle, nullptr);
    SimulatedBootLoader device(Family::Tarnel8);
    // The flash base follows the header's address, since that is where the erase and the writes
    // will go.
    device.setFlashBase(0xFFF80000);
    // The four calls depend on their order: init reads the file, start writes it, verify reads it
    // back and destroy ends the use of the library.
    EXPECT_EQ(shared.init(108, commFor(device.portPath()), bootFor(0xF80000)), 0);
    EXPECT_EQ(shared.start(), 0);
    EXPECT_EQ(shared.verify(), 0);
    EXPECT_EQ(shared.destroy(), 0);
    EXPECT_TRUE(holds(device.flash(), f));
    EXPECT_EQ(device.erases(), std::vector<std::string>{"UE0309"});
    // Through the shared library the traces go to a subfolder of the path it was given, whereas
    // the tests that use the class directly find them in the path itself.
    const auto folder = traces.path() / "tarnelconfigurationtool";
    EXPECT_EQ(fileText(folder / "dynamic_boot.txt"), std::string(f.image.begin(), f.image.end()));
    EXPECT_TRUE(std::filesystem::exists(folder / "boot_info.txt"));
}
