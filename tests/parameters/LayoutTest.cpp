/*
 * Checks the rules that parameters, layouts and key lookup keep, almost entirely on trees built in
 * memory. leaf(), structure() and list() make the trees; a Layout then takes them over and finds
 * them by dotted keys. The tests go from the checks of the constructor through copying and
 * shifting of array elements to the key index, which must follow renames, additions, clearing and
 * moving of the layout. The last test covers a file that cannot be read.
 */
#include "SkarnCfgConfigLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using Layout = SkarnCfgConfigLayout;
using Parameter = SkarnCfgConfigLayout::Parameter;

std::unique_ptr<Parameter> leaf(const std::string &name, std::uint32_t type, std::uint32_t address,
                                std::uint32_t addition = 0)
{
    return std::make_unique<Parameter>(name, type, address, addition, 0, Layout::ParameterList{}, nullptr,
                                       true, false, false, 0, 0, 0);
}

// The addition is set to the number of members because the constructor refuses a structure in
// which the two differ. The members are copied, so pointers taken to them beforehand do not lead
// into the result.
std::unique_ptr<Parameter> structure(const std::string &name, Layout::ParameterList members,
                                     bool arrayElement = false, std::uint32_t index = 0)
{
    return std::make_unique<Parameter>(name, Layout::STRUCTURE, 0, static_cast<std::uint32_t>(members.size()),
                                       index, members, nullptr, true, false, arrayElement, 0, 0, 0);
}

// A unique_ptr cannot be copied out of a braced list, hence the moves one by one; a null b is left
// out.
Layout::ParameterList list(std::unique_ptr<Parameter> a, std::unique_ptr<Parameter> b = nullptr)
{
    Layout::ParameterList result;
    result.push_back(std::move(a));
    if (b)
        result.push_back(std::move(b));
    return result;
}

// Returns the text of the refusal, or an empty string if the parameter was accepted, so the table
// can state both outcomes.
std::string initError(std::uint32_t type, std::uint32_t addition, std::size_t members = 0)
{
    Layout::ParameterList items;
    for (std::size_t i = 0; i < members; ++i)
        items.push_back(leaf("M" + std::to_string(i), Layout::BYTE, static_cast<std::uint32_t>(i)));
    try {
        Parameter p("p", type, 0, addition, 0, items, nullptr, true, false, false, 0, 0, 0);
    } catch (const Parameter::EX_ParameterNotCreated &e) {
        return e.getText();
    }
    return "";
}
} // namespace

