/*
 * Checks how device replies turn into bytes of an image and back, steered by attribute texts that
 * a reader builds from an XML file. In the fixture tests read() has to come first: it fills
 * reader.groupText, from which start(), end() and entriesOf() cut the arguments for
 * loadGroupValues and buildGroupValues. The remaining tests hand in such texts directly, to reach
 * single conversions, image bounds and random input.
 */
#include "CfgQuilby90CommandGroups.h"
#include "DataFolder.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <vector>

namespace {

using Groups = CfgQuilby90CommandGroups;

class Quilby90CommandGroups : public ::testing::Test {
protected:
    // The data folder is a setting outside the fixture object, so TearDown empties it again and
    // later tests do not inherit the fixture path.
    void SetUp() override { platform::setDataFolder(KEL_FIXTURE_DIR); }
    void TearDown() override { platform::setDataFolder({}); }

    // Reads the group from the fixture file as the dialogue does.
    bool read(const std::string &group)
    {
        // Has to be set before each call, because a read that finds its group leaves wantedGroup
        // empty.
        reader.wantedGroup = group;
        return reader.readCommandGroupFile("");
    }

    // The text from the first "#ATR#" on, marker included; a group without entries gives an empty
    // string.
    std::string entriesOf() const
    {
        const std::size_t mark = reader.groupText.find("#ATR#");
        return mark == std::string::npos ? std::string() : reader.groupText.substr(mark);
    }
    // The group's own keys stand before those of its entries, so the first "a=" is the group's
    // address and not an entry's offset.
    long start() const { return Groups::readAttributeNumber(reader.groupText, "a="); }
    // One past the group's last byte: COn has a=40 and bs=7, both hexadecimal, so it covers 0x40
    // to 0x46 and ends at 0x47.
    long end() const { return start() + Groups::readAttributeNumber(reader.groupText, "bs="); }

