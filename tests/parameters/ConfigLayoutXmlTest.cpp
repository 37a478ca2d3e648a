/*
 * Feeds small XML texts to the reader and checks the parameter tree that comes out. Read parses
 * its text while it is constructed, so a test can look at ok and parseError() and then walk from
 * root() through the members. The cases fix how elements turn into types, limits, texts and
 * levels, where nested parameters end up, and which inputs leave defaults or an error.
 */
#include "TConfigLayoutXML.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using Layout = SkarnCfgConfigLayout;
using Parameter = Layout::Parameter;

// root() dereferences getRoot() without a check, so call it only for a text that gave a parameter.
struct Read {
    TConfigLayoutXML reader;
    bool ok = false;
    explicit Read(const std::string &xml)
    {
        std::istringstream in(xml);
        ok = reader.read(in);
    }
    Parameter &root() { return *reader.getRoot(); }
};

// Joins the member names in order, with a blank after each, and adds "(orphan)" where the parent
// pointer does not lead back to p. One string comparison thus checks order, names and back
// pointers.
std::string names(const Parameter &p)
{
    std::string text;
    for (const auto &sub : p.GetSubParameters())
        text += sub->GetName() + (sub->GetParent() == &p ? "" : "(orphan)") + " ";
    return text;
}

} // namespace

TEST(TConfigLayoutXML, PropertiesOfOneParameter)
{
    Read r(R"(<?xml version="1.0"?>
<Device><PARAMETER>
  <Name> Baud rate </Name>
  <DataType Value="DT_SINT16"/>
  <Validation><ValidationSInt16 Standard="0" Min="-100" Max="100"/></Validation>
  <Traverse><TraversePTPR Address="16" BitMask="255" BitPosition="3"/></Traverse>
  <Presentation Printable="PPT_Service" Color="TCT_Profibus"/>
  <Security ReadLevel="SRLT_Service" WriteLevel="SWLT_Developer"/>
  <Language>
    <LanguageDE Name="Baudrate" DescriptionShort="kurz" DescriptionLong="lang"/>
    <LanguageUK DescriptionLong="long" DescriptionShort="short"/>
    <LanguageFR Name="ignored: the filter wants the descriptions first"/>
  </Language>
</PARAMETER></Device>)");
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.reader.parseError().empty());
    const Parameter &p = r.root();
    EXPECT_EQ(p.GetName(), "BAUD RATE");
    // DT_SINT16 is split in two: the width gives WORD, the sign goes into a flag of its own.
    EXPECT_EQ(p.GetType(), Layout::WORD);
    EXPECT_TRUE(p.IsSigned());
    EXPECT_EQ(p.GetMinValue(), -100);
    EXPECT_EQ(p.GetMaxValue(), 100);
    EXPECT_EQ(p.GetStandardValue(), "0");
    EXPECT_EQ(p.GetAddress(), 16u);
    EXPECT_EQ(p.GetBitMask(), 255u);
    EXPECT_EQ(p.GetAddition(), 3u);
    EXPECT_EQ(p.GetColor(), 0xEEE095u);
    EXPECT_EQ(p.GetReadLevel(), 1);
    EXPECT_EQ(p.GetWriteLevel(), 2);
    EXPECT_TRUE(p.IsVisible());
    EXPECT_EQ(p.GetParent(), nullptr);
    // The outer key is the language (0 for DE, 1 for UK), the inner one the kind of text: 0 name,
    // 1 short, 2 long. UK has no Name and gets an empty string at 0; its swapped attributes do not
    // matter. FR lacks the descriptions and adds no entry.
    const Parameter::Texts texts = {{0, {{0, "Baudrate"}, {1, "kurz"}, {2, "lang"}}},
                                    {1, {{0, ""}, {1, "short"}, {2, "long"}}}};
    EXPECT_EQ(p.GetTexts(), texts);
}

