/*
 * Checks how texts become bytes in an image and back again, for each type code of the layout and
 * for the errors on the way. The values go through setParameter and getParameter, which find the
 * parameter by key, convert its text and, on a successful write, flag the change. Expected results
 * are compared as hex bytes in address order, so byte order and masks are visible. Later tests
 * change fields, flags or the layout between two accesses, because the lookup index keeps such
 * data and must not serve stale values. The conversions at the end are called directly with a
 * byte-order code and need no manager.
 */
#include "TestManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {
using Layout = SkarnCfgConfigLayout;
using Parameter = SkarnCfgConfigLayout::Parameter;
using Manager = SkarnCfgConfigManager;

// The items are for selections and structures; other types leave them empty.
std::unique_ptr<Parameter> make(const std::string &name, std::uint32_t type, std::uint32_t address,
                                std::uint32_t addition = 0, Layout::ParameterList items = {})
{
    return std::make_unique<Parameter>(name, type, address, addition, 0, items, nullptr, true, false, false,
                                       0, 0, 0);
}

Layout::ParameterList items(std::uint32_t count)
{
    Layout::ParameterList list;
    // Item i carries the value i + 1, so item0 stands for 1 and item1 for 2.
    for (std::uint32_t i = 0; i < count; ++i)
        list.push_back(make("item" + std::to_string(i), Layout::SELECTION_ITEM, 0, i + 1));
    return list;
}

// One parameter of every type in a 64-byte image.
Layout valueLayout()
{
    Layout layout;
    layout.addParameter(make("str", Layout::STRING, 0, 4));
    layout.addParameter(make("word", Layout::WORD, 4));
    auto sword = make("sword", Layout::WORD, 6);
    sword->SetSigned(true);
    layout.addParameter(std::move(sword));
    auto mword = make("mword", Layout::WORD, 8);
    // Mask 0x00F0 limits reads and writes to bits 4 to 7 of the word; the other bits must survive
    // a write.
    mword->SetBitMask(0x00F0);
    layout.addParameter(std::move(mword));
    layout.addParameter(make("dword", Layout::DWORD, 10));
    auto sdword = make("sdword", Layout::DWORD, 14);
    sdword->SetSigned(true);
    layout.addParameter(std::move(sdword));
    // For a BIT the addition is the bit number, so this is bit 3 of the byte at 18.
    layout.addParameter(make("bit", Layout::BIT, 18, 3));
    layout.addParameter(make("byte", Layout::BYTE, 19));
    auto sbyte = make("sbyte", Layout::BYTE, 20);
    sbyte->SetSigned(true);
    layout.addParameter(std::move(sbyte));
    // For a BITFIELD the addition is a mask. 0x38 covers bits 3 to 5, which leaves values from 0
    // to 7.
    layout.addParameter(make("field", Layout::BITFIELD, 21, 0x38));
    layout.addParameter(make("wsel", Layout::WORD_SELECTION, 22, 2, items(2)));
    layout.addParameter(make("bsel", Layout::BYTE_SELECTION, 24, 1, items(1)));
    layout.addParameter(make("tsel", Layout::THREE_BYTE_SELECTION, 25, 1, items(1)));
    layout.addParameter(make("char", Layout::CHARACTER, 28));
    Layout::ParameterList members;
    members.push_back(make("inner", Layout::BYTE, 29));
    // The structure has no bytes of its own; its member is reached by the key "struct.inner".
    layout.addParameter(make("struct", Layout::STRUCTURE, 0, 1, std::move(members)));
    layout.addParameter(make("none", Layout::NO_TYPE, 30));
    auto mdword = make("mdword", Layout::DWORD, 32);
    mdword->SetBitMask(0x0000FF00);
    layout.addParameter(std::move(mdword));
    auto mtsel = make("mtsel", Layout::THREE_BYTE_SELECTION, 36, 1, items(1));
    mtsel->SetBitMask(0x00FF00);
    layout.addParameter(std::move(mtsel));
    auto mbyte = make("mbyte", Layout::BYTE, 39);
    mbyte->SetBitMask(0x0F);
    layout.addParameter(std::move(mbyte));
    // Reaches from 60 to 67 and so runs past the end of a 64-byte image, which ends at 63.
    layout.addParameter(make("longstr", Layout::STRING, 60, 8));
    // The first byte is the last one of the image, the second would be at 64.
    layout.addParameter(make("edge", Layout::WORD, 63));
    return layout;
}

