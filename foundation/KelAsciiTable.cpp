/*
 * Converts case through one lookup table and builds hexadecimal text and trimmed strings. The
 * table is filled once in its constructor, ASCII first and then the accented pairs, and the case
 * functions, the hash and the equality share it, so they agree on which characters match.
 */
#include "KelAsciiTable.h"

#include <algorithm>
#include <iterator>

namespace {
unsigned char asciiLower(int c)
{
    return static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
}
unsigned char asciiUpper(int c)
{
    return static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 32 : c);
}

const KelAsciiTable &sharedTable()
{
    // Built on first use and kept until the program ends. As a KelBase it takes a serial number
    // and counts as one live object from then on.
    static const KelAsciiTable table;
    return table;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}
} // namespace

KelAsciiTable::KelAsciiTable()
{
    for (int c = 0; c < 256; ++c)
        m_entries[c] = Entry{static_cast<unsigned char>(c), asciiLower(c), asciiUpper(c)};
    // ü é ä å ö ñ of code pages 437/850, then ä ö ü of ISO 8859-1.
    static constexpr unsigned char pairs[][2] = {{0x81, 0x9A}, {0x82, 0x90}, {0x84, 0x8E},
                                                 {0x86, 0x8F}, {0x94, 0x99}, {0xA4, 0xA5},
                                                 {0xE4, 0xC4}, {0xF6, 0xD6}, {0xFC, 0xDC}};
    // Only the missing direction is set, since the loop above made each of these codes its own
    // partner. For 0x81 and 0x9A, upper of 0x81 becomes 0x9A and lower of 0x9A becomes 0x81.
    for (const auto &pair : pairs) {
        m_entries[pair[0]].upper = pair[1];
        m_entries[pair[1]].lower = pair[0];
    }
}

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void appendHex(std::string &text, std::span<const std::uint8_t> bytes, HexCase letters)
{
    // Existing text is kept. Growing the string once up front lets the digits be written in place:
    // 3 bytes add 6 characters.
    const std::size_t start = text.size();
    text.resize(start + 2 * bytes.size());
    char *out = text.data() + start;
    for (const std::uint8_t b : bytes) {
        writeHexByte(b, out, letters);
        out += 2;
    }
}

std::string hexText(std::span<const std::uint8_t> bytes, HexCase letters)
{
    std::string text;
    appendHex(text, bytes, letters);
    return text;
}

std::string hexNumber(std::uint64_t value, int digits, HexCase letters)
{
    // 16 digits hold a full 64-bit value. They are filled from the back, lowest digit first, and
    // the do loop gives zero its one "0".
    char buffer[16];
    char *first = std::end(buffer);
    do {
        *--first = hexDigitChar(static_cast<unsigned>(value & 0x0F), letters);
        value >>= 4;
    } while (value != 0);
    std::string text(first, std::end(buffer));
    // Pads but never cuts: 0x2F with 4 digits gives "002F", 0x1234 with 2 digits stays "1234".
    if (static_cast<int>(text.size()) < digits)
        text.insert(0, static_cast<std::size_t>(digits) - text.size(), '0');
    return text;
}

void upperCase(std::string &text)
{
    const KelAsciiTable &table = sharedTable();
    for (char &c : text)
        c = table.toUpper(c);
}

std::size_t UpperCaseHash::operator()(std::string_view text) const
{
    const KelAsciiTable &table = sharedTable();
    std::uint64_t hash = 14695981039346656037ULL; // FNV-1a
    for (char c : text) {
        // The cast keeps codes above 0x7F from being sign-extended into the upper bits of the
        // hash. Folding must match UpperCaseEqual, because equal keys need equal hashes.
        hash ^= static_cast<unsigned char>(table.toUpper(c));
        hash *= 1099511628211ULL;
    }
    return static_cast<std::size_t>(hash);
}

bool UpperCaseEqual::operator()(std::string_view a, std::string_view b) const
{
    // Upper-casing maps one character to one character, so texts of different length cannot match.
    if (a.size() != b.size())
        return false;
    const KelAsciiTable &table = sharedTable();
    for (std::size_t i = 0; i < a.size(); ++i)
        if (table.toUpper(a[i]) != table.toUpper(b[i]))
            return false;
    return true;
}

std::string upperCaseCopy(const std::string &text)
{
    std::string copy = text;
    upperCase(copy);
    return copy;
}

void trimLeft(std::string &text)
{
    const auto first = std::find_if_not(text.begin(), text.end(), isBlank);
    text.erase(text.begin(), first);
}

void trimRight(std::string &text)
{
    const auto last = std::find_if_not(text.rbegin(), text.rend(), isBlank);
    // base() points just behind the last character that is not blank: for "ab " it is index 2. In
    // an all-blank text it is the beginning, and everything goes.
    text.erase(last.base(), text.end());
}

void trim(std::string &text)
{
    trimLeft(text);
    trimRight(text);
}
