/*
 * Compares replies without regard to case and writes numbers as the lower-case hexadecimal digits
 * that go into boot commands.
 */
#include "BootText.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace bootlib {

namespace {
bool sameLetter(char x, char y)
{
    // The casts matter: toupper is undefined for a negative char other than EOF.
    return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
}
} // namespace

bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), sameLetter);
}

bool equalNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), sameLetter);
}

std::string hexAddress(std::uint32_t address)
{
    char buffer[9];
    std::snprintf(buffer, sizeof buffer, "%08x", address);
    return buffer;
}

std::string hexBytes(std::span<const std::uint8_t> bytes, std::uint64_t from, std::size_t count,
                     std::uint8_t fill)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(2 * count);
    for (std::uint64_t i = from; i < from + count; ++i) {
        // A block that runs over the end of the buffer keeps its length: one byte 3c with count 2
        // and fill ff gives 3cff.
        const std::uint8_t byte = i < bytes.size() ? bytes[i] : fill;
        out += digits[byte >> 4];
        out += digits[byte & 15];
    }
    return out;
}

} // namespace bootlib
