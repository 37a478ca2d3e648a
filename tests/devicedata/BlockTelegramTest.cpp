/*
 * Checks the text functions of the block telegrams: the block check, the building of store and
 * load telegrams, the parsing of a read reply, and the cutting of version texts and file names.
 * The tests call static functions on fixed texts, so they need no device and no order. Inputs that
 * must carry a valid check get it from appendBcc, which the first test holds against checkBcc.
 */
#include "CfgBlockTelegram.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// The bytes are combined by exclusive or: 0x61 ^ 0x62 ^ 0x63 = 0x60. The modes differ only in how
// they treat certain results, so 0x60 is the same in all three.
TEST(CfgBlockTelegram, BlockCheckByMode)
{
    // "abc" combines to 0x60.
    for (int mode = 1; mode <= 3; ++mode)
        EXPECT_EQ(CfgBlockTelegram::computeBcc("abc", mode), '\x60') << mode;
    const std::string x70 = "\x70";
    EXPECT_EQ(CfgBlockTelegram::computeBcc(x70, 1), '\x01');
    EXPECT_EQ(CfgBlockTelegram::computeBcc(x70, 2), '\x70');
    EXPECT_EQ(CfgBlockTelegram::computeBcc(x70, 3), '\x70');
    // An empty text combines to 0, which is replaced by 0x30 in mode 1 and by a space in modes 2
    // and 3.
    EXPECT_EQ(CfgBlockTelegram::computeBcc("", 1), '\x30');
    EXPECT_EQ(CfgBlockTelegram::computeBcc("", 2), ' ');
    EXPECT_EQ(CfgBlockTelegram::computeBcc("", 3), ' ');
    EXPECT_EQ(CfgBlockTelegram::computeBcc("\x7f", 3), ' ');
    EXPECT_EQ(CfgBlockTelegram::computeBcc("\x7f", 2), '\x7f');
    EXPECT_EQ(CfgBlockTelegram::computeBcc("abc", 0), '\0');
    // The telegram check keeps all eight bits, unlike the frame check.
    EXPECT_EQ(CfgBlockTelegram::computeBcc("\xc1", 3), '\xc1');

    // The check is the last character, so changing just that one must be noticed.
    const std::string telegram = CfgBlockTelegram::appendBcc("PT302864");
    EXPECT_TRUE(CfgBlockTelegram::checkBcc(telegram));
    EXPECT_FALSE(CfgBlockTelegram::checkBcc(telegram.substr(0, telegram.size() - 1) + "!"));
    EXPECT_FALSE(CfgBlockTelegram::checkBcc(""));
}

TEST(CfgBlockTelegram, StoreAndReadTelegrams)
{
    const std::vector<std::uint8_t> bytes = {0x00, 0xab, 0x0f, 0xff};
    EXPECT_EQ(CfgBlockTelegram::storeTelegram("PT", "301", 96, bytes), "PT30109600ab0fff");
    // Three digits are the least width of the address, not a limit: 96 becomes 096, while 1000
    // keeps its four digits.
    EXPECT_EQ(CfgBlockTelegram::storeTelegram("PT", "302", 1000, bytes), "PT302100000ab0fff");
    EXPECT_EQ(CfgBlockTelegram::loadTelegram("PR", "30", 864, 30), "PR30864030");
    EXPECT_EQ(CfgBlockTelegram::loadTelegram("PR", "", 0, 96), "PR000096");
    // The last argument sets the width of both numbers, here 0012 and 0064.
    EXPECT_EQ(CfgBlockTelegram::loadTelegram("PR", "30", 12, 64, 4), "PR3000120064");
}

TEST(CfgBlockTelegram, ReadReplyIsTakenOnlyForTheBlockAskedFor)
{
    std::vector<std::uint8_t> bytes;
    // The literal is split between the head and the data. The data mixes cases, as hex digits are
    // taken in either.
    const std::string good = CfgBlockTelegram::appendBcc("PT301096"
                                                         "00ab0fFF");
    EXPECT_EQ(CfgBlockTelegram::parseLoadReply(good, 96, 4, bytes), "");
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x00, 0xab, 0x0f, 0xff}));

    struct Case {
        std::string body; // without the block check
        const char *reason;
    };
    // The address asked for is 96 and the count 4 bytes. The bodies fail by address 192, a letter
    // in the address, 3, 5 or 0 bytes, a digit that is not hex, and a head cut short.
    const Case refused[] = {
        {"PT30119200ab0fff", "received reply for another address"},
        {"PT301x9600ab0fff", "received reply for another address"},
        {"PT30109600ab0f", "received wrong number of bytes"},
        {"PT30109600ab0fff00", "received wrong number of bytes"},
        {"PT301096", "received wrong number of bytes"},
        {"PT30109600ab0fgg", "received invalid data"},
        {"PT30", "received incomplete reply"},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.body);
        // Each body gets a valid check, so the refusal comes from its content.
        EXPECT_EQ(CfgBlockTelegram::parseLoadReply(CfgBlockTelegram::appendBcc(c.body), 96, 4, bytes),
                  c.reason);
    }
}

TEST(CfgBlockTelegram, VersionPartOfTheReply)
{
    struct Case {
        const char *reply;
        const char *version;
    };
    // Dots and leading blanks are dropped. After a start letter and its text a blank ends the
    // version, but the blank directly behind the V is skipped.
    const Case cases[] = {
        {"Tarnel8-V1.05 build 7", "Tarnel8-V105"},
        {"  V 1.05 Tarnel", "V105"},
        {"Tarnel 8 V1.05", "Tarnel"},
        {"x1.2 y", "x12y"}, // no V, A or T: the caller asks again and appends
    };
    for (const Case &c : cases)
        EXPECT_EQ(CfgBlockTelegram::versionPart(c.reply, "VAT"), c.version) << c.reply;
    // Quilby 8: the walk reacts to "V" only.
    EXPECT_EQ(CfgBlockTelegram::versionPart("Quilby v1.0 t", "V"), "Quilbyv10t");
}

// Letters, digits, minus, underscore and plus stay; separators, dots, colons, quotes, control
// characters and bytes above 0x7f go. Nothing may be left, as in the last case.
TEST(CfgBlockTelegram, FileBaseNameKeepsOnlySafeCharacters)
{
    EXPECT_EQ(CfgBlockTelegram::fileBaseName("Tarnel8-V1_05+x"), "Tarnel8-V1_05+x");
    EXPECT_EQ(CfgBlockTelegram::fileBaseName("..\\..\\etc/passwd"), "etcpasswd");
    EXPECT_EQ(CfgBlockTelegram::fileBaseName("A:\"b\r\n\x01\xe4"), "Ab");
    EXPECT_EQ(CfgBlockTelegram::fileBaseName("./\\:"), "");
}
