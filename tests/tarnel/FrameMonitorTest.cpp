/*
 * Checks the frame monitor from its values to its layout: framing values become the texts of a
 * receive and a send row, the texts become label positions, and the states of the underlying
 * parameters are combined into one. Language look-ups, text widths and parameter states are passed
 * in as functions, so the tests replace them with small fixed ones and need neither a form nor a
 * configuration. Every framing value is optional, and a missing value is a different case from a
 * zero.
 */
#include "TarnelFrameMonitor.h"

#include <gtest/gtest.h>

#include <map>

using namespace tarnel;

namespace {

// Character texts in the three forms a language file may hold them: code
// and name after "Hex", the code at the end, and no "Hex" at all.
const std::map<std::string, std::string> asciiTexts = {
    {"ascii_002", "02     02 Hex    STX"},
    {"ascii_003", "03     03 Hex    ETX"},
    {"ascii_00D", "13     0D Hex    CR"},
    {"ascii_041", "Start of A Hex 41"},
    {"ascii_042", "xyB C"},
    {"ascii_07F", ""},
};

// Both look-ups are plain functions over fixed data. An unknown character key gives an empty text,
// which the rows then leave out.
MonitorLanguage fixtureLanguage()
{
    MonitorLanguage language;
    language.ascii = [](const std::string &key) {
        const auto at = asciiTexts.find(key);
        return at == asciiTexts.end() ? std::string() : at->second;
    };
    // Shows which key was asked for.
    language.configuration = [](const std::string &key) { return key.substr(key.find("framing.") + 8); };
    return language;
}

// Sets every value to 0 before applying the given ones, so that each is present; a test that wants
// a value to be missing resets it afterwards.
FramingValues values(std::initializer_list<std::pair<FramingValue, std::int64_t>> set)
{
    FramingValues v;
    v.fill(0);
    for (const auto &[which, value] : set)
        v[which] = value;
    return v;
}

} // namespace

TEST(TarnelFrameMonitor, TextsOfTheTwoRows)
{
    struct Case {
        const char *name;
        FramingValues v;
        MonitorRow rx, tx;
    };
    // A row holds prefix, address, block check and postfix in that order. Codes are looked up by
    // three upper-case hex digits, so 13 asks for "ascii_00D" and shows as <CR>. Address format 4
    // ignores the address, and block check modes count from 1 to 11 only. Zero, negative or
    // unnamed codes add nothing, not even empty brackets.
    const std::vector<Case> cases = {
        {"nothing set", values({}), {}, {}},
        {"address format 2",
         values({{AddressFormat, 2}, {Address, 7}}),
         {"", "<7>", "", ""},
         {"", "<7>", "", ""}},
        {"format 3 pads below 10",
         values({{AddressFormat, 3}, {Address, 7}}),
         {"", "<07>", "", ""},
         {"", "<07>", "", ""}},
        {"format 3 of 12",
         values({{AddressFormat, 3}, {Address, 12}}),
         {"", "<12>", "", ""},
         {"", "<12>", "", ""}},
        {"format 4",
         values({{AddressFormat, 4}, {Address, 99}}),
         {"", "<Auto>", "", ""},
         {"", "<Auto>", "", ""}},
        {"format 5", values({{AddressFormat, 5}, {Address, 3}}), {"", "<S3>", "", ""}, {"", "<S3>", "", ""}},
        {"format 1", values({{AddressFormat, 1}, {Address, 3}}), {}, {}},
        {"format 6", values({{AddressFormat, 6}, {Address, 3}}), {}, {}},
        {"one prefix", values({{RxPrefix1, 2}}), {"<STX>", "", "", ""}, {}},
        {"three prefixes, a gap",
         values({{RxPrefix1, 2}, {RxPrefix3, 13}, {TxPrefix2, 3}}),
         {"<STX><CR>", "", "", ""},
         {"<ETX>", "", "", ""}},
        {"code after Hex, no Hex",
         values({{TxPostfix1, 0x41}, {TxPostfix2, 0x42}}),
         {},
         {"", "", "", "<41><BC>"}},
        {"negative, empty and unknown codes",
         values({{RxPostfix1, -2}, {RxPostfix2, 0x7F}, {RxPostfix3, 0x50}}),
         {},
         {}},
        {"postfixes", values({{RxPostfix1, 3}, {RxPostfix2, 13}}), {"", "", "", "<ETX><CR>"}, {}},
        {"block check 1 and 11",
         values({{RxBcc, 1}, {TxBcc, 11}}),
         {"", "", "<rx.bcc_mode.mode1>", ""},
         {"", "", "<tx.bcc_mode.mode11>", ""}},
        {"block check 0 and 12", values({{RxBcc, 0}, {TxBcc, 12}}), {}, {}},
    };
    const MonitorLanguage language = fixtureLanguage();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const MonitorTexts texts = monitorTexts(c.v, &language);
        EXPECT_EQ(texts.rx, c.rx);
        EXPECT_EQ(texts.tx, c.tx);
    }
}

