/*
 * Packs fixture layouts into container files below a temporary data folder, loads them and checks
 * the resulting parameters or the cause of the failure. pack() and packPayload() write a file and
 * hand back its data path, which goes to the Layout constructor or to reload(); find() and
 * failure() then read the outcome. The data folder is process-wide state, so it must be set before
 * a path is resolved and reset afterwards. The last test loads the staged layouts instead and
 * compares them with a table of keys.
 */
#include "CfgLayoutFileChoice.h"
#include "DataFolder.h"
#include "KelSaveBasicOFStream.h"
#include "SkarnCfgConfigLayout.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <vector>

namespace fs = std::filesystem;

namespace {

using Layout = SkarnCfgConfigLayout;
using Parameter = Layout::Parameter;

// A data folder of its own, filled with fixture layouts packed as the build
// packs the real ones.
class LayoutLoadTest : public ::testing::Test {
protected:
    void SetUp() override { platform::setDataFolder(m_data.path()); }
    // The setting is global and m_data is destroyed after TearDown, so without this the next test
    // would start with a folder that belonged to this one.
    void TearDown() override { platform::setDataFolder({}); }

    // Packs the payload into <data folder>/cfg_data/<dest>; returns the data path.
    std::string packPayload(const std::string &payload, const std::string &dest)
    {
        // The folders of dest are made first, since opening a file for writing does not create
        // them.
        const fs::path out = m_data.path() / "cfg_data" / dest;
        fs::create_directories(out.parent_path());
        KelSaveOFStream container(out.string(), std::ios::out, true);
        container << payload;
        // Close first: an error while the last data are written may show only then, and the check
        // of fail() has to include it.
        container.close();
        EXPECT_FALSE(container.fail()) << container.errorText();
        // The result is a data path with backslashes, as CfgLayoutFileChoice gives it; a slash
        // inside dest stays as it is.
        return ".\\cfg_data\\" + dest;
    }
    std::string pack(const std::string &fixture, const std::string &dest)
    {
        const std::string source = std::string(KEL_FIXTURE_DIR) + "/layouts/" + fixture;
        const std::string payload = readFileBytes(source);
        EXPECT_FALSE(payload.empty()) << source;
        return packPayload(payload, dest);
    }
    // The cause of the failure to create a layout from the file.
    static std::string failure(const std::string &file)
    {
        try {
            Layout layout(file);
        } catch (const Layout::EX_NoConfigLayoutCreated &e) {
            // The text is fixed whatever went wrong; the particular reason is in cause().
            EXPECT_EQ(e.getText(), "<SkarnCfgConfigLayout::EX_NoConfigLayoutCreated> Object of the class "
                                   "SkarnCfgConfigLayout cannot be created.");
            return e.cause();
        }
        // Reached only when the constructor did not throw; the empty string lets the caller go on
        // to its own comparison.
        ADD_FAILURE() << file << " gave a layout";
        return {};
    }
    // Returns a reference, so it throws on an unknown key: an ASSERT can only leave a void
    // function, and the exception fails the test without dereferencing null.
    static const Parameter &find(const Layout &layout, const std::string &key)
    {
        const Parameter *p = layout.findParameter(key);
        if (p == nullptr)
            throw std::runtime_error("no parameter " + key);
        return *p;
    }

    // googletest builds a new fixture object for each test, so the files of one test do not reach
    // the next.
    TempFolder m_data;
};

} // namespace

