/*
 * Turns each event of the boot library's callback into changes of the dialog's state, a list of
 * what to redraw and the answer the library reads back. handle() looks an event up in stateText()
 * first, whose codes change the state line, and otherwise goes through a switch that calls the
 * piece for it. Version replies and control blocks fill columns of the version grid; events 72, 77
 * and 94 compare those columns before they let writing go ahead, so the grid has to be filled by
 * then. Block and verify events map a flash position to a line on the monitor. The options are
 * only read here.
 */
#include "BootProgress.h"

#include "BootTables.h"
#include "BootTexts.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace boot {

namespace {

// Positions count from 1, as the reply layouts do; 0 is "not found".
int pos(const std::string &needle, const std::string &text)
{
    const auto at = text.find(needle);
    return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

// At most count characters from the 1-based position; a position below 1
// starts at the first character.
std::string copy(const std::string &text, int position, int count)
{
    if (position < 1)
        position = 1;
    // An empty text always returns here, as position is at least 1 by now, so substr never starts
    // past the end. A count that is too large is cut by substr: copy("ABC", 2, 9) gives "BC".
    if (count <= 0 || position > static_cast<int>(text.size()))
        return {};
    return text.substr(static_cast<std::size_t>(position - 1), static_cast<std::size_t>(count));
}

bool has(const std::string &text, const char *needle)
{
    return text.find(needle) != std::string::npos;
}

std::string upper(std::string text)
{
    // toupper is undefined for negative values other than EOF, so characters above 0x7F must pass
    // through unsigned char first.
    for (char &c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string hex8(std::uint32_t value)
{
    // Eight digits and the closing zero: a 32-bit value never needs more, so nothing is cut off.
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08X", value);
    return digits;
}

// A text of a fixed field of a control block: up to its first zero byte.
std::string field(const char *block, std::size_t from, std::size_t to)
{
    std::string text;
    // The index is tested before the byte is read, so a field without a zero byte ends at to,
    // which is itself included: 0 to 11 gives at most twelve characters.
    for (std::size_t i = from; i <= to && block[i] != 0; ++i)
        text.push_back(block[i]);
    return text;
}

std::string trimmed(const std::string &text)
{
    const auto first = text.find_first_not_of(' ');
    // A text of blanks alone ends here. After this a last non-blank is sure to exist, so the
    // length below cannot wrap.
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Knows capital letters only, which is enough because verifyHalves() upper-cases the digits first.
// Other characters give -1, and verifyLine() then leaves the character cell empty.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

constexpr int messageBoxYesNo = 4;
constexpr int messageBoxQuestion = 36;
constexpr int messageBoxInformation = 64;
constexpr int messageBoxError = 16;

const Text overwriteTitle{"b_message_message", "Boot Message."};
const Text overwriteText{"b_message_data_overwrite",
                         "Flash data and file data are identical.\n\nOverwrite flash data?"};

} // namespace

// Both ends are included, and a first above last empties nothing. at() does not check its indices,
// so the columns must lie within 0 to 5.
void VersionGrid::clearColumns(int first, int last)
{
    for (int column = first; column <= last; ++column)
        for (int row = 1; row <= 4; ++row)
            at(column, row).clear();
}

Drawing blankMonitor()
{
    // From 23 to 151 is 128 pixels, the width over which blockWritten() and verifyLine() spread
    // 1024 bytes at eight bytes a pixel.
    return {Drawing::Shape::Rectangle, Drawing::Colour::Blue, 23, 23, 151, 276};
}

// A code listed here never reaches the switch in handle(), so moving a code from there to here
// drops its other effects. nullopt sends the event on to that switch, which is not the same as an
// entry with a null key: that one is handled and empties the line.
std::optional<StateText> stateText(std::uint8_t code)
{
    switch (code) {
    case 0:
        return StateText{"b_state_evaluate_quilby_state", nullptr};
    case 10:
        return StateText{"b_state_kernel_file_to_data", "Load kernel file to buffer."};
    case 13:
        return StateText{"b_state_boot_kernel", "Boot kernel."};
    case 14:
    case 23:
    case 33:
    case 43:
    case 82:
    case 83:
        return StateText{nullptr, nullptr};
    case 20:
        return StateText{"b_state_erase_file_to_buffer", "Load erase file to buffer."};
    case 22:
        return StateText{"b_state_boot_erase_kernel", "Boot erase kernel."};
    case 30:
        return StateText{"b_state_config_file_to_buffer", "Load config file to buffer."};
    case 32:
        return StateText{"b_state_boot_konfig_kernel", "Boot config kernel."};
    case 40:
        return StateText{"b_state_write_file_to_buffer", "Load write file to buffer."};
    case 42:
        return StateText{"b_state_boot_write_kernel", "Boot write kernel."};
    case 69:
        return StateText{"b_state_boot_file_to_buffer", nullptr};
    case 70:
        return StateText{"b_state_app_file_to_buffer", nullptr};
    case 74:
        return StateText{"b_state_app_sh_file_to_buffer", nullptr};
    case 75:
        return StateText{"b_state_app_dsp_file_to_buffer", nullptr};
    case 101:
        return StateText{"b_state_setting_factory_default", "Setting factory default settings."};
    default:
        return std::nullopt;
    }
}

namespace {

// The state line of a key with English words: the language text, or the
// English words without a reader, or the line as it was without either.
void setStateLine(std::string &line, const StateText &entry)
{
    if (!entry.key) {
        line.clear();
        return;
    }
    if (const std::optional<std::string> text = languageText(entry.key)) {
        line = *text;
        return;
    }
    // Entries without English words, such as codes 0 and 70, leave the previous line standing when
    // there is no language text.
    if (entry.english)
        line = entry.english;
}

} // namespace

// Sorts a device's version reply into one grid column: name, version, date and checksum in rows 1
// to 4. Two device items have replies with fixed positions; the others are cut relative to the
// first "V" in the reply. Codes without a layout leave the grid as it was.
void BootProgress::versionReply(std::uint8_t code, const std::string &reply)
{
    VersionGrid &grid = state.grid;
    const int item = options.deviceItem;
    if ((item == deviceItemQuilby8 || item == deviceItemTarnel8) && (code == 2 || code == 3)) {
        bool found = false;
        if (options.typeCode == typecode::tarnel8)
            found = has(reply, "TARNEL 8") || has(reply, "QUILBY");
        else if (options.typeCode == typecode::korvel7)
            found = has(reply, "KORVEL");
        else
            found = has(reply, "QUILBY");
        // A reply without the name expected for the type code leaves the column's old contents in
        // place.
        if (!found)
            return;
        const int column = code == 2 ? 3 : 2;
        // Positions are 1-based and fixed: the name takes characters 8 to 19, the version 21 to
        // 28, the date 31 to 40 and the checksum 61 to 68. A shorter reply gives shortened or
        // empty cells, as copy() stops at its end.
        grid.at(column, 1) = copy(reply, 8, 12);
        grid.at(column, 2) = copy(reply, 21, 8);
        grid.at(column, 3) = copy(reply, 31, 10);
        grid.at(column, 4) = copy(reply, 61, 8);
        return;
    }
    struct Layout {
        const char *marker;
        int column;
        int nameOffset; // row 1 holds v - nameOffset characters
        int dateCount;
        int dateOffset;
        int checksumOffset;
    };
    Layout layout{};
    const bool dremo = item == deviceItemDremo200;
    switch (code) {
    case 2:
        if (item == 6 || item == 7)
            layout = {"TARNEL", 3, 2, 11, 8, 37};
        else if (dremo)
            layout = {"DREMO", 4, 2, 11, 10, 39};
        else
            layout = {"QUILBY", 3, 2, 11, 8, 37};
        break;
    case 3:
        // The Dremo 200 uses one column further right than the other devices, since its column 2
        // takes the second control block of event 91.
        layout = dremo ? Layout{"BOOT", 3, 1, 10, 10, 39} : Layout{"BOOT", 2, 1, 10, 8, 37};
        break;
    case 8:
        if (!dremo)
            return;
        layout = {"DREMO", 5, 3, 10, 10, 39};
        break;
    default:
        // Event 9's second boot version has no column in the grid.
        return;
    }
    const int m = pos(layout.marker, reply);
    const int v = pos("V", reply);
    // The count is taken from v, which suits a marker at the start of the reply. With "QUILBY 75 V
    // 01.20", m is 1 and v is 11, so an offset of 2 copies nine characters, "QUILBY 75", without
    // the blank before the "V".
    if (m > 0 && v > 0)
        grid.at(layout.column, 1) = copy(reply, m, v - layout.nameOffset);
    if (v > 0)
        grid.at(layout.column, 2) = copy(reply, v, 7);
    // These two rows are written even when there is no "V". v is then 0 and the offsets count from
    // the start of the reply, while rows 1 and 2 keep their old text.
    grid.at(layout.column, 3) = copy(reply, v + layout.dateOffset, layout.dateCount);
    grid.at(layout.column, 4) = copy(reply, v + layout.checksumOffset, 8);
}

// Reads the 44 bytes of a file's control block at fixed offsets into column 1, or into column 2
// for event 91. The block must really be that long, since only the text fields stop at a zero byte
// and bytes 40 to 43 are read regardless.
void BootProgress::controlBlock(std::uint8_t code, const char *block)
{
    if (!block)
        return;
    const int column = code == 91 ? 2 : 1;
    VersionGrid &grid = state.grid;
    grid.at(column, 1) = field(block, 0, 11);
    std::string version = field(block, 12, 19);
    if (code == 91) {
        std::string spaced;
        for (std::size_t i = 0; i < version.size(); ++i) {
            spaced.push_back(version[i]);
            // Puts a blank after a "V" that has none, so "V01.20" becomes "V 01.20" and "V 01.20"
            // stays as it is. identicalDremo() compares the cell as text, where one missing blank
            // would count as a difference.
            if (version[i] == 'V' && (i + 1 >= version.size() || version[i + 1] != ' '))
                spaced.push_back(' ');
        }
        version = spaced;
    }
    grid.at(column, 2) = version;
    const bool quilby8Family =
        options.deviceItem == deviceItemQuilby8 || options.deviceItem == deviceItemTarnel8;
    // These files keep the date anywhere in its field, padded with blanks: a
    // fixed cut would lose the first digit of a date that starts the field.
    grid.at(column, 3) = code == 71 && quilby8Family ? trimmed(field(block, 20, 31)) : field(block, 20, 31);
    // Through unsigned char, so that a byte of 0x80 or more is not sign-extended and does not set
    // the higher bits of the sum. The first byte is the highest: 00 03 FF 80 gives "0003FF80".
    const auto byte = [block](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(block[i]));
    };
    grid.at(column, 4) = hex8(byte(40) << 24 | byte(41) << 16 | byte(42) << 8 | byte(43));
}

void BootProgress::setProgress(std::uint32_t numerator, std::uint32_t divisor, Reaction &reaction)
{
    // A total of 0 would divide by zero: the bar stays.
    if (divisor == 0)
        return;
    // The product is formed in 32 bits, so the numerator may be at most 42,949,672 before it
    // wraps. The division rounds down: 1000 of 3000 gives 33.
    state.progress = static_cast<int>(numerator * 100u / divisor);
    reaction.progressChanged = true;
}

std::optional<Drawing> BootProgress::blockWritten(std::uint32_t position, std::uint32_t total)
{
    // setProgress() wants a reaction to mark, but this method has none to return; handle() sets
    // progressChanged itself for event 6.
    Reaction ignored;
    // Eight bytes make a pixel and each 1024 bytes start again at the left edge, so x runs from 23
    // to 150. Position 1280 leaves 256, which is 32 pixels, and gives 55.
    const int x = static_cast<int>((position % 1024u) / 8u + 23u);
    std::optional<Drawing> line;
    // Yields a line only while state.drawing is set, that is between the go-ahead for writing and
    // event 73. The progress below moves either way.
    const auto red = [&](std::uint32_t y, int length) {
        if (state.drawing)
            line = Drawing{Drawing::Shape::Line, Drawing::Colour::Red, x,
                           static_cast<int>(y),  x + length,           static_cast<int>(y)};
    };
    const int item = options.deviceItem;
    if (item == deviceItemQuilby8 || item == deviceItemTarnel8) {
        red(position / 2048u + 23u, 32);
        setProgress(position, total, ignored);
    } else if (item == deviceItemDremo200) {
        // Positions up to 1024 draw nothing and are measured against 4096 instead of the total, so
        // position 1024 shows 25. The last branch does the same for the remaining devices.
        if (position > 1024u && position < 0x4FFFFFu) {
            red(position / 2048u + 22u, 4);
            if (total < 0x3FFFFu)
                setProgress(position, total, ignored);
            else
                setProgress(position - 409600u, total - 409600u, ignored);
        } else {
            setProgress(position, 4096u, ignored);
        }
    } else if (position > 1024u && position < 0x3FF00u) {
        red(position / 1024u + 22u, 4);
        setProgress(position, total, ignored);
    } else {
        setProgress(position, 4096u, ignored);
    }
    return line;
}

// With "US0--12AB*$$12ab", u is 1, start is 6 and d is 11: the device half is the four characters
// from 6, "12AB", and the file half starts at 13 and becomes "12AB" too. Upper-casing both keeps
// the case of the digits from counting as a difference.
VerifyHalves verifyHalves(const std::string &text)
{
    const int u = pos("US0", text);
    // The expected half is hex digits only, so the separator is the last
    // "$$": a reply whose block check is "$" ends in one more "$" of its own.
    const auto last = text.rfind("$$");
    const int d = last == std::string::npos ? 0 : static_cast<int>(last) + 1;
    // From five characters after "US0" to the one before the character
    // just ahead of "$$".
    const int start = u + 5;
    // Without a "$$", d is 0: the device half gets a negative count and stays empty, while the
    // file half is the text from its second character on, so a longer text counts as different.
    return {upper(copy(text, start, d - 1 - start)), upper(copy(text, d + 2, static_cast<int>(text.size())))};
}

bool BootProgress::verifyLine(const std::string &text, std::uint32_t position, Drawing &line)
{
    const int x = static_cast<int>((position % 1024u) / 8u + 23u);
    const int y = static_cast<int>(position / 1024u + 22u);
    line = Drawing{Drawing::Shape::Line, Drawing::Colour::Green, x, y, x + 4, y};
    const VerifyHalves halves = verifyHalves(text);
    if (options.displayRead) {
        std::vector<FlashRow> &rows = state.flashRows;
        // The last row present is the first one filled, and two more are added, so one blank row
        // always trails. From the single row event 80 leaves, the first line fills rows 0 and 1 of
        // three, the next rows 2 and 3 of five. The rows must not be empty here, or the index
        // would wrap.
        const std::size_t r = rows.size() - 1;
        rows.resize(rows.size() + 2);
        const std::string &data = halves.device;
        // A line shows at most 32 bytes: the grid has cells for no more.
        for (int c = 1; 2 * c - 1 < static_cast<int>(data.size()) && c <= 32; ++c) {
            const std::string pair = data.substr(static_cast<std::size_t>(2 * c - 2), 2);
            const int high = hexDigit(pair[0]);
            const int low = hexDigit(pair[1]);
            // A pair that is not hexadecimal still shows as text but gets no character; "41" gives
            // "A".
            const std::string character =
                high < 0 || low < 0 ? std::string() : std::string(1, static_cast<char>(high * 16 + low));
            if (c <= 16) {
                rows[r][static_cast<std::size_t>(c)] = pair;
                rows[r][static_cast<std::size_t>(c + 16)] = character;
                rows[r][0] = hex8(position);
            } else {
                // Bytes 17 to 32 go to the second row: byte 17 has its digits in column 1 and its
                // character in column 17, the same columns byte 1 has in the row above.
                rows[r + 1][static_cast<std::size_t>(c - 16)] = pair;
                rows[r + 1][static_cast<std::size_t>(c)] = character;
                rows[r + 1][0] = hex8(position + 16);
            }
        }
    }
    // Compares the whole halves, including bytes beyond the 32 shown, and does not depend on the
    // display option.
    return halves.device != halves.file;
}

// Works on the grid alone: column 1 is the file, columns 2 and 3 the device. A missing version or
// an unknown name does not refuse by itself, because each version rule first asks for a "V" on
// both sides.
std::uint8_t BootProgress::fileVersusDevice() const
{
    const VersionGrid &grid = state.grid;
    const std::string f1 = upper(grid.at(1, 1));
    const std::string f2 = upper(grid.at(1, 2));
    const std::string b1 = upper(grid.at(2, 1));
    const std::string b2 = upper(grid.at(2, 2));
    const std::string a2 = upper(grid.at(3, 2));
    const bool f2V = has(f2, "V");
    const bool b2V = has(b2, "V");
    const bool deviceV = b2V || has(a2, "V");
    if (options.typeCode == typecode::tarnel8) {
        // An application file named TARNEL is refused when column 2 names some other device. The
        // size check lets an empty or one-character name pass, so a device that gave no boot
        // version is not refused here.
        if (has(f1, "TARNEL") && !has(f1, "BOOT") && !has(b1, "TARNEL") && grid.at(2, 1).size() > 1)
            return 62;
        bool incompatible = false;
        // A boot file is compared with column 2 only, and just for the main versions 01 and 02: "V
        // 02.10" against "V 01.05" gives 63, while a "V 03." file passes.
        if (has(f1, "BOOT")) {
            incompatible =
                f2V && b2V &&
                ((has(f2, "V 01.") && !has(b2, "V 01.")) || (has(f2, "V 02.") && !has(b2, "V 02.")));
        } else if (has(f1, "TEST")) {
            // Test files pair with column 2 one step lower: "V 02." needs "V 01." there and "V
            // 03." needs "V 02.", but "V 01." still needs "V 01.".
            incompatible =
                f2V && deviceV &&
                ((has(f2, "V 01.") && !has(b2, "V 01.")) || (has(f2, "V 02.") && !has(b2, "V 01.")) ||
                 (has(f2, "V 03.") && !has(b2, "V 02.")));
        } else {
            incompatible =
                f2V && deviceV &&
                ((has(f2, "V 01.") && !has(b2, "V 01.")) || (has(f2, "V 02.") && !has(b2, "V 02.")));
        }
        return incompatible ? 63 : 0;
    }
    if (options.typeCode != typecode::quilby8)
        return 0;
    // True when both names contain QUILBY, the file's name also x and the name in column 2 also y.
    // The pairs are tried in order, so a name containing both "75" and "8" is settled by the "75"
    // case.
    const auto p = [&](const char *x, const char *y) {
        return has(f1, "QUILBY") && has(f1, x) && has(b1, "QUILBY") && has(b1, y);
    };
    const bool boot = has(f1, "BOOT");
    const bool test = !boot && has(f1, "TEST");
    bool incompatible = false;
    if (p("75", "75")) {
        incompatible = false;
    } else if (p("75", "8")) {
        incompatible = test || (b2V && has(b2, "V 01."));
    } else if (p("8", "75")) {
        incompatible = test || (f2V && has(f2, "V 01."));
    } else if (p("8", "8")) {
        if (boot)
            incompatible =
                f2V && b2V &&
                ((has(f2, "V 01.") && !has(b2, "V 01.")) || (has(f2, "V 02.") && !has(b2, "V 02.")));
        else if (test)
            incompatible = f2V && deviceV &&
                           ((has(f2, "V 01.") && !has(b2, "V 01.") && !has(a2, "V 01.")) ||
                            (has(f2, "V 02.") && !has(b2, "V 01.") && !has(a2, "V 02.")) ||
                            (has(f2, "V 03.") && !has(b2, "V 02.") && !has(a2, "V 03.")));
        else
            incompatible = f2V && deviceV &&
                           ((has(f2, "V 01.") && !has(b2, "V 01.") && !has(a2, "V 01.")) ||
                            (has(f2, "V 02.") && !has(b2, "V 02.") && !has(a2, "V 02.")));
    }
    return incompatible ? 63 : 0;
}

namespace {

// Two empty cells count as equal, so the columns compared have to be filled by their events
// beforehand.
bool sameRows(const VersionGrid &grid, int a, int b)
{
    for (int row = 1; row <= 4; ++row)
        if (upper(grid.at(a, row)) != upper(grid.at(b, row)))
            return false;
    return true;
}

} // namespace

bool BootProgress::identical() const
{
    return sameRows(state.grid, 3, 1) || sameRows(state.grid, 2, 1);
}

// Both parts have to match, unlike identical(), where one column is enough: column 4 against the
// block of event 71 and column 5 against that of event 91.
bool BootProgress::identicalDremo() const
{
    return sameRows(state.grid, 4, 1) && sameRows(state.grid, 5, 2);
}

// answer is read as well as written: events 72, 77, 94 and 100 go ahead only while it is 0, and
// events that do not set it leave the caller's value. The caller therefore has to put a defined
// value in before each call.
BootProgress::Reaction BootProgress::handle(const BootEvent &event, std::uint8_t &answer,
                                            BootProgressHost &host)
{
    Reaction reaction;
    if (state.cancel)
        answer = 1;
    // Control blocks need not end in a zero byte, so making a string of one could read past its 44
    // bytes. They stay empty here and controlBlock() gets the raw pointer; a null text becomes
    // empty too.
    const std::string text = event.text && event.code != 71 && event.code != 91 ? event.text : "";
    const auto overwriteQuestion = [&] {
        answer =
            host.question(boot::text(overwriteTitle), boot::text(overwriteText), messageBoxYesNo) ? 0 : 1;
    };
    // Marks the range to be written, one pixel row per divisor bytes: with 1024, position 4096
    // starts at row 26. This is also where the run counts as having changed the device and where
    // red lines become possible, so it must come after the checks and questions.
    const auto applicationArea = [&](std::uint32_t divisor, const StateText &line) {
        reaction.drawings.push_back({Drawing::Shape::Rectangle, Drawing::Colour::Teal, 23,
                                     static_cast<int>(event.position / divisor + 22u), 151,
                                     static_cast<int>(event.total / divisor + 22u)});
        state.drawing = options.flashBox;
        state.deviceChanged = true;
        setStateLine(state.stateLine, line);
        reaction.repaint = Repaint::Form;
    };

    // A primary boot's erase kernel clears the flash before anything is written.
    if (event.code == 22)
        state.deviceChanged = true;
    if (const std::optional<StateText> plain = stateText(event.code)) {
        setStateLine(state.stateLine, *plain);
        // These codes repaint the whole form; for the other plain codes the state line is enough.
        reaction.repaint =
            event.code == 0 || event.code == 69 || event.code == 70 || event.code == 74 || event.code == 75
                ? Repaint::Form
                : Repaint::StateLine;
    } else {
        switch (event.code) {
        case 1:
        case 4:
        case 5:
            state.deviceState = event.code == 1 ? 0 : event.code == 4 ? 1 : 2;
            reaction.deviceStateChanged = true;
            reaction.repaint = Repaint::Form;
            break;
        case 2:
        case 3:
        case 8:
        case 9:
            versionReply(event.code, text);
            reaction.gridChanged = true;
            reaction.repaint = Repaint::Form;
            break;
        case 6:
            if (std::optional<Drawing> line = blockWritten(event.position, event.total))
                reaction.drawings.push_back(*line);
            reaction.progressChanged = true;
            break;
        case 7:
        case 12:
            setProgress(event.position, event.total, reaction);
            break;
        // Listed although nothing happens, because the default case would write the code's number
        // to the state line.
        case 11:
        case 21:
        case 31:
        case 41:
            break;
        case 71:
        case 91:
            controlBlock(event.code, event.text);
            reaction.gridChanged = true;
            reaction.repaint = Repaint::Form;
            break;
        case 72:
        case 77: {
            // The order matters: a refusal sets answer to 1, which skips both the overwrite
            // question and the drawing below. A cancel has the same effect on those two.
            if (const std::uint8_t failed = fileVersusDevice()) {
                host.showResult(failed);
                answer = 1;
            }
            if (answer == 0 && identical())
                overwriteQuestion();
            if (answer == 0)
                applicationArea(1024u, event.code == 72
                                           ? StateText{"b_state_boot_application", "Boot application."}
                                           : StateText{"b_state_boot_boot", "Boot application."});
            break;
        }
        case 73:
            // Ends the red lines, so later block events only move the progress.
            state.drawing = false;
            state.stateLine.clear();
            reaction.repaint = Repaint::Form;
            break;
        case 80:
            state.verifying = true;
            setStateLine(state.stateLine,
                         StateText{"b_state_verify_flash_with_data", "Verify flash data with file data."});
            state.flashHeads = {boot::text({"b_flash_data_address", "Address"}),
                                boot::text({"b_flash_data_hex", "Hex"}),
                                boot::text({"b_flash_data_ascii", "ASCII"})};
            // verifyLine() fills the last row there is, so exactly one blank row makes the first
            // line start at the top and clears the rows of an earlier verification.
            state.flashRows.assign(1, FlashRow{});
            reaction.flashRowsChanged = true;
            reaction.repaint = Repaint::Form;
            break;
        case 81: {
            Drawing line{};
            // A difference answers 2, also in place of the 1 a cancel has set. The green line is
            // drawn for equal and different data alike.
            if (verifyLine(text, event.position, line))
                answer = 2;
            reaction.drawings.push_back(line);
            reaction.flashRowsChanged = options.displayRead;
            break;
        }
        // Goes ahead without a comparison or a question, unlike event 94.
        case 92:
            applicationArea(1024u, {"b_state_boot_application_dsp", "Boot application - DSP part."});
            break;
        case 94:
            if (identicalDremo())
                overwriteQuestion();
            if (answer == 0)
                applicationArea(2048u, {"b_state_boot_application_sh", "Boot application - SH part."});
            break;
        case 100:
            // With the factory default option set the question is left out and answer keeps its
            // value. The busy cursor turned on below stays until event 104 turns it off.
            if (!options.factoryDefault)
                answer = host.question(
                             boot::text({"message", "Message"}, "EXCEPTIONS"),
                             boot::text({"b_message_pc_20", "Reset to factory default settings (PC20)?\n\n"
                                                            "Each parameter will be set to its default "
                                                            "value."}),
                             messageBoxQuestion)
                             ? 0
                             : 1;
            if (answer == 0)
                host.busyCursor(true);
            reaction.repaint = Repaint::Form;
            break;
        case 102:
            host.box(boot::text({"message", "Message"}, "EXCEPTIONS"),
                     boot::text({"b_message_pc_20_ok", "Factory default settings set.\n\nPS0"}),
                     messageBoxInformation);
            reaction.repaint = Repaint::StateLine;
            break;
        case 103:
            host.box(boot::text({"error", "Message"}, "EXCEPTIONS"),
                     boot::text({"b_message_pc_20_failed", "Setting factory default settings failed.\n\n"}) +
                         text,
                     messageBoxError);
            reaction.repaint = Repaint::StateLine;
            break;
        case 104:
            state.stateLine.clear();
            host.busyCursor(false);
            reaction.repaint = Repaint::StateLineAndForm;
            break;
        case 105:
            host.showResult(45);
            break;
        default:
            // An unknown code shows as its number, so 44 puts "44" in the state line.
            state.stateLine = std::to_string(event.code);
            reaction.repaint = Repaint::StateLine;
            break;
        }
    }

    // The count runs from 0 to 51 and the next call returns it to 0, so starting from 0 it is 0
    // again after every 52nd call.
    if (state.callbackCount > 50)
        state.callbackCount = 0;
    else
        ++state.callbackCount;
    return reaction;
}

} // namespace boot
