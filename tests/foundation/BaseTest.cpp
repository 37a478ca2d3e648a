/*
 * Exercises the basic helpers: numbered objects, exceptions that build their message through a
 * stream, time as text, and character and hex conversion. Most checks are tables of input and
 * expected output, often run in both directions so that writing and reading must agree. The tests
 * do not build on each other; the object counters are process-wide, so they are compared with
 * earlier readings instead of fixed numbers.
 */
#include "EX_Base.h"
#include "KelAsciiTable.h"
#include "KelBase.h"
#include "KelSystemInfo.h"

#include <gtest/gtest.h>

#include <sstream>

TEST(KelBase, SerialNumbersAreUniqueAndCopiesGetTheirOwn)
{
    KelBase first;
    KelBase second;
    EXPECT_EQ(second.serialNumber(), first.serialNumber() + 1);
    // Taken as the starting point, since other objects may be alive in the process.
    const std::int32_t live = KelBase::liveCount();
    {
        KelBase copy(first);
        EXPECT_EQ(copy.serialNumber(), second.serialNumber() + 1);
        EXPECT_EQ(KelBase::liveCount(), live + 1);
        // Assignment must leave the target's own number alone; only construction hands out a new
        // one.
        copy = second;
        EXPECT_NE(copy.serialNumber(), second.serialNumber());
    }
    EXPECT_EQ(KelBase::liveCount(), live);
}

namespace {
// Shows how an exception is derived: the base receives the full class name as text, and the
// constructor body adds the message through stream().
class EX_Sample : public EX_Base {
public:
    explicit EX_Sample(const std::string &what) : EX_Base("Outer::EX_Sample")
    {
        stream() << "can't do " << what;
    }
};
} // namespace

TEST(EX_Base, MessageIsClassNameThenText)
{
    EX_Sample original("this");
    EXPECT_EQ(original.getText(), "<Outer::EX_Sample> can't do this");
    EX_Sample copy(original);
    // The copy takes over the text so far but has its own stream, so adding to it leaves the
    // original unchanged.
    copy.stream() << " twice";
    EXPECT_EQ(copy.getText(), "<Outer::EX_Sample> can't do this twice");
    EXPECT_EQ(original.getText(), "<Outer::EX_Sample> can't do this");
}

TEST(EX_Base, PureVirtualFunctionCalledWithAndWithoutPlace)
{
    // With an empty place the message stops after "called ", including the trailing blank.
    EXPECT_EQ(EX_PureVirtualFunctionCalled("").getText(),
              "<EX_PureVirtualFunctionCalled> a pure virtual function was called ");
    EXPECT_EQ(EX_PureVirtualFunctionCalled("Cfg_base.cpp").getText(),
              "<EX_PureVirtualFunctionCalled> a pure virtual function was called at line: Cfg_base.cpp");
}

TEST(KelSystemInfo, TimeTextRoundTrip)
{
    struct Case {
        KelSystemInfo::Time time;
        const char *text;
    } cases[] = {
        {{5, 3, 2024, 9, 7, 0, 0}, "05.03.2024 09:07"},
        {{1, 1, 2000, 0, 0, 0, 0}, "01.01.2000 00:00"},
        {{31, 12, 1999, 23, 59, 0, 0}, "31.12.1999 23:59"},
    };
    for (const auto &c : cases) {
        std::ostringstream out;
        out << c.time;
        EXPECT_EQ(out.str(), c.text);
        std::istringstream in(c.text);
        // Nines in each field reveal one that reading leaves untouched; the last two are not in
        // the text and must become 0.
        KelSystemInfo::Time back(9, 9, 9, 9, 9, 9, 9);
        in >> back;
        EXPECT_FALSE(in.fail());
        EXPECT_EQ(back, c.time) << c.text;
    }
}

TEST(KelSystemInfo, TimeInputSkipsWordsAndSecondsAreNotWritten)
{
    std::ostringstream out;
    out << KelSystemInfo::Time(5, 3, 2024, 9, 7, 42, 64);
    EXPECT_EQ(out.str(), "05.03.2024 09:07");

    // Reading collects five numbers, skips the words and punctuation between them and accepts
    // single digits. It stops after the 7, so "rest" is still there for the next read.
    std::istringstream in("date: 5.3.2024 at 9:7 rest");
    KelSystemInfo::Time t;
    in >> t;
    EXPECT_EQ(t, KelSystemInfo::Time(5, 3, 2024, 9, 7, 0, 0));
    std::string rest;
    in >> rest;
    EXPECT_EQ(rest, "rest");
}

TEST(KelSystemInfo, TimeInputWithFewerThanFiveNumbersFailsAndZeroesTheRest)
{
    std::istringstream in("05.03.2024");
    KelSystemInfo::Time t(1, 1, 1, 1, 1, 1, 1);
    in >> t;
    // Only three numbers are found: the stream fails, yet day, month and year are kept and the
    // remaining ones are set to 0, so a caller has to check the stream.
    EXPECT_TRUE(in.fail());
    EXPECT_EQ(t, KelSystemInfo::Time(5, 3, 2024, 0, 0, 0, 0));
}