TEST_F(LayoutLoadTest, ChosenXmlLayoutGivesOneRootWithItsTree)
{
    // The destination must be the name that the choice for HUBBO30V0113 arrives at, otherwise the
    // ASSERT below stops the test.
    pack("good/hubbo30v0113.xml", "hubbo30/hubbo30v0113.cfg");
    const std::string file = CfgLayoutFileChoice::chooseLayoutFile(2816, "HUBBO30V0113");
    ASSERT_EQ(file, ".\\cfg_data\\hubbo30\\hubbo30v0113.cfg");
    Layout layout(file);
    ASSERT_EQ(layout.getParameters().size(), 1u);

    const Parameter &baud = find(layout, "communication.serial_0.baudrate");
    EXPECT_EQ(baud.GetType(), Layout::BYTE_SELECTION);
    EXPECT_EQ(baud.GetAddress(), 16u);
    EXPECT_EQ(baud.GetWriteLevel(), 1);
    ASSERT_EQ(baud.GetSubParameters().size(), 3u);
    EXPECT_EQ(baud.GetSubParameters()[2]->GetName(), "38400");
    EXPECT_EQ(baud.GetSubParameters()[2]->GetAddition(), 2u);
    // find() hands out the object inside the tree, so its address can be compared with the parent
    // pointer. The differing case of the keys does not matter.
    EXPECT_EQ(baud.GetParent(), &find(layout, "COMMUNICATION.SERIAL_0"));

    const Parameter &timeout = find(layout, "Communication.Serial_0.Timeout");
    EXPECT_EQ(timeout.GetType(), Layout::WORD);
    EXPECT_TRUE(timeout.IsSigned());
    EXPECT_EQ(timeout.GetMinValue(), -100);
    EXPECT_EQ(timeout.GetMaxValue(), 100);
    EXPECT_EQ(timeout.GetReadLevel(), 1);
    EXPECT_EQ(timeout.GetWriteLevel(), 2);
    EXPECT_EQ(timeout.GetColor(), 0xEEE095u);

    const Parameter &name = find(layout, "communication.device_name");
    EXPECT_EQ(name.GetType(), Layout::STRING);
    EXPECT_EQ(name.GetMaxValue(), 16);
    EXPECT_EQ(name.GetStandardValue(), "HUBBO30");
    // Language 1, text 0 is the name; at() fails the test by an exception if either key is absent.
    EXPECT_EQ(find(layout, "communication").GetTexts().at(1).at(0), "Communication");
}