// Gives two hex digits per byte in address order, so the word 4660 (0x1234), stored low byte
// first, appears as "3412". An address outside the image throws.
std::string bytesAt(SkarnCfgConfigData &image, std::uint32_t address, std::uint32_t count)
{
    static const char digits[] = "0123456789abcdef";
    SkarnCfgConfigData::Iterator it(image);
    std::string text;
    for (std::uint32_t i = 0; i < count; ++i) {
        const unsigned char b = it.read(address + i);
        text += digits[b >> 4];
        text += digits[b & 0xF];
    }
    return text;
}

// Writes directly into the image, so neither the checks nor the flags of the manager are involved.
void preset(SkarnCfgConfigData &image, std::uint32_t address, std::initializer_list<unsigned char> bytes)
{
    SkarnCfgConfigData::Iterator it(image);
    for (unsigned char b : bytes)
        it.write(address++, b);
}

// errorText puts the exception type in front of the message, so comparing with these prefixes
// checks both. It returns an empty text if nothing was thrown.
const std::string kSet = "<SkarnCfgConfigManager::EX_InvalidParameterSetting> Set parameter wrong: ";
const std::string kGet = "<SkarnCfgConfigManager::EX_InvalidParameterGetting> Get parameter wrong: ";
const std::string kNoData = "<SkarnCfgConfigData::EX_NoDataCreated> no configuration data-block was created";

class ManagerValues : public ::testing::Test {
protected:
    // The test framework builds a new fixture for each test, so edits do not carry over and the
    // previous manager is gone before the next one registers.
    TestManager manager{valueLayout(), 64};
};
} // namespace