TEST(KelSystemInfo, Platform)
{
    EXPECT_FALSE(KelSystemInfo::getUserName().empty());
    EXPECT_GT(KelSystemInfo::getProcessId(), 0);
    const auto t = KelSystemInfo::now();
    EXPECT_GE(t.month, 1);
    EXPECT_LE(t.month, 12);
    EXPECT_GE(t.year, 2020);
}

TEST(KelAsciiTable, UpperCaseMapsOnlyTheKnownPartners)
{
    struct Case {
        std::string in, out;
    } cases[] = {
        {"abc", "ABC"},
        {"\xDF\xE9\xE4", "\xDF\xE9\xC4"},         // ß and é stay, ä -> Ä (ISO 8859-1)
        {"\x81\x84\x94\xA4", "\x9A\x8E\x99\xA5"}, // code page 850 umlauts and ñ
        {"Mixed 123_z", "MIXED 123_Z"},
    };
    // One mapping serves both character sets without being told which is in use: 0x84 becomes 0x8E
    // and 0xE4 becomes 0xC4. The copying and the in-place form must agree.
    for (const auto &c : cases) {
        EXPECT_EQ(upperCaseCopy(c.in), c.out);
        std::string inPlace = c.in;
        upperCase(inPlace);
        EXPECT_EQ(inPlace, c.out);
    }
    KelAsciiTable table;
    EXPECT_EQ(table.toLower('\xC4'), '\xE4');
    EXPECT_EQ(table.toLower('Q'), 'q');
}

TEST(KelAsciiTable, TrimRemovesBlanksAndTabsOnly)
{
    // The first input reads blank, tab, "ab c", blank, tab; the blank inside stays. Line ends are
    // not trimmed, and text of blanks and tabs alone becomes empty from either side.
    struct Case {
        std::string in, left, right, both;
    } cases[] = {
        {" \tab c \t", "ab c \t", " \tab c", "ab c"},
        {"\r\n", "\r\n", "\r\n", "\r\n"},
        {" \t \t", "", "", ""},
        {"", "", "", ""},
    };
    for (const auto &c : cases) {
        std::string l = c.in, r = c.in, b = c.in;
        trimLeft(l);
        trimRight(r);
        trim(b);
        EXPECT_EQ(l, c.left);
        EXPECT_EQ(r, c.right);
        EXPECT_EQ(b, c.both);
    }
}

TEST(KelAsciiTable, HexTextRoundTripsThroughTheDigitValue)
{
    const std::uint8_t bytes[] = {0x00, 0x09, 0x0A, 0x5F, 0xA0, 0xFF};
    EXPECT_EQ(hexText(bytes), "00090A5FA0FF");
    EXPECT_EQ(hexText(bytes, HexCase::lower), "00090a5fa0ff");
    std::string text = "PT";
    // Only the first two bytes are passed, and their digits go after the text already there.
    appendHex(text, std::span(bytes, 2));
    EXPECT_EQ(text, "PT0009");
    EXPECT_EQ(hexText({}), "");
    for (int b = 0; b < 256; ++b) {
        // Exactly two characters are written, with no terminating zero, so the pair must not be
        // used as a C string.
        char pair[2];
        // Odd values are written in lower case and even ones in upper case, so the digit reader
        // has to accept both: 0xFF gives "ff", read back as 15 * 16 + 15 = 255.
        writeHexByte(static_cast<std::uint8_t>(b), pair, b % 2 ? HexCase::lower : HexCase::upper);
        EXPECT_EQ(hexDigitValue(pair[0]) * 16 + hexDigitValue(pair[1]), b);
    }
    // -1 marks a character that is no hex digit; 0 would be a valid digit value.
    EXPECT_EQ(hexDigitValue('g'), -1);
    EXPECT_EQ(hexDigitValue(' '), -1);

    // The digit count is a minimum: 0xe100 is padded to eight places, 0x1ab with 2 keeps its three
    // digits, and 0 with 0 still gives one "0".
    struct Case {
        std::uint64_t value;
        int digits;
        const char *upper;
    } numbers[] = {{0, 0, "0"}, {0, 4, "0000"}, {0xA, 1, "A"}, {0x1ab, 2, "1AB"},
                   {0xe100, 8, "0000E100"}, {0xFFFFFFFFFFFFFFFFull, 2, "FFFFFFFFFFFFFFFF"}};
    for (const auto &c : numbers)
        EXPECT_EQ(hexNumber(c.value, c.digits), c.upper) << c.value;
    EXPECT_EQ(hexNumber(0xe100, 6, HexCase::lower), "00e100");
}
