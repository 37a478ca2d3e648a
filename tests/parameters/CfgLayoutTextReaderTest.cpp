/*
 * Checks how layout text becomes parameters: the option letters and hexadecimal numbers around a
 * name, the places where the text may stop, and how array elements are laid out. Each test parses
 * a string into a fresh layout and then looks at the parameters or at the text of the exception.
 * Lookups by name use a dot for members and # with an index for array elements.
 */
#include "CfgLayoutTextReader.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using Layout = SkarnCfgConfigLayout;
using Parameter = Layout::Parameter;

void read(const std::string &text, Layout &layout)
{
    std::istringstream in(text);
    CfgLayoutTextReader::read(in, layout, "test.cfg");
}

// "" when the text reads; else the text of the exception.
std::string error(const std::string &text)
{
    Layout layout;
    try {
        read(text, layout);
        return {};
    } catch (const EX_Base &e) {
        return e.getText();
    }
}

} // namespace

TEST(CfgLayoutTextReader, OptionsAndNumbers)
{
    Layout layout;
    read(R"(R1C2 "joined" "WORD" 1
            r1 c2 "lower" "WORD" 2
            M0F D00ff00 "masked" "BYTE" 3
            "tail"junk"  bitfield	" 4 6
            P1 E0 "flags" "CHARACTER" 5
            "a" "STRUCTURE" 1 { "odd" "AWORD" 6 } )",
         layout);
    const Parameter &joined = *layout.findParameter("joined");
    // The digits after an option letter are hexadecimal, so R1C2 is the read level 1C2 cut to 8
    // bits (C2), with no write level. In the next entry the space is what separates the two
    // options.
    EXPECT_EQ(joined.GetReadLevel(), 0xC2);
    EXPECT_EQ(joined.GetWriteLevel(), 0);
    EXPECT_EQ(layout.findParameter("lower")->GetReadLevel(), 1);
    EXPECT_EQ(layout.findParameter("lower")->GetWriteLevel(), 2);
    EXPECT_EQ(layout.findParameter("masked")->GetBitMask(), 0x0Fu);
    EXPECT_EQ(layout.findParameter("masked")->GetColor(), 0x00FF00u);
    // Text between name and type name is skipped; the type name is trimmed.
    const Parameter &tail = *layout.findParameter("tail");
    EXPECT_EQ(tail.GetType(), Layout::BITFIELD);
    EXPECT_EQ(tail.GetAddition(), 6u);
    // P1 gives print level 0 and E0 gives flag 1, so neither number is stored as written.
    EXPECT_EQ(layout.findParameter("flags")->GetPrintLevel(), 0);
    EXPECT_EQ(layout.findParameter("flags")->GetEFlag(), 1);
    // A member's type name is only looked up: the prefix gives NO_TYPE.
    const Parameter &odd = *layout.findParameter("a.odd");
    EXPECT_EQ(odd.GetType(), Layout::NO_TYPE);
    EXPECT_EQ(odd.GetAddress(), 6u);
    EXPECT_FALSE(odd.IsArrayElement());
}

