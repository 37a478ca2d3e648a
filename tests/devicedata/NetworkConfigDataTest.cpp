/*
 * Checks the telegram dialogue that the Quilby 300 and 500 images hold with a network reader,
 * mostly by comparing the exact commands a simulated reader recorded. In the fixture a telnet
 * client is connected to that reader, and the image reaches it through a manager whose current
 * device uses channel type 2; an image without a manager talks over the serial channel instead.
 * Items point at byte arrays owned by the tests, which store reads and load fills. Timings, trace
 * sink and data folder are static settings, so whoever changes them has to put them back.
 */
#include "CfgQuilby300ConfigData.h"
#include "CfgQuilby500ConfigData.h"
#include "CfgQuilbyCmdBase.h"
#include "CfgQuilbyConfigManager.h"
#include "CfgQuilbyDevice.h"
#include "DataFolder.h"
#include "Eventually.h"
#include "FramedSerialChannel.h"
#include "PtkMsgQuilbyFrame.h"
#include "PtkTelnetClient.h"
#include "PtkTelnetTrace.h"
#include "SimulatedDevice.h"
#include "SimulatedNetworkReader.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace std::chrono_literals;

namespace {

const std::string ps00 = "PS=00";

// Builds an expected telegram by appending the check the simulator computes for it. Item transfers
// (PT, PR) carry this check; short commands such as "V" or "PC31" are compared without one.
std::string withBcc(const std::string &telegram)
{
    return telegram + SimulatedNetworkReader::bcc(telegram);
}

// Telnet traces go nowhere for the fixture's whole life, the client's last
// lines included.
struct TraceSilencer {
    TraceSilencer()
    {
        PtkTelnetTrace::setSink([](PtkTelnetTrace::File, const std::string &) {});
    }
    ~TraceSilencer() { PtkTelnetTrace::setSink(nullptr); }
};

// A network reader on the other side of a connected telnet client, and a
// Quilby 500 image that talks to it over the network channel.
class NetworkConfigDataTest : public ::testing::Test {
protected:
    // Wires the objects together before any connection exists; SetUp then connects, since a gtest
    // ASSERT cannot be used in a constructor.
    NetworkConfigDataTest()
    {
        reader.setWelcome("network reader ready"); // must not pass for a version reply
        // Much shorter than the values the destructor restores, so tests in which the reader stays
        // silent finish quickly.
        CfgPexoBaseConfigData::setTimings(300ms, 0ms, 0ms);
        reader.aim(client);
        // The image takes its channel from the manager's current device, here one with channel
        // type 2.
        manager.currentDevice(&device);
        // store refuses an image that was not marked valid.
        data.setValid();
    }
    ~NetworkConfigDataTest() override { CfgPexoBaseConfigData::setTimings(10000ms, 1000ms, 100ms); }

    void SetUp() override
    {
        ASSERT_TRUE(client.connect("127.0.0.1"));
        ASSERT_TRUE(reader.waitForConnections(1, 2000ms));
        // Records start empty, so a test's expected command list begins with its own dialogue. The
        // connection count is not cleared: a later reconnect makes it 2.
        reader.clearRecords();
    }

    // The bytes are not copied. load writes through the pointer, so the array must outlive the
    // transfers of the test.
    void addItem(std::uint32_t address, std::uint32_t size, bool raw, unsigned char *bytes)
    {
        data.addVirtualDataItem({bytes, address, size, static_cast<std::uint8_t>(raw)});
    }

    // Declared first and therefore destroyed last, after the client, which may still write trace
    // lines while it closes.
    TraceSilencer silencer;
    SimulatedNetworkReader reader;
    PtkTelnetClient client;
    CfgQuilbyDevice device{0x5040, "reader", "", 2, 2};
    CfgQuilbyConfigManager manager{SkarnCfgConfigLayout(), nullptr, 0};
    CfgPexoBaseDeviceCmd commandSet;
    // Arguments as far as the tests show them: command set, image size, data set id (2 marks the
    // standard image) and device-type code. The command set is declared above because its address
    // is taken here.
    CfgQuilby500ConfigData data{&commandSet, 8192, 0, 0x5000};
};

} // namespace

