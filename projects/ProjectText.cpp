/*
 * Reads and writes the small pieces of the project text: quoted strings, bracketed tags, numbers
 * and words. The readers consume the stream in order and throw EX_InvalidProjectStream when it
 * ends too early. restAfter() works on key paths instead, taking one key off the front.
 */
#include "ProjectText.h"

#include "AppProjectBase.h"

#include <iomanip>

namespace ProjectText {

void check(const std::ios &stream)
{
    if (stream.fail())
        throw AppProjectBase::EX_InvalidProjectStream();
}

void skipTo(std::istream &stream, char wanted)
{
    char c = 0;
    do {
        if (!stream.get(c))
            throw AppProjectBase::EX_InvalidProjectStream();
    } while (c != wanted);
}

std::string readQuoted(std::istream &stream)
{
    skipTo(stream, '"');
    std::string text;
    char c = 0;
    for (;;) {
        if (!stream.get(c))
            throw AppProjectBase::EX_InvalidProjectStream();
        if (c == '"')
            return text;
        text += c;
    }
}

std::string readTag(std::istream &stream)
{
    skipTo(stream, '[');
    std::string tag;
    char c = 0;
    for (;;) {
        if (!stream.get(c))
            throw AppProjectBase::EX_InvalidProjectStream();
        if (c == ']')
            return tag;
        tag += c;
    }
}

// Something follows every number and word of a whole text: one that ends at
// the end of the input may be cut short, so it is not taken for a value.
void checkNotCut(const std::istream &stream)
{
    // "12" at the very end sets eof and throws, while "12" before a line break leaves the break
    // unread and passes.
    if (stream.fail() || stream.eof())
        throw AppProjectBase::EX_InvalidProjectStream();
}

std::uint32_t readNumber(std::istream &stream)
{
    std::uint32_t value = 0;
    stream >> value;
    checkNotCut(stream);
    return value;
}

std::string readWord(std::istream &stream)
{
    std::string word;
    stream >> word;
    checkNotCut(stream);
    return word;
}

void writeHex8(std::ostream &stream, std::uint32_t value)
{
    // setw() holds for one value only, but hex stays set on the stream. 255 is written as
    // 000000ff.
    stream << std::hex << std::nouppercase << std::setw(8) << std::setfill('0') << value;
    stream << std::setfill(' ');
    check(stream);
}

std::string quotable(std::string text)
{
    for (char &c : text) {
        if (c == '"')
            c = '\'';
    }
    return text;
}

std::optional<std::string_view> restAfter(std::string_view key, std::string_view path)
{
    if (key.empty() || path.substr(0, key.size()) != key)
        return std::nullopt;
    const std::string_view rest = path.substr(key.size());
    // Key single_device_1 is a prefix of single_device_12, but the leftover digit shows a longer
    // number, so it is no match. A full match returns an empty rest, which differs from nullopt.
    if (!rest.empty() && rest.front() >= '0' && rest.front() <= '9')
        return std::nullopt;
    return rest;
}

} // namespace ProjectText
