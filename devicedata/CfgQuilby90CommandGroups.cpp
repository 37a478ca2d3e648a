/*
 * Translates between the text a reader uses for a command group and the bytes of a parameter
 * image, guided by entry descriptions from an XML file. readCommandGroupFile gathers the elements
 * inside wantedGroup into groupText, so wantedGroup has to be set before each read. takeNextEntry
 * cuts such text into entries. loadGroupValues turns each entry's reply text into hexadecimal
 * digits and stores them as bytes, while buildGroupValues goes the other way and joins the command
 * text. Entries with a non-zero sc go through a table of paired conversions, the others through
 * the general rule for their data type.
 */
#include "CfgQuilby90CommandGroups.h"

#include "DataFolder.h"
#include "KelAsciiTable.h"

#include <expat.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <vector>

const char *const CfgQuilby90CommandGroups::defaultFilePath = ".\\cfg_data\\quilby90\\quilby90.xml";

namespace {

// onGroupElementStart puts this mark before each nested element and takeNextEntry splits at it;
// the length below has to stay equal to its five characters.
constexpr const char *kEntryMark = "#ATR#";
constexpr std::size_t kEntryMarkLength = 5;
// More values than bytes in any image can never be stored; a larger count in
// the file is treated as an entry without values.
constexpr long kMaxValues = 4096;
// No value of eight bytes or fewer needs more than 20 digits; an entry with a
// far wider field is broken, and its group is not stored (rather than filled
// with up to 2^31 zeros).
constexpr long kMaxDigits = 64;

// In these groups the entries LM, LE and LI depend on each other, so both directions treat them
// apart from the general rule.
bool isCoGroup(const std::string &group)
{
    static const std::array<const char *, 10> groups = {"COa", "COb", "COc", "COd", "COe",
                                                        "COf", "COi", "COj", "COq", "COn"};
    for (const char *g : groups) {
        if (group == g) {
            return true;
        }
    }
    return false;
}

bool isOneOf(const std::string &text, std::initializer_list<const char *> list)
{
    for (const char *item : list) {
        if (text == item) {
            return true;
        }
    }
    return false;
}

// Value count and width in bytes of an entry by its data type.
struct Shape {
    long count = 0;
    long width = 0;
};

// Splits bs bytes into values: dt 3 with bs 10 gives five values of two bytes, and dt 5 with bs 7
// gives one value of four. An unknown dt, including the -1 of a missing attribute, gives no
// values, so the general reply conversion returns empty text.
Shape shapeOf(long dt, long bs)
{
    switch (dt) {
    case 0:
        return {1, 1};
    case 1:
    case 6:
        return {bs, 1};
    case 2:
        return {1, 2};
    case 3:
        return {bs / 2, 2};
    case 4:
        return {1, 4};
    case 5:
        return {bs / 4, 4};
    default:
        return {0, 0};
    }
}

// A hexadecimal digit outside the base counts as no digit: 'A' gives 10 in base 16 but -1 in base
// 10, which is where readNumber stops.
int digitValue(char c, int base)
{
    const int v = hexDigitValue(c);
    return v < base ? v : -1;
}

// The number at the front of text in base 10 (df 0) or 16 (df 1); reading
// stops at the first character that is no digit of the base.
std::uint64_t readNumber(const std::string &text, long df)
{
    // Only df 1 selects hexadecimal; a missing df, which arrives as -1, is read as decimal.
    const int base = df == 1 ? 16 : 10;
    std::uint64_t value = 0;
    for (char c : text) {
        const int d = digitValue(c, base);
        if (d < 0) {
            break;
        }
        value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
        value &= 0xFFFFFFFFFFull; // more than any entry holds; keeps the sum bounded
    }
    return value;
}

// std::string::substr throws when the position lies past the end, which a short reply can cause.
// Here such a request gives empty text, a negative position counts as 0, and a count beyond the
// end is cut to what is there.
std::string substrSafe(const std::string &text, long pos, long count)
{
    if (pos < 0) {
        pos = 0;
    }
    if (count <= 0 || static_cast<std::size_t>(pos) >= text.size()) {
        return {};
    }
    return text.substr(static_cast<std::size_t>(pos), static_cast<std::size_t>(count));
}

// The value field of an entry: ds + dsp characters from position ds.
std::string fieldOf(const std::string &values, long ds, long dsp)
{
    // A missing ds arrives as -1 and counts as 0, so the field then begins at the front of the
    // text.
    const long sign = ds < 0 ? 0 : ds;
    return substrSafe(values, sign, sign + (dsp < 0 ? 0 : dsp));
}

// Asking for more than is left empties the text. A zero or negative count, such as the -1 of a
// missing dsz, removes nothing, so callers need their own bound to end a loop.
void consume(std::string &values, long count)
{
    if (count <= 0) {
        return;
    }
    values.erase(0, std::min(values.size(), static_cast<std::size_t>(count)));
}

std::string hexDigits(std::uint64_t value, long digits)
{
    return hexNumber(value, static_cast<int>(digits));
}

// digits is a minimum width: 7 with two digits gives "07", but 123 stays "123".
std::string decimalDigits(std::uint64_t value, long digits)
{
    std::string text = std::to_string(value);
    while (static_cast<long>(text.size()) < digits) {
        text.insert(text.begin(), '0');
    }
    return text;
}

// A value written in the base of df (hexadecimal in upper case), zero-filled.
std::string baseDigits(std::uint64_t value, long df, long digits)
{
    return df == 1 ? hexDigits(value, digits) : decimalDigits(value, digits);
}

// Width 8 is handled apart because shifting a 64-bit value by 64 bits is undefined. Width 2 gives
// 0xFFFF and width 0 gives 0.
std::uint64_t widthMask(long width)
{
    return width >= 8 ? ~0ull : (1ull << (8 * width)) - 1;
}

// Device tokens of the TF entries H, S and T; the image holds 0x80 + row in
// the high byte.
const std::vector<std::string> &tokenTable(const std::string &entry)
{
    // The position in a table is the row stored in the image, so reordering or inserting tokens
    // changes the meaning of stored values. "TN" is row 8 in tableA and row 15 in tableB, hence
    // 0x88 and 0x8F.
    static const std::vector<std::string> tableA = {"CC", "GN", "NC", "NG", "NX", "NM", "NN", "NY", "TN"};
    static const std::vector<std::string> tableB = {"CA", "CG", "CI", "CK", "CL", "CP", "CS",
                                                    "CW", "DI", "ID", "ST", "FC", "CX", "CY",
                                                    "CZ", "TN", "CD", "ON", "OW", "PO", "IN"};
    // The two extra tokens go at the end so that the shared rows keep their numbers; "MG" becomes
    // 0x89 and "TT" 0x8A.
    static const std::vector<std::string> tableC = [] {
        std::vector<std::string> t = tableA;
        t.push_back("MG");
        t.push_back("TT");
        return t;
    }();
    if (entry == "S") {
        return tableB;
    }
    if (entry == "T") {
        return tableC;
    }
    return tableA;
}

// "while the field is not 00 and fewer than bs values: one value, consume
// dsz", then "00" for each missing value. Returns the number of values read.
long readValueList(std::string &values, std::string &hex, long bs, long width, long df, long dsz, long ds,
                   long dsp)
{
    long read = 0;
    // With bs 3, width 1, df 1, ds 0 and dsz and dsp 2, the text "4100X" gives "410000" and leaves
    // "00X": the end mark is not consumed here. Because read grows on each pass, the loop ends
    // even if dsz removes nothing.
    while (read < bs && !values.empty()) {
        const std::string field = fieldOf(values, ds, dsp);
        if (field == "00") {
            break;
        }
        hex += hexDigits(readNumber(field, df) & widthMask(width), 2 * width);
        consume(values, dsz);
        ++read;
    }
    for (long i = read; i < bs; ++i) {
        hex += std::string(static_cast<std::size_t>(2 * width), '0');
    }
    return read;
}

// The special conversions (entries with sc set): one row per group and entry
// pattern, each with the reading of its reply text and the writing of its
// command text.
using Entry = CfgQuilby90CommandGroups::Entry;

// What a conversion sees of its entry: the entry's keys and the width in
// bytes of one value.
struct Special {
    const Entry &entry;
    long width;
};

std::uint32_t byteAt(std::span<const std::uint8_t> image, long at)
{
    return CfgQuilby90CommandGroups::readImageValue(image, at, 1);
}

// The values of an entry for the special conversions of the store: up to bs
// values of the entry's width, ending at the first zero value.
std::vector<std::uint32_t> entryValues(std::span<const std::uint8_t> image, const Special &s)
{
    std::vector<std::uint32_t> list;
    // A data type without a known width gives an empty list rather than bs reads of zero bytes.
    if (s.width <= 0) {
        return list;
    }
    for (long i = 0; i < s.entry.bs; ++i) {
        const std::uint32_t v =
            CfgQuilby90CommandGroups::readImageValue(image, s.entry.offset + i * s.width, s.width);
        if (v == 0) {
            break;
        }
        list.push_back(v);
    }
    return list;
}

// The values of the entry, then one value 0 when fewer than bs were set; a
// token table names the values whose high byte is 0x80 + row.
std::string listCommand(std::span<const std::uint8_t> image, const Special &s,
                        const std::vector<std::string> *tokens)
{
    const Entry &e = s.entry;
    // dsp includes the ds leading characters, so the difference is the number of digits alone.
    const long digits = e.dsp - e.ds;
    std::string text = e.name;
    const std::vector<std::uint32_t> list = entryValues(image, s);
    for (std::uint32_t v : list) {
        const std::uint32_t high = (v >> 8) & 0xFF;
        // With tableA, 0x8100 is written as "GN". 0x8900 lies one row past its nine tokens and is
        // written as a zero value, because a high byte that names no token has no text form.
        // Without a table, values of any size are written as numbers.
        if (tokens != nullptr && high >= 0x80 && high - 0x80 < tokens->size()) {
            text += (*tokens)[high - 0x80];
        } else if (tokens != nullptr && high != 0) {
            text += baseDigits(0, e.df, digits);
        } else {
            text += baseDigits(v, e.df, digits);
        }
    }
    // The zero value is the end mark that the reply side looks for; a list that fills all bs
    // places goes out without one.
    if (static_cast<long>(list.size()) < e.bs) {
        text += baseDigits(0, e.df, digits);
    }
    return text;
}

// Sa..Se D: bytes as decimal pairs up to the first "00"; values stay for the
// entries that follow.
std::string decimalPairsReply(const Special &s, std::string &values)
{
    // "120700" gives "0C07". The result may be shorter than bs, and loadGroupValues then writes
    // just those bytes, leaving the rest of the entry in the image as it was. The loop also asks
    // for both characters of a pair, so a single trailing digit is ignored.
    std::string hex;
    for (long i = 0; i < s.entry.bs && static_cast<std::size_t>(2 * i + 1) < values.size(); ++i) {
        const std::string pair = values.substr(static_cast<std::size_t>(2 * i), 2);
        if (pair == "00" || digitValue(pair[0], 10) < 0 || digitValue(pair[1], 10) < 0) {
            break;
        }
        hex += hexDigits(readNumber(pair, 0), 2);
    }
    return hex;
}

std::string decimalPairsCommand(std::span<const std::uint8_t> image, const Special &s)
{
    std::string text = s.entry.name;
    // At most five bytes are written, whatever bs says. A zero byte is written before the loop
    // stops, so 12, 7, 0 under the name D becomes "D120700".
    for (long i = 0; i < 5; ++i) {
        const std::uint32_t b = byteAt(image, s.entry.offset + i);
        text += decimalDigits(b, 2);
        if (b == 0) {
            break;
        }
    }
    return text;
}

// GW I, G, M, s: four dotted decimal numbers; the next entry's letter ends
// the last.
std::string dottedAddressReply(const Special &, std::string &values)
{
    std::string hex;
    std::size_t pos = 0;
    for (int i = 0; i < 4; ++i) {
        std::string part = pos < values.size() ? values.substr(pos, 3) : std::string();
        const std::size_t dot = part.find('.');
        if (dot != std::string::npos) {
            part.resize(dot);
        }
        for (std::size_t k = 0; k < part.size(); ++k) {
            if (part[k] >= 'G' && part[k] <= 'Z') {
                part.resize(k);
                break;
            }
        }
        hex += hexDigits(readNumber(part, 0) & 0xFF, 2);
        // Advancing by the trimmed length plus one steps over the dot, also after a full
        // three-digit number, where the three characters held no dot.
        pos += part.size() + 1;
    }
    return hex;
}

std::string dottedAddressCommand(std::span<const std::uint8_t> image, const Special &s)
{
    std::string text = s.entry.name;
    for (long i = 0; i < 4; ++i) {
        text += (i == 0 ? "" : ".") + std::to_string(byteAt(image, s.entry.offset + i));
    }
    return text;
}

// ED E, ES/TS/SX S: a list of values up to "00".
std::string valueListReply(const Special &s, std::string &values)
{
    // The result always covers bs values when bs is positive, so loading a shorter list also
    // clears the old values behind it in the image.
    const Entry &e = s.entry;
    std::string hex;
    readValueList(values, hex, e.bs, s.width, e.df, e.dsz, e.ds, e.dsp);
    return hex;
}

// TF L, M and O1..O7 P: the same list, then its separator.
std::string separatedListReply(const Special &s, std::string &values)
{
    std::string hex = valueListReply(s, values);
    consume(values, s.entry.ds + s.entry.dsp);
    return hex;
}

std::string valueListCommand(std::span<const std::uint8_t> image, const Special &s)
{
    return listCommand(image, s, nullptr);
}

// TF H, S, T: a list whose values may be device tokens.
std::string tokenListReply(const Special &s, std::string &values)
{
    const Entry &e = s.entry;
    const std::vector<std::string> &tokens = tokenTable(e.name);
    std::string hex;
    long read = 0;
    while (read < e.bs && !values.empty()) {
        const std::string field = fieldOf(values, e.ds, e.dsp);
        if (field == "00") {
            break;
        }
        bool token = false;
        // Tokens are tried before numbers because some of them, such as "CC" and "FC", would also
        // read as hexadecimal values.
        for (std::size_t row = 0; row < tokens.size(); ++row) {
            if (field == tokens[row]) {
                // A token fills two bytes, 0x80 + row and then zero: "GN" in the H entry becomes
                // "8100". The padding below uses the same two-byte size.
                hex += hexDigits(0x80 + row, 2) + "00";
                token = true;
                break;
            }
        }
        if (!token) {
            hex += hexDigits(readNumber(field, e.df) & widthMask(s.width), 2 * s.width);
        }
        consume(values, e.dsz);
        ++read;
    }
    if (read < e.bs) {
        // Only a list that ended early is followed by an end mark, which matches what listCommand
        // writes.
        consume(values, e.ds + e.dsp);
        for (long i = read; i < e.bs; ++i) {
            hex += "0000";
        }
    }
    return hex;
}

std::string tokenListCommand(std::span<const std::uint8_t> image, const Special &s)
{
    return listCommand(image, s, &tokenTable(s.entry.name));
}

// LK S: a digit, or ":", ";" and "<" for 10 to 12.
std::string linkMarkReply(const Special &, std::string &values)
{
    if (values.empty()) {
        return {};
    }
    // The marks are the characters that follow '9' in ASCII. Their cases leave the text
    // unconsumed; convertReplyValue drops such leftovers when it searches for the next entry name.
    switch (values[0]) {
    case ':':
        return "0A";
    case ';':
        return "0B";
    case '<':
        return "0C";
    default: {
        std::string hex = hexDigits(readNumber(values.substr(0, 1), 0), 2);
        consume(values, 1);
        return hex;
    }
    }
}

std::string linkMarkCommand(std::span<const std::uint8_t> image, const Special &s)
{
    static const char *const marks = "6789:;<";
    const std::uint32_t b = byteAt(image, s.entry.offset);
    // The string starts at value 6, so 10 picks index 4, the ':'. A value outside 6 to 12 has no
    // mark and is sent as the bare entry name.
    return b >= 6 && b <= 12 ? s.entry.name + marks[b - 6] : s.entry.name;
}

// LK M: two decimal digits, "aa" for 3.
std::string linkModeReply(const Special &, std::string &values)
{
    // The letters have to be tested first: 'a' is no decimal digit, so the general reading would
    // turn "aa" into 0.
    if (values.compare(0, 2, "aa") == 0) {
        return "03";
    }
    std::string hex = hexDigits(readNumber(values.substr(0, 2), 0) & 0xFF, 2);
    consume(values, 2);
    return hex;
}

std::string linkModeCommand(std::span<const std::uint8_t> image, const Special &s)
{
    const std::uint32_t b = byteAt(image, s.entry.offset);
    return s.entry.name + (b == 3 ? std::string("aa") : decimalDigits(b, 2));
}

// COn C: one hexadecimal digit, then six hexadecimal bytes.
std::string hexBytesReply(const Special &, std::string &values)
{
    // "100FF12345678" gives the seven bytes "0100FF12345678"; the 13 characters consumed are the
    // single digit and six pairs.
    std::string hex = hexDigits(readNumber(values.substr(0, 1), 1), 2);
    for (std::size_t i = 0; i < 6; ++i) {
        hex += hexDigits(readNumber(substrSafe(values, static_cast<long>(1 + 2 * i), 2), 1), 2);
    }
    consume(values, 13);
    return hex;
}

std::string hexBytesCommand(std::span<const std::uint8_t> image, const Special &s)
{
    // The mask keeps the first byte to one digit; a second digit would shift the six pairs behind
    // it out of place for the reading side.
    std::string text = s.entry.name + hexDigits(byteAt(image, s.entry.offset) & 0xF, 1);
    for (long i = 1; i <= 6; ++i) {
        text += hexDigits(byteAt(image, s.entry.offset + i), 2);
    }
    return text;
}

// RK H: a mode letter, a 16-bit word and two bytes.
constexpr const char *kRkModes = "DAXM";

std::string rkModeReply(const Special &s, std::string &values)
{
    // The position of the letter is the stored mode, D being 0 and M being 3. With width 1,
    // "X12340A0B" becomes "0212340A0B", the five-byte layout that rkModeCommand reads back at
    // offsets 0, 1, 3 and 4.
    const std::string modes = kRkModes;
    const std::size_t mode = values.empty() ? std::string::npos : modes.find(values[0]);
    if (mode == std::string::npos) {
        // The empty result makes loadGroupValues drop the remaining reply text, so no later entry
        // of the group is loaded.
        return {};
    }
    std::string hex = hexDigits(mode, 2 * s.width);
    // Each number keeps at least the digits it was written with, so the
    // 16-bit word stays two bytes.
    hex += hexDigits(readNumber(substrSafe(values, 1, 4), 1), std::max(2 * s.width, 4L));
    hex += hexDigits(readNumber(substrSafe(values, 5, 2), 1), std::max(2 * s.width, 2L));
    hex += hexDigits(readNumber(substrSafe(values, 7, 2), 1), std::max(2 * s.width, 2L));
    consume(values, 9);
    return hex;
}

std::string rkModeCommand(std::span<const std::uint8_t> image, const Special &s)
{
    const long offset = s.entry.offset;
    const std::uint32_t mode = byteAt(image, offset);
    // Such a mode has no letter, and indexing kRkModes with it would leave the four modes. The
    // empty text makes buildGroupValues give up the whole group.
    if (mode > 3) {
        return {};
    }
    return s.entry.name + kRkModes[mode] +
           hexDigits(CfgQuilby90CommandGroups::readImageValue(image, offset + 1, 2), 4) +
           hexDigits(byteAt(image, offset + 3), 2) + hexDigits(byteAt(image, offset + 4), 2);
}

// RK F: a digit and a hexadecimal byte.
std::string rkFormatReply(const Special &s, std::string &values)
{
    // "141" becomes "0141". The minimum of two digits keeps each number a whole byte even when the
    // data type yields width 0.
    std::string hex = hexDigits(readNumber(substrSafe(values, 0, 1), 1), std::max(2 * s.width, 2L));
    hex += hexDigits(readNumber(substrSafe(values, 1, 2), 1), std::max(2 * s.width, 2L));
    consume(values, 3);
    return hex;
}

std::string rkFormatCommand(std::span<const std::uint8_t> image, const Special &s)
{
    return s.entry.name + std::to_string(byteAt(image, s.entry.offset)) +
           hexDigits(byteAt(image, s.entry.offset + 1), 2);
}

// CV/Cc/Cd/Ce C, D: a two-digit length, then that many characters.
std::string countedTextReply(const Special &s, std::string &values)
{
    const Entry &e = s.entry;
    std::string hex;
    const std::string length = substrSafe(values, e.ds, 2);
    long count = 0;
    if (!length.empty() && length != "00") {
        // The announced length is capped at bs so that the text cannot grow past its entry. With
        // bs 4, "02AB" gives "41420000"; characters beyond the cap stay in values.
        count = std::min(static_cast<long>(readNumber(length, 0)), e.bs);
        consume(values, (e.ds < 0 ? 0 : e.ds) + 2);
        for (long i = 0; i < count; ++i) {
            if (values.empty()) {
                // When the reply ends before the announced length, count drops to what was read,
                // and the padding below then fills the entry up to bs.
                count = i;
                break;
            }
            hex += hexDigits(static_cast<unsigned char>(values[0]), 2);
            consume(values, 1);
        }
    }
    for (long i = count; i < e.bs; ++i) {
        hex += "00";
    }
    return hex;
}

std::string countedTextCommand(std::span<const std::uint8_t> image, const Special &s)
{
    // The list ends at the first zero value, so the padding added on loading is neither counted
    // nor sent: 41 42 00 00 goes back to the length "02" and "AB".
    const std::vector<std::uint32_t> list = entryValues(image, s);
    std::string text = s.entry.name + decimalDigits(list.size(), 2);
    for (std::uint32_t v : list) {
        text += static_cast<char>(v & 0xFF);
    }
    return text;
}

// CV/Cc/Cd/Ce I, J: a channel letter for the values 0 to 10.
constexpr const char *kChannelLetters = "abcdefijnqx";

std::string channelLetterReply(const Special &s, std::string &values)
{
    const char *letter = values.empty() ? nullptr : std::strchr(kChannelLetters, values[0]);
    // strchr also finds the closing zero byte of the string, so a zero character in the reply
    // would otherwise count as a match at index 11.
    if (letter == nullptr || *letter == '\0') {
        return {};
    }
    return hexDigits(static_cast<std::uint64_t>(letter - kChannelLetters), 2 * (s.width < 1 ? 1 : s.width));
}

std::string channelLetterCommand(std::span<const std::uint8_t> image, const Special &s)
{
    const std::uint32_t v = CfgQuilby90CommandGroups::readImageValue(image, s.entry.offset, s.width);
    // The eleven letters cover 0 to 10, so 3 is written as 'd' and 6 as 'i'. A larger value is
    // sent as the entry name without a letter.
    return v <= 10 ? s.entry.name + kChannelLetters[v] : s.entry.name;
}

// Both directions of a conversion sit in one row, so a changed text format has to be changed in
// both functions to keep loading and storing in step.
struct SpecialConversion {
    // An initializer_list only refers to its array and does not own it. The arrays live as long as
    // the static table, whereas copying a list does not copy its elements.
    std::initializer_list<const char *> groups;
    std::initializer_list<const char *> entries;
    // The image bytes as hexadecimal text, taken from the front of values.
    std::string (*reply)(const Special &, std::string &values);
    // The command text of the entry.
    std::string (*command)(std::span<const std::uint8_t> image, const Special &);
};

// clang-format off
const SpecialConversion specialConversions[] = {
    {{"Sa", "Sb", "Sc", "Sd", "Se"},                   {"D"},                decimalPairsReply,  decimalPairsCommand},
    {{"GW"},                                           {"I", "G", "M", "s"}, dottedAddressReply, dottedAddressCommand},
    {{"ED"},                                           {"E"},                valueListReply,     valueListCommand},
    {{"ES", "TS", "SX"},                               {"S"},                valueListReply,     valueListCommand},
    {{"O1", "O2", "O3", "O4", "O5", "O6", "O7"},       {"P"},                separatedListReply, valueListCommand},
    {{"TF"},                                           {"L", "M"},           separatedListReply, valueListCommand},
    {{"TF"},                                           {"H", "S", "T"},      tokenListReply,     tokenListCommand},
    {{"LK"},                                           {"S"},                linkMarkReply,      linkMarkCommand},
    {{"LK"},                                           {"M"},                linkModeReply,      linkModeCommand},
    {{"COn"},                                          {"C"},                hexBytesReply,      hexBytesCommand},
    {{"RK"},                                           {"H"},                rkModeReply,        rkModeCommand},
    {{"RK"},                                           {"F"},                rkFormatReply,      rkFormatCommand},
    {{"CV", "Cc", "Cd", "Ce"},                         {"C", "D"},           countedTextReply,   countedTextCommand},
    {{"CV", "Cc", "Cd", "Ce"},                         {"I", "J"},           channelLetterReply, channelLetterCommand},
};
// clang-format on

// Null for an entry without a special conversion: it gives no value then.
const SpecialConversion *specialConversion(const std::string &group, const std::string &entry)
{
    // Group and entry both have to match, since one letter has several meanings: M is a dotted
    // address in GW, a value list in TF and a link mode in LK. The comparison respects case.
    for (const SpecialConversion &row : specialConversions) {
        if (isOneOf(group, row.groups) && isOneOf(entry, row.entries)) {
            return &row;
        }
    }
    return nullptr;
}

} // namespace