TEST(NetworkVariants, FolderAndModelByDeviceTypeCode)
{
    CfgPexoBaseDeviceCmd commands;
    // The last pair shows the fallback: a code that matches no variant is treated as model 300.
    const std::vector<std::tuple<std::uint16_t, std::string>> cases300 = {
        {0x3000, "300"}, {0x3010, "301"}, {0x3040, "304"}, {0x3080, "308"},
        {0x3480, "348"}, {0x3580, "358"}, {0x1234, "300"}};
    for (const auto &[code, model] : cases300) {
        CfgQuilby300ConfigData d(&commands, 8192, 0, code);
        EXPECT_EQ(d.getFamilyName(), "Quilby");
        EXPECT_EQ(d.getModelName(), model) << code;
        EXPECT_EQ(d.getFolderName(), "quilby" + model);
    }
    const std::vector<std::tuple<std::uint16_t, std::string>> cases500 = {
        {0x5000, "500"}, {0x5010, "501"}, {0x5040, "504"}, {0x5080, "508"}, {0x5480, "548"}, {0x5580, "558"}};
    for (const auto &[code, model] : cases500) {
        CfgQuilby500ConfigData d(&commands, 8192, 0, code);
        EXPECT_EQ(d.getModelName(), model) << code;
        EXPECT_EQ(d.getFolderName(), "quilby" + model);
        // current() follows the living image: it is the one just made here, and null once the last
        // one is destroyed.
        EXPECT_EQ(CfgPexoBaseConfigData::current(), &d);
    }
    EXPECT_EQ(CfgPexoBaseConfigData::current(), nullptr);
}

TEST_F(NetworkConfigDataTest, StoreSendsItemTelegramsAndRestoresTheMode)
{
    // The host's little-endian bytes 78 56 34 12 travel as the digits 12345678. Items a and b
    // touch (0 to 3, 4 to 5) and share one telegram; c at 20 starts another.
    unsigned char a[4] = {0x78, 0x56, 0x34, 0x12}; // 0x12345678
    unsigned char b[2] = {0xAB, 0x00};             // 0x00AB
    unsigned char c[1] = {0x7F};
    addItem(0, 4, false, a);
    addItem(4, 2, false, b);
    addItem(20, 1, false, c);
    reader.setDynamicMode("03");

    EXPECT_EQ(data.store(0, 8191, true), 0);
    // A data telegram is PT3, then 01 if more follow or 02 for the last one, a four-digit decimal
    // address and the data: "PT3 02 0020 7F" without the spaces. The mode read at the start, 03,
    // is set again at the end with DYM=111 and then queried once more.
    EXPECT_EQ(reader.commands(),
              (std::vector<std::string>{"V", "dym?", "PC31",
                                        withBcc("PT301000012345678"
                                                "00AB"),
                                        withBcc("PT30200207F"), "PC13", "PC01", "PC13", "DYM=111", "dym?"}));
    const auto memory = reader.memory();
    // In the reader's memory the most significant byte comes first, the reverse of the item
    // arrays.
    EXPECT_EQ(std::vector<std::uint8_t>(memory.begin(), memory.begin() + 6),
              (std::vector<std::uint8_t>{0x12, 0x34, 0x56, 0x78, 0x00, 0xAB}));
    EXPECT_EQ(memory[20], 0x7F);
    EXPECT_EQ(reader.dynamicMode(), "03");
}

TEST_F(NetworkConfigDataTest, RawItemsTravelAsLowerCaseBytes)
{
    unsigned char raw[2] = {0xAB, 0x01};
    addItem(100, 2, true, raw);
    data.store(0, 0, true);
    const auto commands = reader.commands();
    // Raw bytes keep their order and are written in lower case: AB 01 becomes "ab01". Being the
    // sole telegram it is also the last, hence 02.
    EXPECT_NE(std::find(commands.begin(), commands.end(), withBcc("PT3020100ab01")), commands.end());
}

