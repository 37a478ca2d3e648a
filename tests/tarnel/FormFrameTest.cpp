/*
 * Exercises the form frame's static helpers, first those that work on plain numbers and texts,
 * then those that look up, rate and write configuration parameters. The second group needs a live
 * configuration manager, which the helpers find without being handed it; the fixture builds one
 * over a small layout and writes its actual and standard data sets directly. A parameter's state
 * is a bit set, 1 for a difference between the two sets and 2 for an invalid value, and a
 * structure combines the states of its members. A notification callback collects the keys reported
 * as changed.
 */
#include "CfgLayoutTextReader.h"
#include "CfgQuilbyConfigManager.h"
#include "CfgQuilbyDevice.h"
#include "ComWinNTDirectSerialItf.h"
#include "NotificationItem.h"
#include "NotificationMsgBase.h"
#include "NotificationQuilby.h"
#include "SerialPort.h"
#include "TarnelFormFrame.h"
#include "TempFolder.h"
#include "TraceFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

using tarnel::FormFrame;
using Layout = SkarnCfgConfigLayout;

TEST(TarnelFormFrame, VersionClassAtTheEdgesOfEveryRow)
{
    // Each row of the table is tried at its last version and at the first of the next one. The -1
    // that stands for a text without a version number falls into class 1, together with 0 to 119.
    const std::pair<int, int> cases[] = {
        {-1, 1},  {0, 1},   {119, 1}, {120, 2}, {139, 2}, {140, 3}, {149, 3}, {150, 4}, {159, 4},  {160, 5},
        {169, 5}, {170, 0}, {199, 0}, {200, 1}, {219, 1}, {220, 2}, {239, 2}, {240, 3}, {249, 3},  {250, 4},
        {259, 4}, {260, 5}, {269, 5}, {270, 6}, {279, 6}, {280, 7}, {289, 7}, {290, 0}, {1000, 0},
    };
    for (const auto &[version, expected] : cases)
        EXPECT_EQ(FormFrame::versionClass(version), expected) << version;
}