TEST(ParameterInit, RefusesInconsistentParameters)
{
    const std::string prefix =
        "<SkarnCfgConfigLayout::Parameter::EX_ParameterNotCreated> Parameter not created. Error: ";
    const std::string badAddition = prefix + "addition is not valid";
    // What addition is accepted depends on the type. For a BITFIELD it is a mask of adjoining bits
    // within one byte: 0x06 (bits 1 and 2) passes, 0x05 has a gap, 0 has no bit and 0x100 lies
    // beyond bit 7. A BIT takes 7 but not 8. Structures and selections need the count of their
    // members.
    struct Case {
        std::uint32_t type, addition;
        std::size_t members;
        std::string error;
    } cases[] = {
        {13, 0, 0, prefix + "given type is not a parameter-type"},
        {Layout::BITFIELD, 0x06, 0, ""},
        {Layout::BITFIELD, 0x80, 0, ""},
        {Layout::BITFIELD, 0x05, 0, badAddition},
        {Layout::BITFIELD, 0, 0, badAddition},
        {Layout::BITFIELD, 0x100, 0, badAddition},
        {Layout::BIT, 7, 0, ""},
        {Layout::BIT, 8, 0, badAddition},
        {Layout::STRING, 0, 0, badAddition},
        {Layout::WORD, 1, 0, badAddition},
        {Layout::NO_TYPE, 0, 0, ""},
        {Layout::SELECTION_ITEM, 0xFFFFFFFF, 0, ""},
        {Layout::STRUCTURE, 3, 2, prefix + "addition and param-list size are not equal"},
        {Layout::BYTE_SELECTION, 2, 2, ""},
        {Layout::THREE_BYTE_SELECTION, 1, 0, prefix + "addition and param-list size are not equal"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(initError(c.type, c.addition, c.members), c.error)
            << "type " << c.type << " addition " << c.addition;
}

TEST(ParameterInit, StoresNormalisedNameFlagsAndDeepCopiesMembers)
{
    Layout::ParameterList members = list(leaf("a1", Layout::BYTE, 1), leaf("a2", Layout::WORD, 2));
    Parameter p(" \tBaud rate\t ", Layout::STRUCTURE, 0, 2, 4, members, nullptr, false, true, true, 1, 2, 9);
    EXPECT_EQ(p.GetName(), "BAUD RATE");
    EXPECT_FALSE(p.IsVisible());
    EXPECT_TRUE(p.IsReadOnly());
    EXPECT_TRUE(p.IsArrayElement());
    EXPECT_EQ(p.GetIndex(), 4u);
    EXPECT_EQ(p.GetReadLevel(), 1);
    EXPECT_EQ(p.GetWriteLevel(), 2);
    EXPECT_EQ(p.GetId(), 9);
    // Nothing set these two: all bits set is the default, which reads as -1 where the value is
    // signed.
    EXPECT_EQ(p.GetMaxValue(), -1);
    EXPECT_EQ(p.GetBitMask(), 0xFFFFFFFFu);
    ASSERT_EQ(p.GetSubParameters().size(), 2u);
    // The list above still owns its parameters; p holds copies whose parent is p.
    EXPECT_NE(p.GetSubParameters()[0].get(), members[0].get());
    EXPECT_EQ(p.GetSubParameters()[1]->GetParent(), &p);
    EXPECT_EQ(p.GetSubParameters()[1]->GetName(), "A2");
}

TEST(ParameterCopy, ArrayElementCopyMovesLeavesAndKeepsFields)
{
    auto templ = structure("port", list(leaf("x", Layout::WORD, 0x10), leaf("y", Layout::WORD, 0x12)), true);
    // The setter takes an unsigned number; -5 goes in as 0xFFFFFFFB and comes back as -5.
    templ->SetMinimum(static_cast<std::uint32_t>(-5));
    templ->SetColour(0x00FF00);
    templ->SetSigned(true);
    templ->SetStandardValue("7");
    templ->SetText(1, 0, "Port");

    // Index 2 and a shift of 8 bytes: the members move from 0x10 and 0x12 to 0x18 and 0x1A, while
    // the structure keeps address 0 and the template is left as it was.
    Parameter copy(*templ, 2, 8);
    EXPECT_EQ(copy.GetIndex(), 2u);
    EXPECT_EQ(copy.GetAddress(), 0u);
    EXPECT_EQ(copy.GetSubParameters()[0]->GetAddress(), 0x18u);
    EXPECT_EQ(copy.GetSubParameters()[1]->GetAddress(), 0x1Au);
    EXPECT_EQ(copy.GetSubParameters()[0]->GetParent(), &copy);
    EXPECT_EQ(templ->GetSubParameters()[0]->GetAddress(), 0x10u);
    EXPECT_EQ(copy.GetMinValue(), -5);
    EXPECT_EQ(copy.GetColor(), 0x00FF00u);
    EXPECT_TRUE(copy.IsSigned());
    EXPECT_EQ(copy.GetStandardValue(), "7");
    EXPECT_EQ(copy.GetTexts().at(1).at(0), "Port");
    // The copied text "Port" is not shown here: without a manager the upper-case path is used,
    // with index + 1 for an element.
    EXPECT_EQ(copy.GetDisplayText(), "PORT 3");
    EXPECT_EQ(copy.GetSubParameters()[0]->GetDisplayText(), "PORT.X");
}

TEST(ParameterCopy, ShiftReachesNestedMembersButNotSelectionItems)
{
    Layout::ParameterList items;
    items.push_back(leaf("on", Layout::SELECTION_ITEM, 0x14, 1));
    auto selection = std::make_unique<Parameter>("sel", Layout::BYTE_SELECTION, 0x14, 1, 0, items, nullptr,
                                                 true, false, false, 0, 0, 0);
    auto inner = structure("inner", list(leaf("y", Layout::WORD, 0x12)));
    auto outer = structure("outer", list(leaf("x", Layout::WORD, 0x10), std::move(inner)), true);
    outer->addSubParameter(std::move(selection));
    // The member added after construction makes three, and this brings the addition into line with
    // that.
    outer->SetAddition(3);

    // The shift of 0x20 goes down into nested structures: 0x10, 0x12 and 0x14 become 0x30, 0x32
    // and 0x34.
    Parameter copy(*outer, 1, 0x20);
    const auto &members = copy.GetSubParameters();
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[0]->GetAddress(), 0x30u);
    EXPECT_EQ(members[1]->GetAddress(), 0u) << "a structure keeps its own address";
    EXPECT_EQ(members[1]->GetSubParameters()[0]->GetAddress(), 0x32u);
    EXPECT_EQ(members[1]->GetSubParameters()[0]->GetParent(), members[1].get());
    EXPECT_EQ(members[2]->GetAddress(), 0x34u);
    EXPECT_EQ(members[2]->GetSubParameters()[0]->GetAddress(), 0x14u) << "items keep their addresses";

    // The plain copy keeps index and parent pointer; the new owner resets the parent.
    Parameter plain(*members[0]);
    EXPECT_EQ(plain.GetIndex(), members[0]->GetIndex());
    EXPECT_EQ(plain.GetParent(), &copy);
    EXPECT_FALSE(plain.GetFlags().IsSet(Layout::FLAG_DIFFERS_FROM_DEVICE));
}

TEST(ParameterTypes, NamesAndCodes)
{
    // 13 is the first code past the last type. GetTypeName takes the code by reference and sets an
    // unknown one to 0.
    std::uint32_t code = 13;
    EXPECT_EQ(Parameter::GetTypeName(code), "NO_TYPE");
    EXPECT_EQ(code, 0u);
    code = 12;
    EXPECT_EQ(Parameter::GetTypeName(code), "THREE_BYTE_SELECTION");
    EXPECT_EQ(Parameter::GetTypeCode("  bitfield\t"), 6u);
    EXPECT_EQ(Parameter::GetTypeCode("word_selection"), 8u);
    EXPECT_EQ(Parameter::GetTypeCode("WORDS"), 0u);
    EXPECT_EQ(Layout::getTypeSize(Layout::THREE_BYTE_SELECTION), 3u);
    EXPECT_EQ(Layout::getTypeSize(Layout::DWORD), 4u);
    EXPECT_EQ(Layout::getTypeSize(13), 0u);
    EXPECT_TRUE(Layout::isParameterType(12));
    EXPECT_FALSE(Layout::isParameterType(13));
}

// Sets up COMMUNICATION with SERIAL_0 and its two leaves, PORT#0 to PORT#2 at addresses 10 to 12,
// and MODE at 20: five top-level entries.
class LayoutFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto serial =
            structure("serial_0", list(leaf("baudrate", Layout::DWORD, 0), leaf("parity", Layout::BYTE, 4)));
        layout.addParameter(structure("communication", list(std::move(serial))));
        for (std::uint32_t i = 0; i < 3; ++i) {
            auto element = leaf("port", Layout::BYTE, 10 + i);
            // The flag has to be set before addParameter(): without it the second PORT would be
            // dropped as a duplicate.
            element->SetArrayElement(true);
            element->SetIndex(i);
            layout.addParameter(std::move(element));
        }
        layout.addParameter(leaf(" mode ", Layout::BYTE, 20));
    }
    Layout layout;
};