TEST_F(NetworkConfigDataTest, LoadReadsItemsBackFromTheDevice)
{
    reader.setMemory(0, {0x12, 0x34, 0x56, 0x78, 0x00, 0xAB});
    reader.setMemory(20, {0x7F});
    reader.setMemory(30, {0xC0, 0xFF});
    unsigned char a[4] = {};
    unsigned char b[2] = {};
    unsigned char c[1] = {};
    unsigned char raw[2] = {};
    addItem(0, 4, false, a);
    addItem(4, 2, false, b);
    addItem(20, 1, false, c);
    addItem(30, 2, true, raw);

    EXPECT_EQ(data.load(0, 8191), 0);
    // A read request is PR33, a four-digit address and a four-digit byte count. The neighbours at
    // 0 and 4 are fetched together as 6 bytes, the others one by one.
    EXPECT_EQ(reader.commands(),
              (std::vector<std::string>{"V", "dym?", withBcc("PR3300000006"), withBcc("PR3300200001"),
                                        withBcc("PR3300300002"), "DYM=100", "dym?"}));
    // Numeric items are turned back into little-endian order, while the raw item keeps the
    // reader's order C0 FF.
    EXPECT_EQ(std::vector<unsigned char>(a, a + 4), (std::vector<unsigned char>{0x78, 0x56, 0x34, 0x12}));
    EXPECT_EQ(std::vector<unsigned char>(b, b + 2), (std::vector<unsigned char>{0xAB, 0x00}));
    EXPECT_EQ(c[0], 0x7F);
    EXPECT_EQ(std::vector<unsigned char>(raw, raw + 2), (std::vector<unsigned char>{0xC0, 0xFF}));
}

TEST_F(NetworkConfigDataTest, EmptyItemListsOnlyFrameTheDialogue)
{
    // Without items there are no PT telegrams and no closing PC13, PC01, PC13, but the mode is
    // still read and restored. DYM=100 belongs to mode 2, the simulator's starting mode.
    data.store(0, 0, true);
    EXPECT_EQ(reader.commands(), (std::vector<std::string>{"V", "dym?", "PC31", "DYM=100", "dym?"}));
    reader.clearRecords();
    data.load(0, 0);
    EXPECT_EQ(reader.commands(), (std::vector<std::string>{"V", "dym?", "DYM=100", "dym?"}));
}

TEST_F(NetworkConfigDataTest, LockedSessionIsLeftOnlyOutsideDynamicMode)
{
    reader.setSessionLocked(true);
    reader.setDynamicMode("03");
    // In mode 3 the lock is final: the image must not send the lower-case dym=100 that would leave
    // the mode.
    EXPECT_THROW(data.store(0, 0, true), CfgQuilbyDevice::EX_ActiveSessionLocked);
    auto commands = reader.commands();
    EXPECT_EQ(std::find(commands.begin(), commands.end(), "dym=100"), commands.end());

    reader.clearRecords();
    reader.setDynamicMode("01");
    // In mode 1 the refused PC31 is followed by dym=100 and a query, then PC31 is tried again.
    // Mode 1 comes back at the end as DYM=011.
    EXPECT_EQ(data.store(0, 0, true), 0);
    EXPECT_EQ(reader.commands(),
              (std::vector<std::string>{"V", "dym?", "PC31", "dym=100", "dym?", "PC31", "DYM=011", "dym?"}));

    reader.clearRecords();
    reader.setSessionLocked(true, false); // leaving the mode does not help
    reader.setDynamicMode("01");
    EXPECT_THROW(data.store(0, 0, true), CfgQuilbyDevice::EX_ActiveSessionLocked);
}

TEST_F(NetworkConfigDataTest, RefusedTelegramIsSentItemByItem)
{
    unsigned char a[1] = {0x01};
    unsigned char b[1] = {0x02};
    unsigned char c[1] = {0x03};
    addItem(0, 1, false, a);
    addItem(1, 1, false, b);
    addItem(9, 1, false, c);
    // The last argument makes the refusal apply once. That matters because the first single-item
    // telegram, PT301000001, begins with the same characters and must be accepted.
    reader.overrideReply("PT3010000", "PS=07", true);
    data.store(0, 0, true);
    const auto commands = reader.commands();
    // The joined telegram for addresses 0 and 1 is refused, so both items are sent again singly,
    // still marked 01 because address 9 follows as the last one.
    const std::vector<std::string> expected = {withBcc("PT30100000102"), withBcc("PT301000001"),
                                               withBcc("PT301000102"), withBcc("PT302000903")};
    auto at = std::find(commands.begin(), commands.end(), expected[0]);
    ASSERT_NE(at, commands.end());
    EXPECT_EQ(std::vector<std::string>(at, at + 4), expected);
}