// Numbers are always hexadecimal, so "bs=10" means 16. The key has to include the equals sign;
// otherwise "ds" would also be found in "dsz" and "dsp". A missing key or one without digits gives
// -1, and reading stops at the '#' that closes the attribute.
long CfgQuilby90CommandGroups::readAttributeNumber(const std::string &text, const std::string &key)
{
    if (text.find('#') == std::string::npos) {
        return -1;
    }
    const std::size_t pos = text.find(key);
    if (pos == std::string::npos) {
        return -1;
    }
    long value = 0;
    bool digits = false;
    for (std::size_t i = pos + key.size(); i < text.size(); ++i) {
        const int d = digitValue(text[i], 16);
        if (d < 0) {
            break;
        }
        digits = true;
        // The largest value that may still grow is 0x7FFFFFE, which becomes at most 0x7FFFFFEF and
        // so fits a 32-bit long. Further digits are skipped but still count as part of the number.
        if (value < 0x7FFFFFF) { // saturates instead of overflowing
            value = value * 16 + d;
        }
    }
    return digits ? value : -1;
}

// Cuts the first marked entry off the front of entries, along with any group heading before it.
// keepLast decides what happens to the final one: kept, it is returned again on the next call;
// otherwise entries becomes empty. Returns false, leaving entry untouched, when no mark is left.
bool CfgQuilby90CommandGroups::takeNextEntry(std::string &entries, long start, bool keepLast, Entry &entry)
{
    const std::size_t mark = entries.find(kEntryMark);
    if (mark == std::string::npos) {
        return false;
    }
    const std::size_t body = mark + kEntryMarkLength;
    const std::size_t next = entries.find(kEntryMark, body);
    std::string text;
    if (next == std::string::npos) {
        text = entries.substr(body);
        if (!keepLast) {
            entries.clear();
        }
    } else {
        text = entries.substr(body, next - body);
        entries.erase(0, next);
    }
    entry.name = text.substr(0, text.find('#'));
    // The a attribute counts from the start of the group, which makes the stored offset a position
    // in the whole image.
    entry.offset = start + readAttributeNumber(text, "a=");
    entry.bs = readAttributeNumber(text, "bs=");
    entry.dt = readAttributeNumber(text, "dt=");
    entry.df = readAttributeNumber(text, "df=");
    entry.dsz = readAttributeNumber(text, "dsz=");
    entry.ds = readAttributeNumber(text, "ds=");
    entry.dsp = readAttributeNumber(text, "dsp=");
    entry.sc = readAttributeNumber(text, "sc=");
    return true;
}