TEST_F(LayoutLoadTest, TextLayoutEntriesOptionsAndArrays)
{
    Layout layout(pack("good/hubbo30v0114.txt", "hubbo30/hubbo30v0114.cfg"));

    const Parameter &baud = find(layout, "baudrate");
    EXPECT_EQ(baud.GetType(), Layout::WORD);
    EXPECT_EQ(baud.GetAddress(), 0x10u);
    EXPECT_EQ(baud.GetReadLevel(), 1);
    EXPECT_EQ(baud.GetWriteLevel(), 2);
    EXPECT_EQ(baud.GetMinValue(), 0);
    EXPECT_EQ(baud.GetMaxValue(), -1);
    EXPECT_TRUE(baud.IsVisible());

    const Parameter &serial = find(layout, "serial");
    EXPECT_FALSE(serial.IsVisible());
    EXPECT_TRUE(serial.IsReadOnly());
    EXPECT_EQ(serial.GetType(), Layout::WORD);

    const Parameter &level = find(layout, "level");
    EXPECT_EQ(level.GetMinValue(), 5);
    EXPECT_EQ(level.GetMaxValue(), 0x64);
    EXPECT_TRUE(level.IsSigned());

    const Parameter &mode = find(layout, "mode");
    ASSERT_EQ(mode.GetSubParameters().size(), 2u);
    for (std::uint32_t i = 0; i < 2; ++i) {
        const Parameter &item = *mode.GetSubParameters()[i];
        EXPECT_EQ(item.GetName(), i == 0 ? "OFF" : "ON");
        EXPECT_EQ(item.GetType(), Layout::SELECTION_ITEM);
        EXPECT_EQ(item.GetAddition(), i);
        EXPECT_EQ(item.GetAddress(), 0x30u);
        EXPECT_EQ(item.GetPrintLevel(), 1);
        // Items of a text layout point to their selection, whereas the XML reader leaves that
        // pointer null.
        EXPECT_EQ(item.GetParent(), &mode);
    }

    const Parameter &com = find(layout, "com");
    // The structure itself has address 0; the real address is at its member.
    EXPECT_EQ(com.GetAddress(), 0u);
    EXPECT_EQ(com.GetNestingLevel(), 0);
    const Parameter &parity = find(layout, "com.parity");
    EXPECT_EQ(parity.GetAddress(), 0x42u);
    EXPECT_EQ(parity.GetNestingLevel(), 1);
    EXPECT_EQ(parity.GetParent(), &com);

    const Parameter &quiet = find(layout, "quiet");
    EXPECT_EQ(quiet.GetAddition(), 7u);
    EXPECT_EQ(quiet.GetPrintLevel(), 1);
    EXPECT_EQ(quiet.GetEFlag(), 0);

    // Three structures of one name, one element (3 bytes) apart.
    for (std::uint32_t i = 0; i < 3; ++i) {
        const Parameter &port = find(layout, "port#" + std::to_string(i));
        EXPECT_TRUE(port.IsArrayElement());
        EXPECT_EQ(port.GetIndex(), i);
        // Elements lie 3 bytes apart: for i = 2 speed is at 0x10 + 6 = 0x16 and flags at 0x12 + 6
        // = 0x18.
        EXPECT_EQ(find(layout, "port#" + std::to_string(i) + ".speed").GetAddress(), 0x10 + 3 * i);
        EXPECT_EQ(find(layout, "port#" + std::to_string(i) + ".flags").GetAddress(), 0x12 + 3 * i);
        // Only the last two characters count, so the check holds whether a path or a language text
        // comes before the number. The element with index 2 ends in " 3".
        EXPECT_EQ(port.GetDisplayText().substr(port.GetDisplayText().size() - 2),
                  " " + std::to_string(i + 1));
    }
    // An array element needs its #index; the bare name finds none of them.
    EXPECT_EQ(layout.findParameter("port"), nullptr);

    // Array entries of one name are all kept; a second BAUDRATE is dropped.
    std::size_t slots = 0;
    for (const auto &p : layout.getParameters())
        slots += p->GetName() == "SLOT";
    EXPECT_EQ(slots, 2u);
    // Six single entries (BAUDRATE, SERIAL, LEVEL, MODE, COM, QUIET), three PORT and two SLOT make
    // 11; a kept second BAUDRATE would make 12.
    EXPECT_EQ(layout.getParameters().size(), 11u);
}

TEST_F(LayoutLoadTest, BrokenFilesGiveTheirErrorAndNoLayout)
{
    struct Case {
        const char *fixture;
        const char *cause;
    } cases[] = {
        {"broken/text_unknown_type.txt", "line 2: \"QWORD\" is no parameter type"},
        {"broken/text_bad_limits.txt", "line 1: no hexadecimal number for the maximum"},
        {"broken/text_bad_level.txt", "line 1: the read level is too large"},
        {"broken/text_bad_addition.txt", "Parameter not created. Error: addition is not valid"},
        {"broken/text_wrong_nesting.txt", "line 5: the file ends inside a member"},
        {"broken/text_truncated.txt", "line 2: the file ends where the item value belongs"},
        {"broken/xml_wrong_nesting.xml", "mismatched tag at line 6"},
        {"broken/xml_truncated.xml", "at line 6"},
        // Broken off before its first parameter: both readings are named.
        {"broken/xml_truncated_early.xml",
         "no XML layout (unclosed token at line 3, column 14) nor a text layout (line 1: "},
    };
    for (const auto &c : cases) {
        // Every row overwrites the same file. That works because failure() builds a new Layout for
        // it; a reload of an unchanged name would not read it again.
        const std::string file = pack(c.fixture, "broken/layout.cfg");
        const std::string cause = failure(file);
        EXPECT_NE(cause.find(c.cause), std::string::npos) << c.fixture << ": " << cause;
        // Each side is true when its text is absent, so unequal sides mean that exactly one of the
        // two is in the cause: either the file was refused or a parameter was.
        EXPECT_NE(cause.find("Configuration-file is not valid.") == std::string::npos,
                  cause.find("EX_ParameterNotCreated") == std::string::npos)
            << cause;
    }

    // A failed reload leaves nothing of the old layout nor of the new one.
    Layout layout(pack("good/hubbo30v0114.txt", "good/layout.cfg"));
    EXPECT_FALSE(layout.getParameters().empty());
    // The broken file has a different name, since a reload of the same name would not read it.
    EXPECT_THROW(layout.reload(pack("broken/text_truncated.txt", "broken/other.cfg")),
                 Layout::EX_NoConfigLayoutCreated);
    EXPECT_TRUE(layout.getParameters().empty());
    EXPECT_EQ(layout.findParameter("baudrate"), nullptr);
}