TEST_F(LayoutFixture, FindsByCaseInsensitiveDottedKeys)
{
    Parameter *baud = layout.findParameter("communication.serial_0.baudrate");
    ASSERT_NE(baud, nullptr);
    EXPECT_EQ(layout.findParameter("COMMUNICATION.SERIAL_0.BAUDRATE"), baud);
    EXPECT_EQ(Layout::getParameterPath(baud), "COMMUNICATION.SERIAL_0.BAUDRATE");
    EXPECT_EQ(Layout::getParameterKey(baud), "COMMUNICATION.SERIAL_0.BAUDRATE");
    EXPECT_NE(layout.findParameter("communication.serial_0"), nullptr);
    EXPECT_EQ(layout.findParameter("communication.serial_0.baudrate.x"), nullptr);
    // A key starts at the top level; the tail of a path is not enough.
    EXPECT_EQ(layout.findParameter("serial_0.baudrate"), nullptr);
    EXPECT_EQ(layout.findParameter(""), nullptr);
    EXPECT_EQ(layout.findParameter("MODE")->GetAddress(), 20u);

    Parameter *port2 = layout.findParameter("port#2");
    ASSERT_NE(port2, nullptr);
    EXPECT_EQ(port2->GetAddress(), 12u);
    EXPECT_EQ(layout.findParameter("port"), nullptr);
    // The key carries the index and finds the element again; the path leaves it out.
    EXPECT_EQ(Layout::getParameterKey(port2), "PORT#2");
    EXPECT_EQ(Layout::getParameterPath(port2), "PORT");
    EXPECT_EQ(port2->GetDisplayText(), "PORT 3");
}