// Returns the image bytes of one entry as pairs of hexadecimal digits and removes what it used
// from values. Empty text means that nothing can be stored.
std::string CfgQuilby90CommandGroups::convertReplyValue(const std::string &group,
                                                        const std::string &entryName, std::string &values,
                                                        long bs, long dt, long df, long dsz, long ds,
                                                        long dsp, long sc)
{
    const Shape shape = shapeOf(dt, bs);
    // bs is tested besides the value count because dt 0, 2 and 4 give a count of 1 for any bs,
    // while special conversions loop and pad up to bs.
    if (shape.count > kMaxValues || bs > kMaxValues) {
        return {};
    }
    // The name is searched in all the remaining text, not just at its front, and what stands
    // before it is dropped below. Entries therefore have to be described in the order in which the
    // device sends them.
    const std::size_t pos = values.find(entryName);
    if (pos == std::string::npos) {
        // Entries the device leaves out of its text.
        if (isCoGroup(group) && entryName == "LM") {
            // The link mode has no name of its own in the text; it follows from which entry comes
            // first. Nothing is consumed, so the LE or LI entry described next still finds its
            // name.
            const std::string mode = values.substr(0, 2);
            if (mode == "LE") {
                return "00";
            }
            if (mode == "LI") {
                return "01";
            }
            if (mode == "LF") {
                return "02";
            }
            return {};
        }
        if (isCoGroup(group) && entryName == "LE") {
            // An absent LE stands for five zero bytes and an absent LI for two, the same sizes
            // that formatCommandValue writes for them.
            return "0000000000";
        }
        if (isCoGroup(group) && entryName == "LI") {
            return "0000";
        }
        if (group == "GN" || group == "BT") {
            // These two groups send their value without an entry name. Clearing the text
            // afterwards ends the loop in loadGroupValues.
            const std::string hex = hexDigits(readNumber(fieldOf(values, ds, dsp), df) & 0xFF, 2);
            values.clear();
            return hex;
        }
        return {};
    }
    values.erase(0, pos + entryName.size());

    if (sc != 0) {
        const SpecialConversion *special = specialConversion(group, entryName);
        // The offset is -1 because the reply conversions work on the text alone and never look at
        // the image.
        const Entry entry{entryName, -1, bs, dt, df, dsz, ds, dsp, sc};
        return special ? special->reply(Special{entry, shape.width}, values) : std::string();
    }

    std::string hex;
    const std::uint64_t mask = widthMask(shape.width);
    for (long i = 0; i < shape.count; ++i) {
        std::uint64_t v = readNumber(fieldOf(values, ds, dsp), df);
        // The comparison holds only for ds 1 with a leading minus. "-0005" with dsz and dsp 5 and
        // width 2 reads 5 and becomes 0x10000 - 5, stored as FFFB.
        if (ds != 0 && dsz == dsp && ds > 0 && values.compare(0, static_cast<std::size_t>(ds), "-") == 0) {
            v = (mask + 1 - (v & mask)) & mask; // two's complement in the value's width
        }
        hex += hexDigits(v & mask, 2 * shape.width);
        // The last value of a list carries no separator.
        const bool last = i == shape.count - 1;
        // With dt 1, bs 2, df 0, ds 0, dsp 2 and dsz 3, "12,34" loses three characters and then
        // two, and the result is "0C22".
        consume(values, last && dsp < dsz && ds == 0 ? dsz - 1 : dsz);
    }
    return hex;
}