TEST(CfgLayoutTextReader, WhereTheFileMayEnd)
{
    // Two DWORD elements take 8 bytes: from FFFFFFF8 they end exactly at the last 32-bit address
    // and are accepted, from FFFFFFFA they run 2 bytes past it and are refused. Likewise a BIT
    // addition of 7 reads and 8 does not.
    struct Case {
        const char *text;
        const char *error; // "" when the text reads
    } cases[] = {
        {"\"w\" \"WORD\" 10", ""},
        {"\"w\" \"WORD\" 10 \n\t ", ""},
        {"\"w\" \"WORD\" 10 R1 -", ""}, // options of an unfinished entry are dropped
        {"\"s\" \"STRING\" 10", "line 1: the file ends where the addition belongs"},
        {"\"w\" \"WORD\" 10 R", "the file ends where the read level belongs"},
        {"\"w\" \"WORD\" 10 \"x", "the file ends inside a name"},
        {"\"w\" \"WORD", "the file ends inside a type name"},
        {"\"w\" \"WORD\" zz", "no hexadecimal number for the address"},
        {"P70000 \"w\" \"WORD\" 1", "the print option is too large"},
        {"\"w\" \"WORD\" 100000000", "the address is too large"},
        {"\"s\" \"STRUCTURE\" 0 { }", "the structure s has no members"},
        {"\"s\" \"BYTE_SELECTION\" 1 0 { }", "the selection s has no items"},
        {"\"s\" \"ASTRUCTURE\" 1 0 { \"m\" \"BYTE\" 1 }", "the array s has no elements"},
        {"\"s\" \"ASTRUCTURE\" 1 FFFFFFFF { \"m\" \"BYTE\" 1 }", "the array S has too many elements"},
        {"\"s\" \"ASTRUCTURE\" 1 2 { \"m\" \"DWORD\" FFFFFFFA }",
         "the array S does not fit the address space"},
        {"\"s\" \"ASTRUCTURE\" 1 2 { \"m\" \"DWORD\" FFFFFFF8 }", ""},
        {"\"s\" \"WORD_SELECTION\" 1 1 { \"on\" 10000 }", "the item value is too large"},
        {"\"s\" \"STRUCTURE\" 1 { \"m\" \"BYTE\" 1 ", "the file ends inside the structure block"},
        {"\"n\" \"NO_TYPE\" 1", "\"NO_TYPE\" is no parameter type"},
        {"\"n\" \"ANO_TYPE\" 1", "\"ANO_TYPE\" is no parameter type"},
        {"\"n\" \"aword\" 1", "\"aword\" is no parameter type"},
        {"\"b\" \"BIT\" 7 8", "addition is not valid"},
        {"\"b\" \"BIT\" 7 7", ""},
        {"\"b\" \"BITFIELD\" 7 5", "addition is not valid"},
    };
    // Failures are matched as a part of the message, so a case can leave out the line number in
    // front of it.
    for (const auto &c : cases) {
        const std::string got = error(c.text);
        if (*c.error == '\0')
            EXPECT_EQ(got, "") << c.text;
        else
            EXPECT_NE(got.find(c.error), std::string::npos) << c.text << " gave: " << got;
    }
}

TEST(CfgLayoutTextReader, NestedStructuresAndArrayElementSize)
{
    Layout layout;
    read(R"("rec" "ASTRUCTURE" 2 2 {
              "inner" "STRUCTURE" 2 { "a" "BYTE" 20 "sel" "BYTE_SELECTION" 21 1 { "x" 5 } }
              "name" "STRING" 22 4
            })",
         layout);
    // An array of two elements becomes two top-level parameters, numbered from 0, so the second
    // one is rec#1.
    ASSERT_EQ(layout.getParameters().size(), 2u);
    // From the first leaf (0x20) to the end of the 4-character string at 0x22.
    const Parameter &second = *layout.findParameter("rec#1");
    // That span is 0x26 - 0x20 = 6 bytes, so the members of the second element move up by 6: a
    // from 0x20 to 0x26, name from 0x22 to 0x28.
    EXPECT_EQ(layout.findParameter("rec#1.inner.a")->GetAddress(), 0x26u);
    EXPECT_EQ(layout.findParameter("rec#1.name")->GetAddress(), 0x28u);
    // Selection items keep their address when the element moves.
    const Parameter &sel = *layout.findParameter("rec#1.inner.sel");
    EXPECT_EQ(sel.GetAddress(), 0x27u);
    EXPECT_EQ(sel.GetSubParameters()[0]->GetAddress(), 0x21u);
    EXPECT_EQ(sel.GetNestingLevel(), 2);
    // Items have the same depth as their selection, not one deeper.
    EXPECT_EQ(sel.GetSubParameters()[0]->GetNestingLevel(), 2);
    EXPECT_EQ(layout.findParameter("rec#1.inner")->GetNestingLevel(), 1);
    EXPECT_EQ(second.GetNestingLevel(), 0);
    // The shift of 6 is not applied to the element itself, which reports address 0.
    EXPECT_EQ(second.GetAddress(), 0u);
}