TEST(TarnelFrameMonitor, MissingValuesAndNoLanguage)
{
    const MonitorLanguage language = fixtureLanguage();
    FramingValues v = values({{AddressFormat, 2}, {Address, 4}, {RxPrefix1, 2}, {RxBcc, 1}});
    // Without a language reader every text stays empty, the address too.
    EXPECT_EQ(monitorTexts(v, nullptr), MonitorTexts{});
    // A parameter the layout lacks adds nothing.
    v[Address].reset();
    v[RxPrefix1].reset();
    EXPECT_EQ(monitorTexts(v, &language).rx, (MonitorRow{"", "", "<rx.bcc_mode.mode1>", ""}));
    v[RxBcc].reset();
    v[AddressFormat].reset();
    // The reverse case: an address whose format is missing is not shown either.
    v[Address] = 4;
    EXPECT_EQ(monitorTexts(v, &language), MonitorTexts{});
}

TEST(TarnelFrameMonitor, LabelsPlacedByTheirWidths)
{
    // Seven pixels a character.
    const auto width = [](MonitorPart, const std::string &text) { return static_cast<int>(text.size()) * 7; };
    const LabelPlace hidden{};
    // Five labels come from four texts, because the data label stands between address and block
    // check and is always visible. In the full row the prefix takes 35 pixels, so the address is
    // at 100 + 35 + 15 = 150, the data at 150 + 28 + 15 = 193 and the block check at 193 + 42 + 15
    // = 250. Hidden labels take no room.
    struct Case {
        const char *name;
        MonitorRow row;
        RowPlaces places;
    } cases[] = {
        {"all empty", {}, {hidden, hidden, LabelPlace{true, 100}, hidden, hidden}},
        {"prefix only",
         {"<STX>", "", "", ""},
         {LabelPlace{true, 100}, hidden, LabelPlace{true, 150}, hidden, hidden}},
        {"every part",
         {"<STX>", "<07>", "<B1>", "<ETX>"},
         {LabelPlace{true, 100}, LabelPlace{true, 150}, LabelPlace{true, 193}, LabelPlace{true, 250},
          LabelPlace{true, 293}}},
        {"address and postfix",
         {"", "<S3>", "", "<CR>"},
         {hidden, LabelPlace{true, 100}, LabelPlace{true, 143}, hidden, LabelPlace{true, 200}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(placeMonitorRow(c.row, width), c.places);
    }
    EXPECT_EQ(partText(MonitorRow{}, PartData), "<Data>");
    // The last argument replaces the usual start of 100: 8 + 35 + 15 = 58.
    EXPECT_EQ(placeMonitorRow({"<STX>", "", "", ""}, width, 8)[PartData].x, 58);
}

TEST(TarnelFrameMonitor, PropertyStateByProtocol)
{
    const std::string base = "communication.serial_0.";
    struct Case {
        std::int64_t protocol;
        std::map<std::string, int> states;
        PropertyState state;
    };
    // Protocol 4 covers the framing parameters and 5 adds the two acknowledge ones, so a bad
    // timeout_ack counts for 5 but not for 4. Other protocols are off with state 0 whatever the
    // parameters hold. States are combined bit by bit: 1 and 2 give 3.
    const std::vector<Case> cases = {
        {3, {{base + "framing.rx.prefix2", 2}}, {false, 0}},
        {6, {{base + "framing.rx.prefix2", 1}}, {false, 0}},
        {4, {}, {true, 0}},
        {4, {{base + "framing.rx.prefix2", 2}}, {true, 2}},
        {4, {{base + "framing.tx.postfix3", 1}, {base + "framing.addressformat", 2}}, {true, 3}},
        {4, {{base + "acknowledge.timeout_ack", 2}}, {true, 0}},
        {5, {{base + "acknowledge.timeout_ack", 1}}, {true, 1}},
        {5, {{base + "acknowledge.delay_after_nak", 2}, {base + "framing.rx.bcc_mode", 1}}, {true, 3}},
    };
    for (const Case &c : cases) {
        // Records the order of the questions as well as the answers, which shows that no path is
        // skipped once a state has been found.
        std::vector<std::string> asked;
        const PropertyState state = framingPropertyState(c.protocol, [&](const char *path) {
            asked.push_back(path);
            const auto at = c.states.find(path);
            return at == c.states.end() ? 0 : at->second;
        });
        EXPECT_EQ(state, c.state) << c.protocol;
        const std::size_t count = c.protocol == 4 ? 16 : c.protocol == 5 ? 18 : 0;
        // Asserted because the loop below indexes the recorded paths up to this count.
        ASSERT_EQ(asked.size(), count) << c.protocol;
        for (std::size_t i = 0; i < count; ++i)
            EXPECT_EQ(asked[i], framingPaths[i]);
    }
    // The paths are indexed by the same enumeration as the framing values, so the order of the two
    // has to stay in step.
    EXPECT_EQ(std::string(framingPaths[RxPrefix1]), base + "framing.rx.prefix1");
    EXPECT_EQ(std::string(framingPaths[DelayAfterNak]), base + "acknowledge.delay_after_nak");
}