// values and entries are copies because the loop eats both. The result is true on every path, and
// bytes written before an entry failed stay in the image.
bool CfgQuilby90CommandGroups::loadGroupValues(std::span<std::uint8_t> image, const std::string &group,
                                               long start, long end, std::string values, std::string entries)
{
    while (!values.empty()) {
        const std::string entriesBefore = entries;
        const std::size_t valuesBefore = values.size();
        Entry e;
        if (!takeNextEntry(entries, start, true, e)) {
            break;
        }
        const std::string hex =
            convertReplyValue(group, e.name, values, e.bs, e.dt, e.df, e.dsz, e.ds, e.dsp, e.sc);
        const long count = static_cast<long>(hex.size() / 2);
        // The first test keeps the entry inside its group, with end exclusive; the last keeps the
        // bytes inside the image. Both are needed because a conversion may return a number of
        // bytes other than bs.
        if (!hex.empty() && end >= e.offset + e.bs && e.offset >= 0 &&
            e.offset + count <= static_cast<long>(image.size())) {
            for (long k = 0; k < count; ++k) {
                image[static_cast<std::size_t>(e.offset + k)] =
                    static_cast<std::uint8_t>(readNumber(hex.substr(static_cast<std::size_t>(2 * k), 2), 1));
            }
        } else {
            // After a failed entry the position in the reply is no longer certain, so the
            // remaining text is given up instead of being matched to later entries.
            values.clear();
        }
        // The last entry is taken again while values remain; one that takes
        // nothing from them would be taken for ever.
        if (entries == entriesBefore && values.size() >= valuesBefore) {
            break;
        }
    }
    return true;
}

