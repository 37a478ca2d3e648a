#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What the graphic configuration of the connection modules decides without
// any window: the data-mode code of a serial port, the mark of a value and
// the clamping of a typed number. Shared by the Hubbo 30, 21 and 208 forms.
namespace modulecfg {

// The item indices of the three radio groups that show one data-mode value:
// data bits 0 = 7, 1 = 8, 2 = 9; stop bits 0 = 1, 1 = 2; parity 0 none,
// 1 even, 2 odd.
struct DataModeSelection {
    int dataBits;
    int stopBits;
    int parity;
    bool operator==(const DataModeSelection &) const = default;
};

// The selections of a value 1 to 13; none for any other value, which leaves
// the groups as they are. 12 shows what 6 does.
std::optional<DataModeSelection> dataModeSelection(std::int32_t value);

// The value the three selections stand for (-1 means no selection). 7 bits
// without parity are always 1 (two stop bits) and 9 bits always 13; any
// other combination with a group unselected has none.
std::optional<std::int32_t> dataModeValue(int dataBits, int parity, int stopBits);

// The groups a differing value marks, by the value alone: data bits for 7
// or 9 bits, parity for even or odd, stop bits for two.
struct DataModeMarks {
    bool dataBits = false;
    bool parity = false;
    bool stopBits = false;
    bool operator==(const DataModeMarks &) const = default;
};
DataModeMarks dataModeMarks(std::int32_t value);

// The groups a differing value marks against its standard: a group is
// marked when the standard lies in one of that group's classes and the
// value not in the same one (data bits 7: 1-5, 8: 6-12, 9: 13; parity none
// 1, 6, 7, 13, even 2, 3, 8, 9, odd 4, 5, 10, 11; stop bits two: the odd
// values to 11, one: the even values to 10 and 13). A standard in no class
// of a group never marks it.
DataModeMarks dataModeClassMarks(std::int32_t value, std::int32_t standard);

// How a value is marked: outside its inclusive limits it is invalid, else
// it differs when it is not its standard.
enum class ValueMark { None, Invalid, Differs };
ValueMark valueMark(std::int32_t value, std::int32_t min, std::int32_t max, std::int32_t standard);

// A panel colour 0x00BBGGRR as 0xRRGGBB.
std::uint32_t rgbOfColour(std::uint32_t colour);

// The text a number edit commits: the number moved into the limits; none
// for an empty text or one that is no number (nothing is written then).
std::optional<std::string> clampedNumberText(const std::string &text, std::int32_t min, std::int32_t max);

// A value text of the configuration manager as a signed 32-bit number; none
// when it is not one (the redraw ends there).
std::optional<std::int32_t> valueOfText(const std::string &text);

} // namespace modulecfg