// The reader needs a telegram marked 02 to end the transfer. If that one is refused, the last
// acknowledged telegram is sent again with 02 in place of 01, and store still reports 0.
TEST_F(NetworkConfigDataTest, RefusedLastTelegramIsReplacedByTheLastAcknowledgedOne)
{
    unsigned char one[1] = {0x01};
    unsigned char two[1] = {0x02};
    unsigned char three[1] = {0x03};
    struct Case {
        const char *name;
        std::vector<std::pair<std::uint32_t, unsigned char *>> items;
        std::vector<std::pair<std::string, std::string>> refusals; // command start, reply (once)
        std::vector<std::string> telegrams;
    };
    const std::vector<Case> cases = {
        {"locked at the last telegram",
         {{0, one}, {9, three}},
         {{"PT302", "PS=10"}},
         {"PT301000001", "PT302000903", "PT302000001"}},
        {"refused at the last telegram, after items sent one by one",
         {{0, one}, {1, two}, {9, three}},
         {{"PT3010000", "PS=07"}, {"PT302", "PS=06"}},
         {"PT30100000102", "PT301000001", "PT301000102", "PT302000903", "PT302000102"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh image per case, because items added to an image stay in it.
        CfgQuilby500ConfigData d(&commandSet, 8192, 0, 0x5000);
        d.setValid();
        for (const auto &[address, bytes] : c.items)
            d.addVirtualDataItem({bytes, address, 1, 0});
        for (const auto &[start, reply] : c.refusals)
            reader.overrideReply(start, reply, true);
        reader.clearRecords();
        EXPECT_EQ(d.store(0, 0, true), 0);
        std::vector<std::string> expected;
        for (const auto &t : c.telegrams)
            expected.push_back(withBcc(t));
        for (const char *closing : {"PC13", "PC01", "PC13"})
            expected.push_back(closing);
        const auto commands = reader.commands();
        auto at = std::find(commands.begin(), commands.end(), expected.front());
        // Checked before the range is built, so that it cannot run past the end; it also fails
        // cleanly when the first telegram was not found at all.
        ASSERT_LE(expected.size(), static_cast<std::size_t>(commands.end() - at));
        EXPECT_EQ(std::vector<std::string>(at, at + static_cast<std::ptrdiff_t>(expected.size())), expected);
    }
}

TEST_F(NetworkConfigDataTest, DynamicModeReplies)
{
    // The reply is not simply read as a number: 09 gives 8 and 08 gives 1, while an empty or
    // non-numeric value gives 0.
    const std::vector<std::pair<std::string, int>> cases = {{"DYM=09", 8}, {"DYM=01", 1}, {"DYM=08", 1},
                                                            {"DYM=00", 0}, {"DYM=03", 3}, {"DYM=7", 7},
                                                            {"DYM=", 0},   {"DYM=xy", 0}};
    for (const auto &[reply, mode] : cases) {
        reader.overrideReply("dym?", reply, true);
        EXPECT_EQ(data.readDynamicMode(), mode) << reply;
    }
    // Mode 6 is sent as SOS instead of a DYM command, and 9 sends the same command as 1.
    const std::vector<std::pair<int, std::string>> commands = {{1, "DYM=011"}, {2, "DYM=100"}, {3, "DYM=111"},
                                                               {4, "DYM=101"}, {5, "DYM=110"}, {6, "SOS"},
                                                               {9, "DYM=011"}};
    for (const auto &[mode, command] : commands) {
        reader.clearRecords();
        data.setDynamicMode(mode);
        // Just the first command is compared, since a query may follow it.
        EXPECT_EQ(reader.commands().front(), command);
    }
    // Without the last argument the override stays in force, so the repeated query gets the same
    // useless reply.
    reader.overrideReply("dym?", "PS=00"); // no DYM= at all: nothing matches, not even once more
    EXPECT_THROW(data.readDynamicMode(), SkarnCfgConfigData::EX_ErrorWhileStoring);
}

TEST_F(NetworkConfigDataTest, VersionGivesASafeBaseName)
{
    // The name is the model, one letter and two-digit version numbers: "T3.4" becomes T0304. A
    // slash is dropped, a missing letter becomes y, and numbers that cannot be read become -1
    // each.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Quilby500 V 01.23", "Quilby500V0123"},
        {"Quilby 500 T3.4 x", "Quilby500T0304"},
        {"Quilby500 / 1.2", "Quilby5000102"},  // the letter would leave the folder
        {"Quilby500 01.23", "Quilby500y0123"}, // the letter is no blank and no digit
        {"Quilby500 no number", "Quilby500-1-1"}};
    for (const auto &[reply, name] : cases) {
        reader.setVersionReply(reply);
        EXPECT_EQ(data.buildStandardFileName(), name) << reply;
    }
    // A reader of another model is refused. readDeviceVersion reports it by an exception,
    // buildStandardFileName by an empty name, and store as a device that is not connected.
    reader.setVersionReply("Quilby 300 V 01.00");
    EXPECT_THROW(data.readDeviceVersion(), CfgPexoBaseConfigData::EX_ReceivedDataIsInvalid);
    EXPECT_EQ(data.buildStandardFileName(), "");
    EXPECT_THROW(data.store(0, 0, true), CfgPexoBaseConfigData::EX_DeviceIsNotConnected);
}

TEST(NetworkErrors, AreLibraryErrorsKnownByTheirFamilyKind)
{
    const CfgPexoBaseConfigData::EX_DeviceIsNotConnected error;
    EXPECT_EQ(error.getText(), "<CfgPexoBaseConfigData::EX_DeviceIsNotConnected> Device is not connected");
    // Callers can ask for the kind through the base class, without knowing the concrete exception
    // type.
    const CfgFamilyError &family = error;
    EXPECT_EQ(family.kind(), CfgFamilyError::Kind::DeviceIsNotConnected);
    EXPECT_EQ(
        CfgPexoBaseConfigData::EX_CantCreateStandardParameterFile().getText(),
        "<CfgPexoBaseConfigData::EX_CantCreateStandardParameterFile> Can not create standard parameter file");
}

TEST_F(NetworkConfigDataTest, TransferChecksComeFirst)
{
    CfgQuilby500ConfigData invalid(&commandSet, 8192, 0, 0x5000);
    EXPECT_THROW(invalid.store(0, 0, true), SkarnCfgConfigData::EX_DataIsNotValid);
    try {
        // Valid addresses run from 0 to 8191, so 8192 is the first one outside.
        data.load(8192, 0);
        ADD_FAILURE();
    } catch (const SkarnCfgConfigData::EX_InvalidAdress &e) {
        EXPECT_EQ(e.address(), 8192u);
    }
    // Both checks must come before the dialogue: not even the version query may have been sent.
    EXPECT_TRUE(reader.commands().empty());
}

TEST_F(NetworkConfigDataTest, LostConnectionMidDialogueIsResumedOnce)
{
    unsigned char a[1] = {0x42};
    addItem(7, 1, false, a);
    // The connection breaks on the data telegram itself; store has to reconnect and finish, which
    // makes this the second connection.
    reader.dropConnectionOn("PT302");
    EXPECT_EQ(data.store(0, 0, true), 0);
    EXPECT_EQ(reader.connectionCount(), 2);
    EXPECT_EQ(reader.memory()[7], 0x42);
    EXPECT_TRUE(client.isConnected());
}

TEST_F(NetworkConfigDataTest, ConnectionLostBeforeTheTelegramIsRenewedAtOnce)
{
    // A long wait for replies makes the time check below conclusive: finishing under 2000 ms means
    // the lost connection was noticed and not waited out.
    CfgPexoBaseConfigData::setTimings(3000ms, 0ms, 0ms);
    reader.hangUp();
    // The client learns of the hang-up on its own time, so the test waits until it has.
    ASSERT_TRUE(eventually([&] { return !client.isConnected(); }));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(data.readDynamicMode(), 2);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2000ms);
    EXPECT_EQ(reader.connectionCount(), 2);
}

