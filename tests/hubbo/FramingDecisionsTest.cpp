// The framing decisions without a window: the text a character's language
// text names, the frame the FRAMING members give in layout order (address
// formats, block checks, prefixes and postfixes, members in other orders,
// the address format without a number before it), the frame of the
// dialog's controls, the properties button's mark by protocol, and the
// dialog's OK rule.
#include "FramingDecisions.h"
#include "KommStatusTexts.h"

#include <QtTest>

using namespace modulecfg;

namespace {

using Members = std::vector<std::pair<std::string, std::int32_t>>;

// Takes the place of the language text for a block check. frameTexts adds the angle brackets
// itself, so 2 comes out as "<Block check 2>".
std::string blockCheck(int mode)
{
    return "Block check " + std::to_string(mode);
}

// Names a character by its code, so a case shows which code landed where: prefix 2 gives "<C2>".
std::string character(int code)
{
    return "C" + std::to_string(code);
}

// The base the cases vary: it yields four empty texts, since format 1 shows no address and zero
// codes show nothing. The address stands before the format on purpose, as the format works on a
// number already met.
Members standardFrame()
{
    return {{"BCC_MODE", 0}, {"INI_SOFT_ADDRESS", 7}, {"ADDRESSFORMAT", 1}, {"PREFIX1", 0}, {"PREFIX2", 0},
            {"PREFIX3", 0},  {"POSTFIX1", 0},         {"POSTFIX2", 0},      {"POSTFIX3", 0}};
}

// Works on its own copy, so calls can be nested to change several members. A name that is not in
// the list changes nothing.
Members with(Members members, const std::string &name, std::int32_t value)
{
    for (auto &m : members)
        if (m.first == name)
            m.second = value;
    return members;
}

} // namespace

class FramingDecisionsTest : public QObject {
    Q_OBJECT
private slots:
    void characterTextsOfEachForm()
    {
        // With "Hex" in the text, what follows its first occurrence is kept without blanks: "A Hex
        // B Hex C" leaves " B Hex C" and so "BHexC". Without it, the first two characters are
        // dropped: "ab c d" leaves " c d" and so "cd". Texts too short for that give an empty
        // result.
        const std::pair<const char *, const char *> table[] = {
            {"02     02 Hex    STX", "STX"}, // ours: number, code, "Hex", name
            {"32     20 Hex    SPACE", "SPACE"},
            {"Start of text Hex 02", "02"},    // code after "Hex"
            {"Carriage return Hex  0D", "0D"}, // blanks inside go too
            {"A Hex B Hex C", "BHexC"},        // only the first "Hex" counts
            {"7F DEL", "DEL"},                 // no "Hex": from the third on
            {"ab c d", "cd"},
            {"x", ""},
            {"", ""},
        };
        for (const auto &[text, shown] : table)
            QCOMPARE(komm::characterCodeText(text), std::string(shown));
    }