TEST(TConfigLayoutXML, ValuesAndTheirDefaults)
{
    // 0 and -1 are the limits of a parameter for which none were accepted. A validation string
    // needs the [v1] mark: with it "-5 100" gives -5 and 100, without it both limits become 0. For
    // a string the maximum is Length (12), not Max (4). "0x10" stops at the x and gives 0,
    // "+42abc" gives 42.
    struct Case {
        const char *body;
        std::uint32_t type;
        std::int32_t minimum, maximum;
        bool isSigned;
        const char *standard;
    } cases[] = {
        // Limits placed directly in PARAMETER, not in a wrapper: no effect.
        {R"(<DataType Value="DT_SINT16"/><ValidationSInt16 Min="-100" Max="100"/>)", Layout::WORD, 0,
         -1, true, ""},
        {R"(<DataType Value="DT_UINT8"/><V><ValidationUInt8 Max="200"/></V>)", Layout::BYTE, 0, 200, false,
         ""},
        // Min alone, or ValidationString without Standard, fail the attribute
        // filter: the defaults stay.
        {R"(<DataType Value="DT_UINT8"/><V><ValidationUInt8Str ValidationString="[v1]1;2;"/></V>)",
         Layout::BYTE, 0, -1, false, ""},
        {R"(<DataType Value="DT_UINT8"/><V><ValidationUInt8 Min="5"/></V>)", Layout::BYTE, 0, -1,
         false, ""},
        {R"(<DataType Value="DT_SINT8"/><V><ValidationSInt8 Standard="1" Min="-128" Max="127"/></V>)",
         Layout::BYTE, -128, 127, true, "1"},
        {R"(<DataType Value="DT_UINT32"/><V><ValidationUInt32Str Standard="7" ValidationString="[v1]0;255;"/></V>)",
         Layout::DWORD, 0, 255, false, "7"},
        {R"(<DataType Value="DT_SINT32"/><V><ValidationSInt32Str Standard="" ValidationString="[v1]-5 100;"/></V>)",
         Layout::DWORD, -5, 100, true, ""},
        {R"(<DataType Value="DT_UINT16"/><V><ValidationUInt16Str Standard="" ValidationString="0;255;"/></V>)",
         Layout::WORD, 0, 0, false, ""},
        {R"(<DataType Value="DT_UINT16"/><V><ValidationUInt16Str Standard="" ValidationString="[v1]10;20"/></V>)",
         Layout::WORD, 10, 20, false, ""},
        {R"(<DataType Value="DT_STRING"/><V><ValidationStringN Standard="abc" Length="12" Min="3" Max="4"/></V>)",
         Layout::STRING, 0, 12, false, "abc"},
        // Numbers are decimal only; blanks and a sign may lead.
        {R"(<DataType Value="DT_UINT16"/><V><ValidationUInt16 Min="0x10" Max="  +42abc"/></V>)", Layout::WORD,
         0, 42, false, ""},
        {R"(<DataType Value="DT_CHARACTER"/>)", Layout::CHARACTER, 0, -1, false, ""},
        {R"(<DataType Value="DT_ITEM_UINT8"/>)", Layout::NO_TYPE, 0, -1, false, ""},
        {R"(<DataType Value="dt_uint8"/>)", Layout::NO_TYPE, 0, -1, false, ""},
        {"", Layout::NO_TYPE, 0, -1, false, ""},
    };
    for (const auto &c : cases) {
        Read r(std::string("<PARAMETER><Name>x</Name>") + c.body + "</PARAMETER>");
        ASSERT_TRUE(r.ok) << c.body;
        EXPECT_EQ(r.root().GetType(), c.type) << c.body;
        EXPECT_EQ(r.root().GetMinValue(), c.minimum) << c.body;
        EXPECT_EQ(r.root().GetMaxValue(), c.maximum) << c.body;
        EXPECT_EQ(r.root().IsSigned(), c.isSigned) << c.body;
        EXPECT_EQ(r.root().GetStandardValue(), c.standard) << c.body;
    }

    Read levels(R"(<PARAMETER><Security ReadLevel="SRLT_Developer" WriteLevel="bogus"/>
                   <Presentation Color="TCT_Standard"/><Traverse><TraversePTPR Address="-2"/></Traverse></PARAMETER>)");
    EXPECT_EQ(levels.root().GetReadLevel(), 2);
    // An unknown level name falls back to 0.
    EXPECT_EQ(levels.root().GetWriteLevel(), 0);
    EXPECT_EQ(levels.root().GetColor(), 0u);
    // A negative address wraps round: -2 becomes 2^32 - 2, which is 0xFFFFFFFE.
    EXPECT_EQ(levels.root().GetAddress(), 0xFFFFFFFEu);
}