TEST_F(NetworkConfigDataTest, SilentDeviceFailsAndFreesTheChannel)
{
    // An empty reply stands for silence.
    reader.overrideReply("PC31", "");
    try {
        data.store(0, 0, true);
        ADD_FAILURE();
    } catch (const SkarnCfgConfigData::EX_ErrorWhileStoring &e) {
        EXPECT_NE(e.getText().find("received no result"), std::string::npos);
    }
    // Telegram, then once more on a new connection.
    const auto commands = reader.commands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "PC31"), 2);
    client.lockSystem(); // free again
    client.unlockSystem();
    EXPECT_EQ(client.getMessage(), nullptr); // back in callback mode
}

TEST_F(NetworkConfigDataTest, LoadReplyWithABadCheckFailsAndRestoresTheMode)
{
    unsigned char a[1] = {};
    addItem(0, 1, false, a);
    // The reply ends in a character that is not the right check for its content.
    reader.overrideReply("PR33", "PT301000012!", true);
    try {
        data.load(0, 0);
        ADD_FAILURE();
    } catch (const SkarnCfgConfigData::EX_ErrorWhileStoring &e) {
        EXPECT_NE(e.getText().find("no correect bcc received"), std::string::npos);
    }
    // The closing query shows that the mode is restored even when the load fails.
    EXPECT_EQ(reader.commands().back(), "dym?");
    EXPECT_EQ(a[0], 0);
}