// Runs each table row against a fresh manager: preset the bytes, write the text, compare error,
// bytes and flag, then read the value back.
TEST(ManagerValueTable, SetAndGetEveryTypeCode)
{
    struct Case {
        std::string key;
        // Bytes around a masked value, to prove that they are kept. With 0xFF before, field = 5
        // clears bits 3 to 5 (0xC7) and adds 5 << 3 = 0x28, which gives ef.
        std::vector<unsigned char> before; // preset at the parameter's address
        // A number may have leading blanks and a plus sign and ends at the first character that
        // does not fit: "12abc" gives 12. A text without usable digits, a hex text or a value
        // outside the type's range is refused.
        std::string text;
        std::string error; // empty: accepted
        // Example mdword: 11 22 33 44 is 0x44332211. Writing 43981 (0xABCD) under mask 0xFF00
        // replaces just the second byte by ab and gives 11ab3344.
        std::string bytes; // the parameter's bytes afterwards (hex)
        // Can differ from the text, as masked bits are lost: 43981 comes back as 0xAB00 = 43776. A
        // short string comes back at full length with its zero bytes, hence the explicit length of
        // 4 in the table.
        std::string readBack;
    } cases[] = {
        {"str", {}, "AB", "", "41420000", std::string("AB\0\0", 4)},
        {"str", {}, "ABCD", "", "41424344", "ABCD"},
        {"str", {}, "ABCDE", kSet + "string to long", "00000000", std::string(4, '\0')},
        {"word", {}, "4660", "", "3412", "4660"},
        {"word", {}, "65535", "", "ffff", "65535"},
        {"word", {}, "70000", kSet + "value is invalid", "0000", "0"},
        {"word", {}, "12abc", "", "0c00", "12"},
        {"word", {}, " +7", "", "0700", "7"},
        {"word", {}, "-1", kSet + "value is invalid", "0000", "0"},
        {"word", {}, "ff", kSet + "value is invalid", "0000", "0"},
        {"word", {}, "", kSet + "value is invalid", "0000", "0"},
        {"word", {}, "0x50", kSet + "value is invalid", "0000", "0"},
        {"sword", {}, "-2", "", "feff", "-2"},
        {"sword", {}, "32768", kSet + "value is invalid", "0000", "0"},
        {"sword", {}, "-32768", "", "0080", "-32768"},
        {"mword", {0x34, 0x12}, "80", "", "5412", "80"},
        {"mword", {0x34, 0x12}, "15", "", "0412", "0"},
        {"dword", {}, "4294967295", "", "ffffffff", "4294967295"},
        {"mdword", {0x11, 0x22, 0x33, 0x44}, "43981", "", "11ab3344", "43776"},
        {"dword", {}, "4294967296", kSet + "value is invalid", "00000000", "0"},
        {"sdword", {}, "-2147483648", "", "00000080", "-2147483648"},
        {"sdword", {}, "2147483648", kSet + "value is invalid", "00000000", "0"},
        {"bit", {0x01}, "1", "", "09", "1"},
        {"bit", {0xFF}, "0", "", "f7", "0"},
        {"bit", {}, "2", kSet + "value is invalid", "00", "0"},
        {"byte", {}, "255", "", "ff", "255"},
        {"byte", {}, "256", kSet + "value is invalid", "00", "0"},
        {"mbyte", {0xA5}, "255", "", "af", "15"},
        {"sbyte", {}, "-128", "", "80", "-128"},
        {"sbyte", {}, "128", kSet + "value is invalid", "00", "0"},
        {"field", {0xFF}, "5", "", "ef", "5"},
        {"field", {0x00}, "7", "", "38", "7"},
        {"field", {}, "8", kSet + "value is invalid", "00", "0"},
        {"field", {}, "256", kSet + "value is invalid", "00", "0"},
        {"wsel", {}, "2", "", "0200", "2"},
        {"bsel", {}, "1", "", "01", "1"},
        {"tsel", {}, "1193046", "", "563412", "1193046"},
        {"tsel", {}, "16777215", "", "ffffff", "16777215"},
        {"tsel", {}, "16777216", kSet + "value is invalid", "000000", "0"},
        {"mtsel", {0x11, 0x22, 0x33}, "4660", "", "111233", "4608"},
        {"char", {}, "65", "", "41", "65"},
        {"struct", {}, "1", kSet + "parameter is a structure", "00", ""},
        {"none", {}, "1", kSet + "parameter has no type", "00", ""},
        // The last byte of a WORD would lie outside the image.
        {"edge",
         {},
         "1",
         "<SkarnCfgConfigData::EX_InvalidAdress> invalid access to outbound adress 40",
         "00",
         ""},
    };
    for (const Case &c : cases) {
        // Must live inside the loop: a second manager may not be created while the one of the
        // previous row exists.
        TestManager m(valueLayout(), 64);
        Parameter *p = m.getLayout().findParameter(c.key);
        ASSERT_NE(p, nullptr) << c.key;
        // A string takes its length from the addition, other types have a fixed size. At least one
        // byte is compared, even for a type of size 0.
        const std::uint32_t size = std::max<std::uint32_t>(
            1, Layout::getTypeSize(p->GetType()) * (p->GetType() == Layout::STRING ? p->GetAddition() : 1));
        if (!c.before.empty()) {
            std::uint32_t a = p->GetAddress();
            // Called byte by byte, since a vector cannot be passed as an initializer_list.
            for (unsigned char b : c.before)
                preset(m.actual(), a++, {b});
        }
        // The inner check applies to accepted texts alone: a refusal throws before there is a
        // result to test.
        const std::string error =
            errorText([&] { EXPECT_TRUE(m.setParameter(c.key, c.text, Manager::ID_ACTUAL)); });
        EXPECT_EQ(error, c.error) << c.key << " = " << c.text;
        // The second byte of this word is outside the image, so dumping or reading it would throw
        // as well.
        if (c.key == "edge")
            continue;
        // The address 0 of the structure belongs to "str", so its bytes would say nothing about
        // the structure.
        if (p->GetType() != Layout::STRUCTURE) {
            EXPECT_EQ(bytesAt(m.actual(), p->GetAddress(), size), c.bytes) << c.key << " = " << c.text;
        }
        // The flag must follow the outcome exactly: set after an accepted value, clear after a
        // refused one.
        EXPECT_EQ(p->GetFlags().IsSet(Layout::FLAG_DIFFERS_FROM_DEVICE), c.error.empty()) << c.key;
        // Reading these two types throws by design, which the next test covers.
        if (p->GetType() == Layout::STRUCTURE || p->GetType() == Layout::NO_TYPE)
            continue;
        std::string text;
        EXPECT_TRUE(m.getParameter(c.key, text, Manager::ID_ACTUAL));
        EXPECT_EQ(text, c.readBack) << c.key << " = " << c.text;
    }
}