    void frameOfTheFramingMembers()
    {
        // The label is printed when a case fails. The expected texts stand in the order prefix,
        // address, block check, postfix.
        struct Case {
            const char *what;
            Members members;
            FrameTexts texts;
        };
        // Formats 2 and 3 both write the address in decimal, and 3 pads it to two digits: 7 gives
        // "<7>" or "<07>", while 12 gives "<12>" in both. Numbers past the known formats or block
        // checks still leave empty brackets, whereas a format below 1 leaves no address at all.
        // Prefixes and postfixes follow the order of the list, not the digit in their name.
        const Case cases[] = {
            {"nothing used", standardFrame(), {}},
            {"binary 7", with(standardFrame(), "ADDRESSFORMAT", 2), {"", "<7>", "", ""}},
            {"binary 12",
             with(with(standardFrame(), "ADDRESSFORMAT", 2), "INI_SOFT_ADDRESS", 12),
             {"", "<12>", "", ""}},
            {"ASCII hex 7", with(standardFrame(), "ADDRESSFORMAT", 3), {"", "<07>", "", ""}},
            {"ASCII hex 12",
             with(with(standardFrame(), "ADDRESSFORMAT", 3), "INI_SOFT_ADDRESS", 12),
             {"", "<12>", "", ""}},
            {"auto", with(standardFrame(), "ADDRESSFORMAT", 4), {"", "<auto>", "", ""}},
            {"fifth format", with(standardFrame(), "ADDRESSFORMAT", 5), {"", "<>", "", ""}},
            {"none below 1", with(standardFrame(), "ADDRESSFORMAT", 0), {}},
            {"bcc 1", with(standardFrame(), "BCC_MODE", 1), {"", "", "<Block check 1>", ""}},
            {"bcc 2", with(standardFrame(), "BCC_MODE", 2), {"", "", "<Block check 2>", ""}},
            {"bcc 3", with(standardFrame(), "BCC_MODE", 3), {"", "", "<Block check 3>", ""}},
            {"bcc 4", with(standardFrame(), "BCC_MODE", 4), {"", "", "<>", ""}},
            {"prefixes with a zero between",
             with(with(standardFrame(), "PREFIX1", 2), "PREFIX3", 3),
             {"<C2><C3>", "", "", ""}},
            {"postfixes with a zero between",
             with(with(standardFrame(), "POSTFIX1", 13), "POSTFIX3", 10),
             {"", "", "", "<C13><C10>"}},
            {"prefixes in layout order",
             {{"PREFIX3", 3}, {"PREFIX1", 2}, {"POSTFIX2", 4}, {"POSTFIX1", 5}},
             {"<C3><C2>", "", "", "<C4><C5>"}},
            // The format comes first: no number before it to format.
            {"format before a plain address",
             {{"ADDRESSFORMAT", 1}, {"INI_SOFT_ADDRESS", 7}},
             {"", "7", "", ""}},
            {"no address at all", {{"ADDRESSFORMAT", 1}}, {}},
            {"unknown members ignored", {{"OTHER", 9}, {"PREFIX1", 65}}, {"<C65>", "", "", ""}},
        };
        for (const Case &c : cases) {
            const std::optional<FrameTexts> texts = frameTexts(c.members, blockCheck, character);
            // An empty optional means no frame, which differs from a frame of empty texts. It is
            // checked first, because the next line dereferences it.
            QVERIFY2(texts, c.what);
            QVERIFY2(*texts == c.texts, c.what);
        }
        // A format of 2 or more with no number before it: no frame at all.
        QVERIFY(!frameTexts({{"ADDRESSFORMAT", 2}, {"INI_SOFT_ADDRESS", 7}}, blockCheck, character));
        // The number serves one format only: format 2 uses up the 7, and format 3 after it finds
        // none left, so the whole frame is lost again.
        QVERIFY(!frameTexts({{"INI_SOFT_ADDRESS", 7}, {"ADDRESSFORMAT", 2}, {"ADDRESSFORMAT", 3}}, blockCheck,
                            character));
    }

    void frameOfTheDialogsControls()
    {
        // One frame is reused for all steps below, each of which changes some fields and compares
        // only the texts they affect.
        DialogFrame frame;
        // Each entry pairs a character's code with its shown text. The code decides whether it
        // appears: the entries with 0 are left out although their text is "NULL".
        frame.prefixes = {{{2, "STX"}, {0, "NULL"}, {3, "ETX"}}};
        frame.postfixes = {{{0, "NULL"}, {13, "CR"}, {10, "LF"}}};
        // The mode here counts from 0, one lower than the ADDRESSFORMAT member: mode 1 gives "<7>"
        // as format 2 does. -1, no selection, shows nothing, as does mode 0. An empty address in
        // mode 2 is padded like a number, to "<00>".
        const std::tuple<int, const char *, const char *> addresses[] = {
            {-1, "7", ""},     {0, "7", ""},    {1, "7", "<7>"},     {2, "7", "<07>"},
            {2, "12", "<12>"}, {2, "", "<00>"}, {3, "12", "<auto>"}, {4, "12", "<>"},
        };
        for (const auto &[mode, address, shown] : addresses) {
            frame.addressMode = mode;
            frame.addressText = address;
            QCOMPARE(dialogFrameTexts(frame).address, std::string(shown));
        }
        frame.blockCheck = 2;
        frame.blockCheckText = "Block check 2";
        const FrameTexts texts = dialogFrameTexts(frame);
        QCOMPARE(texts.prefix, std::string("<STX><ETX>"));
        QCOMPARE(texts.postfix, std::string("<CR><LF>"));
        QCOMPARE(texts.blockCheck, std::string("<Block check 2>"));
        // The text still reads "Block check 2", so this shows that the index alone switches the
        // block check off.
        frame.blockCheck = 0;
        QCOMPARE(dialogFrameTexts(frame).blockCheck, std::string());
    }