TEST_F(NetworkConfigDataTest, StandardFileIsMadeFromTheDeviceOnceAndReadAfterwards)
{
    TempFolder folder;
    std::filesystem::create_directories(folder.path() / "parastd" / "quilby500"); // shipped with the program
    platform::setDataFolder(folder.path());

    // An image with id 0 ignores the call: the name stays as it was and the reader is not asked.
    CfgQuilby500ConfigData actual(&commandSet, 8192, 0, 0x5000);
    std::string name = "missing";
    actual.loadStandardParameterFile(name, true); // only the standard image acts
    EXPECT_EQ(name, "missing");
    EXPECT_TRUE(reader.commands().empty());

    CfgQuilby500ConfigData standard(&commandSet, 8192, 2, 0x5000);
    // The name goes in and out. No file called "missing" exists, so the image is loaded from the
    // reader, saved, and the name replaced by one made from the version reply.
    standard.loadStandardParameterFile(name, true);
    EXPECT_EQ(name, "Quilby500V0123");
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "parastd" / "quilby500" / "Quilby500V0123.std"));
    EXPECT_EQ(standard.getConfigDataId(), 2);

    reader.clearRecords();
    CfgQuilby500ConfigData again(&commandSet, 8192, 2, 0x5000);
    // The name now leads to the saved file, so no command is needed.
    again.loadStandardParameterFile(name, true);
    EXPECT_TRUE(again.isValid());
    EXPECT_TRUE(reader.commands().empty()); // read from the file

    std::string unknown = "Quilby500V9999";
    reader.setVersionReply("nothing useful");
    CfgQuilby500ConfigData offline(&commandSet, 8192, 2, 0x5000);
    // Neither a file nor a usable version reply is available, so the call throws, yet the image is
    // left valid.
    EXPECT_THROW(offline.loadStandardParameterFile(unknown, true),
                 CfgPexoBaseConfigData::EX_DeviceIsNotConnected);
    EXPECT_TRUE(offline.isValid());

    // A base name from a project file cannot reach a subfolder: it is made
    // fit as the block families make theirs.
    const auto folderOfVariant = folder.path() / "parastd" / "quilby500";
    std::filesystem::create_directories(folderOfVariant / "a");
    // The file is really put at a/b.std, so the false below means that the name was not followed
    // as a path, not that nothing was there.
    std::filesystem::copy_file(folderOfVariant / "Quilby500V0123.std", folderOfVariant / "a" / "b.std");
    CfgQuilby500ConfigData crafted(&commandSet, 8192, 2, 0x5000);
    EXPECT_FALSE(crafted.readStandardParameterFile("a/b"));
    EXPECT_FALSE(crafted.readStandardParameterFile("../quilby500/Quilby500V0123"));
    EXPECT_TRUE(crafted.readStandardParameterFile("Quilby500V0123"));

    platform::setDataFolder({});
}

TEST_F(NetworkConfigDataTest, AFailedLoadLeavesEveryItemAsItWas)
{
    reader.setMemory(0, {0x11, 0x22});
    reader.setMemory(20, {0x33});
    unsigned char a[2] = {0xA1, 0xA2};
    unsigned char c[1] = {0xC1};
    addItem(0, 2, false, a);
    addItem(20, 1, false, c);
    // The first request is answered, the second never (not on the fresh connection either).
    reader.overrideReply(withBcc("PR3300200001"), "");
    EXPECT_THROW(data.load(0, 8191), SkarnCfgConfigData::EX_ErrorWhileStoring);
    // The first reply, 11 22, had already arrived. Received bytes may therefore not reach the
    // items until the whole load has succeeded.
    EXPECT_EQ(std::vector<unsigned char>(a, a + 2), (std::vector<unsigned char>{0xA1, 0xA2}));
    EXPECT_EQ(c[0], 0xC1);
    EXPECT_TRUE(data.isValid());
}