TEST_F(ManagerValues, StructuresSelectionItemsAndUnknownKeys)
{
    std::string text = "untouched";
    EXPECT_EQ(errorText([&] { manager.getParameter("struct", text, 0); }), kGet + "parameter is a structure");
    EXPECT_EQ(errorText([&] { manager.getParameter("none", text, 0); }), kGet + "parameter has no type");
    // Selection items are no values: both calls return false without an exception, and text and
    // flags stay as they were.
    EXPECT_FALSE(manager.setParameter("wsel.item0", "1", 0));
    EXPECT_FALSE(manager.getParameter("wsel.item0", text, 0));
    EXPECT_EQ(text, "untouched");
    EXPECT_FALSE(manager.getLayout().findParameter("wsel.item0")->GetFlags().IsSet(0));
    // An unknown key is reported with the same error as an image that does not exist.
    EXPECT_EQ(errorText([&] { manager.setParameter("no.such", "1", 0); }), kNoData);
    EXPECT_EQ(errorText([&] { manager.getParameter("no.such", text, 0); }), kNoData);
    // Keys are matched without regard to case: the value written in capitals is read back in small
    // letters.
    EXPECT_TRUE(manager.setParameter("STRUCT.INNER", "9", 0));
    EXPECT_TRUE(manager.getParameter("struct.inner", text, 0));
    EXPECT_EQ(text, "9");
}

TEST_F(ManagerValues, DataSetIdsAndMissingDataSets)
{
    struct Case {
        unsigned char id;
        std::string error;
    } gets[] = {{0, ""}, {1, ""}, {2, ""}, {3, ""}, {5, kGet + "invalid config-data-id"}};
    for (const Case &c : gets) {
        std::string text;
        // The cast prints the id as a number; an unsigned char would appear as a character.
        EXPECT_EQ(errorText([&] { manager.getParameter("word", text, c.id); }), c.error) << int(c.id);
    }

    // The standard and old data sets can be read but not written through setParameter.
    EXPECT_EQ(errorText([&] { manager.setParameter("word", "5", Manager::ID_STANDARD); }),
              kSet + "Wrong config-data-id.");
    EXPECT_EQ(errorText([&] { manager.setParameter("word", "5", Manager::ID_OLD); }),
              kSet + "Wrong config-data-id.");
    for (auto *image : {&manager.standard(), &manager.old()})
        EXPECT_EQ(bytesAt(*image, 4, 2), "0000");

    EXPECT_TRUE(manager.setParameter("word", "7", Manager::ID_TEMPORARY));
    Parameter *word = manager.getLayout().findParameter("word");
    // An edit of the temporary data set has its own flag. The one for the device stays clear until
    // the change is applied to the actual data.
    EXPECT_TRUE(word->GetFlags().IsSet(Layout::FLAG_CHANGED_IN_TEMPORARY));
    EXPECT_FALSE(word->GetFlags().IsSet(Layout::FLAG_DIFFERS_FROM_DEVICE));
    EXPECT_EQ(bytesAt(manager.temporary(), 4, 2), "0700");
    EXPECT_EQ(bytesAt(manager.actual(), 4, 2), "0000");

    manager.dropStandard();
    manager.dropTemporary();
    std::string text;
    // Reading names the data set that does not exist.
    EXPECT_EQ(errorText([&] { manager.getParameter("word", text, Manager::ID_STANDARD); }),
              kGet + "standard config-data not given.");
    EXPECT_EQ(errorText([&] { manager.getParameter("word", text, Manager::ID_TEMPORARY); }),
              kGet + "temporary config-data not given.");
    // Writing, in contrast, reports the general error that no block was created.
    EXPECT_EQ(errorText([&] { manager.setParameter("word", "1", Manager::ID_TEMPORARY); }), kNoData);

    manager.dropActualAndOld();
    EXPECT_EQ(errorText([&] { manager.getParameter("word", text, Manager::ID_ACTUAL); }),
              kGet + "actual config-data not given.");
    EXPECT_EQ(errorText([&] { manager.getParameter("word", text, Manager::ID_OLD); }),
              kGet + "old config-data not given.");
    EXPECT_EQ(errorText([&] { manager.setParameter("word", "1", Manager::ID_ACTUAL); }), kNoData);
}