    Groups reader;
    // GoogleTest builds a new fixture object for each test, so the image starts as zeros every
    // time.
    std::array<std::uint8_t, 2048> image{};
};

TEST_F(Quilby90CommandGroups, ReaderBuildsTheGroupTextOfTheWantedElement)
{
    ASSERT_TRUE(read("COn"));
    // The doubled "#" is where the closing mark of the group part meets the opening mark of the
    // first entry.
    EXPECT_EQ(reader.groupText, "#CMD_GRP#COn#a=40#bs=7##ATR#C#a=0#bs=7#dt=1#df=1#dsz=2#ds=0#dsp=2#sc=1#");
    EXPECT_TRUE(reader.wantedGroup.empty());
    EXPECT_FALSE(reader.inWantedGroup);

    // Attributes other than the keys are carried along.
    ASSERT_TRUE(read("COa"));
    // rfind with position 0 can match only at the start, so this is a prefix check.
    EXPECT_EQ(reader.groupText.rfind("#CMD_GRP#COa#a=0#bs=8#name=reading mode##ATR#LM#a=0#", 0), 0U);
    EXPECT_NE(reader.groupText.find("#ATR#LI#a=6#bs=2#"), std::string::npos);

    // Only the first element with the tag counts.
    ASSERT_TRUE(read("GN"));
    EXPECT_EQ(start(), 0x50);
}

// The return value tells only whether the file could be parsed. A caller that must know whether
// the group was found has to look at groupText, which keeps its former content otherwise.
TEST_F(Quilby90CommandGroups, ReaderFailuresKeepThePreviousGroupText)
{
    ASSERT_TRUE(read("GN"));
    const std::string before = reader.groupText;

    EXPECT_TRUE(read("NOSUCH")); // parses, but finds nothing
    EXPECT_EQ(reader.groupText, before);

    reader.wantedGroup = "COa";
    EXPECT_FALSE(reader.readCommandGroupFile(".\\cfg_data\\quilby90\\missing.xml"));
    EXPECT_FALSE(reader.readCommandGroupFile("..\\outside.xml"));
    EXPECT_EQ(reader.groupText, before);
}

// Elements are handled while parsing goes on. TF and H are complete before the wrong end tag on
// the fourth line, so groupText already holds them when false is returned; a parse failure does
// not leave it unchanged.
TEST_F(Quilby90CommandGroups, ParseErrorGivesFalseAfterWhatWasRead)
{
    const TempFolder temp;
    const std::filesystem::path &folder = temp.path();
    {
        std::ofstream out(folder / "broken.xml");
        out << "<r>\n<GN a=\"50\" bs=\"1\"><N a=\"0\"/></GN>\n<TF a=\"60\">\n<H a=\"0\"></X>\n</r>\n";
    }
    platform::setDataFolder(folder);
    reader.wantedGroup = "TF";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(reader.readCommandGroupFile("broken.xml"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "mismatched tag at line 4\n");
    EXPECT_EQ(reader.groupText, "#CMD_GRP#TF#a=60##ATR#H#a=0#");

    // A large file parses across its 512-byte chunks.
    {
        // The 200 elements take about 2780 characters, which puts LAST into the sixth chunk and
        // lets chunk borders fall inside earlier elements.
        std::ofstream out(folder / "large.xml");
        out << "<r>";
        for (int i = 0; i < 200; ++i) {
            out << "<F" << i << " a=\"" << i << "\"/>";
        }
        out << "<LAST a=\"7\" bs=\"1\"><Q a=\"0\"/></LAST></r>";
    }
    reader.wantedGroup = "LAST";
    EXPECT_TRUE(reader.readCommandGroupFile("large.xml"));
    EXPECT_EQ(reader.groupText, "#CMD_GRP#LAST#a=7#bs=1##ATR#Q#a=0#");
}

// Numbers are hexadecimal without a prefix, so "60" is 0x60 or 96. A key counts only after a "#",
// the first match wins, and reading stops at the first character that is no hexadecimal digit. -1
// stands both for a missing key and for a key without digits.
TEST(Quilby90AttributeNumber, ReadsTheHexadecimalNumberAfterTheKey)
{
    const std::string text = "#CMD_GRP#TF#a=60#bs=20##ATR#H#a=0#bs=4#dsz=2#ds=0#dsp=2#sc=1#";
    const std::vector<std::pair<std::string, long>> cases = {
        {"a=", 0x60}, {"bs=", 0x20}, {"dsz=", 2}, {"ds=", 0}, {"dsp=", 2}, {"sc=", 1}, {"dt=", -1}};
    for (const auto &[key, value] : cases) {
        EXPECT_EQ(Groups::readAttributeNumber(text, key), value) << key;
    }
    EXPECT_EQ(Groups::readAttributeNumber("a=12", "a="), -1); // no "#" in the text
    EXPECT_EQ(Groups::readAttributeNumber("#a=#", "a="), -1); // no digit
    EXPECT_EQ(Groups::readAttributeNumber("#a=7FFx#", "a="), 0x7FF);
}

// One group reply per row: loaded into a zero image it gives the bytes, and
// stored again it gives the same text.
struct RoundTrip {
    std::string group;
    std::string reply;                      // the text after the group name
    std::map<long, std::vector<int>> bytes; // image address -> bytes from there
    std::string stored = {};                // the stored text when it differs from the reply
};

// In the PL rows a V field is signed decimal and stored high byte first: -0010 becomes FF F6, and
// +0300 becomes 01 2C. W and X are hexadecimal and keep their byte order. A value of ten in a
// one-character field is written as ':', the character after '9', as the first LK row shows.
TEST_F(Quilby90CommandGroups, RepliesLoadIntoTheImageAndStoreBackUnchanged)
{
    const std::vector<RoundTrip> cases = {
        {"COa", "LE01 02 03 04 05", {{0, {0, 1, 2, 3, 4, 5, 0, 0}}}},
        {"COa", "LI07 08", {{0, {1, 0, 0, 0, 0, 0, 7, 8}}}},
        {"COa", "LF", {{0, {2, 0, 0, 0, 0, 0, 0, 0}}}},
        {"COa", "LM03", {{0, {3, 0, 0, 0, 0, 0, 0, 0}}}}, // another mode travels as a plain value
        {"PL",
         "L01 02 03 04 05V-0010W12345678XDEADBEEF",
         {{0x10, {1, 2, 3, 4, 5, 0xFF, 0xF6, 0x12, 0x34, 0x56, 0x78, 0xDE, 0xAD, 0xBE, 0xEF}}},
         "L0102030405V-0010W12345678XDEADBEEF"}, // lists are stored without separators
        {"PL",
         "L10 20 30 40 50V+0300W00FF0001X00000001",
         {{0x15, {0x01, 0x2C, 0x00, 0xFF, 0x00, 0x01}}},
         "L1020304050V+0300W00FF0001X00000001"},
        {"COn", "CA0102030405FF", {{0x40, {0x0A, 1, 2, 3, 4, 5, 0xFF}}}},
        {"GN", "05", {{0x50, {5}}}},
        {"BT", "7", {{0x52, {7}}}},
        {"TF", "HGNCC00SCAINTTT00L010200", {{0x60, {0x81, 0, 0x80, 0, 0, 0, 0, 0, 0x80, 0,
                                                    0x94, 0, 0x8A, 0, 0, 0, 1, 2, 0,    0}}}},
        {"Sa", "D01020300", {{0x90, {1, 2, 3, 0, 0}}}},
        {"GW",
         "I192.168.0.1G255.255.255.0M0.0.0.0s10.1.2.3",
         {{0xA0, {192, 168, 0, 1, 255, 255, 255, 0, 0, 0, 0, 0, 10, 1, 2, 3}}}},
        {"ED", "E050700", {{0xB0, {5, 7, 0, 0}}}},
        {"LK", "S:Maa", {{0xC0, {0x0A, 3}}}},
        {"LK", "S8M12", {{0xC0, {8, 12}}}},
        {"RK", "HA12345678F3AB", {{0xD0, {1, 0x12, 0x34, 0x56, 0x78, 3, 0xAB}}}},
        {"CV", "C03ABCIb", {{0xE0, {'A', 'B', 'C', 0, 0, 0, 0, 0, 1}}}},
        {"ES", "S010200", {{0xF0, {1, 2, 0, 0}}}},
        {"O1", "P0300", {{0xF8, {3, 0, 0, 0}}}},
    };
    for (const RoundTrip &c : cases) {
        SCOPED_TRACE(c.group + " " + c.reply);
        // The rows share one image, and the zeros they expect would fail on bytes left by an
        // earlier row.
        image.fill(0);
        // Each row reads its group anew, because start(), end() and entriesOf() all work on the
        // text of the last read.
        ASSERT_TRUE(read(c.group));
        ASSERT_TRUE(Groups::loadGroupValues(image, c.group, start(), end(), c.reply, entriesOf()));
        for (const auto &[address, expected] : c.bytes) {
            for (std::size_t i = 0; i < expected.size(); ++i) {
                EXPECT_EQ(image[static_cast<std::size_t>(address) + i], expected[i])
                    << "address " << address + i;
            }
        }
        // Builds from the bytes just loaded, so a value lost while loading shows here too, even at
        // an address the row does not list.
        EXPECT_EQ(Groups::buildGroupValues(image, c.group, start(), end(), entriesOf()),
                  c.stored.empty() ? c.reply : c.stored);
    }
}

TEST_F(Quilby90CommandGroups, LoadLeavesBytesOfLaterEntriesWhenAnEntryGivesNothing)
{
    // A fill other than zero tells a byte that was never written from one written as zero.
    image.fill(0x55);
    ASSERT_TRUE(read("TF"));
    // H holds one plain word; the reply ends before S and T.
    ASSERT_TRUE(Groups::loadGroupValues(image, "TF", start(), end(), "H4100", entriesOf()));
    // The word's two bytes land swapped: "4100" puts 00 at 0x60 and 41 at 0x61.
    EXPECT_EQ(image[0x60], 0x00);
    EXPECT_EQ(image[0x61], 0x41);
    EXPECT_EQ(image[0x68], 0x55); // S untouched
}

// The CQ bytes 5, 7 and 9 appear as 05, 07 and 09, with one character before each. The image is
// not cleared between the two halves; this works because TF begins at 0x60 and does not reach the
// CQ bytes at 0x100.
TEST_F(Quilby90CommandGroups, StoreFormatsTheSpecialGroups)
{
    ASSERT_TRUE(read("CQ"));
    image[0x100] = 5;
    image[0x101] = 7;
    image[0x102] = 9;
    EXPECT_EQ(Groups::buildGroupValues(image, "CQ", start(), end(), entriesOf()), "005107X09");

    // A TF word with an unknown token code in its high byte is written as 0.
    ASSERT_TRUE(read("TF"));
    image[0x60] = 0xC0;
    image[0x61] = 0x01;
    image[0x62] = 0x00;
    image[0x63] = 0x41;
    image[0x68] = 0x94;
    image[0x6C] = 0x8A;
    image[0x70] = 1;
    EXPECT_EQ(Groups::buildGroupValues(image, "TF", start(), end(), entriesOf()), "H004100SIN00TTT00L0100");
}

// The last seven arguments follow the order of the entry keys bs, dt, df, dsz, ds, dsp and sc. The
// value comes back as hexadecimal text, and the characters it used are removed from values, so the
// next entry can go on from there.
TEST(Quilby90ReplyValue, PlainValuesConsumeTheirCharacters)
{
    std::string values = "01 02 03 04 05NEXT";
    // Each value takes three characters, two digits and a separator. The fifth has no separator
    // behind it, so 14 characters go instead of 15 and the N of NEXT survives.
    EXPECT_EQ(Groups::convertReplyValue("PL", "", values, 5, 1, 0, 3, 0, 2, 0), "0102030405");
    EXPECT_EQ(values, "NEXT");

    values = "V-0010W";
    // -10 in two bytes is FFF6. The label V is consumed together with its number.
    EXPECT_EQ(Groups::convertReplyValue("PL", "V", values, 2, 2, 0, 5, 1, 5, 0), "FFF6");
    EXPECT_EQ(values, "W");

    values = "X-7";
    // The byte count sets the width of the result: -7 in four bytes gives eight digits.
    EXPECT_EQ(Groups::convertReplyValue("PL", "X", values, 4, 4, 0, 2, 1, 2, 0), "FFFFFFF9");

    // A missing sc reads as -1: the special path, which has nothing here.
    values = "Z12";
    EXPECT_EQ(Groups::convertReplyValue("PL", "Z", values, 1, 0, 0, 2, 0, 2, -1), "");
    // Another data type has no values.
    values = "Z12";
    EXPECT_EQ(Groups::convertReplyValue("PL", "Z", values, 1, 9, 0, 2, 0, 2, 0), "");
}

// A value that does not fit is dropped whole, not cut short. The entry begins at 14 and needs five
// bytes, up to 18, while the image ends at 15; bytes 14 and 15 keep their fill although the
// group's end of 0x20 would allow them. Loading still returns true, and storing gives an empty
// text.
TEST(Quilby90ReplyValue, NoByteIsWrittenOrReadOutsideTheImage)
{
    std::array<std::uint8_t, 16> small{};
    small.fill(0x11);
    const std::string entries = "#ATR#L#a=E#bs=5#dt=1#df=0#dsz=3#ds=0#dsp=2#sc=0#";
    ASSERT_TRUE(Groups::loadGroupValues(small, "PL", 0, 0x20, "L01 02 03 04 05", entries));
    for (std::uint8_t b : small) {
        EXPECT_EQ(b, 0x11);
    }
    EXPECT_EQ(Groups::buildGroupValues(small, "PL", 0, 0x20, entries), "");
    // Two bytes from 15 would need byte 16. Offset 14 is the last that fits.
    EXPECT_THROW(Groups::readImageValue(small, 15, 2), std::out_of_range);
    EXPECT_EQ(Groups::readImageValue(small, 14, 2), 0x1111U);

    // An entry reaching past its group's end ends the group.
    ASSERT_TRUE(Groups::loadGroupValues(small, "PL", 0, 0x10, "L01 02 03 04 05",
                                        "#ATR#L#a=C#bs=5#dt=1#df=0#dsz=3#ds=0#dsp=2#sc=0#"));
    // The entry covers 12 to 16 and the group ends before 16, so even its first byte stays as it
    // was.
    EXPECT_EQ(small[12], 0x11);

    // A field wider than any value needs fails its group at once.
    for (const char *const group : {"PL", "ED"}) {
        SCOPED_TRACE(group);
        // The width asks for 2147483647 digits. PL runs with sc=0 and ED with sc=1, so the plain
        // and the special conversion both have to refuse it.
        EXPECT_EQ(
            Groups::buildGroupValues(small, group, 0, 0x10,
                                     std::string("#ATR#E#a=0#bs=1#dt=1#df=0#dsz=2#ds=0#dsp=7FFFFFFF#sc=") +
                                         (group[0] == 'E' ? "1#" : "0#")),
            "");
    }
}

} // namespace

namespace {

// Arbitrary replies and entry keys: every walk ends, and no byte outside the
// entries' image is touched (the image is a small window of a larger
// buffer, so a stray write would show in the guard bytes).
TEST(Quilby90Conversions, ArbitraryTextsStayInsideTheImage)
{
    // The fixed seed gives the same sequence on each run, so a failing round can be repeated.
    std::mt19937 random(8);
    const std::string alphabet = "0123456789ABCDEFabcdefLEIFGMSHTDCPX:;<-+., ";
    const std::vector<std::string> groups = {"COa", "COn", "GN", "BT", "TF", "Sa", "GW", "ED",
                                             "LK",  "RK",  "CV", "ES", "O1", "CQ", "PL"};
    const std::vector<std::string> names = {"LM", "LE", "LI", "C", "D", "I", "G", "M", "s", "E",
                                            "S",  "H",  "T",  "L", "F", "J", "P", "a", "X", ""};
    const auto text = [&](std::size_t maxLength) {
        std::string t(random() % (maxLength + 1), ' ');
        for (char &c : t)
            c = alphabet[random() % alphabet.size()];
        return t;
    };
    // One key in five is left out, which covers the -1 of a missing key. The others are written in
    // decimal from 0 to 11 but read as hexadecimal, so "10" and "11" mean 16 and 17.
    const auto key = [&](const char *name) {
        return random() % 5 == 0 ? std::string()
                                 : std::string(name) + "=" + std::to_string(random() % 12) + "#";
    };
    // 32 guard bytes, the 32-byte window handed out as the image, and 32 more guard bytes.
    std::vector<std::uint8_t> buffer(96, 0xA5);
    const std::span<std::uint8_t> image(buffer.data() + 32, 32);
    for (int round = 0; round < 3000; ++round) {
        const std::string group = groups[random() % groups.size()];
        std::string entries;
        // The loop runs to count inclusive, which gives one to four entries.
        for (std::size_t e = 0, count = random() % 4; e <= count; ++e) {
            entries += "#ATR#" + names[random() % names.size()] + "#" + key("a") + key("bs") + key("dt") +
                       key("df") + key("dsz") + key("ds") + key("dsp") + key("sc");
        }
        // start lies between -4 and 35 and end goes up to 74, so groups begin before the window,
        // cross its end or lie wholly behind it.
        const long start = static_cast<long>(random() % 40) - 4;
        const long end = start + static_cast<long>(random() % 40);
        // The results do not matter here; the guard bytes are compared once, after the last round.
        Groups::loadGroupValues(image, group, start, end, text(40), entries);
        Groups::buildGroupValues(image, group, start, end, entries);
    }
    for (std::size_t i = 0; i < 32; ++i) {
        ASSERT_EQ(buffer[i], 0xA5) << i;
        ASSERT_EQ(buffer[64 + i], 0xA5) << i;
    }
}

} // namespace