// Reads the first byte as the highest, so 12 34 gives 0x1234. The result has 32 bits: with a count
// above four, only the last four bytes remain. A range outside the image throws, which
// formatCommandValue turns into empty text.
std::uint32_t CfgQuilby90CommandGroups::readImageValue(std::span<const std::uint8_t> image, long offset,
                                                       long count)
{
    if (offset < 0 || count < 0 || offset + count > static_cast<long>(image.size())) {
        throw std::out_of_range("command-group entry outside the parameter image");
    }
    std::uint32_t value = 0;
    for (long i = 0; i < count; ++i) {
        value = (value << 8) | image[static_cast<std::size_t>(offset + i)];
    }
    return value;
}

// Gives the command text of one entry, normally its name followed by its values. Empty text means
// failure and costs the caller the whole group.
std::string CfgQuilby90CommandGroups::formatCommandValue(std::span<const std::uint8_t> image,
                                                         const std::string &group,
                                                         const std::string &entryName, long offset, long bs,
                                                         long dt, long df, long dsz, long ds, long dsp,
                                                         long sc)
{
    const Shape shape = shapeOf(dt, bs);
    if (shape.count > kMaxValues || bs > kMaxValues || dsp - ds > kMaxDigits) {
        return {};
    }
    try {
        if (sc != 0) {
            const SpecialConversion *special = specialConversion(group, entryName);
            const Entry entry{entryName, offset, bs, dt, df, dsz, ds, dsp, sc};
            return special ? special->command(image, Special{entry, shape.width}) : std::string();
        }
        if (group == "CQ") {
            const char first = entryName.empty() ? '\0' : entryName[0];
            // In this group the letters a to j stand for the digits 0 to 9, and the digit replaces
            // the whole name: entry "c" with value 7 is written as "207".
            const std::string head = first >= 'a' && first <= 'j'
                                         ? std::string(1, static_cast<char>('0' + first - 'a'))
                                         : entryName;
            return head + decimalDigits(readImageValue(image, offset, bs), 2);
        }
        if (isCoGroup(group) && entryName == "LM") {
            const std::uint32_t mode = readImageValue(image, offset, bs);
            // Behind the bs mode bytes lie five bytes for LE and then two for LI. With offset 10
            // and bs 1, LE takes 11 to 15 and LI 16 and 17; the mode decides which block is sent,
            // as two-digit decimals with spaces between.
            const auto bytes = [&](long from, long count) {
                std::string text;
                for (long i = 0; i < count; ++i) {
                    text += (i == 0 ? "" : " ") + decimalDigits(readImageValue(image, from + i, 1), 2);
                }
                return text;
            };
            switch (mode) {
            case 0:
                return "LE" + bytes(offset + bs, 5);
            case 1:
                return "LI" + bytes(offset + bs + 5, 2);
            case 2:
                return "LF";
            default:
                break; // another mode is written as a plain value
            }
        }
        if (group == "GN") {
            // The value goes out without the entry name, the form that convertReplyValue accepts
            // for these groups.
            return decimalDigits(readImageValue(image, offset, shape.width), 2);
        }
        if (group == "BT") {
            return decimalDigits(readImageValue(image, offset, shape.width), 1);
        }
        std::string text = entryName;
        const long digits = dsp - ds;
        const bool isSigned = ds != 0 && dsz == dsp;
        const std::uint64_t mask = widthMask(shape.width);
        for (long i = 0; i < shape.count; ++i) {
            std::uint64_t v = readImageValue(image, offset + i * shape.width, shape.width);
            if (isSigned) {
                // This is the sign bit of the value's width, 0x8000 for two bytes. 0xFFFB has it
                // set, so with ds 1 and dsp 5 it is written as "-0005"; values without it get an
                // explicit plus sign.
                const std::uint64_t top = (mask >> 1) + 1;
                if (v != 0 && (v & top) != 0) {
                    text += '-';
                    v = (mask + 1 - v) & mask;
                } else {
                    text += '+';
                }
            }
            text += baseDigits(v, df, digits);
        }
        return text;
    } catch (const std::out_of_range &) {
        return {};
    }
}

