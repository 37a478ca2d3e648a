/*
 * Turns a positioning device's text traffic into values and display texts, with free functions
 * that share no state. classify sorts a received text, and the kind it returns tells which
 * function takes the data: parseValueFormat, a unit function or parseMeasurementLine. The width
 * from a format reply then decides how value lines are cut, and the whole format steers
 * formatValue. Text that does not read gives an empty optional or a fallback value.
 */
#include "ViewerLines.h"

#include "KelAsciiTable.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace tarnel::viewer {

namespace {

constexpr std::string_view formatCode = "PT000512";
constexpr std::string_view positionCode = "PT000386";
constexpr std::string_view velocityCodes[] = {"PT000606", "PT000617"};

// Any character that is no hexadecimal digit counts as 0.
int hexDigit(char c)
{
    return std::max(hexDigitValue(c), 0);
}

// substr throws when from lies past the end, so a short reply gets an empty view here; substr
// itself cuts a count that is too long.
std::string_view clampedSub(std::string_view text, std::size_t from, std::size_t count)
{
    if (from >= text.size())
        return {};
    return text.substr(from, count);
}

std::string_view skipBlanks(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    return text;
}

} // namespace

std::optional<std::string> startCommand(int intervalMs)
{
    if (intervalMs < minInterval || intervalMs > maxInterval)
        return std::nullopt;
    char text[16];
    std::snprintf(text, sizeof text, "MMT%04d", intervalMs);
    return std::string(text);
}

std::vector<std::string> unitRequests(std::uint32_t deviceTypeCode)
{
    // Only the low 16 bits count: 0x10341 still selects 833 (0x341). An unknown code gives an
    // empty list.
    switch (deviceTypeCode & 0xFFFF) {
    case codeTarnel34:
        return {"PR00512015", "PR00386001", "PR00606001"};
    case codeTarnel37:
        return {"PR00512015", "PR00386001", "PR00617001"};
    case codeTarnel8:
        return {"PR00730015", "PR00673001"};
    default:
        return {};
    }
}

std::optional<ValueFormat> parseValueFormat(std::string_view data, const ValueFormat &previous)
{
    if (data.size() < 8)
        return std::nullopt;
    ValueFormat format;
    // Two hexadecimal digits: "0A" gives 10.
    format.width = hexDigit(data[0]) * 16 + hexDigit(data[1]);
    if (format.width == 0)
        format.width = previous.width;
    const std::string_view decimals = clampedSub(data, 8, 2);
    int value = 0;
    // The decimals are base 10 and must fill their field; data of exactly eight characters has
    // none and gives 0.
    const auto [end, error] = std::from_chars(decimals.data(), decimals.data() + decimals.size(), value);
    format.decimals = (error == std::errc() && end == decimals.data() + decimals.size() && !decimals.empty())
                          ? std::max(value, 0)
                          : 0;
    return format;
}

std::string positionUnit(std::string_view code)
{
    static const char *const units[] = {"0.01 mm", "0.1 mm", "mm", "cm", "0.1 m", "m"};
    if (code.size() == 2 && code[0] == '0' && code[1] >= '1' && code[1] <= '6')
        return units[code[1] - '1'];
    return "mm";
}

std::string velocityUnit(std::string_view code)
{
    return positionUnit(code) + "/s";
}

std::optional<float> parseValueField(std::string_view field)
{
    std::string_view text = skipBlanks(field);
    bool negative = false;
    // from_chars takes neither a plus sign nor blanks after a sign, so both are handled here: "-
    // 12.5" gives -12.5.
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text = skipBlanks(text.substr(1));
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    // Keeps out a second sign, "inf" and "nan", which from_chars would accept.
    if (text.empty() || !((text.front() >= '0' && text.front() <= '9') || text.front() == '.'))
        return std::nullopt;
    float value = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return negative ? -value : value;
}

std::optional<Sample> parseMeasurementLine(std::string_view line, int width)
{
    // With width 10 the position is characters 0 to 9, character 10 separates, and the velocity
    // starts at 11. Without a usable width the whole line is the position and the velocity stays
    // 0.
    const std::size_t fieldWidth = width > 0 ? static_cast<std::size_t>(width) : line.size();
    const auto position = parseValueField(clampedSub(line, 0, fieldWidth));
    if (!position)
        return std::nullopt;
    Sample sample;
    sample.position = *position;
    if (line.size() > fieldWidth) {
        const std::string_view velocity = clampedSub(line, fieldWidth + 1, fieldWidth);
        sample.velocity = parseValueField(velocity).value_or(0.0F);
    }
    return sample;
}

Received classify(std::string_view text)
{
    // "PT" anywhere rules out a value line, so an unknown reply ends as Other and is not read as a
    // measurement.
    if (text.find("PT") == std::string_view::npos)
        return {Received::Kind::ValueLine, std::string(text)};
    auto after = [&](std::string_view code, std::size_t count) -> std::optional<std::string> {
        const std::size_t at = text.find(code);
        if (at == std::string_view::npos)
            return std::nullopt;
        return std::string(clampedSub(text, at + code.size(), count));
    };
    if (auto data = after(formatCode, std::string_view::npos))
        return {Received::Kind::Format, *data};
    if (auto data = after(positionCode, 2))
        return {Received::Kind::PositionUnit, *data};
    for (std::string_view code : velocityCodes)
        if (auto data = after(code, 2))
            return {Received::Kind::VelocityUnit, *data};
    return {Received::Kind::Other, {}};
}

std::string formatValue(double value, const ValueFormat &format)
{
    const int digits = std::clamp(format.width, 1, 18);
    const int decimals = std::clamp(format.decimals, 0, 18);
    char text[64];
    const double magnitude = std::fabs(value);
    // floor(log10) + 1 counts the digits left of the point; the test for 1 keeps log10 away from
    // 0. With width 4, 123456 has six digits and becomes "1.235E+05".
    if (magnitude >= 1 && std::floor(std::log10(magnitude)) + 1 > digits)
        std::snprintf(text, sizeof text, "%.*E", digits - 1, value);
    else
        std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

} // namespace tarnel::viewer
