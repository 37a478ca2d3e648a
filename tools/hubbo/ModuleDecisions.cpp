/*
 * Converts a serial data-mode code to radio group selections and back, decides which groups or
 * values get a mark, and parses and clamps typed numbers. The code's layout is spelled out in
 * several places, the selection table, the formula in dataModeValue and the mark and class
 * functions, so a change to one must be carried to the others. All functions depend on their
 * arguments alone.
 */
#include "ModuleDecisions.h"

#include <array>
#include <charconv>

namespace modulecfg {

namespace {

// Rows 1 to 13: data bits, stop bits, parity.
constexpr std::array<DataModeSelection, 13> dataModes = {{
    {0, 1, 0},
    {0, 0, 1},
    {0, 1, 1},
    {0, 0, 2},
    {0, 1, 2},
    {1, 0, 0},
    {1, 1, 0},
    {1, 0, 1},
    {1, 1, 1},
    {1, 0, 2},
    {1, 1, 2},
    {1, 0, 0},
    {2, 0, 0},
}};

} // namespace

std::optional<DataModeSelection> dataModeSelection(std::int32_t value)
{
    if (value < 1 || value > 13)
        return std::nullopt;
    return dataModes[static_cast<std::size_t>(value - 1)];
}

std::optional<std::int32_t> dataModeValue(int dataBits, int parity, int stopBits)
{
    // Tested before the range check, so 9 bits need no parity or stop bits selection.
    if (dataBits == 2)
        return 13;
    // The formula below would give 0 or 1 here, and 0 is no valid code.
    if (dataBits == 0 && parity == 0)
        return 1;
    if ((dataBits != 0 && dataBits != 1) || parity < 0 || parity > 2 || stopBits < 0 || stopBits > 1)
        return std::nullopt;
    // 7 bits: even 2/3, odd 4/5; 8 bits: none 6/7, even 8/9, odd 10/11.
    const std::int32_t first = dataBits == 0 ? 2 * parity : 6 + 2 * parity;
    // 8 bits, odd, one stop bit: 6 + 2 * 2 + 0 = 10. Code 12 is never produced, so 12 read into
    // the groups comes back as 6.
    return first + stopBits;
}

DataModeMarks dataModeMarks(std::int32_t value)
{
    DataModeMarks marks;
    if (value < 1 || value > 13)
        return marks;
    marks.dataBits = value <= 5 || value == 13;
    marks.parity = (value >= 2 && value <= 5) || (value >= 8 && value <= 11);
    // The upper bound keeps 13 out, which is odd but has one stop bit.
    marks.stopBits = value <= 11 && value % 2 == 1;
    return marks;
}

namespace {

// The class of a value in each group, -1 for none.
int dataBitsClass(std::int32_t v)
{
    return v >= 1 && v <= 5 ? 0 : v >= 6 && v <= 12 ? 1 : v == 13 ? 2 : -1;
}

int parityClass(std::int32_t v)
{
    switch (v) {
    case 1:
    case 6:
    case 7:
    case 13:
        return 0;
    case 2:
    case 3:
    case 8:
    case 9:
        return 1;
    case 4:
    case 5:
    case 10:
    case 11:
        return 2;
    default:
        return -1;
    }
}

int stopBitsClass(std::int32_t v)
{
    if (v >= 1 && v <= 11)
        return v % 2 == 1 ? 1 : 0;
    return v == 13 ? 0 : -1;
}

// Value 3 against standard 8 marks data bits (class 0 against 1) and stop bits (1 against 0), but
// not parity, which is even in both.
bool leavesClass(int (*classOf)(std::int32_t), std::int32_t value, std::int32_t standard)
{
    return classOf(standard) >= 0 && classOf(value) != classOf(standard);
}

} // namespace

DataModeMarks dataModeClassMarks(std::int32_t value, std::int32_t standard)
{
    return {leavesClass(dataBitsClass, value, standard), leavesClass(parityClass, value, standard),
            leavesClass(stopBitsClass, value, standard)};
}

ValueMark valueMark(std::int32_t value, std::int32_t min, std::int32_t max, std::int32_t standard)
{
    // Limits come first: a value outside them is invalid even when it equals its standard.
    if (value < min || value > max)
        return ValueMark::Invalid;
    return value != standard ? ValueMark::Differs : ValueMark::None;
}

std::uint32_t rgbOfColour(std::uint32_t colour)
{
    // Swaps the outer bytes and drops the top one: 0x00FF8000 becomes 0x000080FF.
    return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

std::optional<std::int32_t> valueOfText(const std::string &text)
{
    std::int32_t value = 0;
    const char *end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // The end check rejects trailing characters such as "12a"; a number beyond 32 bits fails
    // through the error code.
    if (text.empty() || result.ec != std::errc() || result.ptr != end)
        return std::nullopt;
    return value;
}

std::optional<std::string> clampedNumberText(const std::string &text, std::int32_t min, std::int32_t max)
{
    const std::optional<std::int32_t> value = valueOfText(text);
    if (!value)
        return std::nullopt;
    std::int32_t clamped = *value;
    if (clamped < min)
        clamped = min;
    if (clamped > max)
        clamped = max;
    // Rewrites the number even when it was in range, so "007" becomes "7".
    return std::to_string(clamped);
}

} // namespace modulecfg