std::string CfgQuilby90CommandGroups::buildGroupValues(std::span<const std::uint8_t> image,
                                                       const std::string &group, long start, long end,
                                                       std::string entries)
{
    std::string result;
    // Taking the last entry empties the list and so ends the loop. An empty range, with start not
    // below end, gives empty text at once.
    while (!entries.empty() && start < end) {
        Entry e;
        if (!takeNextEntry(entries, start, false, e)) {
            break;
        }
        const std::string text =
            formatCommandValue(image, group, e.name, e.offset, e.bs, e.dt, e.df, e.dsz, e.ds, e.dsp, e.sc);
        if (text.empty()) {
            // A partial command would set some values and leave others out, so one failing entry
            // discards everything built so far. LE and LI are converted before they are skipped,
            // which means that a failure in them counts too.
            return {};
        }
        // The mode entry LM writes the LE and LI values itself.
        if (isCoGroup(group) && (e.name == "LE" || e.name == "LI")) {
            continue;
        }
        result += text;
    }
    return result;
}

void CfgQuilby90CommandGroups::onGroupElementStart(void *userData, const char *name, const char **attributes)
{
    auto &self = *static_cast<CfgQuilby90CommandGroups *>(userData);
    // expat passes names and values alternately, ended by a null pointer. Each pair becomes
    // "name=value#", the form that readAttributeNumber searches.
    const auto attributeText = [attributes] {
        std::string text;
        for (const char **a = attributes; a != nullptr && a[0] != nullptr && a[1] != nullptr; a += 2) {
            text += std::string(a[0]) + "=" + a[1] + "#";
        }
        return text;
    };
    // This test comes before the one that opens the group, so the group element itself is not also
    // added as an entry. Elements at any depth inside the group are collected in one flat
    // sequence.
    if (self.inWantedGroup) {
        self.groupText += std::string(kEntryMark) + name + "#" + attributeText();
    }
    if (self.wantedGroup == name) {
        self.inWantedGroup = true;
        // The assignment replaces text left from an earlier read, so groupText holds one group at
        // a time.
        self.groupText = std::string("#CMD_GRP#") + name + "#" + attributeText();
    }
    ++self.m_elementCount;
}

