#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the value viewer says to a positioning device and reads from it:
// commands, parameter requests, replies and value lines. No windows here, so
// the rules are tested on texts.
namespace tarnel::viewer {

// The device-type codes that choose the requests and the layout.
inline constexpr std::uint32_t codeTarnel8 = 129;
inline constexpr std::uint32_t codeTarnel34 = 833;
inline constexpr std::uint32_t codeTarnel37 = 881;

// The intervals a start command may carry.
inline constexpr int minInterval = 1;
inline constexpr int maxInterval = 9999;

// The start command for an interval in milliseconds; nothing for an interval
// outside 1 to 9999, which would not fit the four digits the device reads.
std::optional<std::string> startCommand(int intervalMs);
inline const std::string stopCommand = "MM-";

// The parameter requests sent on showing, in order, by device-type code
// (low 16 bits of the device type).
std::vector<std::string> unitRequests(std::uint32_t deviceTypeCode);

// Layout of the value lines: the width of a field and the decimals shown.
struct ValueFormat {
    int width = 10;
    int decimals = 0;
    bool operator==(const ValueFormat &) const = default;
};

// The data of a format reply (the text after its code). Nothing when it holds
// fewer than eight characters. A width of 0 keeps the previous one.
std::optional<ValueFormat> parseValueFormat(std::string_view data, const ValueFormat &previous);

// The unit texts of the device's unit codes ("01" to "06"; others: mm).
std::string positionUnit(std::string_view code);
std::string velocityUnit(std::string_view code);

// One value field: leading blanks, an optional sign, blanks, then a decimal
// number (trailing blanks allowed). Nothing when it does not read.
std::optional<float> parseValueField(std::string_view field);

struct Sample {
    float position = 0;
    float velocity = 0;
};
// A value line of fields of the given width, separated by one character.
// Nothing when the position field does not read (a reply to another command,
// noise); an unreadable or missing velocity gives 0.
std::optional<Sample> parseMeasurementLine(std::string_view line, int width);

// A received text sorted: value line, one of the three replies, or neither.
struct Received {
    enum class Kind { ValueLine, Format, PositionUnit, VelocityUnit, Other };
    Kind kind = Kind::Other;
    std::string data; // the line, or the reply's data
};
Received classify(std::string_view text);

// The value shown in a numeric field: fixed-point with the format's decimals
// and at most width significant digits left of the point (beyond that in
// exponent form).
std::string formatValue(double value, const ValueFormat &format);

} // namespace tarnel::viewer