namespace {
// The same reader on a serial line, behind the framed protocol.
class SerialNetworkReader {
public:
    // The responder hands each unframed telegram to the reader and frames its answer. An empty
    // answer stays empty, so that silence is not sent as an empty frame.
    SerialNetworkReader() : m_channel(PtkQuilbyFrame::FramingParameter(), 6)
    {
        m_channel.device().setResponder([this](const std::string &frame) {
            const std::string reply = reader.answer(frame);
            return reply.empty() ? reply : SimulatedDevice::frame(reply);
        });
    }
    // Declared before the channel, so it is destroyed after it: the responder uses the reader as
    // long as the channel lives.
    SimulatedNetworkReader reader;

private:
    FramedSerialChannel m_channel;
};
} // namespace

TEST(NetworkConfigDataSerial, StoreAndLoadOverTheSerialChannel)
{
    CfgPexoBaseConfigData::setTimings(500ms, 0ms, 0ms);
    SerialNetworkReader line;
    CfgPexoBaseDeviceCmd commandSet;
    CfgQuilby300ConfigData data(&commandSet, 8192, 0, 0x3010); // no manager: the serial channel
    // The reply has to name the model that belongs to code 0x3010, which is 301.
    line.reader.setVersionReply("Quilby301 V 02.00");
    data.setValid();
    unsigned char value[2] = {0x34, 0x12};
    data.addVirtualDataItem({value, 40, 2, 0});

    EXPECT_EQ(data.store(0, 0, true), 0);
    EXPECT_EQ(line.reader.memory()[40], 0x12);
    EXPECT_EQ(line.reader.memory()[41], 0x34);
    // Cleared so that the values checked after the load can only come from the reader.
    value[0] = value[1] = 0;
    EXPECT_EQ(data.load(0, 0), 0);
    EXPECT_EQ(value[0], 0x34);
    EXPECT_EQ(value[1], 0x12);
    const auto commands = line.reader.commands();
    EXPECT_EQ(commands.front(), "V");
    EXPECT_NE(std::find(commands.begin(), commands.end(), withBcc("PT30200401234")), commands.end());
    CfgPexoBaseConfigData::setTimings(10000ms, 1000ms, 100ms);
}

TEST(NetworkDevice, DeviceObjectMakesTheReaderImages)
{
    TraceSilencer silencer;
    // One code per class (the variants have their own test); each device takes a while to make.
    const std::vector<std::tuple<std::int16_t, std::string, std::uint8_t>> cases = {{0x3010, "quilby301", 1},
                                                                                    {0x5480, "quilby548", 2}};
    for (const auto &[code, folder, channel] : cases) {
        SCOPED_TRACE(folder);
        CfgQuilbyDevice device(code, "reader", "Quilby500V0123", 1, 1);
        const auto *standard = dynamic_cast<const CfgPexoBaseConfigData *>(device.getStandardData());
        ASSERT_NE(standard, nullptr);
        EXPECT_EQ(standard->getFolderName(), folder);
        EXPECT_EQ(standard->getImageSize(), 8192u);
        EXPECT_NE(dynamic_cast<const CfgPexoBaseConfigData *>(device.getActualData()), nullptr);
        EXPECT_EQ(device.getChannelType(), channel);
        EXPECT_EQ(device.getProtocolType(), channel);
    }

    // The device tool's manager keeps its own copy of the actual image, of the same class.
    CfgQuilbyDevice network(0x3040, "reader", "", 2, 2);
    CfgQuilbyConfigManager manager(SkarnCfgConfigLayout(), nullptr, 0);
    manager.initialize("", &network, &CfgQuilbyDevice::onProtocolError);
    const auto *copy = dynamic_cast<const CfgQuilby300ConfigData *>(manager.getActual());
    ASSERT_NE(copy, nullptr);
    // The cast brings both pointers to the same base type; different addresses prove that the
    // manager does not share the device's image.
    EXPECT_NE(static_cast<const SkarnCfgConfigData *>(copy), network.getActualData());
    EXPECT_EQ(copy->getFolderName(), "quilby304");
}
