/*
 * Builds and takes apart the texts of a hexadecimal block dialogue, keeping no state between
 * calls. A store or load telegram is put together without its block check; appendBcc adds that
 * character, so it has to come last. In the other direction checkBcc tests the last character of a
 * reply, while parseLoadReply only skips it and so needs it still in place. The version helpers
 * reduce a reply to a text from which a file name can be made.
 */
#include "CfgBlockTelegram.h"

#include "KelAsciiTable.h"

#include <charconv>
#include <cstdio>

char CfgBlockTelegram::computeBcc(const std::string &text, int mode)
{
    unsigned x = 0;
    // The cast keeps a character above 0x7F from being sign-extended, which would set the upper
    // bits of x and upset the comparisons below.
    for (char c : text)
        x ^= static_cast<unsigned char>(c);
    switch (mode) {
    case 0:
        return 0;
    case 1:
        if (x < 0x30)
            x += 0x30;
        else if (x > 0x6F)
            x -= 0x6F;
        break;
    case 2:
        if (x < 0x20)
            x += 0x20;
        break;
    // In mode 3 a result of 0x05 becomes 0x25 and 0x7F becomes 0x20. An empty text leaves x at 0
    // and so gives 0x20 too.
    case 3:
        if (x < 0x20)
            x += 0x20;
        else if (x == 0x7F)
            x = 0x20;
        break;
    default:
        break;
    }
    return static_cast<char>(x);
}

std::string CfgBlockTelegram::appendBcc(const std::string &telegram)
{
    return telegram + computeBcc(telegram, 3);
}

bool CfgBlockTelegram::checkBcc(const std::string &reply)
{
    if (reply.empty())
        return false;
    return reply.back() == computeBcc(reply.substr(0, reply.size() - 1), 3);
}

namespace {
std::string decimal(std::uint32_t value, int digits)
{
    char buffer[16];
    // digits is a minimum width: 7 becomes 007, but 1000 with three digits takes four characters
    // and shifts the fields after it.
    std::snprintf(buffer, sizeof buffer, "%0*u", digits, static_cast<unsigned>(value));
    return buffer;
}

bool isAsciiAlnum(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
} // namespace

std::string CfgBlockTelegram::storeTelegram(const std::string &head, const std::string &kind,
                                            std::uint32_t address, std::span<const std::uint8_t> bytes,
                                            int digits)
{
    std::string telegram = head + kind + decimal(address, digits);
    telegram.reserve(telegram.size() + 2 * bytes.size() + 1);
    appendHex(telegram, bytes, HexCase::lower);
    return telegram;
}

std::string CfgBlockTelegram::loadTelegram(const std::string &head, const std::string &kind,
                                           std::uint32_t address, std::uint32_t count, int digits)
{
    return head + kind + decimal(address, digits) + decimal(count, digits);
}

std::string CfgBlockTelegram::parseLoadReply(const std::string &reply, std::uint32_t address,
                                             std::uint32_t count, std::vector<std::uint8_t> &bytes,
                                             int digits)
{
    const std::size_t headerLength = 5;
    const std::size_t dataStart = headerLength + static_cast<std::size_t>(digits);
    if (reply.size() < dataStart + 1)
        return "received incomplete reply";
    std::uint32_t replyAddress = 0;
    const char *first = reply.data() + headerLength;
    const char *last = reply.data() + dataStart;
    auto [end, error] = std::from_chars(first, last, replyAddress);
    if (error != std::errc() || end != last || replyAddress != address)
        return "received reply for another address";
    const std::size_t dataLength = reply.size() - 1 - dataStart;
    if (dataLength != 2 * static_cast<std::size_t>(count))
        return "received wrong number of bytes";
    // Refusals above leave the caller's bytes untouched; a bad digit below leaves those read
    // before it.
    bytes.clear();
    bytes.reserve(count);
    // With three digits and a count of 2 the reply has 13 characters: pairs start at 8 and 10, and
    // at 12 the loop ends before the block check.
    for (std::size_t i = dataStart; i + 1 < reply.size(); i += 2) {
        const int high = hexDigitValue(reply[i]);
        const int low = hexDigitValue(reply[i + 1]);
        if (high < 0 || low < 0)
            return "received invalid data";
        bytes.push_back(static_cast<std::uint8_t>(high << 4 | low));
    }
    return {};
}

bool CfgBlockTelegram::hasAnyOf(const std::string &text, const std::string &characters)
{
    return text.find_first_of(characters) != std::string::npos;
}

std::string CfgBlockTelegram::withoutBlanksAndDots(const std::string &text)
{
    std::string result;
    for (char c : text) {
        if (c != ' ' && c != '.')
            result += c;
    }
    return result;
}

std::string CfgBlockTelegram::versionPart(const std::string &reply, const std::string &versionChars)
{
    if (!hasAnyOf(reply, versionChars))
        return withoutBlanksAndDots(reply);
    std::string version;
    bool seen = false;
    bool inWord = false;
    bool stop = false;
    for (char c : reply) {
        const bool blankOrDot = c == ' ' || c == '.';
        // The order of these tests matters: seen is set after inWord is decided, so a version
        // character does not start the word itself. With V as version character, "HUBBO V 1.13 X"
        // gives HUBBOV113: the blank after V is passed over, the one after 1.13 ends the loop.
        if (inWord && c == ' ')
            stop = true;
        if (seen && !blankOrDot)
            inWord = true;
        if (versionChars.find(c) != std::string::npos)
            seen = true;
        if (stop)
            break;
        if (!blankOrDot)
            version += c;
    }
    return version;
}

std::string CfgBlockTelegram::fileBaseName(const std::string &version)
{
    std::string name;
    for (char c : version) {
        if (isAsciiAlnum(c) || c == '_' || c == '+' || c == '-')
            name += c;
    }
    return name;
}