void CfgQuilby90CommandGroups::onGroupElementEnd(void *userData, const char *name)
{
    auto &self = *static_cast<CfgQuilby90CommandGroups *>(userData);
    if (self.inWantedGroup && self.wantedGroup == name) {
        self.inWantedGroup = false;
        // Clearing the name lets only the first complete group of that name be collected, since a
        // later one would replace its text. The caller has to set the name again for the next
        // read.
        self.wantedGroup.clear();
    }
}

// Returns false when the path, the file, the parser or the XML fails, and groupText may then hold
// part of a group. True only says that the file was read and parsed, not that the wanted group was
// in it.
bool CfgQuilby90CommandGroups::readCommandGroupFile(const std::string &path)
{
    std::filesystem::path file;
    try {
        file = platform::resolveDataPath(path.empty() ? std::string(defaultFilePath) : path);
    } catch (const std::invalid_argument &) {
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return false;
    }
    // The deleter frees the parser on each way out of the function.
    const std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate(nullptr),
                                                                              &XML_ParserFree);
    if (!parser) {
        return false;
    }
    XML_SetUserData(parser.get(), this);
    XML_SetElementHandler(parser.get(), &onGroupElementStart, &onGroupElementEnd);
    // A parse that broke off inside the group must not make the next one
    // collect every element of the file.
    inWantedGroup = false;
    m_elementCount = 0;

    bool ok = true;
    std::array<char, 512> chunk{};
    for (;;) {
        in.read(chunk.data(), chunk.size());
        const auto count = static_cast<int>(in.gcount());
        // A short read marks the end. A file whose size is a multiple of 512 ends with a read of
        // zero bytes, and that empty chunk still has to reach expat as the final one so that it
        // can report an unclosed document.
        const bool final = count < static_cast<int>(chunk.size());
        // After the first error ok keeps the parser from being fed again, so the message appears
        // once while the rest of the file is merely read through.
        if (ok && XML_Parse(parser.get(), chunk.data(), count, final ? 1 : 0) == XML_STATUS_ERROR) {
            std::fprintf(stderr, "%s at line %d\n", XML_ErrorString(XML_GetErrorCode(parser.get())),
                         static_cast<int>(XML_GetCurrentLineNumber(parser.get())));
            ok = false;
        }
        if (final) {
            break;
        }
    }
    return ok;
}
