/*
 * Feeds byte sequences to a TelnetLineSplitter without any socket and checks what comes out: the
 * complete lines, the text still pending and the replies owed to the peer. Only CR LF ends a line,
 * and a feed may break off anywhere, even between the two or inside a command. Replies gather
 * inside the splitter until takeReply fetches them.
 */
#include "TelnetLineSplitter.h"

#include <gtest/gtest.h>

using platform::TelnetLineSplitter;

namespace {
// The feeds go one after another into the same splitter; the lines of all feeds are compared
// together, the pending text after the last one.
struct SplitCase {
    const char *name;
    std::vector<std::string> feeds;
    std::vector<std::string> lines;
    std::string pending;
};
} // namespace

TEST(TelnetLineSplitter, DeliversEveryCompleteLineInOrder)
{
    // Exactly at the limit, which does not count the CR LF: this line passes, and one more byte of
    // text drops it.
    const std::string longest(TelnetLineSplitter::maxLineLength, 'L');
    const std::vector<SplitCase> cases = {
        {"several lines in one feed", {"ABC\r\nDEF\r\nGH"}, {"ABC", "DEF"}, "GH"},
        {"line across feeds", {"GH", "I\r", "\nJ"}, {"GHI"}, "J"},
        {"empty lines count", {"\r\n\r\nX\r\n"}, {"", "", "X"}, ""},
        {"lone LF and lone CR stay text", {"A\nB\rC\r\n"}, {"A\nB\rC"}, ""},
        {"CR NUL is a bare CR", {std::string("A\r\0B\r\n", 6)}, {"A\rB"}, ""},
        {"escaped 255 is data", {"\xff\xff\r\n"}, {"\xff"}, ""},
        {"commands vanish from the text", {"O\xff\xf1K\xff\xfb\x01\r\n"}, {"OK"}, ""},
        {"subnegotiation vanishes", {"A\xff\xfa\x18\x01\xff\xf0", "B\r\n"}, {"AB"}, ""},
        {"CR of CR LF split from command", {"A\r\xff\xf1\n"}, {"A"}, ""},
        {"longest line passes", {longest + "\r", "\n"}, {longest}, ""},
        {"overlong line is dropped to its end", {longest, "x", "yz\r", "\nOK\r\n"}, {"OK"}, ""},
        {"overlong by a CR without LF", {longest + "\rA\r\nB"}, {}, "B"},
        {"overlong by an escaped 255", {longest + "\xff\xff\r\n"}, {}, ""},
        {"endless text keeps nothing", {longest, longest, longest}, {}, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TelnetLineSplitter splitter;
        std::vector<std::string> lines;
        for (const auto &f : c.feeds)
            for (auto &l : splitter.feed(f))
                lines.push_back(l);
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(splitter.pending(), c.pending);
    }
}

TEST(TelnetLineSplitter, RefusesOptionsButAnswersTerminalType)
{
    TelnetLineSplitter splitter("dump");
    splitter.feed("\xff\xfd\x18"); // DO TERMINAL-TYPE
    EXPECT_EQ(splitter.takeReply(), "\xff\xfb\x18");
    splitter.feed("\xff\xfd\x01\xff\xfb\x03\xff\xfc\x05"); // DO ECHO, WILL SGA, WONT STATUS
    // DO is refused with WONT and WILL with DONT; the WONT needs no answer, so there are two
    // replies to three commands.
    EXPECT_EQ(splitter.takeReply(), "\xff\xfc\x01\xff\xfe\x03");
    splitter.feed("\xff\xfa\x18\x01\xff\xf0"); // SB TERMINAL-TYPE SEND SE
    // The length is given because the reply holds a zero byte: 4 bytes before the name, 4 for
    // dump, 2 after. The literal is split since the d would otherwise be read as part of the hex
    // escape.
    EXPECT_EQ(splitter.takeReply(), std::string("\xff\xfa\x18\x00"
                                                "dump\xff\xf0",
                                                10));
    EXPECT_EQ(splitter.takeReply(), "");
}