TEST_F(LayoutLoadTest, DamagedMissingAndFolderPaths)
{
    const std::string file = pack("good/hubbo30v0114.txt", "hubbo30/hubbo30v0114.cfg");
    const fs::path packed = m_data.path() / "cfg_data" / "hubbo30" / "hubbo30v0114.cfg";
    std::string bytes = readFileBytes(packed.string());
    const auto data = bytes.find("<data> ");
    ASSERT_NE(data, std::string::npos);
    // The marker is 7 characters long, so offset 10 is the fourth character after it. Flipping its
    // lowest bit changes one character and keeps the length of the file.
    bytes[data + 10] ^= 0x01;
    writeFileBytes(packed.string(), bytes);
    // The whole cause is this message; the prefix below belongs to paths that cannot be opened as
    // a file.
    EXPECT_EQ(failure(file), "invalid checksum in stream");

    const std::string invalid = "<SkarnCfgConfigLayout::EX_InvalidSkarnCfgFile> Configuration-file is not valid. ";
    const fs::path hubbo30 = m_data.path() / "cfg_data" / "hubbo30";
    EXPECT_EQ(failure(".\\cfg_data\\hubbo30\\missing.cfg"),
              invalid + (hubbo30 / "missing.cfg").string() + " cannot be opened: no such file or folder");
    // The choice gives the bare folder when it holds no layout file.
    fs::remove(packed);
    const std::string folder = CfgLayoutFileChoice::chooseLayoutFile(2816, "HUBBO30V0113");
    EXPECT_EQ(folder, ".\\cfg_data\\hubbo30\\");
    // The trailing backslash of the chosen path is gone from the message, which names the folder
    // below the data folder.
    EXPECT_EQ(failure(folder), invalid + hubbo30.string() + " is a folder, not a layout file");
    EXPECT_EQ(failure("..\\outside.cfg"), "data path \"..\\outside.cfg\" leaves the data folder");
}

TEST_F(LayoutLoadTest, DuplicatesEmptyPayloadAndReloadOfTheSameName)
{
    // The first top-level entry of a name wins; the XML tree keeps what it has.
    Layout text(pack("broken/text_duplicate_key.txt", "dup/text.cfg"));
    ASSERT_EQ(text.getParameters().size(), 1u);
    EXPECT_EQ(find(text, "mode").GetAddress(), 0x10u);
    Layout xml(pack("broken/xml_duplicate_key.xml", "dup/xml.cfg"));
    // Below the top level nothing is dropped: both members stay, and the key leads to the one with
    // address 1.
    EXPECT_EQ(find(xml, "root").GetSubParameters().size(), 2u);
    EXPECT_EQ(find(xml, "root.a").GetAddress(), 1u);

    // Blank space alone is a valid layout without parameters, not an error.
    Layout empty(packPayload(" \n\t\n", "empty/layout.cfg"));
    EXPECT_TRUE(empty.getParameters().empty());

    // The same name again does not read the changed file.
    const std::string file = pack("good/hubbo30v0114.txt", "same/layout.cfg");
    Layout layout(file);
    // The new content is broken on purpose: had the reload read it, it would throw.
    pack("broken/text_truncated.txt", "same/layout.cfg");
    EXPECT_NO_THROW(layout.reload(file));
    EXPECT_NE(layout.findParameter("baudrate"), nullptr);
}

