// The reactions of the firmware download dialog to the boot library's
// events: grid, state line, progress, flash monitor, verify lines, the
// checks of the file against the device and the questions.
#include "BootProgress.h"
#include "LangReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <memory>

using namespace boot;

namespace {

// Answers the questions in order and keeps what was asked and shown.
class Answers : public BootProgressHost {
public:
    // The answers still to give, used from the front. When the list is empty the answer is Yes, so
    // a test that expects a No has to put it here.
    std::deque<bool> yes;
    std::vector<std::string> questions;
    std::vector<std::string> boxes;
    std::vector<int> results;
    std::vector<bool> cursor;
    // Title, text and flags are joined with "|" so that one string comparison covers all three.
    bool question(const std::string &title, const std::string &text, int flags) override
    {
        questions.push_back(title + "|" + text + "|" + std::to_string(flags));
        // The answer is copied before pop_front removes it.
        const bool answer = yes.empty() || yes.front();
        if (!yes.empty())
            yes.pop_front();
        return answer;
    }
    void box(const std::string &title, const std::string &text, int flags) override
    {
        boxes.push_back(title + "|" + text + "|" + std::to_string(flags));
    }
    void showResult(std::uint8_t code) override { results.push_back(code); }
    void busyCursor(bool busy) override { cursor.push_back(busy); }
};

// Only the two options that select the device are set; grid, state line and the rest start as
// BootProgress makes them.
BootProgress device(std::int16_t typeCode, int item)
{
    BootProgress p;
    p.options.typeCode = typeCode;
    p.options.deviceItem = item;
    return p;
}

// Sends one event with the answer preset to 0, so that any other result was set by the handler.
// The drawings of the reaction are dropped; tests that need them call handle directly.
std::uint8_t fire(BootProgress &p, Answers &host, std::uint8_t code, const char *text = "",
                  std::uint32_t a = 0, std::uint32_t b = 0)
{
    std::uint8_t answer = 0;
    p.handle({code, text, a, b}, answer, host);
    return answer;
}

// BootProgress is not handed the reader: the tests merely keep it alive while they fire events,
// and the texts change through its existence. It must therefore be stored in a variable for as
// long as the English texts are expected.
std::unique_ptr<LangReader> english()
{
    return std::make_unique<LangReader>(std::string(KEL_FIXTURE_DIR) + "/../../app/language/language_eng.txt",
                                        0);
}

// A reply with its pieces at 1-based positions, dots between them.
std::string placed(std::initializer_list<std::pair<int, std::string>> pieces)
{
    std::string text;
    for (const auto &[position, piece] : pieces) {
        // Pieces have to come in ascending order without overlapping, since resize would cut off
        // text that reaches past the next position. A first piece of 29 characters followed by one
        // at 48 gets 18 dots, and the second begins at index 47.
        text.resize(static_cast<std::size_t>(position - 1), '.');
        text += piece;
    }
    return text;
}

// Lays out the 44 bytes of a control block: name at 0 (12 bytes), version at 12 (8), date at 20
// (12), and the CRC at 40. Shorter texts are followed by zeros, longer ones are cut, and a full
// field has no terminator, so the block cannot be read as one C string.
std::array<char, 44> controlBlockOf(const char *name, const char *version, const char *date,
                                    std::uint32_t crc)
{
    std::array<char, 44> block{};
    std::memcpy(block.data(), name, std::min<std::size_t>(std::strlen(name), 12));
    std::memcpy(block.data() + 12, version, std::min<std::size_t>(std::strlen(version), 8));
    std::memcpy(block.data() + 20, date, std::min<std::size_t>(std::strlen(date), 12));
    // Highest byte first, unlike the records of the boot preparation: 0x1234ABCD is stored as 12
    // 34 AB CD.
    block[40] = static_cast<char>(crc >> 24);
    block[41] = static_cast<char>(crc >> 16);
    block[42] = static_cast<char>(crc >> 8);
    block[43] = static_cast<char>(crc);
    return block;
}

// Rows 1 to 4 of a column hold name, version, date and CRC. Row 0 is not looked at.
std::array<std::string, 4> column(const BootProgress &p, int c)
{
    return {p.state.grid.at(c, 1), p.state.grid.at(c, 2), p.state.grid.at(c, 3), p.state.grid.at(c, 4)};
}

} // namespace

