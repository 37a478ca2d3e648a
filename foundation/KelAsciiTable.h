#pragma once

#include "KelBase.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Case partners of all 256 character codes: the ASCII letters plus the
// umlauts and a few accented letters of code pages 437/850 and ISO 8859-1.
class KelAsciiTable : public KelBase {
public:
    struct Entry {
        unsigned char code;
        unsigned char lower;
        unsigned char upper;
    };

    KelAsciiTable();

    char toUpper(char c) const { return static_cast<char>(m_entries[static_cast<unsigned char>(c)].upper); }
    char toLower(char c) const { return static_cast<char>(m_entries[static_cast<unsigned char>(c)].lower); }
    const Entry &entry(unsigned char code) const { return m_entries[code]; }

private:
    std::array<Entry, 256> m_entries{};
};

// The value of a hexadecimal digit (either case), -1 for any other character.
int hexDigitValue(char c);

// Hexadecimal text. Device telegrams mostly want upper-case letters; the
// block telegrams and the stored text forms write lower case.
enum class HexCase { upper, lower };
// The digit of a value 0 to 15.
inline char hexDigitChar(unsigned value, HexCase letters = HexCase::upper)
{
    static constexpr char upperDigits[] = "0123456789ABCDEF";
    static constexpr char lowerDigits[] = "0123456789abcdef";
    return (letters == HexCase::upper ? upperDigits : lowerDigits)[value & 0x0F];
}
// The two digits of a byte, written to out[0] and out[1].
inline void writeHexByte(std::uint8_t byte, char *out, HexCase letters = HexCase::upper)
{
    out[0] = hexDigitChar(byte >> 4, letters);
    out[1] = hexDigitChar(byte, letters);
}
// Appends two digits per byte.
void appendHex(std::string &text, std::span<const std::uint8_t> bytes, HexCase letters = HexCase::upper);
std::string hexText(std::span<const std::uint8_t> bytes, HexCase letters = HexCase::upper);
// A number in hexadecimal, zero-filled to at least digits characters.
std::string hexNumber(std::uint64_t value, int digits, HexCase letters = HexCase::upper);

void upperCase(std::string &text);
// Hash and equality of texts as their upper-cased copies, without making
// the copies: a table keyed by upper-cased texts finds a key given in any
// case.
struct UpperCaseHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const;
};
struct UpperCaseEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};
std::string upperCaseCopy(const std::string &text);
// Blanks and tabs only; carriage return and line feed stay.
void trimLeft(std::string &text);
void trimRight(std::string &text);
void trim(std::string &text);