TEST(TarnelFormFrame, VersionIsTheNumberAfterTheFirstVThatADigitFollows)
{
    // Digits before the "V" do not count, so the 8 in "TARNEL8V0100" is passed over, and the
    // leading zero does not make the number octal: the result is 100.
    const std::pair<const char *, int> cases[] = {
        {"V123", 123},
        {"TARNEL8V0100", 100},
        {"X5V2", 2},
        {"V108 beta", 108},
        // No number after the first "V": the next "V" with digits counts.
        {"Valve V108", 108},
        {"Valve", -1},
        {"V", -1},
        {"", -1},
        {"tarnel8v0100", -1}, // a lower-case "v" is no version mark
        {"V99999999999", -1}, // beyond an int
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(FormFrame::versionFromText(text), expected) << text;
}

TEST(TarnelFormFrame, DeviceWithoutVersionNumberGivesMinusOneAndOneTraceLine)
{
    // The trace goes to a temporary folder, so that the lines counted below come from this test
    // alone.
    TempFolder state;
    platform::setTraceFolder(state.path());
    ComWinNTDirectSerialItf::setSettleTime(std::chrono::milliseconds(0));
    platform::setComPortPath(1, "/nonexistent/tty-of-the-tarnel-tests");
    EXPECT_EQ(FormFrame::deviceVersion(nullptr), -1);
    CfgQuilbyDevice good(129, "t8", "TARNEL8V0105", 1, 1);
    EXPECT_EQ(FormFrame::deviceVersion(&good), 105);
    CfgQuilbyDevice valve(129, "t8", "Valve", 1, 1);
    EXPECT_EQ(FormFrame::deviceVersion(&valve), -1);
    std::ifstream trace(state.path() / "DeviceToolManager_debug.out");
    const std::string text{std::istreambuf_iterator<char>(trace), std::istreambuf_iterator<char>()};
    // Three calls, one line: neither the null device nor the good version may write a trace, only
    // the text that has no number.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    EXPECT_NE(text.find("\"Valve\""), std::string::npos) << text;
    // The trace setting outlives the test, so it is put back before the temporary folder goes away
    // at the end of the scope.
    platform::setTraceFolder({});
}

TEST(TarnelFormFrame, StateMarkOfTheThreeStates)
{
    using tarnel::StateMark;
    EXPECT_EQ(FormFrame::stateMark(0), (StateMark{false, true, 0, -1}));
    EXPECT_EQ(FormFrame::stateMark(1), (StateMark{false, false, tarnel::differsColour, 1}));
    // States 2 and 3 give the same mark: once the invalid bit is set, a difference elsewhere in
    // the group no longer shows.
    EXPECT_EQ(FormFrame::stateMark(2), (StateMark{true, false, tarnel::errorColour, 0}));
    EXPECT_EQ(FormFrame::stateMark(3), (StateMark{true, false, tarnel::errorColour, 0}));
}

TEST(TarnelFormFrame, FitFormKeepsThePageControlInsideAndCentred)
{
    // Outer 700 x 760 around a client of 675 x 715: borders 25 and 45.
    tarnel::FormResizeInput in;
    // The borders are the outer size less the client size. The smallest form is twice the border
    // plus the page control: 2 x 25 + 640 = 690 wide and 2 x 45 + 531 = 621 high.
    in.width = 700, in.height = 760, in.clientWidth = 675, in.clientHeight = 715;
    in.pageWidth = 640, in.pageHeight = 531;
    in.marginLeft = in.marginTop = in.marginRight = in.marginBottom = 3;
    struct Case {
        int availableWidth, availableHeight;
        bool maximised;
        tarnel::FormResizeResult expected;
    } cases[] = {
        // Smaller than needed: the needed size (2 x border + page control).
        {100, 100, false, {690, 621, 21, 30}},
        // Larger: the available size less the margins, page control centred.
        {1206, 1006, false, {1200, 1000, 276, 219}},
        // Maximised: the size stays, only the page control moves.
        {100, 100, true, {700, 760, 26, 99}},
        // A form smaller than its page control puts it at 0, 0.
        {0, 0, true, {700, 760, 26, 99}},
    };
    // The expected left is half the spare width less 4, the top half the spare height less 15. For
    // the 1200 x 1000 form that is 560 / 2 - 4 = 276 and 469 / 2 - 15 = 219, the odd pixel being
    // dropped.
    for (const Case &c : cases) {
        in.availableWidth = c.availableWidth, in.availableHeight = c.availableHeight,
        in.maximised = c.maximised;
        EXPECT_EQ(FormFrame::fitForm(in), c.expected) << c.availableWidth << " " << c.maximised;
    }
    // With 300 for a page control of 640 the spare width is negative, and so is the spare height;
    // both places are held at 0 instead of moving the control out of view.
    in.width = 300, in.height = 200, in.maximised = true;
    EXPECT_EQ(FormFrame::fitForm(in), (tarnel::FormResizeResult{300, 200, 0, 0}));
}

namespace {

// A configuration manager over a small layout, its actual and standard
// data sets written directly.
class Tarnel8FrameFixture : public ::testing::Test {
protected:
    // Runs before every test of the fixture, so each one starts with a new device, layout and
    // manager.
    void SetUp() override
    {
        ComWinNTDirectSerialItf::setSettleTime(std::chrono::milliseconds(0));
        platform::setComPortPath(1, "/nonexistent/tty-of-the-tarnel-tests");
        device = std::make_unique<CfgQuilbyDevice>(129, "t8", "TARNEL8V0100", 1, 1);
        device->setChannelText("");
        Layout layout;
        // The limits are hexadecimal: 64 is 100, and FFFFFFF6 on the signed byte is -10. The tests
        // below use these edges and the string's count of 4, so a change here changes their
        // expected states.
        std::istringstream text(R"(
"group" "STRUCTURE" 4 {
    <0 >64 "number" "WORD" 0
    "name" "STRING" 2 4
    <0 >2 "mode" "BYTE_SELECTION" 6 3 { "a" 0 "b" 1 "c" 2 }
    "inner" "STRUCTURE" 2 {
        S <FFFFFFF6 >A "signed" "BYTE" 7
        <0 >1 "flag" "BIT" 8 0
    }
}
<0 >FF "alone" "BYTE" 9
)");
        CfgLayoutTextReader::read(text, layout, "fixture");
        manager = std::make_unique<CfgQuilbyConfigManager>(std::move(layout), nullptr, 0);
        // The port path does not exist, so initialising may throw. That is swallowed because the
        // tests need the data sets and no connection.
        try {
            manager->initialize("", device.get(), &CfgQuilbyDevice::onProtocolError);
        } catch (...) {
            // No channel: the data sets exist all the same.
        }
        // Registered and cleared only after the manager is set up, so that no message from the
        // set-up is counted as a change made by a test.
        notifications.registerItem(NotificationItem("FrameTest", &collect));
        changed().clear();
    }
    // The item is built again with the same name and function as in the set-up, since no handle to
    // the registered one is kept.
    void TearDown() override { notifications.unregisterItem(NotificationItem("FrameTest", &collect)); }

    // Writes into a data set behind the back of the form frame, so a test can plant values beyond
    // the layout's limits. An id of 2 means the standard set, any other the actual one.
    void store(const std::string &key, const std::string &value, unsigned char id)
    {
        const Layout::Parameter *p = manager->getLayout().findParameter(key);
        // A failed assertion leaves only this helper; the calling test carries on with the value
        // unwritten.
        ASSERT_NE(p, nullptr) << key;
        SkarnCfgConfigData *data = id == 2 ? manager->getStandard() : manager->getActual();
        manager->writeValue(*data, p->GetType(), p->GetAddress(), p->GetAddition(), value, p->GetBitMask(),
                            p->IsSigned());
    }
    // Gives both sets the same value, which rules out the difference bit and leaves validity alone
    // to decide the state.
    void both(const std::string &key, const std::string &value)
    {
        store(key, value, 0);
        store(key, value, 2);
    }
    int state(const std::string &key)
    {
        // An unknown key makes the look-up return null, which is rated 0.
        return FormFrame::parameterGroupState(FormFrame::findConfigParameter(key));
    }

    static std::vector<std::string> &changed()
    {
        // Static because the callback is a plain function without a fixture object. The list
        // therefore lives on from one test to the next and has to be cleared.
        static std::vector<std::string> keys;
        return keys;
    }
    static void collect(NotificationMsgBase *message)
    {
        if (message->isKind(NotificationMsgBase::KindParameterChanged))
            changed().push_back(message->getMessageText());
    }

    // Members go in reverse order: the registry first, then the manager, and last the device whose
    // pointer the manager was given.
    std::unique_ptr<CfgQuilbyDevice> device;
    std::unique_ptr<CfgQuilbyConfigManager> manager;
    NotificationQuilby notifications;
};

} // namespace

TEST_F(Tarnel8FrameFixture, GroupStateOverTypesLimitsAndStandards)
{
    // One parameter never yields 3: 101 against a standard of 7 is beyond the maximum of 100 and
    // gives 2, with the difference left out. A 3 can only come from different members of a
    // structure.
    struct Case {
        const char *key;
        const char *actual;
        const char *standard;
        int expected;
    } cases[] = {
        {"group.name", "abcd", "abcd", 0}, // at its count, equal
        {"group.name", "abc", "abcd", 1},  // differs
        {"group.number", "100", "100", 0}, // at the maximum
        {"group.number", "100", "7", 1},   // at the maximum, differs
        {"group.number", "101", "101", 2}, // beyond: invalid, the difference not reported
        {"group.number", "101", "7", 2},
        {"group.inner.signed", "-10", "-10", 0}, // signed minimum
        {"group.inner.signed", "-11", "-11", 2},
        {"group.mode", "2", "0", 1},
        {"group.mode", "3", "3", 2},
        {"group.inner.flag", "1", "0", 1},
        {"alone", "255", "255", 0},
    };
    for (const Case &c : cases) {
        store(c.key, c.actual, 0);
        store(c.key, c.standard, 2);
        EXPECT_EQ(state(c.key), c.expected) << c.key << " " << c.actual << " / " << c.standard;
        both(c.key, c.actual);
    }
}

TEST_F(Tarnel8FrameFixture, GroupStateOfAStructureIsTheOrOfItsMembersBelowIt)
{
    // Every member of the group is made valid and equal first, as one stray value would show in
    // the state of the whole group. "alone" lies outside it and needs no value.
    for (const char *key : {"group.number", "group.mode", "group.inner.signed", "group.inner.flag"})
        both(key, "0");
    both("group.name", "ab");
    EXPECT_EQ(state("group"), 0);
    store("group.inner.flag", "1", 0); // differs, two levels down
    EXPECT_EQ(state("group"), 1);
    EXPECT_EQ(state("group.inner"), 1);
    // 200 is beyond 100 in both sets, so it adds the invalid bit only. With the flag's difference
    // the group becomes 1 | 2 = 3, while the inner structure keeps its 1.
    both("group.number", "200"); // invalid, another member
    EXPECT_EQ(state("group"), 3);
    EXPECT_EQ(state("group.inner"), 1);
    EXPECT_EQ(state("no.such.group"), 0);
    EXPECT_EQ(FormFrame::parameterGroupState(nullptr), 0);
}

TEST_F(Tarnel8FrameFixture, TextsTheImageCannotHoldAreRatedOrRefused)
{
    // The image keeps a string to its count and numbers as numbers; a
    // manager may still answer otherwise, and the rating must not trust it.
    // (The layout keeps its keys upper-cased.)
    class Answering : public CfgQuilbyConfigManager {
    public:
        using CfgQuilbyConfigManager::CfgQuilbyConfigManager;
        // Lets the real manager answer first and then replaces the text, so the returned flag
        // stays true to the layout. The name becomes five characters for a count of 4 in the
        // actual set only; "alone" becomes no number in either set.
        bool getParameter(const std::string &key, std::string &text, unsigned char id) override
        {
            const bool found = CfgQuilbyConfigManager::getParameter(key, text, id);
            if (key == "GROUP.NAME" && id == ID_ACTUAL)
                text = "abcde";
            if (key == "ALONE")
                text = "12x";
            return found;
        }
    };
    // The fixture's manager has to go before the new one is made, so that the form frame's look-up
    // meets this one.
    manager.reset();
    Layout layout;
    std::istringstream text(R"("group" "STRUCTURE" 1 { "name" "STRING" 2 4 } <0 >FF "alone" "BYTE" 9)");
    CfgLayoutTextReader::read(text, layout, "fixture");
    Answering answering(std::move(layout), nullptr, 0);
    try {
        answering.initialize("", device.get(), &CfgQuilbyDevice::onProtocolError);
    } catch (...) {
    }
    EXPECT_EQ(state("group.name"), 2);
    EXPECT_EQ(state("group"), 2);
    // A string that is too long is merely invalid, but a text that is no number cannot be compared
    // with limits, and the exception reaches the caller.
    EXPECT_THROW(state("alone"), std::invalid_argument);
}

TEST_F(Tarnel8FrameFixture, WriteGoesToTheActualSetAndARefusedOneSaysSo)
{
    both("group.number", "5");
    // A successful write changes the actual set, leaves the standard at 5 and posts one message
    // with the upper-cased key, even though the parameter was looked up in lower case.
    EXPECT_TRUE(FormFrame::setConfigParameterValue(FormFrame::findConfigParameter("group.number"), "42"));
    std::string value;
    manager->getParameter("group.number", value, SkarnCfgConfigManager::ID_ACTUAL);
    EXPECT_EQ(value, "42");
    manager->getParameter("group.number", value, SkarnCfgConfigManager::ID_STANDARD);
    EXPECT_EQ(value, "5");
    EXPECT_EQ(changed(), (std::vector<std::string>{"GROUP.NUMBER"}));

    // Refused: no text of the type, beyond the type, no parameter. (A value
    // beyond the layout's limits is stored and rated invalid.)
    changed().clear();
    EXPECT_FALSE(FormFrame::setConfigParameterValue(FormFrame::findConfigParameter("group.number"), "x"));
    // 70000 does not fit the 16 bits of a word, whose largest value is 65535. The refusal must
    // leave the 42 in place and post nothing.
    EXPECT_FALSE(FormFrame::setConfigParameterValue(FormFrame::findConfigParameter("group.number"), "70000"));
    EXPECT_FALSE(FormFrame::setConfigParameterValue(nullptr, "1"));
    manager->getParameter("group.number", value, SkarnCfgConfigManager::ID_ACTUAL);
    EXPECT_EQ(value, "42");
    EXPECT_TRUE(changed().empty());

    // Without a manager nothing is found and nothing written.
    const Layout::Parameter *number = FormFrame::findConfigParameter("group.number");
    // The parameter was fetched while the manager was still there, because the look-up gives null
    // from here on. With a pointer that is not null, the two calls below show that the manager
    // itself is checked for.
    manager.reset();
    EXPECT_EQ(FormFrame::findConfigParameter("group.number"), nullptr);
    EXPECT_FALSE(FormFrame::setConfigParameterValue(number, "1"));
    EXPECT_EQ(FormFrame::parameterGroupState(number), 0);
}