TEST_F(LayoutFixture, KeepsFirstTopLevelNameButAllArrayElements)
{
    // A result of false means that the name exists and the new parameter was dropped; a null
    // pointer gives true and adds nothing.
    EXPECT_FALSE(layout.addParameter(leaf("Mode", Layout::WORD, 30)));
    EXPECT_TRUE(layout.addParameter(nullptr));
    auto element = leaf("port", Layout::BYTE, 40);
    element->SetArrayElement(true);
    element->SetIndex(3);
    EXPECT_TRUE(layout.addParameter(std::move(element)));
    // Without the array flag PORT clashes with the elements of that name.
    EXPECT_FALSE(layout.addParameter(leaf("port", Layout::BYTE, 50)));
    EXPECT_EQ(layout.getParameters().size(), 6u);
    EXPECT_EQ(layout.findParameter("mode")->GetAddress(), 20u);
    EXPECT_EQ(layout.findParameter("port#3")->GetAddress(), 40u);
    layout.clear();
    EXPECT_EQ(layout.findParameter("mode"), nullptr);
    // clear() forgets the names too, so MODE is free again.
    EXPECT_TRUE(layout.addParameter(leaf("mode", Layout::BYTE, 1)));
}

TEST_F(LayoutFixture, IndexFollowsChangesMadeAfterAdding)
{
    Parameter *mode = layout.findParameter("mode");
    // The change goes through the parameter, not the layout, yet the index must drop the old key
    // and take the new one.
    mode->setName("operating_mode");
    EXPECT_EQ(layout.findParameter("mode"), nullptr);
    EXPECT_EQ(layout.findParameter("operating_mode"), mode);

    Parameter *serial = layout.findParameter("communication.serial_0");
    serial->addSubParameter(leaf("stopbits", Layout::BYTE, 5));
    EXPECT_NE(layout.findParameter("communication.serial_0.stopbits"), nullptr);
}

// Keys are compared eight characters at a time: the case of every position,
// short and long keys, and the umlauts of the case table must all count.
TEST(Layout, KeysOfEveryLengthAreFoundInAnyCase)
{
    Layout layout;
    std::vector<std::string> names;
    // Lengths 1 to 40 lie below, on and above multiples of eight, with one name for each length.
    // The formula gives "cj" for length 2: (0 + 2) % 26 is c and (7 + 2) % 26 is j.
    for (std::size_t length = 1; length <= 40; ++length) {
        std::string name;
        for (std::size_t i = 0; i < length; ++i)
            name += static_cast<char>('a' + (i * 7 + length) % 26);
        names.push_back(name);
        layout.addParameter(leaf(name, Layout::BYTE, static_cast<std::uint32_t>(length)));
    }
    // The literal is split because e is a hex digit and would otherwise join the escape before it.
    // Lower and upper case pair up as 0x84 with 0x8E and 0xE4 with 0xC4, for instance.
    const std::string umlauts = "ma\x84\x94\x81"
                                "e_\xE4\xF6\xFC_ch";
    layout.addParameter(leaf(umlauts, Layout::BYTE, 99));
    for (std::size_t n = 0; n < names.size(); ++n) {
        std::string mixed = names[n];
        // Even positions become upper case, so the two cases alternate through the key.
        for (std::size_t i = 0; i < mixed.size(); i += 2)
            mixed[i] = static_cast<char>(mixed[i] - 'a' + 'A');
        ASSERT_NE(layout.findParameter(mixed), nullptr) << mixed;
        EXPECT_EQ(layout.findParameter(mixed)->GetAddress(), n + 1) << mixed;
        // Only the last letter changes. The length stays, and no other plain name has that length,
        // so the key must not be found.
        std::string other = names[n];
        other.back() = other.back() == 'z' ? 'y' : static_cast<char>(other.back() + 1);
        EXPECT_EQ(layout.findParameter(other), nullptr) << other;
    }
    ASSERT_NE(layout.findParameter("MA\x8E\x99\x9A"
                                   "E_\xC4\xD6\xDC_CH"),
              nullptr);
    EXPECT_EQ(layout
                  .findParameter("MA\x8E\x99\x9A"
                                 "E_\xC4\xD6\xDC_CH")
                  ->GetAddress(),
              99u);
    EXPECT_EQ(layout.findParameter("ma\x84\x94\x81"
                                   "e_\xE4\xF6\xFD_ch"),
              nullptr);
}

