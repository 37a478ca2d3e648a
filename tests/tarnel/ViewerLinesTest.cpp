/*
 * Checks the text side of the viewer's protocol by tables of input and expected result: building
 * the start command and the unit requests, sorting received texts, reading formats, units and
 * value lines, and writing numbers for display. classify() cuts out the data that
 * parseValueFormat() and the unit functions then read. Unreadable input mostly falls back to a
 * default; only a missing position or too short format data gives no result.
 */
#include "ViewerLines.h"

#include <gtest/gtest.h>

using namespace tarnel::viewer;

// The interval is padded to four digits, so 1 becomes "0001". 0, negative numbers and anything
// above 9999 give no command at all.
TEST(ViewerLines, StartCommandOnlyForFourDigitIntervals)
{
    struct Case {
        int interval;
        std::optional<std::string> command;
    } cases[] = {
        {100, "MMT0100"},     {1, "MMT0001"},        {9999, "MMT9999"},      {0, std::nullopt},
        {-100, std::nullopt}, {10000, std::nullopt}, {123456, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(startCommand(c.interval), c.command) << c.interval;
}

// 833 and 881 differ only in the velocity request. 0x50081 cut to its low 16 bits is 0x81 = 129,
// hence the same requests as for 129; an unknown type gives an empty list.
TEST(ViewerLines, RequestsByDeviceTypeCode)
{
    struct Case {
        std::uint32_t type;
        std::vector<std::string> requests;
    } cases[] = {
        {833, {"PR00512015", "PR00386001", "PR00606001"}},
        {881, {"PR00512015", "PR00386001", "PR00617001"}},
        {129, {"PR00730015", "PR00673001"}},
        {0x50081, {"PR00730015", "PR00673001"}}, // only the low 16 bits count
        {130, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(unitRequests(c.type), c.requests) << c.type;
}

TEST(ViewerLines, FormatData)
{
    // Values that stand out, so that a kept one is noticed. The width is the first two characters,
    // read as hexadecimal, and the decimals are the two characters at offset 8: "0A000000" + "02"
    // gives {10, 2}. Only the width is ever kept; missing or unreadable decimals become 0, not 3.
    const ValueFormat previous{12, 3};
    struct Case {
        std::string data;
        std::optional<ValueFormat> format;
    } cases[] = {
        {"0A00000", std::nullopt},        // shorter than eight characters
        {"0A000000", ValueFormat{10, 0}}, // no decimal digits
        {"0A00000002000", ValueFormat{10, 2}},
        {"1f00000003", ValueFormat{31, 3}}, // lower-case hexadecimal
        {"Z500000001", ValueFormat{5, 1}},  // a non-hexadecimal digit counts as 0
        {"0000000004", ValueFormat{12, 4}}, // width 0 keeps the previous width
        {"0800000 x5", ValueFormat{8, 0}},  // unreadable decimals
        {"FF000000", ValueFormat{255, 0}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parseValueFormat(c.data, previous), c.format) << c.data;
}

// Only the exact two-character codes count. Any other text, even "4" without its leading zero,
// gives mm and mm/s.
TEST(ViewerLines, UnitCodes)
{
    struct Case {
        std::string code, position, velocity;
    } cases[] = {
        {"01", "0.01 mm", "0.01 mm/s"},
        {"02", "0.1 mm", "0.1 mm/s"},
        {"03", "mm", "mm/s"},
        {"04", "cm", "cm/s"},
        {"05", "0.1 m", "0.1 m/s"},
        {"06", "m", "m/s"},
        {"07", "mm", "mm/s"},
        {"00", "mm", "mm/s"},
        {"4", "mm", "mm/s"},
        {"", "mm", "mm/s"},
        {"A4", "mm", "mm/s"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(positionUnit(c.code), c.position) << c.code;
        EXPECT_EQ(velocityUnit(c.code), c.velocity) << c.code;
    }
}

// The first width characters are the position, the next one is skipped as separator, and at most
// width characters after it are the velocity: with width 4, "   5 12345678" gives 5 and 1234. The
// position field must be a number as a whole, so "12abc" is no sample, while a bad velocity only
// becomes 0.
TEST(ViewerLines, ValueLines)
{
    struct Case {
        std::string line;
        int width;
        std::optional<float> position;
        float velocity;
    } cases[] = {
        {"    1234.5     -12.0", 10, 1234.5F, -12.0F}, // both fields, blank separator
        {"    1234.5", 10, 1234.5F, 0},                // exactly the width: no velocity
        {"   -1234.5", 10, -1234.5F, 0},               // right-aligned negative
        {"-  1234.5 ", 10, -1234.5F, 0},               // sign, blanks, number
        {"   +77    ", 10, 77.0F, 0},
        {"12", 10, 12.0F, 0}, // shorter than the width
        {"0000000042;0000000007", 10, 42.0F, 7.0F},
        {"   5 x", 4, 5.0F, 0},              // unreadable velocity gives 0
        {"   5 12345678", 4, 5.0F, 1234.0F}, // velocity at most the width
        {"123456", 200, 123456.0F, 0},       // width beyond the line: the whole line
        {"  .5", 4, 0.5F, 0},
        {"V1.05", 10, std::nullopt, 0}, // noise is no sample
        {"", 10, std::nullopt, 0},
        {"   -  ", 10, std::nullopt, 0},
        {"  12abc", 10, std::nullopt, 0},
        {"1e5", 10, std::nullopt, 0},
    };
    for (const Case &c : cases) {
        const auto sample = parseMeasurementLine(c.line, c.width);
        ASSERT_EQ(sample.has_value(), c.position.has_value()) << c.line;
        if (!sample)
            continue;
        EXPECT_FLOAT_EQ(sample->position, *c.position) << c.line;
        EXPECT_FLOAT_EQ(sample->velocity, c.velocity) << c.line;
    }
}

// "PT" and its code may stand anywhere in the text. Format data runs to the end, but unit data is
// at most two characters, so "04yy" gives "04"; a text that breaks off early gives what is left.
TEST(ViewerLines, ReceivedTextsSorted)
{
    using K = Received::Kind;
    struct Case {
        std::string text;
        K kind;
        std::string data;
    } cases[] = {
        {"    12", K::ValueLine, "    12"},
        {"PT0005120A00000002000", K::Format, "0A00000002000"},
        {"xxPT00038604yy", K::PositionUnit, "04"},
        {"PT00060602", K::VelocityUnit, "02"},
        {"PT00061703", K::VelocityUnit, "03"},
        {"PT0003866", K::PositionUnit, "6"},
        {"PT000386", K::PositionUnit, ""},
        {"PT000730000", K::Other, ""},           // the Tarnel 8's replies are not evaluated
        {"PS0", K::ValueLine, "PS0"},            // no "PT": a value line candidate
        {"PT000386PT000512ab", K::Format, "ab"}, // the format code is tested first
    };
    for (const Case &c : cases) {
        const Received r = classify(c.text);
        EXPECT_EQ(r.kind, c.kind) << c.text;
        EXPECT_EQ(r.data, c.data) << c.text;
    }
}

// 123456 needs six places and the width is 4, so it changes to exponent form. A shorter number is
// not padded to the width.
TEST(ViewerLines, NumericFieldText)
{
    struct Case {
        double value;
        ValueFormat format;
        std::string text;
    } cases[] = {
        {1234.4, {10, 0}, "1234"},     {1234.5, {10, 2}, "1234.50"}, {-0.26, {10, 1}, "-0.3"},
        {123456, {4, 0}, "1.235E+05"}, {0, {10, 3}, "0.000"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(formatValue(c.value, c.format), c.text) << c.value;
}