TEST_F(ManagerValues, StringPastTheImageEndChangesNothing)
{
    preset(manager.actual(), 60, {'w', 'x', 'y', 'z'});
    const std::string outside = "<SkarnCfgConfigData::EX_InvalidAdress> invalid access to outbound adress 40";
    // "AB" alone would fit at 60 and 61, but the write covers all 8 declared bytes, and 64 (hex 40
    // in the message) is outside.
    EXPECT_EQ(errorText([&] { manager.setParameter("longstr", "AB", 0); }), outside);
    // The four bytes in front of the image end must keep their content: a failed write may not
    // leave half a string behind.
    EXPECT_EQ(bytesAt(manager.actual(), 60, 4), "7778797a");
    EXPECT_FALSE(
        manager.getLayout().findParameter("longstr")->GetFlags().IsSet(Layout::FLAG_DIFFERS_FROM_DEVICE));
    std::string text = "untouched";
    EXPECT_EQ(errorText([&] { manager.getParameter("longstr", text, 0); }), outside);
    // The caller's text is replaced only on success, so the bytes read before the failure must not
    // show up in it.
    EXPECT_EQ(text, "untouched");
}

TEST_F(ManagerValues, InvalidImageCanNeitherBeReadNorWritten)
{
    // Clearing any part makes the whole image invalid: "byte" is at 19, outside the cleared range,
    // and can still not be used.
    manager.actual().clearRange(0, 0);
    std::string text;
    const std::string invalid = "<SkarnCfgConfigData::EX_DataIsNotValid> use of invalid configuration data";
    EXPECT_EQ(errorText([&] { manager.setParameter("byte", "1", 0); }), invalid);
    EXPECT_EQ(errorText([&] { manager.getParameter("byte", text, 0); }), invalid);
}

// Every length of a decimal text, on both sides of each power of ten.
TEST_F(ManagerValues, NumbersOfEveryLengthReadBackAsWritten)
{
    std::vector<std::pair<std::string, std::string>> numbers; // key, text
    for (std::uint64_t power = 1; power <= 1000000000; power *= 10) {
        // Each pass gives a pair such as 9 and 10 or 99 and 100, where the number of digits
        // changes.
        for (const std::uint64_t value : {power - 1, power}) {
            numbers.emplace_back("dword", std::to_string(value));
            if (value <= 2147483648u)
                numbers.emplace_back("sdword", "-" + std::to_string(value));
        }
    }
    // The largest unsigned value has ten digits; the two below cover the narrower signed types.
    numbers.emplace_back("dword", "4294967295");
    numbers.emplace_back("sword", "-32768");
    numbers.emplace_back("sbyte", "-9");
    for (const auto &[key, text] : numbers) {
        EXPECT_TRUE(manager.setParameter(key, text, Manager::ID_ACTUAL)) << key << " = " << text;
        // Starts longer than any result, so leftovers of the old text would be noticed.
        std::string readBack = "a longer text than any number";
        EXPECT_TRUE(manager.getParameter(key, readBack, Manager::ID_ACTUAL));
        // The first pass yields power - 1 = 0 and with it the text "-0", which is accepted but
        // reads back as "0".
        EXPECT_EQ(readBack, text == "-0" ? "0" : text) << key;
    }
}