// A layout of this size puts its index on the memory reserved for large
// tables, grown through every smaller size on the way.
TEST(Layout, EveryKeyOfALargeLayoutIsFound)
{
    constexpr std::uint32_t kCount = 40000;
    Layout layout;
    for (std::uint32_t n = 0; n < kCount; ++n)
        layout.addParameter(leaf("p" + std::to_string(n), Layout::WORD, 2 * n));
    for (std::uint32_t n = 0; n < kCount; ++n) {
        // The capital P makes the search cover case as well as the number; the address 2 * n shows
        // that it hit the right entry.
        const Layout::ValueFields *fields = layout.findValueFields("P" + std::to_string(n));
        ASSERT_NE(fields, nullptr) << n;
        ASSERT_EQ(fields->address, 2 * n) << n;
    }
    EXPECT_EQ(layout.findParameter("p" + std::to_string(kCount)), nullptr);
    layout.clear();
    EXPECT_EQ(layout.findParameter("p1"), nullptr);
}

// Parameters of other layouts, or of none, come and go without touching
// this layout's index; its own changes still reach it.
TEST(Layout, OnlyTheLayoutsOwnChangesReachItsIndex)
{
    Layout layout;
    layout.addParameter(structure("outer", list(leaf("inner", Layout::BYTE, 4))));
    Parameter *inner = layout.findParameter("outer.inner");
    ASSERT_NE(inner, nullptr);
    {
        Layout other;
        other.addParameter(leaf("elsewhere", Layout::BYTE, 1));
        Parameter loose("loose", Layout::BYTE, 2, 0, 0, {}, nullptr, true, false, false, 0, 0, 0);
        loose.setName("renamed");
    }
    EXPECT_EQ(layout.findParameter("outer.inner"), inner);

    // The move hands over the parameters themselves, so inner stays valid and a rename has to
    // reach the index of moved.
    Layout moved(std::move(layout));
    moved.findParameter("outer.inner")->setName("renamed");
    EXPECT_EQ(moved.findParameter("outer.inner"), nullptr);
    EXPECT_EQ(moved.findParameter("outer.renamed"), inner);
    EXPECT_EQ(layout.findParameter("outer.renamed"), nullptr) << "the moved-from layout is empty";
}

TEST(Layout, FirstMatchPerLevelDecidesLikeAWalk)
{
    Layout layout;
    auto outer = std::make_unique<Parameter>();
    outer->setName("a");
    outer->SetType(Layout::STRUCTURE);
    auto first = leaf("b", Layout::BYTE, 1);
    // This second B, which does hold C, must not be reached: an index over whole keys could offer
    // A.B.C, but the lookup has to fail as the walk does.
    auto second = std::make_unique<Parameter>();
    second->setName("b");
    second->addSubParameter(leaf("c", Layout::BYTE, 2));
    outer->addSubParameter(std::move(first));
    outer->addSubParameter(std::move(second));
    layout.addParameter(std::move(outer));
    EXPECT_EQ(layout.findParameter("a.b")->GetAddress(), 1u);
    // The walk takes the first B and finds no C below it.
    EXPECT_EQ(layout.findParameter("a.b.c"), nullptr);
}

TEST(Layout, SerialIteratorIsDepthFirstPreOrder)
{
    Layout layout;
    layout.addParameter(structure("a", list(leaf("a1", Layout::BYTE, 0), leaf("a2", Layout::BYTE, 1))));
    layout.addParameter(leaf("b", Layout::BYTE, 2));
    std::string order;
    Layout::SerialIterator it(layout);
    while (it.hasNext())
        order += it.next()->GetName() + " ";
    // A parent comes before its members, and its whole subtree before the next top-level entry.
    EXPECT_EQ(order, "A A1 A2 B ");
    EXPECT_EQ(it.next(), nullptr);

    Layout empty;
    Layout::SerialIterator none(empty);
    EXPECT_FALSE(none.hasNext());
    EXPECT_EQ(none.next(), nullptr);
}

TEST(Layout, UnreadableFileGivesNoLayout)
{
    try {
        Layout layout("/nonexistent/layout.cfg");
        FAIL() << "a layout was created";
    } catch (const Layout::EX_NoConfigLayoutCreated &e) {
        EXPECT_EQ(e.getText(), "<SkarnCfgConfigLayout::EX_NoConfigLayoutCreated> Object of the class "
                               "SkarnCfgConfigLayout cannot be created.");
    }
    Layout layout;
    EXPECT_THROW(layout.reload("/nonexistent/other.cfg"), Layout::EX_NoConfigLayoutCreated);
    // The name is kept although the load failed, so a reload with the same name raises no
    // exception: it does not try the file a second time.
    EXPECT_EQ(layout.fileName(), "/nonexistent/other.cfg");
    EXPECT_NO_THROW(layout.reload("/nonexistent/other.cfg"));
}