    void propertyMarkByProtocol()
    {
        // A record holds the value, its standard, and the lower and upper limit: 6 differs from
        // the standard 5 but lies within 0 to 10, while 11 lies beyond.
        const ValueRecord standard{5, 5, 0, 10}, differs{6, 5, 0, 10}, invalid{11, 5, 0, 10};
        // OTHER holds 99 with an upper limit of 1. It must not count, or no case could give None
        // under protocol 4. PREFIX2 carries the value under test.
        const auto framing = [](const ValueRecord &r) {
            return std::vector<NamedRecord>{
                {"BCC_MODE", {0, 0, 0, 3}}, {"PREFIX2", r}, {"OTHER", {99, 0, 0, 1}}};
        };
        const auto ack = [](const ValueRecord &r) {
            return std::vector<NamedRecord>{{"TIMEOUT_ACK", r}, {"DELAY_AFTER_NAK", {0, 0, 0, 1}}};
        };
        struct Case {
            std::optional<std::int32_t> protocol;
            ValueRecord framingValue, ackValue;
            PropertyMark mark;
        };
        // Protocol 4 looks at the framing values alone, and protocol 5 at the acknowledge values
        // too. Invalid outranks Differs whichever list it comes from. Protocol 0 or none at all
        // gives no mark, even with invalid values in both lists.
        const Case cases[] = {
            {4, standard, standard, PropertyMark::None},
            {4, differs, standard, PropertyMark::Differs},
            {4, invalid, standard, PropertyMark::Invalid},
            {4, standard, invalid, PropertyMark::None},
            {4, standard, differs, PropertyMark::None},
            {5, standard, invalid, PropertyMark::Invalid},
            {5, standard, differs, PropertyMark::Differs},
            {5, differs, invalid, PropertyMark::Invalid},
            {5, invalid, differs, PropertyMark::Invalid},
            {5, standard, standard, PropertyMark::None},
            {0, invalid, invalid, PropertyMark::None},
            {std::nullopt, invalid, invalid, PropertyMark::None},
        };
        for (const Case &c : cases)
            QCOMPARE(propertyMark(c.protocol, framing(c.framingValue), ack(c.ackValue)), c.mark);
    }

    // The steps build on each other: records keeps every change until a line takes it back, so
    // their order matters. OK needs a value that differs from its state at opening, and no invalid
    // value among those the protocol shows.
    void okRule()
    {
        std::array<ValueRecord, RecordCount> records{};
        for (auto &r : records)
            r = {1, 1, 0, 3};
        // The values as they were when the dialog opened, against which a change is measured.
        std::array<std::int32_t, RecordCount> atOpen{};
        atOpen.fill(1);
        QVERIFY(!okEnabled(4, records, atOpen)); // no change
        records[Prefix2].actual = 2;
        QVERIFY(okEnabled(4, records, atOpen));
        records[Prefix2].actual = 1; // changed back
        QVERIFY(!okEnabled(4, records, atOpen));
        records[DelayAfterNak].actual = 2; // hidden under 4, still a change
        QVERIFY(okEnabled(4, records, atOpen));
        QVERIFY(okEnabled(5, records, atOpen));
        // The changed value is still there, so it is the protocol 3 that keeps OK off.
        QVERIFY(!okEnabled(3, records, atOpen));
        records[TimeoutAck].actual = 9; // invalid, shown only under 5
        // DelayAfterNak is still 2 here, so a change exists in both checks and only the 9, above
        // the limit of 3, makes the difference.
        QVERIFY(okEnabled(4, records, atOpen));
        QVERIFY(!okEnabled(5, records, atOpen));
        records[TimeoutAck].actual = 1;
        // An invalid value handed in keeps OK off until it is mended.
        records[BccMode].actual = atOpen[BccMode] = 7;
        // DelayAfterNak still counts as changed, so the invalid 7 alone must be what turns OK off.
        QVERIFY(!okEnabled(4, records, atOpen));
        // 3 is the upper limit itself and still valid.
        records[BccMode].actual = 3;
        QVERIFY(okEnabled(4, records, atOpen));
    }

    void clampingAtAndBeyondTheLimits()
    {
        // The value and the standard are both 0, below the lower limit of 1, to show that only the
        // limits count: 0 becomes 1, and 4 becomes 3.
        const ValueRecord r{0, 0, 1, 3};
        const std::pair<int, int> table[] = {{-5, 1}, {0, 1}, {1, 1}, {2, 2}, {3, 3}, {4, 3}, {45, 3}};
        for (const auto &[value, result] : table)
            QCOMPARE(clamped(r, value), result);
    }
};

// Starts without a GUI application, so the functions tested here must not come to need widgets.
QTEST_GUILESS_MAIN(FramingDecisionsTest)
#include "FramingDecisionsTest.moc"