// The plain setters change a parameter that was already looked up by key: the
// next value access by key reads and writes by the new fields.
TEST_F(ManagerValues, FieldChangesAfterALookupReachTheNextLookup)
{
    // Three words, low byte first: 0xFFFE at 4, 0x1234 at 6 and 0x5678 at 8. Each step below can
    // be told by which word it reads and how.
    preset(manager.actual(), 4, {0xFE, 0xFF, 0x34, 0x12, 0x78, 0x56});
    // The pointer stays in use while the fields change, so the setters themselves have to make the
    // index notice.
    Parameter *word = manager.getLayout().findParameter("word");
    struct Step {
        const char *change;
        std::function<void()> apply;
        // The steps build on each other. After the shift to 8 the word is 0x5678 = 22136; mask
        // 0x00FF leaves 0x78 = 120; as a BIT, bit 0 of 0x78 is 0 and bit 3 is 1.
        std::string readBack;
    } steps[] = {
        {"none", [] {}, "65534"},
        {"signed", [&] { word->SetSigned(true); }, "-2"},
        {"address", [&] { word->SetAddress(6); }, "4660"},
        {"shifted", [&] { Parameter::shiftAddress(*word, 2); }, "22136"},
        {"bit mask", [&] { word->SetBitMask(0x00FF); }, "120"},
        {"type", [&] { word->SetType(Layout::BIT); }, "0"},
        {"addition", [&] { word->SetAddition(3); }, "1"},
    };
    // The order must be kept, since no step resets what an earlier one changed.
    for (const Step &step : steps) {
        step.apply();
        std::string text;
        EXPECT_TRUE(manager.getParameter("word", text, Manager::ID_ACTUAL)) << step.change;
        EXPECT_EQ(text, step.readBack) << step.change;
    }

    // Takes back type, addition and mask, so that the write below is again a full word.
    word->SetType(Layout::WORD);
    word->SetAddition(0);
    word->SetBitMask(0xFFFFFFFF);
    word->SetAddress(16);
    EXPECT_TRUE(manager.setParameter("word", "4660", Manager::ID_ACTUAL));
    EXPECT_EQ(bytesAt(manager.actual(), 16, 2), "3412");
    // The word at the former address must stay as preset, which proves that the write went to 16.
    EXPECT_EQ(bytesAt(manager.actual(), 8, 2), "7856");
    // Beyond what the index keeps of a type code, still no known type.
    for (std::uint32_t unknown : {13u, 0x10002u}) {
        // 0x10002 has the value 2 in its low 16 bits. An index that cut the code down without
        // checking would take it for a known type.
        word->SetType(unknown);
        EXPECT_EQ(errorText([&] { manager.setParameter("word", "1", Manager::ID_ACTUAL); }),
                  "<SkarnCfgConfigManager::EX_WrongParameterType> Wrong parameter-type.")
            << unknown;
    }
}

// A repeated edit skips the parameter's flags while the index knows them set;
// after any clearing of them the next edit must set them again, or the
// change would never be stored to the device.
TEST(ManagerFlags, AnEditAfterItsFlagWasClearedSetsItAgain)
{
    struct Case {
        const char *clearing;
        unsigned char id;
        // Gets both manager and parameter, as some ways of clearing go through a copy of data sets
        // and others act on the flag field. The assigned 0x08 sets a different bit and so clears
        // the tested one.
        std::function<void(TestManager &, Parameter &)> clear;
    } cases[] = {
        {"saveActualAsOld", Manager::ID_ACTUAL, [](TestManager &m, Parameter &) { m.saveActualAsOld(); }},
        {"Reset", Manager::ID_ACTUAL,
         [](TestManager &, Parameter &p) { p.GetFlags().Reset(Layout::FLAG_DIFFERS_FROM_DEVICE); }},
        {"setValue", Manager::ID_ACTUAL, [](TestManager &, Parameter &p) { p.GetFlags().setValue(0); }},
        {"assignment", Manager::ID_ACTUAL,
         [](TestManager &, Parameter &p) { p.GetFlags() = KelBitField<unsigned char>(0x08); }},
        {"another parameter's index change", Manager::ID_ACTUAL,
         [](TestManager &m, Parameter &p) {
             // Here the flag is cleared first and the index is invalidated afterwards through a
             // different parameter; the next edit has to cope with both.
             p.GetFlags().Reset(Layout::FLAG_DIFFERS_FROM_DEVICE);
             m.getLayout().findParameter("byte")->SetAddress(20);
         }},
        {"resetTemporaryToActual", Manager::ID_TEMPORARY,
         [](TestManager &m, Parameter &) { m.resetTemporaryToActual(); }},
        {"temporary Reset", Manager::ID_TEMPORARY,
         [](TestManager &, Parameter &p) { p.GetFlags().Reset(Layout::FLAG_CHANGED_IN_TEMPORARY); }},
    };
    for (const Case &c : cases) {
        TestManager manager{valueLayout(), 64};
        Parameter &word = *manager.getLayout().findParameter("word");
        const std::uint32_t bit =
            c.id == Manager::ID_ACTUAL ? Layout::FLAG_DIFFERS_FROM_DEVICE : Layout::FLAG_CHANGED_IN_TEMPORARY;
        EXPECT_TRUE(manager.setParameter("word", "5", c.id));
        // The repeated edit brings the index into the state where it knows the flag as set, which
        // is the state the clearing must undo.
        EXPECT_TRUE(manager.setParameter("word", "6", c.id));
        c.clear(manager, word);
        // Without this check a clearing that did nothing would let the test pass for the wrong
        // reason.
        ASSERT_FALSE(word.GetFlags().IsSet(bit)) << c.clearing;
        EXPECT_TRUE(manager.setParameter("word", "7", c.id));
        EXPECT_TRUE(word.GetFlags().IsSet(bit)) << c.clearing;
        // The value itself must arrive as well: skipping the flag may never skip the write.
        EXPECT_EQ(bytesAt(c.id == Manager::ID_ACTUAL ? manager.actual() : manager.temporary(), 4, 2), "0700")
            << c.clearing;
    }
}