TEST(OwnLayouts, StagedLayoutsHoldTheParametersTheFormsUse)
{
    platform::setDataFolder(KEL_STAGE_DATA);
    const std::string tarnel8 = CfgLayoutFileChoice::chooseLayoutFile(129, "TARNEL8 V0100");
    ASSERT_EQ(tarnel8, ".\\cfg_data\\tarnel8\\tarnel8v0100.cfg");
    const std::string hubbo30 = CfgLayoutFileChoice::chooseLayoutFile(2816, "HUBBO30V0113");
    ASSERT_EQ(hubbo30, ".\\cfg_data\\hubbo30\\hubbo30v0113.cfg");
    const std::string hubbo31 = CfgLayoutFileChoice::chooseLayoutFile(3072, "HUBBO31V0113");
    ASSERT_EQ(hubbo31, ".\\cfg_data\\hubbo31\\hubbo31v0113.cfg");
    const Layout text(tarnel8);
    const Layout hubbo(hubbo30);
    const Layout hubbo31Layout(hubbo31);
    // The layouts are in memory by now; the folder is needed for choosing and loading only.
    platform::setDataFolder({});
    ASSERT_EQ(hubbo.getParameters().size(), 5u);

    // The rows refer to the layouts above and do not copy them. For a selection, items lists the
    // values in stored order, so {4, 5, 0} differs from {0, 4, 5}; for the other types it is
    // empty.
    struct Case {
        const Layout &layout;
        const char *key;
        std::uint32_t type;
        std::int32_t minimum, maximum;
        std::vector<std::uint32_t> items; // the values of the selection items, in order
    } cases[] = {
        {text, "communication.serial_0.baudrate", Layout::BYTE_SELECTION, 0, 6, {0, 1, 2, 3, 4, 5, 6}},
        // The framing protocols without and with acknowledge come first.
        {text, "communication.serial_0.protocol", Layout::BYTE_SELECTION, 4, 5, {4, 5}},
        {text, "communication.serial_0.ini_soft_address", Layout::BYTE, 0, 99, {}},
        {text, "communication.serial_0.framing.addressformat", Layout::BYTE_SELECTION, 1, 5, {1, 2, 3, 4, 5}},
        {text,
         "communication.serial_0.framing.rx.bcc_mode",
         Layout::BYTE_SELECTION,
         0,
         11,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {text, "communication.serial_0.framing.tx.postfix3", Layout::CHARACTER, 0, 127, {}},
        {text, "communication.serial_0.acknowledge.delay_after_nak", Layout::WORD, 0, 1000, {}},
        {text, "sensor.sensor0.inversion", Layout::BIT, 0, 1, {}},
        {text, "sensor.sensor0.mode", Layout::BYTE_SELECTION, 0, 1, {0, 1}},
        {text, "sensor.sensor0.delay_off", Layout::WORD, 0, 60000, {}},
        {text, "sensor.sensor0.function", Layout::BYTE_SELECTION, 0, 4, {0, 1, 2, 3, 4}},
        {text, "switch.switch0.activation.mvs_tape_switch_event", Layout::BYTE, 0, 1, {}},
        {text, "switch.switch0.deactivation.meas_area_err_false", Layout::BYTE, 0, 1, {}},
        {text, "switch.switch0.pulse_duration", Layout::WORD, 1, 0xFFFF, {}},
        {text, "system.digital_io_mode", Layout::BYTE_SELECTION, 0, 4, {0, 1, 2, 3, 4}},
        {hubbo, "communication.serial_0.baudrate", Layout::BYTE_SELECTION, 0, 7, {0, 1, 2, 3, 4, 5, 6, 7}},
        // The data modes are named, so the tree shows the setting, not its number.
        {hubbo,
         "communication.serial_0.datamode",
         Layout::BYTE_SELECTION,
         1,
         13,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
        {hubbo, "communication.serial_0.handshake", Layout::BYTE_SELECTION, 0, 2, {0, 1, 2}},
        // The framing protocols first: the page enables its properties
        // button by position after a redraw and by value after a choice.
        {hubbo, "communication.serial_0.protocol", Layout::BYTE_SELECTION, 0, 5, {4, 5, 0}},
        {hubbo, "communication.serial_0.framing.bcc_mode", Layout::BYTE_SELECTION, 0, 3, {0, 1, 2, 3}},
        {hubbo, "communication.serial_0.framing.addressformat", Layout::BYTE_SELECTION, 1, 4, {1, 2, 3, 4}},
        {hubbo31Layout, "communication.serial_0.framing.addressformat", Layout::BYTE_SELECTION, 1, 5, {1, 2, 3, 4, 5}},
        {hubbo, "system.vexo3_operate_mode", Layout::BYTE_SELECTION, 0, 2, {0, 1, 2}},
        {hubbo31Layout, "collect_mode.word_mode", Layout::BYTE, 0, 1, {}},
        {hubbo31Layout, "plurex.decode_message_char", Layout::CHARACTER, 0, 127, {}},
        {hubbo, "communication.serial_0.framing.prefix3", Layout::CHARACTER, 0, 127, {}},
        {hubbo, "communication.serial_0.framing.postfix1", Layout::CHARACTER, 0, 127, {}},
        // A signed lower limit reads back negative.
        {hubbo, "communication.serial_0.acknowledge.delay_after_nak", Layout::WORD, -1, 1000, {}},
    };
    for (const auto &c : cases) {
        const Parameter *p = c.layout.findParameter(c.key);
        ASSERT_NE(p, nullptr) << c.key;
        EXPECT_EQ(p->GetType(), c.type) << c.key;
        EXPECT_EQ(p->GetMinValue(), c.minimum) << c.key;
        EXPECT_EQ(p->GetMaxValue(), c.maximum) << c.key;
        std::vector<std::uint32_t> items;
        // A parameter without members gives an empty list, which is what the rows for plain values
        // expect.
        for (const auto &item : p->GetSubParameters())
            items.push_back(item->GetAddition());
        EXPECT_EQ(items, c.items) << c.key;
    }
    // An item is found by its name as the last part of the key, below its selection.
    EXPECT_NE(text.findParameter("communication.serial_0.protocol.framing_with_ack"), nullptr);
    EXPECT_NE(hubbo.findParameter("communication.serial_0.protocol.framing_without_ack"), nullptr);
    EXPECT_NE(text.findParameter("sensor.sensor0.function.tarnel_start_stop_autocontrol"), nullptr);
    EXPECT_EQ(text.findParameter("system.digital_io_mode")->GetReadLevel(), 1);
    EXPECT_EQ(hubbo.findParameter("communication.serial_0.acknowledge.delay_after_nak")->GetWriteLevel(), 2);

    // The modules load and store the bytes 446 to 510 only: a parameter
    // outside them would never reach the device.
    for (const Layout *layout : {&hubbo, &hubbo31Layout}) {
        Layout::SerialIterator walk(*layout);
        int values = 0;
        while (const Parameter *p = walk.next()) {
            // These two hold no value of their own; a structure with address 0 would fail the
            // lower bound.
            if (p->GetType() == Layout::STRUCTURE || p->GetType() == Layout::SELECTION_ITEM)
                continue;
            ++values;
            const std::uint32_t width = p->GetType() == Layout::WORD ? 2 : 1;
            EXPECT_GE(p->GetAddress(), 446u) << Layout::getParameterKey(p);
            // The last byte counts, not the first: a WORD at 509 ends at 510 and passes, one at
            // 510 would end at 511 and fail.
            EXPECT_LE(p->GetAddress() + width - 1, 510u) << Layout::getParameterKey(p);
        }
        // Guards against an empty walk, in which no address would have been checked.
        EXPECT_GT(values, 0);
    }
}
