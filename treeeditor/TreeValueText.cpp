/*
 * Turns 32-bit parameter values into cell text and typed text back into values. valueText is the
 * way out: it normalises the format, settles BIT first, then takes padding widths from digitsOf
 * for hexadecimal, octal and binary, while the data-specific format looks up a language text or a
 * selection item. toNumber and readTyped are the way in, the first strict and throwing, the second
 * lenient and returning false. Both keep values as signed 32-bit patterns, so unsigned numbers
 * above 2147483647 come out negative, except that readTyped clamps decimals. outsideLimits undoes
 * that for unsigned parameters before comparing.
 */
#include "TreeValueText.h"

#include "KelAsciiTable.h"
#include "LangReader.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <stdexcept>

namespace treevalue {

using Layout = SkarnCfgConfigLayout;

int normalFormat(int format)
{
    return format >= 0 && format <= 3 ? format : 4;
}

Digits digitsOf(std::uint32_t type)
{
    switch (type) {
    case Layout::WORD:
    case Layout::WORD_SELECTION:
        return {5, 4, 6, 16};
    case Layout::THREE_BYTE_SELECTION:
        return {8, 6, 9, 24};
    case Layout::DWORD:
        return {10, 8, 12, 32};
    default:
        return {3, 2, 3, 8};
    }
}

std::string octText(std::int32_t value, int digits)
{
    char buffer[24];
    // The width is only a minimum, so -1 prints as 37777777777 even when 3 digits are asked for.
    std::snprintf(buffer, sizeof buffer, "%0*o", digits, static_cast<unsigned>(static_cast<std::uint32_t>(value)));
    return buffer;
}

std::string binText(std::int32_t value, int digits)
{
    const auto bits = static_cast<std::uint32_t>(value);
    std::string text;
    // Bits above the requested width are dropped: -1 with 8 digits gives 11111111. The i < 32 test
    // comes first because shifting a 32-bit number by 32 or more is undefined.
    for (int i = digits - 1; i >= 0; --i)
        text += i < 32 && (bits >> i) & 1U ? '1' : '0';
    return text;
}

std::string itemText(const Layout::Parameter &parameter, std::int32_t value)
{
    const Layout::Parameter *found = nullptr;
    // The loop runs on after a match, which is what lets a later duplicate win. The cast makes an
    // addition of 0xFFFFFFFF match the value -1.
    for (const auto &item : parameter.GetSubParameters())
        if (static_cast<std::int32_t>(item->GetAddition()) == value)
            found = item.get();
    return found ? found->GetDisplayText() : std::string();
}

std::string valueText(const Layout::Parameter &parameter, std::int32_t value, int format)
{
    const std::uint32_t type = parameter.GetType();
    format = normalFormat(format);
    // A BIT has no padded forms: formats 0 to 3 all give plain decimal, and the data-specific
    // format gives empty text for anything but 0 or 1.
    if (type == Layout::BIT) {
        if (format != 4)
            return std::to_string(value);
        if (value == 0)
            return getLangText("CONFIGURATION", "datatype_bool_false");
        if (value == 1)
            return getLangText("CONFIGURATION", "datatype_bool_true");
        return {};
    }
    const Digits digits = digitsOf(type);
    switch (format) {
    case 1:
        return hexNumber(static_cast<std::uint32_t>(value), digits.hex);
    case 2:
        return octText(value, digits.oct);
    case 3:
        return binText(value, digits.bin);
    case 0:
        return std::to_string(value);
    default:
        break;
    }
    switch (type) {
    case Layout::CHARACTER: {
        char key[16];
        // The key holds at least three lowercase hex digits, so 65 looks up ascii_041. A negative
        // value needs eight, 14 characters in all, which still fits the buffer.
        std::snprintf(key, sizeof key, "ascii_%03x", static_cast<unsigned>(static_cast<std::uint32_t>(value)));
        return getLangText("ASCII", key);
    }
    case Layout::BYTE_SELECTION:
    case Layout::WORD_SELECTION:
    case Layout::THREE_BYTE_SELECTION:
        return itemText(parameter, value);
    default:
        return std::to_string(value);
    }
}

std::int32_t toNumber(const std::string &text)
{
    std::size_t used = 0;
    const long long value = std::stoll(text, &used, 10);
    // stoll stops quietly at the first non-digit; comparing the count rejects text such as "12x",
    // where only 2 of 3 characters were used.
    if (used != text.size())
        throw std::invalid_argument("not a decimal number: " + text);
    // Accepts the signed and unsigned ranges together, so 4294967295 passes and is returned as -1.
    if (value < INT32_MIN || value > static_cast<long long>(UINT32_MAX))
        throw std::out_of_range("beyond 32 bits: " + text);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

bool readTyped(int radix, const std::string &text, std::int32_t &value)
{
    if (radix == 3) {
        std::uint32_t bits = 0;
        const std::size_t n = text.size();
        for (std::size_t i = 0; i < n; ++i)
            if (text[i] == '1' && n - 1 - i < 32)
                bits |= 1U << (n - 1 - i);
        value = static_cast<std::int32_t>(bits);
        return true;
    }
    const unsigned base = radix == 1 ? 16 : radix == 2 ? 8 : 10;
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // Saturates well above 32 bits, so a long text stays "too wide".
    constexpr std::uint64_t ceiling = std::uint64_t{1} << 40;
    std::uint64_t magnitude = 0;
    bool digits = false;
    for (; i < text.size(); ++i) {
        const int digit = hexDigitValue(text[i]);
        // A digit too large for the base ends the number like any other character: octal "178"
        // reads 17, which is 15.
        if (digit < 0 || digit >= static_cast<int>(base))
            break;
        digits = true;
        magnitude = std::min(magnitude * base + static_cast<unsigned>(digit), ceiling);
    }
    if (!digits)
        return false;
    if (base == 10) {
        const std::int64_t signedValue =
            negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
        // Decimal clamps instead of wrapping, so 4294967295 gives 2147483647 here but -1 in
        // toNumber.
        value = static_cast<std::int32_t>(std::clamp<std::int64_t>(signedValue, INT32_MIN, INT32_MAX));
        return true;
    }
    if (magnitude > 0xFFFFFFFFULL)
        return false;
    auto pattern = static_cast<std::uint32_t>(magnitude);
    // Unsigned negation wraps, so hexadecimal "-1" becomes 0xFFFFFFFF and is stored as -1.
    if (negative)
        pattern = 0U - pattern;
    value = static_cast<std::int32_t>(pattern);
    return true;
}

bool outsideLimits(const SkarnCfgConfigLayout::Parameter &parameter, std::int64_t value)
{
    const std::int32_t min = parameter.GetMinValue();
    const std::int32_t max = parameter.GetMaxValue();
    if (parameter.IsSigned())
        return value < min || value > max;
    // With limits 0 to 255, -1 becomes 4294967295 and is outside. Positive values stay 64 bits
    // wide, so one beyond 32 bits fails the upper limit rather than wrapping into range.
    if (value < 0)
        value = static_cast<std::uint32_t>(static_cast<std::int32_t>(value));
    return value < static_cast<std::uint32_t>(min) || value > static_cast<std::uint32_t>(max);
}

} // namespace treevalue