// A package's conversion may change the layout, which rebuilds its index on
// the next lookup: the edit still sets its flag and notes it in the new one.
TEST(ManagerFlags, AConversionThatChangesTheLayoutStillSetsTheFlag)
{
    class ReshapingManager : public TestManager {
    public:
        using TestManager::TestManager;
        // Runs inside setParameter, after the parameter was looked up and before its flag is set.
        bool writeValue(SkarnCfgConfigData &image, std::uint32_t type, std::uint32_t address,
                        std::uint32_t addition, const std::string &text, std::uint32_t mask,
                        bool isSigned) override
        {
            getLayout().findParameter("byte")->SetAddress(20);
            // The lookup is made for its side effect: it rebuilds the index now, while the outer
            // setParameter is still working with what it found in the former one.
            getLayout().findParameter("byte");
            return TestManager::writeValue(image, type, address, addition, text, mask, isSigned);
        }
    };
    ReshapingManager manager{valueLayout(), 64};
    Parameter &word = *manager.getLayout().findParameter("word");
    EXPECT_TRUE(manager.setParameter("word", "5", Manager::ID_ACTUAL));
    EXPECT_TRUE(word.GetFlags().IsSet(Layout::FLAG_DIFFERS_FROM_DEVICE));
    // After the reset, the second edit shows that the rebuilt index did not keep the flag as set.
    word.GetFlags().Reset(Layout::FLAG_DIFFERS_FROM_DEVICE);
    EXPECT_TRUE(manager.setParameter("word", "6", Manager::ID_ACTUAL));
    EXPECT_TRUE(word.GetFlags().IsSet(Layout::FLAG_DIFFERS_FROM_DEVICE));
    EXPECT_EQ(bytesAt(manager.actual(), 4, 2), "0600");
}

// An iterator of a caller's own kind sees every byte the conversion reads.
TEST(ManagerConversions, ReadsEveryByteThroughTheCallersIterator)
{
    class CountingIterator : public SkarnCfgConfigData::Iterator {
    public:
        using Iterator::Iterator;
        // Counts before it delegates, so an access that throws is included.
        unsigned char &read(std::uint32_t address) override
        {
            ++reads;
            return Iterator::read(address);
        }
        int reads = 0;
    };
    TestConfigData image(16);
    image.setValid();
    CountingIterator it(image);
    std::string text;
    EXPECT_TRUE(Manager::readValue(1, it, Layout::DWORD, 2, 0, text, 0xFFFFFFFF, false));
    EXPECT_TRUE(Manager::readValue(1, it, Layout::STRING, 0, 5, text, 0xFFFFFFFF, false));
    // 4 bytes for the DWORD and 5 for the string, one call per byte.
    EXPECT_EQ(it.reads, 9);
    EXPECT_THROW(Manager::readValue(1, it, Layout::WORD, 15, 0, text, 0xFFFFFFFF, false),
                 SkarnCfgConfigData::EX_InvalidAdress);
    // The word at 15 needs 15 and 16: the first read succeeds, the second throws, and both are
    // counted, so 9 becomes 11.
    EXPECT_EQ(it.reads, 11);
}

