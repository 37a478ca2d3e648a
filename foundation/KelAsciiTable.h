#pragma once

#include "KelBase.h"

#include <array>
#include <string>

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

void upperCase(std::string &text);
std::string upperCaseCopy(const std::string &text);
// Blanks and tabs only; carriage return and line feed stay.
void trimLeft(std::string &text);
void trimRight(std::string &text);
void trim(std::string &text);