TEST(TConfigLayoutXML, FoldersNestOnlyThroughTheirNextLevel)
{
    Read r(R"(<PARAMETER><Name>root</Name><DataType Value="DT_FOLDER"/>
  <NextLowLewelParameter>
    <PARAMETER><Name>com</Name><DataType Value="DT_FOLDER"/>
      <NextLowLewelParameter>
        <PARAMETER><Name>baud</Name><DataType Value="DT_UINT16"/></PARAMETER>
        <PARAMETER><Name>mode</Name><DataType Value="DT_UINT8"/>
          <SpecialElement>
            <SpecialElementItemUInt8 Name="off" Value="0"/>
            <SpecialElementItemUInt8 Name="on" Value="1"/>
            <SpecialElementItemUInt8 Name="auto" Value="2"><Language><LanguageUK Name="x"/></Language></SpecialElementItemUInt8>
          </SpecialElement>
        </PARAMETER>
        <PARAMETER><Name>bits</Name><DataType Value="DT_UINT8"/>
          <NextLowLewelParameter><PARAMETER><Name>flat</Name></PARAMETER></NextLowLewelParameter>
          <SpecialElement><SpecialElementItemUInt8 Name="one" Value="1"/></SpecialElement>
        </PARAMETER>
      </NextLowLewelParameter>
    </PARAMETER>
    <PARAMETER><Name>late</Name>
      <NextLowLewelParameter><PARAMETER><Name>inlate</Name></PARAMETER></NextLowLewelParameter>
      <DataType Value="DT_FOLDER"/>
    </PARAMETER>
    <PARAMETER><Name>after</Name></PARAMETER>
  </NextLowLewelParameter>
</PARAMETER>
<PARAMETER><Name>second</Name></PARAMETER>)");
    ASSERT_TRUE(r.ok);
    const Parameter &root = r.root();
    EXPECT_EQ(root.GetType(), Layout::STRUCTURE);
    // The addition stays 0 although members follow, so in a tree from this reader it is not a
    // member count.
    EXPECT_EQ(root.GetAddition(), 0u);
    // A folder whose DataType follows its next level gets nothing: those
    // members go to the folder above.
    EXPECT_EQ(names(root), "COM LATE INLATE AFTER ");
    EXPECT_TRUE(root.GetSubParameters()[1]->GetSubParameters().empty());
    const Parameter &com = *root.GetSubParameters()[0];
    // Members of a non-folder do not nest, and items that follow them go to
    // the last parameter begun.
    EXPECT_EQ(names(com), "BAUD MODE BITS FLAT ");
    // The item "one" stands inside BITS but comes after FLAT was begun, so FLAT becomes the
    // selection and BITS stays a plain BYTE.
    EXPECT_EQ(com.GetSubParameters()[2]->GetType(), Layout::BYTE);
    EXPECT_EQ(com.GetSubParameters()[3]->GetType(), Layout::BYTE_SELECTION);
    const Parameter &mode = *com.GetSubParameters()[1];
    // The declared type was DT_UINT8; the UInt8 items turn it into a BYTE_SELECTION.
    EXPECT_EQ(mode.GetType(), Layout::BYTE_SELECTION);
    EXPECT_EQ(mode.GetAddition(), 0u);
    ASSERT_EQ(mode.GetSubParameters().size(), 3u);
    for (std::uint32_t i = 0; i < 3; ++i) {
        const Parameter &item = *mode.GetSubParameters()[i];
        EXPECT_EQ(item.GetType(), Layout::SELECTION_ITEM);
        EXPECT_EQ(item.GetAddition(), i);
        // Unlike folder members, items get no parent pointer from the reader; names() would mark
        // them as orphans.
        EXPECT_EQ(item.GetParent(), nullptr);
        EXPECT_TRUE(item.GetTexts().empty());
    }
    EXPECT_EQ(mode.GetSubParameters()[1]->GetName(), "ON");
    // The UK text inside the item "auto" reaches neither the item nor MODE.
    EXPECT_TRUE(mode.GetTexts().empty()) << "an item was pending";
}

TEST(TConfigLayoutXML, NameTextAcrossBlocksAndLines)
{
    // The opening tag (11 characters), the padding and the Name tag (6) put the name at offset
    // 1036. It must come out whole however many pieces it is read in, with its line feed kept.
    const std::string padding(1019, ' ');
    Read r("<PARAMETER>" + padding + "<Name>Baud\nrate</Name></PARAMETER>");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.root().GetName(), "BAUD\nRATE");
}

TEST(TConfigLayoutXML, NoParameterOrBrokenDocument)
{
    Read text(R"("baud" "WORD" 10)");
    EXPECT_FALSE(text.ok);
    EXPECT_FALSE(text.reader.parseError().empty());
    // Well-formed XML without a PARAMETER also fails, but leaves parseError() empty; that tells it
    // from text that is no XML.
    Read other("<Device><Other/></Device>");
    EXPECT_FALSE(other.ok);
    EXPECT_TRUE(other.reader.parseError().empty());
    // DataType is not closed, so the end tag of PARAMETER does not match. The parameter exists by
    // then and ok is true: a caller who needs the whole document must look at parseError() as
    // well.
    Read broken("<PARAMETER><Name>a</Name><DataType Value=\"DT_UINT8\"></PARAMETER>");
    EXPECT_TRUE(broken.ok) << "the reader keeps what it built";
    EXPECT_NE(broken.reader.parseError().find("mismatched tag"), std::string::npos)
        << broken.reader.parseError();
}