// The event and the device item together decide the column and the way a reply is cut up. Each
// case also checks that the other columns stay empty.
TEST(BootProgress, VersionRepliesByDeviceItem)
{
    struct Case {
        const char *name;
        std::int16_t typeCode;
        int item;
        std::uint8_t event;
        std::string reply;
        int column;
        std::array<std::string, 4> cells;
    };
    // The expected cells are cut from this text by position, straight across its words: 12
    // characters from index 7 are "8 NAME 12  V", and 8 from index 20 are "01.02  1". This shows
    // that the fields are fixed and that no V is searched for.
    const std::string fixed = "QUILBY 8 NAME 12  V 01.02  1.2.2020           ....................CRC12345";
    // Where a V is found, event 2 gives nine characters of name and eleven of date, with the blank
    // after it; events 3 and 8 give eight and ten. So "DREMO DSP" is shown as "DREMO DS", and
    // "BOOT 34 " keeps its blank. Without a V, name and version stay empty, while date and CRC are
    // taken by counting from the start of the reply. A fixed-field reply without the device's
    // marker fills nothing.
    const Case cases[] = {
        {"Tarnel 34 application",
         833,
         6,
         2,
         placed({{1, "TARNEL 34 V 01.00 01.02.2024 "}, {48, "ABCD1234"}}),
         3,
         {"TARNEL 34", "V 01.00", "01.02.2024 ", "ABCD1234"}},
        {"Tarnel 34 boot kernel",
         833,
         6,
         3,
         placed({{1, "BOOT 34 V 02.01 03.04.2023"}, {46, "1234ABCD"}}),
         2,
         {"BOOT 34 ", "V 02.01", "03.04.2023", "1234ABCD"}},
        {"Quilby 21 application",
         528,
         1,
         2,
         placed({{1, "QUILBY 21 V 03.00 01.01.2020 "}, {48, "00000000"}}),
         3,
         {"QUILBY 21", "V 03.00", "01.01.2020 ", "00000000"}},
        {"Dremo 200 application",
         12800,
         10,
         2,
         placed({{1, "DREMO 200 V 01.00"}, {21, "01.01.2020 "}, {50, "DDDD0000"}}),
         4,
         {"DREMO 200", "V 01.00", "01.01.2020 ", "DDDD0000"}},
        {"Dremo 200 boot kernel",
         12800,
         10,
         3,
         placed({{1, "BOOT SH V 01.00"}, {19, "01.01.2020"}, {48, "BBBB0000"}}),
         3,
         {"BOOT SH ", "V 01.00", "01.01.2020", "BBBB0000"}},
        {"Dremo 200 second application",
         12800,
         10,
         8,
         placed({{1, "DREMO DSP V 02.00"}, {21, "02.02.2022"}, {50, "EEEE0000"}}),
         5,
         {"DREMO DS", "V 02.00", "02.02.2022", "EEEE0000"}},
        {"no V: rows 3 and 4 from the start",
         833,
         6,
         2,
         "TARNEL 34 01.00 01.02.2024 ...........................X",
         3,
         {"", "", "34 01.00 01", "........"}},
        {"Quilby 8 fixed fields",
         128,
         0,
         2,
         fixed,
         3,
         {fixed.substr(7, 12), fixed.substr(20, 8), fixed.substr(30, 10), fixed.substr(60, 8)}},
        {"Quilby 8 boot kernel into column 2",
         128,
         0,
         3,
         fixed,
         2,
         {fixed.substr(7, 12), fixed.substr(20, 8), fixed.substr(30, 10), fixed.substr(60, 8)}},
        {"Tarnel 8 with the QUILBY marker",
         129,
         11,
         2,
         fixed,
         3,
         {fixed.substr(7, 12), fixed.substr(20, 8), fixed.substr(30, 10), fixed.substr(60, 8)}},
        {"Korvel 7 without its marker", 8304, 0, 2, fixed, 3, {"", "", "", ""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BootProgress p = device(c.typeCode, c.item);
        Answers host;
        EXPECT_EQ(fire(p, host, c.event, c.reply.c_str()), 0);
        EXPECT_EQ(column(p, c.column), c.cells);
        for (int other = 1; other <= 5; ++other)
            if (other != c.column) {
                // The additional parentheses keep the macro from taking the comma inside the
                // template argument list for its own.
                EXPECT_EQ(column(p, other), (std::array<std::string, 4>{})) << "column " << other;
            }
    }
    // Event 9 has no column of its own.
    BootProgress dremo = device(12800, 10);
    Answers host;
    fire(dremo, host, 9, "BOOT DSP V 01.00");
    for (int c = 1; c <= 5; ++c)
        EXPECT_EQ(column(dremo, c), (std::array<std::string, 4>{}));
}

// Event 71 fills column 1 for each of these device items; event 91, for the second processor,
// fills column 2 and puts a blank after the V of the version.
TEST(BootProgress, ControlBlocksIntoTheirColumns)
{
    struct Case {
        int item;
        std::uint8_t event;
        int column;
        const char *version;
    };
    // Tarnel 34, Tarnel 8, Quilby 8, the Dremo's two processors.
    const Case cases[] = {
        {6, 71, 1, "V01.02"}, {11, 71, 1, "V01.02"}, {0, 71, 1, "V01.02"},
        {10, 71, 1, "V01.02"}, {10, 91, 2, "V 01.02"},
    };
    // Two- and one-digit days, at the start of the field or after a blank.
    const char *dates[] = {"27.12.2026  ", "7.12.2026   ", " 27.12.2026 ", " 7.12.2026", "27.12.2026"};
    // The type code is 833 throughout, so any difference between the cases comes from the device
    // item or the event.
    for (const Case &c : cases) {
        for (const char *date : dates) {
            // "TARNEL34.MOT" fills its twelve bytes completely and the version follows without a
            // zero between them, so the reader has to go by the field's length.
            const auto block = controlBlockOf("TARNEL34.MOT", "V01.02", date, 0x1234ABCD);
            BootProgress p = device(833, c.item);
            Answers host;
            fire(p, host, c.event, block.data());
            const std::array<std::string, 4> cells = column(p, c.column);
            EXPECT_EQ(cells[0], "TARNEL34.MOT");
            EXPECT_EQ(cells[1], c.version);
            // Works out the trimmed date independently of the code under test: " 7.12.2026"
            // becomes "7.12.2026". The short dates are followed by zero bytes in the block, and
            // these must not turn up in the cell.
            std::string whole = date;
            whole.erase(0, whole.find_first_not_of(' '));
            whole.erase(whole.find_last_not_of(' ') + 1);
            // Items 0 and 11 show the trimmed date; the others keep the blanks of the field.
            const bool quilby8Family = c.item == 0 || c.item == 11;
            // The whole date; the Quilby 8 family's without its padding.
            EXPECT_EQ(cells[2], quilby8Family ? whole : std::string(date))
                << int(c.event) << " item " << c.item << " date '" << date << "'";
            EXPECT_EQ(cells[3], "1234ABCD");
        }
    }
}

// A written block gives a line in the flash picture and a new percentage. The two are independent:
// with drawing switched off, the percentage still moves.
TEST(BootProgress, BlockWrittenDrawsAndMovesTheProgress)
{
    struct Case {
        const char *name;
        int item;
        bool drawing;
        std::uint32_t position;
        std::uint32_t total;
        // Empty when no line may be drawn, which is different from a line at some default place.
        std::optional<Drawing> line;
        int progress;
    };
    using S = Drawing::Shape;
    using C = Drawing::Colour;
    // For item 6, one picture row stands for 1024 bytes and one step to the right for 8: y is 22 +
    // position / 1024, x is 23 + (position % 1024) / 8. For 0x3FEF8 that is row 255 and 760 left
    // over, so y 277 and x 118. The percentage is cut, not rounded: 99.9 gives 99, and 512 of 4096
    // gives 12. The large Dremo case takes 409600 off both position and total first, so 0x1000 of
    // 0x2000 is 50, while its line uses the full position: 413696 / 2048 + 22 is 224.
    const Case cases[] = {
        {"Quilby 2x at 1024: no line", 6, true, 1024, 0x40000, std::nullopt, 25},
        {"Quilby 2x at 0x20000", 6, true, 0x20000, 0x40000, Drawing{S::Line, C::Red, 23, 150, 27, 150}, 50},
        {"Quilby 2x without the drawing switch", 6, false, 0x20000, 0x40000, std::nullopt, 50},
        {"Quilby 2x just above 1024", 6, true, 1032, 0x40000, Drawing{S::Line, C::Red, 24, 23, 28, 23}, 0},
        {"Quilby 2x at the last drawn row", 6, true, 0x3FEF8, 0x3FF80,
         Drawing{S::Line, C::Red, 118, 277, 122, 277}, 99},
        // Past the drawing range the progress counts in 4 KiB, as the loader's kernel bytes do.
        {"Quilby 2x at the end of the range", 6, true, 0x3FF00, 0x3FF80, std::nullopt, 6393},
        {"Tarnel 8", 11, true, 0x1000, 0x2000, Drawing{S::Line, C::Red, 23, 25, 55, 25}, 50},
        {"Dremo 200 small", 10, true, 0x2000, 0x4000, Drawing{S::Line, C::Red, 23, 26, 27, 26}, 50},
        {"Dremo 200 large", 10, true, 409600 + 0x1000, 409600 + 0x2000,
         Drawing{S::Line, C::Red, 23, 224, 27, 224}, 50},
        {"Dremo 200 below its range", 10, true, 512, 0x4000, std::nullopt, 12},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BootProgress p = device(833, c.item);
        // Set directly here; in a download, event 72 switches it on.
        p.state.drawing = c.drawing;
        Answers host;
        // The temporary that receives the answer lives until the end of the full statement, which
        // is long enough for the reference. The answer itself is of no interest here.
        const auto reaction =
            p.handle({6, "", c.position, c.total}, *std::make_unique<std::uint8_t>(0), host);
        // Has to stop the case on a wrong count, because front() on an empty list is undefined.
        ASSERT_EQ(reaction.drawings.size(), c.line ? 1u : 0u);
        if (c.line) {
            EXPECT_EQ(reaction.drawings.front(), *c.line);
        }
        EXPECT_EQ(p.state.progress, c.progress);
    }
    // A total of 0 leaves the bar.
    BootProgress p = device(833, 6);
    // A value other than 0 shows that the bar is left as it was, not reset, and that nothing is
    // divided by the total of 0.
    p.state.progress = 7;
    Answers host;
    fire(p, host, 7, "", 5, 0);
    EXPECT_EQ(p.state.progress, 7);
    // The same event with a total moves the bar: 5 of 10 is 50.
    fire(p, host, 7, "", 5, 10);
    EXPECT_EQ(p.state.progress, 50);
}

// Event 81 brings the device's reply and the file's data in one text, joined by "$$". The test
// covers the split, the answer, the line in the flash picture and the rows of the flash grid.
TEST(BootProgress, VerifyLinesAndTheirGridRows)
{
    struct Case {
        const char *name;
        std::string text;
        // 0 when both halves agree, 2 when they differ or one of them is missing.
        std::uint8_t answer;
        std::string device;
    };
    // The device's data begins after five characters of the reply and ends before its last one.
    // When that last character is itself "$", three stand in a row: the first belongs to the reply
    // and the other two are the separator. A split at the first pair would leave a "$" at the head
    // of the file's half and report a difference where there is none. Letters are compared and
    // returned in upper case.
    const Case cases[] = {
        {"identical halves", "US0\r\n4142430A\r$$4142430A", 0, "4142430A"},
        {"lower-case reply", "US0\r\n414243ff\r$$414243FF", 0, "414243FF"},
        {"one differing character", "US0\r\n41424300\r$$41424301", 2, "41424300"},
        {"without $$", "US0\r\n414243", 2, ""},
        // A reply whose block check is "$" runs into the separator.
        {"block check $, identical", "US0324142430A$$$4142430A", 0, "4142430A"},
        {"block check $, one differing character", "US0324142430A$$$4142430B", 2, "4142430A"},
        {"block check $, nothing expected", "US0324142430A$$$", 2, "4142430A"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BootProgress p = device(833, 6);
        // Rows of the flash grid are expected with this option on; event 80 then prepares the
        // first, still empty one.
        p.options.displayRead = true;
        Answers host;
        fire(p, host, 80);
        EXPECT_EQ(p.state.flashRows.size(), 1u);
        std::uint8_t answer = 0;
        const auto reaction = p.handle({81, c.text.c_str(), 0x10020, 0x20000}, answer, host);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(verifyHalves(c.text).device, c.device);
        ASSERT_EQ(reaction.drawings.size(), 1u);
        // Position 0x10020 is 65568: 64 full rows of 1024 give y 86, and the remaining 32 bytes
        // give x 23 + 4. The line is drawn in green for a difference too, since the answer is what
        // reports it.
        EXPECT_EQ(reaction.drawings.front(),
                  (Drawing{Drawing::Shape::Line, Drawing::Colour::Green, 27, 86, 31, 86}));
        // A line adds two rows even when its data fills only part of the first.
        EXPECT_EQ(p.state.flashRows.size(), 3u);
    }
    EXPECT_EQ(verifyHalves("US0\r\n41\r$$42").file, "42");
    // Without a separator, the file's half is what follows the first character, in upper case. The
    // device's half is empty in that case, as the "without $$" case shows.
    EXPECT_EQ(verifyHalves("abc").file, "BC");

    // 34 bytes: the first 16 in row r, the next 16 in row r + 1, the rest dropped;
    // a pair that is not hexadecimal is shown as it is, without a character.
    BootProgress p = device(833, 6);
    p.options.displayRead = true;
    Answers host;
    fire(p, host, 80);
    std::string data;
    // The pairs run from 40 to 4F and start again, so each cell tells which byte it came from. The
    // third pair is made unreadable on purpose.
    for (int i = 0; i < 34; ++i)
        data += i == 2 ? "G1" : "4" + std::string(1, "0123456789ABCDEF"[i % 16]);
    // The same data on both sides, so the comparison passes and only the display is under test.
    const std::string line = "US0\r\n" + data + "\r$$" + data;
    fire(p, host, 81, line.c_str(), 0x100, 0x200);
    const auto &rows = p.state.flashRows;
    ASSERT_EQ(rows.size(), 3u);
    // A row is laid out as the address in cell 0, sixteen pairs in cells 1 to 16, and their
    // characters in cells 17 to 32. Byte n of the row is therefore in cells n + 1 and n + 17: 40
    // in cell 1 is the "@" in cell 17.
    EXPECT_EQ(rows[0][0], "00000100");
    EXPECT_EQ(rows[0][1], "40");
    EXPECT_EQ(rows[0][17], "@");
    EXPECT_EQ(rows[0][3], "G1");
    EXPECT_EQ(rows[0][19], "");
    EXPECT_EQ(rows[0][16], "4F");
    EXPECT_EQ(rows[0][32], "O");
    // The second row's address is the first one plus the 16 bytes shown there.
    EXPECT_EQ(rows[1][0], "00000110");
    EXPECT_EQ(rows[1][1], "40");
    EXPECT_EQ(rows[1][16], "4F");
    EXPECT_EQ(rows[1][32], "O");
    // The last row stays empty and is where the next line begins.
    EXPECT_EQ(rows[2], FlashRow{});
    // A second line goes below the first.
    fire(p, host, 81, line.c_str(), 0x120, 0x200);
    // The second line fills the waiting row and adds two more, so there are 5 rows and not 6.
    EXPECT_EQ(p.state.flashRows.size(), 5u);
    EXPECT_EQ(p.state.flashRows[2][0], "00000120");
}

namespace {

// The version and name cells the check looks at: f for the file, b for the boot kernel, a for the
// application; the digit is the grid row.
struct Cells {
    const char *f1;
    const char *f2;
    const char *b1;
    const char *b2;
    const char *a2;
};

// Fills the grid directly in place of sending events, so that a case can hold texts no reply would
// produce.
BootProgress withCells(std::int16_t typeCode, const Cells &c)
{
    // Type code 129 gets item 11 and the others item 0. The Tarnel 34 case thus shares its item
    // with the Quilby 8 cases, and its result of 0 is due to the type code.
    BootProgress p = device(typeCode, typeCode == 129 ? 11 : 0);
    p.state.grid.at(1, 1) = c.f1;
    p.state.grid.at(1, 2) = c.f2;
    p.state.grid.at(2, 1) = c.b1;
    p.state.grid.at(2, 2) = c.b2;
    p.state.grid.at(3, 2) = c.a2;
    p.state.grid.at(3, 1) = "device application";
    return p;
}

} // namespace

// fileVersusDevice reads the grid and returns a result code without asking or showing anything;
// event 72 is what turns the code into a box and a stop.
TEST(BootProgress, FileVersusDeviceChecks)
{
    struct Case {
        const char *name;
        std::int16_t typeCode;
        Cells cells;
        // 0 lets the write go on. 62 is a Tarnel 8 file on a device whose kernel is of another
        // family; 63 covers versions or variants that do not go together.
        std::uint8_t code;
    };
    // Versions are compared by their main number: V 01.00 goes with V 01.03, V 02.00 does not. A
    // Tarnel 8 test file may be one ahead of the kernel, so V 02 on V 01 passes and V 03 does not.
    // Missing information does not stop the write by itself: a kernel name of one character, or a
    // kernel version without its V, gives 0. For the Quilby 8, an application that already has the
    // file's version outweighs an older kernel.
    const Case cases[] = {
        {"Tarnel 8 firmware on a device without its kernel",
         129,
         {"Tarnel8.mot", "V 01.00", "QUILBY K", "V 01.", ""},
         62},
        {"Tarnel 8 kernel name of one character", 129, {"TARNEL8", "V 01.00", "Q", "", ""}, 0},
        {"Tarnel 8 on its kernel, same main version",
         129,
         {"TARNEL8", "V 01.00", "TARNEL BOOT", "V 01.03", ""},
         0},
        {"Tarnel 8 on its kernel, other main version",
         129,
         {"TARNEL8", "V 02.00", "TARNEL BOOT", "V 01.03", ""},
         63},
        {"Tarnel 8 boot loader file", 129, {"TARNEL8 BOOT", "V 02.00", "TARNEL", "V 01.00", ""}, 63},
        {"Tarnel 8 boot loader file, no version on the kernel",
         129,
         {"TARNEL8 BOOT", "V 02.00", "TARNEL", "01", ""},
         0},
        {"Tarnel 8 test file V 02 on kernel V 01",
         129,
         {"TARNEL TEST", "V 02.00", "TARNEL", "V 01.00", ""},
         0},
        {"Tarnel 8 test file V 03 on kernel V 01",
         129,
         {"TARNEL TEST", "V 03.00", "TARNEL", "V 01.00", ""},
         63},
        {"Tarnel 8 other file, version only on the application",
         129,
         {"X", "V 01.00", "TARNEL", "", "V 01.00"},
         63},
        {"Quilby 8 75 on 75", 128, {"QUILBY 75", "V 01.", "QUILBY 75", "V 02.", ""}, 0},
        {"Quilby 8 75 file on an 8 with V 01.", 128, {"QUILBY 75", "V 02.", "QUILBY 8", "V 01.", ""}, 63},
        {"Quilby 8 75 file on an 8 with V 02.", 128, {"QUILBY 75", "V 02.", "QUILBY 8", "V 02.", ""}, 0},
        {"Quilby 8 test 75 file on an 8", 128, {"QUILBY 75 TEST", "V 02.", "QUILBY 8", "V 02.", ""}, 63},
        {"Quilby 8 8 file V 01. on a 75", 128, {"QUILBY 8", "V 01.", "QUILBY 75", "", ""}, 63},
        {"Quilby 8 boot file V 02 on kernel V 01",
         128,
         {"QUILBY 8 BOOT", "V 02.", "QUILBY 8", "V 01.", ""},
         63},
        {"Quilby 8 file V 02 on application V 02",
         128,
         {"QUILBY 8", "V 02.", "QUILBY 8", "V 01.", "V 02."},
         0},
        {"Quilby 8 file V 02 on kernel and application V 01",
         128,
         {"QUILBY 8", "V 02.", "QUILBY 8", "V 01.", "V 01."},
         63},
        {"Quilby 8 test V 03 on kernel V 02",
         128,
         {"QUILBY 8 TEST", "V 03.", "QUILBY 8", "V 02.", "V 01."},
         0},
        {"Quilby 8 without the family", 128, {"OTHER", "V 01.", "QUILBY 8", "V 02.", ""}, 0},
        {"Tarnel 34: no family check", 833, {"TARNEL", "V 02.", "X1", "V 01.", ""}, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(withCells(c.typeCode, c.cells).fileVersusDevice(), c.code) << c.name;
}

// Event 71 puts the file's data into column 1, event 2 the device's into column 3, and event 72
// compares them before the application is written. The events have to come in this order, since
// event 72 works on what the grid holds.
TEST(BootProgress, WritingTheApplicationAsksWhenFileAndDeviceAgree)
{
    const auto block = controlBlockOf("TARNEL 34", "V 01.00", "01.02.2024", 0xABCD1234);
    struct Case {
        const char *name;
        std::string application; // the device's reply to "VK"
        std::deque<bool> yes;
        std::size_t questions;
        std::uint8_t answer;
        bool area;
    };
    // The first case differs in the version alone, which is enough for no question to be asked. In
    // the second, the device sends its CRC in small letters and still counts as identical.
    const Case cases[] = {
        {"differs: no question",
         placed({{1, "TARNEL 34 V 02.00 01.02.2024 "}, {48, "ABCD1234"}}),
         {},
         0,
         0,
         true},
        {"identical, letters in any case, Yes",
         placed({{1, "TARNEL 34 V 01.00 01.02.2024 "}, {48, "abcd1234"}}),
         {true},
         1,
         0,
         true},
        {"identical, No stops",
         placed({{1, "TARNEL 34 V 01.00 01.02.2024 "}, {48, "ABCD1234"}}),
         {false},
         1,
         1,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BootProgress p = device(833, 6);
        Answers host;
        host.yes = c.yes;
        // Leaves a date of ten characters in column 1, while the reply's cell has eleven; without
        // the adjustment that follows, the two would not be equal.
        fire(p, host, 71, block.data());
        p.state.grid.at(1, 3) = "01.02.2024 "; // the reply's date field holds the blank after it
        fire(p, host, 2, c.application.c_str());
        std::uint8_t answer = 0;
        const auto reaction = p.handle({72, "", 0x400, 0x3FF80}, answer, host);
        EXPECT_EQ(host.questions.size(), c.questions);
        EXPECT_EQ(answer, c.answer);
        // Drawing is switched on only when the write goes ahead, so after a No the later block
        // events draw no lines.
        EXPECT_EQ(p.state.drawing, c.area);
        if (c.area) {
            ASSERT_EQ(reaction.drawings.size(), 1u);
            // The frame is as large as the area to be written: 128 wide, for 1024 bytes at 8 per
            // step, and down to 0x3FF80 / 1024 + 22, which is 277 after the integer division.
            EXPECT_EQ(reaction.drawings.front(), (Drawing{Drawing::Shape::Rectangle, Drawing::Colour::Teal,
                                                          23, 23, 151, 0x3FF80 / 1024 + 22}));
            EXPECT_EQ(p.state.stateLine, "Boot application.");
        } else {
            EXPECT_TRUE(reaction.drawings.empty());
        }
    }
    // A failed family check: its box, answer 1, no question.
    BootProgress t8 = withCells(129, {"TARNEL8", "V 01.00", "QUILBY K", "V 01.", ""});
    Answers host;
    // The grid was filled by withCells, so event 72 can be sent at once. The family check comes
    // before the identity check, which is why no question follows.
    EXPECT_EQ(fire(t8, host, 72, "", 0, 0x1000), 1);
    EXPECT_EQ(host.results, std::vector<int>{62});
    EXPECT_TRUE(host.questions.empty());
    EXPECT_FALSE(t8.state.drawing);
}

TEST(BootProgress, DremoIdenticalCheckAsksEvenAfterAStop)
{
    BootProgress p = device(12800, 10);
    for (int row = 1; row <= 4; ++row) {
        // Column 1 is compared with column 4 and column 2 with column 5, one pair for each
        // processor. The second pair differs in the case of its letters alone and must still count
        // as identical.
        p.state.grid.at(1, row) = p.state.grid.at(4, row) = "sh" + std::to_string(row);
        p.state.grid.at(2, row) = "DSP" + std::to_string(row);
        p.state.grid.at(5, row) = "dsp" + std::to_string(row);
    }
    Answers host;
    host.yes = {true};
    // The stop is set before the event: the question is asked all the same, and its Yes replaces
    // the stop's answer with 0.
    p.state.cancel = true;
    EXPECT_EQ(fire(p, host, 94, "", 0, 4096), 0);
    EXPECT_EQ(host.questions.size(), 1u);
    // One differing cell out of all the pairs is enough to skip the question. The 1 returned then
    // comes from the stop, which is still set.
    p.state.grid.at(5, 4) = "other";
    EXPECT_EQ(fire(p, host, 94, "", 0, 4096), 1);
    EXPECT_EQ(host.questions.size(), 1u);
}

// Event 100 asks before the reset, 101 announces it, 102 reports success and 103 failure with the
// device's text, and 104 clears the state line.
TEST(BootProgress, FactoryDefaultQuestionAndBoxes)
{
    for (const bool withReader : {false, true}) {
        SCOPED_TRACE(withReader);
        // Declared outside the inner loop so that the reader exists for all the events of this
        // pass, including those after the loop.
        const auto reader = withReader ? english() : nullptr;
        struct Case {
            bool checked;
            std::deque<bool> yes;
            std::size_t questions;
            std::uint8_t answer;
        };
        // With the option already checked, the reset goes ahead without a question; otherwise Yes
        // gives 0 and No gives 1.
        for (const Case &c : {Case{false, {true}, 1, 0}, Case{false, {false}, 1, 1}, Case{true, {}, 0, 0}}) {
            BootProgress p = device(833, 6);
            p.options.factoryDefault = c.checked;
            Answers host;
            host.yes = c.yes;
            EXPECT_EQ(fire(p, host, 100), c.answer);
            ASSERT_EQ(host.questions.size(), c.questions);
            if (c.questions) {
                // The same text is expected in both passes, so the built-in text and the language
                // file must be kept alike, line breaks included.
                EXPECT_EQ(host.questions.front(),
                          "Message|Reset to factory default settings (PC20)?\n\nEach parameter "
                          "will be set to its default value.|36");
            }
            // The busy cursor comes on only when the reset goes ahead; after a No it is not
            // touched.
            EXPECT_EQ(host.cursor, c.answer == 0 ? std::vector<bool>{true} : std::vector<bool>{});
        }
        BootProgress p = device(833, 6);
        Answers host;
        fire(p, host, 101);
        EXPECT_EQ(p.state.stateLine, "Setting factory default settings.");
        fire(p, host, 102);
        fire(p, host, 103, "PS1");
        fire(p, host, 104);
        EXPECT_EQ(p.state.stateLine, "");
        ASSERT_EQ(host.boxes.size(), 2u);
        // The language file says what the device's "PS0" means; the built-in text is the bare code.
        EXPECT_EQ(host.boxes[0], std::string("Message|Factory default settings set.\n\n") +
                                     (withReader ? "The device confirmed them (PS0)." : "PS0") + "|64");
        EXPECT_EQ(host.boxes[1], std::string(withReader ? "Error" : "Message") +
                                     "|Setting factory default settings failed.\n\nPS1|16");
        // Of these four events, exactly one switches the cursor, and it switches it off. It was
        // not switched on here, as this object never saw event 100.
        EXPECT_EQ(host.cursor, std::vector<bool>{false});
    }
}

TEST(BootProgress, StateLinesWithAndWithoutAReader)
{
    struct Case {
        std::uint8_t event;
        const char *before;
        const char *withoutReader;
        const char *withReader;
    };
    // Events 0 and 70 have no built-in text and leave the line alone without a reader. Events 14,
    // 73, 82 and 83 clear it. Numbers without a text of their own, such as 50 and 200, are shown
    // as digits.
    const Case cases[] = {
        {0, "x", "x", "Reading the device state."},
        {10, "x", "Load kernel file to buffer.", "Load kernel file to buffer."},
        {13, "x", "Boot kernel.", "Boot kernel."},
        {14, "x", "", ""},
        {20, "x", "Load erase file to buffer.", "Load erase file to buffer."},
        {22, "x", "Boot erase kernel.", "Boot erase kernel."},
        {30, "x", "Load config file to buffer.", "Load config file to buffer."},
        {32, "x", "Boot config kernel.", "Boot config kernel."},
        {40, "x", "Load write file to buffer.", "Load write file to buffer."},
        {42, "x", "Boot write kernel.", "Boot write kernel."},
        {70, "x", "x", "Load application file to buffer."},
        {73, "x", "", ""},
        {80, "x", "Verify flash data with file data.", "Verify flash data with file data."},
        {82, "x", "", ""},
        {83, "x", "", ""},
        {50, "x", "50", "50"},
        {200, "x", "200", "200"},
    };
    for (const bool withReader : {false, true}) {
        const auto reader = withReader ? english() : nullptr;
        for (const Case &c : cases) {
            BootProgress p = device(833, 6);
            // A line that is not empty beforehand tells "left alone" from "cleared".
            p.state.stateLine = c.before;
            Answers host;
            EXPECT_EQ(fire(p, host, c.event), 0);
            EXPECT_EQ(p.state.stateLine, withReader ? c.withReader : c.withoutReader) << int(c.event);
        }
    }
}

TEST(BootProgress, CancelAnswersTheNextEventOfAnyKindAndCallsAreCounted)
{
    // Events of different kinds: state lines, progress, a control block, a verify line and the end
    // of the reset. None of them may swallow the stop.
    for (const std::uint8_t event : {0, 6, 7, 50, 70, 71, 81, 104}) {
        BootProgress p = device(833, 6);
        Answers host;
        p.state.cancel = true;
        // Event 71 reads a whole control block from its text, so a short string would not do; the
        // other events take the same bytes as plain text.
        const auto block = controlBlockOf("A", "B", "C", 0);
        // At least 1, not exactly 1, because event 81 gets a text without a separator here and may
        // answer 2 for the failed comparison.
        EXPECT_GE(fire(p, host, event, block.data(), 2048, 4096), 1) << int(event);
    }
    BootProgress p = device(833, 6);
    Answers host;
    // The counter runs up to 51 and the next event sets it back to 0, so it repeats after 52
    // events.
    for (int call = 1; call <= 51; ++call)
        fire(p, host, 7, "", 1, 2);
    EXPECT_EQ(p.state.callbackCount, 51);
    fire(p, host, 7, "", 1, 2);
    EXPECT_EQ(p.state.callbackCount, 0);
    // Event 105 shows 45 and leaves the answer.
    EXPECT_EQ(fire(p, host, 105), 0);
    EXPECT_EQ(host.results, std::vector<int>{45});
    // The device state of events 1, 4 and 5.
    fire(p, host, 4);
    EXPECT_EQ(p.state.deviceState, 1);
    fire(p, host, 5);
    EXPECT_EQ(p.state.deviceState, 2);
    // Event 1 comes last so that its 0 is a change from 2 and not merely the starting value.
    fire(p, host, 1);
    EXPECT_EQ(p.state.deviceState, 0);
}
