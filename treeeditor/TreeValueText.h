#pragma once

#include "SkarnCfgConfigLayout.h"

#include <array>
#include <cstdint>
#include <string>

// The texts of the parameter tree's value cells: a number written in a
// row's display format (0 decimal, 1 hexadecimal, 2 octal, 3 binary, 4 data
// specific; any other code counts as 4) for the parameter's type.
namespace treevalue {

// Any code outside 0 to 3 is data specific (4).
int normalFormat(int format);

// The formats' language keys by code, in section CONFIG_TREE_OPTIONS_FORM.
inline constexpr std::array<const char *, 5> formatKeys{
    "data_format_dec", "data_format_hex", "data_format_oct", "data_format_bin", "data_format_data_spec"};

// Digits of decimal (the widest unsigned value), hexadecimal, octal and
// binary for the type; a STRING's limits count as a byte.
struct Digits {
    int dec;
    int hex;
    int oct;
    int bin;
};
Digits digitsOf(std::uint32_t type);

// Octal shows the 32-bit two's complement of a negative number and never cuts
// a longer one (hexadecimal: hexNumber of the 32-bit pattern); binary is
// exactly the digits, low bits.
std::string octText(std::int32_t value, int digits);
std::string binText(std::int32_t value, int digits);

// The text of a number of the parameter in the format; a STRING's min and
// max are written as a byte's.
std::string valueText(const SkarnCfgConfigLayout::Parameter &parameter, std::int32_t value, int format);

// The display text of the last selection item standing for the value, or
// empty.
std::string itemText(const SkarnCfgConfigLayout::Parameter &parameter, std::int32_t value);

// Decimal text to a signed 32-bit number; throws std::invalid_argument or
// std::out_of_range like std::stol when the text is not a number.
std::int32_t toNumber(const std::string &text);

// A typed text to a number in the radix (0 decimal, 1 hexadecimal, 2 octal,
// 3 binary), false when the text gives none. Decimal, hexadecimal and octal
// read a leading number as stream extraction does (blanks skipped, a sign,
// the digits up to the first other character); a decimal number beyond 32
// bits gives the nearest limit. A hexadecimal or octal number of up to 32
// bits is that bit pattern, so the text a negative value shows reads back to
// it; a wider one gives none. Binary: the text's last character is bit 0,
// every '1' sets its bit, anything else counts as 0; an empty text is 0.
bool readTyped(int radix, const std::string &text, std::int32_t &value);

// Whether the value lies outside the parameter's limits, counted as the
// parameter counts: signed 32 bits for a signed parameter, else unsigned
// (a negative value then stands for its 32-bit pattern). So the upper limit
// 0xFFFFFFFF that a layout gives a parameter without limits means no limit,
// not -1.
bool outsideLimits(const SkarnCfgConfigLayout::Parameter &parameter, std::int64_t value);

} // namespace treevalue