TEST(ManagerConversions, ByteOrderCodesAndDirectChecks)
{
    TestConfigData image(16);
    image.setValid();
    SkarnCfgConfigData::Iterator it(image);
    std::string text;

    // The first argument is the byte order: 2 puts the high byte first, 1 the low byte. 4660 is
    // 0x1234 and appears as "1234" with code 2.
    EXPECT_TRUE(Manager::writeValue(2, image, Layout::WORD, 0, 0, "4660", 0xFFFFFFFF, false));
    EXPECT_EQ(bytesAt(image, 0, 2), "1234");
    EXPECT_TRUE(Manager::writeValue(2, image, Layout::DWORD, 2, 0, "305419896", 0xFFFFFFFF, false));
    EXPECT_EQ(bytesAt(image, 2, 4), "12345678");
    EXPECT_TRUE(
        Manager::writeValue(2, image, Layout::THREE_BYTE_SELECTION, 6, 1, "1193046", 0xFFFFFFFF, false));
    EXPECT_EQ(bytesAt(image, 6, 3), "123456");
    EXPECT_TRUE(Manager::readValue(2, it, Layout::THREE_BYTE_SELECTION, 6, 1, text, 0xFFFFFFFF, false));
    EXPECT_EQ(text, "1193046");
    // Reading the bytes 12 34 with the other order gives 0x3412 = 13330.
    EXPECT_TRUE(Manager::readValue(1, it, Layout::WORD, 0, 0, text, 0xFFFFFFFF, false));
    EXPECT_EQ(text, "13330");
    // Any other code reads 0 and writes zero bytes.
    EXPECT_TRUE(Manager::readValue(0, it, Layout::DWORD, 2, 0, text, 0xFFFFFFFF, false));
    EXPECT_EQ(text, "0");
    // An unknown code is not refused: the call returns true and overwrites the existing 12 34 with
    // zeros.
    EXPECT_TRUE(Manager::writeValue(7, image, Layout::WORD, 0, 0, "4660", 0xFFFFFFFF, false));
    EXPECT_EQ(bytesAt(image, 0, 2), "0000");

    // Bit numbers run from 0 to 7 within the byte, so 8 is refused for writing and reading alike.
    EXPECT_EQ(errorText([&] { Manager::writeValue(1, image, Layout::BIT, 0, 8, "1", 0xFFFFFFFF, false); }),
              kSet + "invalid bit-number");
    EXPECT_EQ(errorText([&] { Manager::readValue(1, it, Layout::BIT, 0, 8, text, 0xFFFFFFFF, false); }),
              kGet + "invalid bit-number");
    // 0x05 has a gap between bits 0 and 2; for writing, the bits of a mask must be adjacent.
    EXPECT_EQ(
        errorText([&] { Manager::writeValue(1, image, Layout::BITFIELD, 0, 0x05, "1", 0xFFFFFFFF, false); }),
        kSet + "invalid bitfield-mask");
    // A mask of 0 selects no bit at all and is an error, unlike the mask below, whose only bit
    // lies above the byte.
    EXPECT_EQ(errorText([&] { Manager::readValue(1, it, Layout::BITFIELD, 0, 0, text, 0xFFFFFFFF, false); }),
              kGet + "invalid bit-mask");
    // A mask with no bit inside the byte reads as 0, not as a broken mask.
    EXPECT_TRUE(Manager::readValue(1, it, Layout::BITFIELD, 0, 0x100, text, 0xFFFFFFFF, false));
    EXPECT_EQ(text, "0");
    // A type code that the conversion does not know gets its own exception type instead of the one
    // for a wrong setting.
    EXPECT_EQ(errorText([&] { Manager::writeValue(1, image, 13, 0, 0, "1", 0xFFFFFFFF, false); }),
              "<SkarnCfgConfigManager::EX_WrongParameterType> Wrong parameter-type.");
}
