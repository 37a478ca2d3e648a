// The store, load, restart and standard-file dialogues of the device families
// against a simulated device on a pseudo-terminal.
#include "CfgGimsa90ConfigData.h"
#include "CfgHubbo200ConfigData.h"
#include "CfgHubbo21ConfigData.h"
#include "CfgHubbo30ConfigData.h"
#include "CfgHubbo31ConfigData.h"
#include "CfgQuilby20ConfigData.h"
#include "CfgQuilby80ConfigData.h"
#include "CfgQuilby8ConfigData.h"
#include "CfgQuilby90ConfigData.h"
#include "CfgQuilbyCmdBase.h"
#include "CfgTarnel30ConfigData.h"
#include "CfgZirn82ConfigData.h"
#include "CfgZirnConfigData.h"
#include "ComWinNTDirectSerialItf.h"
#include "ComWinNTSerialParameter.h"
#include "DataFolder.h"
#include "Eventually.h"
#include "NotificationMsgBase.h"
#include "NotificationQuilby.h"
#include "PtkItfQuilbyFrame.h"
#include "SimulatedFamilyDevice.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Mode = SimulatedFamilyDevice::Mode;
using Faults = SimulatedFamilyDevice::Faults;
using Grammar = SimulatedFamilyDevice::Grammar;

constexpr unsigned kPort = 6;

// The channel as the device object builds it, on COM6 led to the device.
class Line {
public:
    // The comma expression leads COM6 to the device before m_serial is constructed, so the port is
    // already mapped when the serial object is made for it. The device is only borrowed and has to
    // outlive the Line; Setup keeps that order.
    explicit Line(SimulatedFamilyDevice &device)
        : m_serial((device.mapComPort(kPort), ComWinNTSerialParameter(kPort, 57600)), true),
          m_itf(&m_serial, nullptr, nullptr, PtkQuilbyFrame::FramingParameter())
    {
        // Set before open, so that reading starts with the short time-out.
        m_itf.setReadTimeOut(1);
        m_itf.open();
    }
    // Closes the protocol while the serial object it points to still exists. Members are destroyed
    // in reverse order, so m_itf also goes before m_serial.
    ~Line() { m_itf.close(); }

private:
    ComWinNTDirectSerialItf m_serial;
    PtkItfQuilbyFrame m_itf;
};

// One member of the block families as the device object makes it.
struct Member {
    // Shown when a case fails. The standard-file test also compares it with "Hubbo30" to choose
    // where its check starts, so a new name has to be carried over there.
    std::string name;
    // Factories and not objects: each Setup calls them and gets a command set and an image of its
    // own, so no state passes from one case to the next.
    std::function<std::unique_ptr<CfgQuilbyCmdBase>()> commands;
    // Takes the command set, the image size, the image id and the type code, in that order.
    std::function<std::unique_ptr<CfgBlockConfigData>(CfgQuilbyCmdBase *, std::uint32_t, std::int32_t,
                                                      std::uint16_t)>
        make;
    std::uint16_t code;
    std::uint32_t size;
    Mode mode;
};

template <class Data, class Commands>
Member member(const std::string &name, std::uint16_t code, std::uint32_t size, Mode mode)
{
    // Gives the simulated memory the size of the image, so that the two can be compared byte for
    // byte. It replaces a size set in the mode earlier; a case that needs another one changes its
    // own copy of the Member afterwards.
    mode.memorySize = size;
    return {name,
            [] { return std::make_unique<Commands>(); },
            [](CfgQuilbyCmdBase *c, std::uint32_t s, std::int32_t id, std::uint16_t t) {
                return std::make_unique<Data>(c, s, id, t);
            },
            code,
            size,
            mode};
}

// The defaults suit several block members: restart reply "S", three address digits, the
// acknowledgement "PS0" and no check character on read telegrams. A member passes only what
// differs, up to the last argument it needs.
Mode blocks(std::vector<std::string> version, std::string restart = "S", int digits = 3,
            std::string ack = "PS0", bool readBcc = false)
{
    Mode mode;
    mode.versionReplies = std::move(version);
    mode.restartReply = std::move(restart);
    mode.addressDigits = digits;
    mode.acknowledgement = std::move(ack);
    mode.readTelegramBcc = readBcc;
    return mode;
}

// The head is what a load reply carries before its digits. With "G000" the digits start at the
// fifth character, with "G00", as for the Zirnol 32, at the fourth.
Mode zirn(std::string head = "G000", std::vector<std::string> version = {"Zirnak12 V1.05 x"})
{
    Mode mode;
    mode.grammar = Grammar::Zirn;
    mode.zirnLoadHead = std::move(head);
    mode.versionReplies = std::move(version);
    return mode;
}

// The members are constants shared by the tests. A test that needs another reply or code copies
// the Member and changes the copy.
const Member quilby8 =
    member<CfgQuilby8ConfigData, CfgQuilby20Cmd>("Quilby8", 128, 894, blocks({"Quilby 8 C V2.10"}));
const Member quilby20 =
    member<CfgQuilby20ConfigData, CfgQuilby20Cmd>("Quilby20", 528, 894, blocks({"Quilby 21 V1.00"}));
const Member quilby80 =
    member<CfgQuilby80ConfigData, CfgQuilby80Cmd>("Quilby80", 2048, 511, blocks({"Quilby 80 V1.0"}, "M"));
const Member gimsa90 =
    member<CfgGimsa90ConfigData, CfgTarnel3XCmd>("Gimsa90", 6401, 894, blocks({"Gimsa-90 SSI V1.1"}));
const Member tarnel30 =
    member<CfgTarnel30ConfigData, CfgTarnel3XCmd>("Tarnel30", 833, 894, blocks({"Tarnel 34 V4.2"}));
// Address and count have four digits here: a load of 64 bytes asks with "PR30", "0000" and "0064",
// followed by the check character.
const Member hubbo200 = member<CfgHubbo200ConfigData, CfgHubbo200Cmd>(
    "Hubbo200", 3336, 64, blocks({"Hubbo 208 V1.0"}, "", 4, "PS00", true));
const Member hubbo21 =
    member<CfgHubbo21ConfigData, CfgHubbo21Cmd>("Hubbo21", 2561, 511, blocks({"Hubbo 21 V1.0"}, "s"));
const Member hubbo30 =
    member<CfgHubbo30ConfigData, CfgHubbo30Cmd>("Hubbo30", 2816, 511, blocks({"Hubbo 30 V1"}, "M"));
const Member hubbo31 =
    member<CfgHubbo31ConfigData, CfgHubbo30Cmd>("Hubbo31", 3072, 511, blocks({"Hubbo 31 V1"}));
const Member zirnak12 = member<CfgZirnConfigData, CfgZirnCmd>("Zirnak12", 4370, 88, zirn());
const Member zirnol32 = member<CfgZirnConfigData, CfgZirnCmd>("Zirnol32", 4658, 88, zirn("G00"));
const Member zirnak82 =
    member<CfgZirn82ConfigData, CfgZirnCmd>("Zirnak82", 4482, 103, zirn("G000", {"Zirnak82 V2.0"}));

// Wraps at 256: byte 36 is 255 and byte 37 is 6. Next to devicePattern it shows where a byte came
// from, as byte 0 is 3 here and 1 there. The two agree only where i % 128 is 43; at byte 43 both
// give 48.
std::uint8_t imagePattern(std::uint32_t i)
{
    return static_cast<std::uint8_t>(i * 7 + 3);
}
// Stands for bytes that lie in the device, so that loaded bytes can be told from those a test put
// into the image.
std::uint8_t devicePattern(std::uint32_t i)
{
    return static_cast<std::uint8_t>(i * 13 + 1);
}

// A null pattern sets the image to 0. The loop covers getImageSize, the whole image, and the image
// is marked valid before the first byte is written.
void fill(CfgBlockConfigData &data, std::uint8_t (*pattern)(std::uint32_t))
{
    data.setValid();
    SkarnCfgConfigData::Iterator bytes(data);
    for (std::uint32_t i = 0; i < data.getImageSize(); ++i)
        bytes.write(i, pattern ? pattern(i) : 0);
}

std::vector<std::uint8_t> bytesOf(CfgBlockConfigData &data)
{
    // Covers the same range as fill, so the result can be compared directly with patterned for the
    // size of the member.
    SkarnCfgConfigData::Iterator bytes(data);
    std::vector<std::uint8_t> copy(data.getImageSize());
    for (std::uint32_t i = 0; i < copy.size(); ++i)
        copy[i] = bytes.read(i);
    return copy;
}

std::vector<std::uint8_t> patterned(std::uint32_t size, std::uint8_t (*pattern)(std::uint32_t))
{
    std::vector<std::uint8_t> bytes(size);
    for (std::uint32_t i = 0; i < size; ++i)
        bytes[i] = pattern(i);
    return bytes;
}

// The last telegram the device received, once the unchecked reset that may
// end a store has arrived.
std::string lastTelegram(const SimulatedFamilyDevice &device)
{
    // The store does not wait for an answer to the reset, so it can return before "H" has reached
    // the device. The outcome of the wait is not looked at: if "H" does not come, the telegram
    // that did arrive last is returned and the caller's comparison shows it.
    eventually([&] {
        const std::vector<std::string> telegrams = device.telegrams();
        return !telegrams.empty() && telegrams.back() == "H";
    });
    // Fetched again, as the list inside the wait is gone. With no telegram at all the result is an
    // empty text, since back() needs an element.
    const std::vector<std::string> telegrams = device.telegrams();
    return telegrams.empty() ? std::string() : telegrams.back();
}

// Two lower-case digits for each byte: 3 and 10 give "030a". The caller has to keep from + count
// within the bytes.
std::string hexOf(const std::vector<std::uint8_t> &bytes, std::uint32_t from, std::uint32_t count)
{
    std::string text;
    char pair[3];
    for (std::uint32_t i = from; i < from + count; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
        text += pair;
    }
    return text;
}

// Turns the outcome of an action into text, so that success and failure can stand in one table of
// cases. EX_Base is caught first because its getText can carry the class name in angle brackets,
// which the expected texts include. An exception of any other kind passes through and fails the
// test.
std::string messageOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const EX_Base &e) {
        return e.getText();
    } catch (const std::exception &e) {
        return e.what();
    }
    return "no exception";
}

// Expected for loads as well as for stores: a missing answer is reported with the storing
// exception in both directions.
const std::string noResult =
    "<SkarnCfgConfigData::EX_ErrorWhileStoring> error while storing the config-data: "
    "received no result";

class FamilyDialogue : public ::testing::Test {
protected:
    void SetUp() override
    {
        ComWinNTDirectSerialItf::setSettleTime(0ms);
        CfgBlockConfigData::setWaitOverride(400ms); // long enough for a busy machine
        CfgBlockConfigData::setPauseOverride(0ms);
        platform::setDataFolder(m_data.path());
    }
    void TearDown() override
    {
        platform::setDataFolder({});
        // 0ms ends the wait override, but -1ms ends the pause override, because 0ms is a pause a
        // test may want. These settings are static, so without this they would reach the next
        // test.
        CfgBlockConfigData::setWaitOverride(0ms);
        CfgBlockConfigData::setPauseOverride(-1ms);
        ComWinNTDirectSerialItf::setSettleTime(500ms);
    }

    // A device of the member's family, the channel to it and one image.
    struct Setup {
        // The default id 0 is that of the actual image; the standard-file tests pass standardId
        // instead.
        explicit Setup(const Member &m, std::int32_t id = 0)
            : device(m.mode), line(device), commands(m.commands()),
              data(m.make(commands.get(), m.size, id, m.code))
        {
        }
        // The order counts: the line needs the device, and the image is made from the command set.
        // Destruction runs backwards, so the channel closes before the device goes.
        SimulatedFamilyDevice device;
        Line line;
        std::unique_ptr<CfgQuilbyCmdBase> commands;
        std::unique_ptr<CfgBlockConfigData> data;
    };

    TempFolder m_data;
};

// The heads of the store telegrams and the read telegrams of each member, and
// which image bytes reach the device.
struct TransferCase {
    const Member *member;
    // In sending order, each cut after its address. The bytes behind the address are checked
    // through the device's memory.
    std::vector<std::string> storeHeads;
    std::vector<std::string> readTelegrams;
    // Tells for an address whether a store sends that byte; the others have to stay 0 in the
    // device.
    std::function<bool(std::uint32_t)> stored;
    // The first address a load fills. Below it the image keeps its 0, as with the Hubbo 30, which
    // loads from 446 on.
    std::uint32_t loadedFrom = 0;
};

// Gives one head for each block, with kindLast for the block that passes the end. For 894 bytes in
// blocks of 100 the addresses run from 000 to 800, and as 800 + 100 is more than 894 the ninth
// head is "PT300800". In blocks of 96 there are ten, and the last is "PT302864".
std::vector<std::string> heads(const std::string &kindMore, const std::string &kindLast, std::uint32_t size,
                               std::uint32_t block, std::uint32_t from = 0)
{
    std::vector<std::string> list;
    for (std::uint32_t k = from; k < size; k += block) {
        std::string address = std::to_string(k);
        // Fills up to three digits, so address 96 becomes "096".
        while (address.size() < 3)
            address.insert(address.begin(), '0');
        list.push_back("PT" + (k + block > size ? kindLast : kindMore) + address);
    }
    return list;
}

// Gives address and count with three digits each. The last block asks only for what is left: 894
// bytes in blocks of 100 end with "PR30800094", 511 bytes with "PR30500011".
std::vector<std::string> reads(std::uint32_t size, std::uint32_t block, std::uint32_t from = 0)
{
    std::vector<std::string> list;
    char text[32];
    for (std::uint32_t k = from; k < size; k += block) {
        std::snprintf(text, sizeof text, "PR30%03u%03u", k, k + block < size ? block : size - k);
        list.push_back(text);
    }
    return list;
}

bool all(std::uint32_t)
{
    return true;
}

// The addresses a Hubbo 31 store sends; the second number of a pair is the first address no longer
// sent. The first telegram carries 446 to 510, the second 43 to 62 and the single parameters, the
// third byte 419. Bytes 418 and 419 form one pair although they travel in different telegrams.
bool hubbo31Stored(std::uint32_t i)
{
    static const std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges = {
        {446, 511}, {43, 63},   {256, 257}, {258, 260}, {262, 263}, {264, 266},
        {418, 420}, {274, 275}, {276, 278}, {282, 283}, {284, 286}};
    for (const auto &[from, to] : ranges) {
        if (i >= from && i < to)
            return true;
    }
    return false;
}

TEST_F(FamilyDialogue, BlockMembersStoreAndLoadByteForByte)
{
    // What is stored and what is loaded can differ. The Quilby 80 stores 446 bytes but loads all
    // 511, and the Hubbo 30 handles only the part from 446 on, where 511 - 446 gives the count
    // 065.
    const std::vector<TransferCase> cases = {
        {&quilby8, heads("301", "302", 894, 96), reads(894, 96), all},
        {&quilby20, heads("301", "300", 894, 100), reads(894, 100), all},
        {&quilby80, heads("301", "300", 446, 100), reads(511, 100), [](std::uint32_t i) { return i < 446; }},
        {&gimsa90, heads("301", "300", 894, 100), reads(894, 100), all},
        {&tarnel30, heads("301", "300", 894, 100), reads(894, 100), all},
        {&hubbo200,
         {"PT3000000"},
         {std::string("PR3000000064") + SimulatedFamilyDevice::telegramBcc("PR3000000064")},
         all},
        {&hubbo21, heads("301", "300", 511, 100), reads(511, 100), all},
        {&hubbo30, {"PT300446"}, {"PR30446065"}, [](std::uint32_t i) { return i >= 446; }, 446},
        {&hubbo31, {"PT301446", "PT301043", "PT300419"}, reads(511, 100), hubbo31Stored},
    };
    for (const TransferCase &c : cases) {
        SCOPED_TRACE(c.member->name);
        Setup s(*c.member);
        fill(*s.data, imagePattern);
        ASSERT_EQ(s.data->storeAll(), 0);

        std::vector<std::string> stores;
        for (const std::string &t : s.device.telegrams()) {
            // Leaves out the connection test and the reset. The cut is eight characters long for
            // three-digit addresses and nine for the Hubbo 200.
            if (t.rfind("PT", 0) == 0)
                stores.push_back(t.substr(0, c.storeHeads.front().size()));
        }
        EXPECT_EQ(stores, c.storeHeads);
        EXPECT_EQ(lastTelegram(s.device), "H");
        const std::vector<std::uint8_t> memory = s.device.memory();
        // Bytes that are not sent must still be 0, so a store that writes too much fails just like
        // one that writes too little.
        for (std::uint32_t i = 0; i < c.member->size; ++i)
            ASSERT_EQ(memory[i], c.stored(i) ? imagePattern(i) : 0) << "byte " << i;

        // The record is emptied, the device gets another pattern and the image is set to 0, so
        // that nothing left from the store can pass for a loaded byte.
        s.device.clearReceived();
        s.device.setMemory(patterned(c.member->size, devicePattern));
        fill(*s.data, nullptr);
        ASSERT_EQ(s.data->loadAll(), 0);
        std::vector<std::string> telegrams = s.device.telegrams();
        // Not every member tests the connection before a load, so a leading "V" is dropped and one
        // form of list fits all.
        if (!telegrams.empty() && telegrams.front() == "V")
            telegrams.erase(telegrams.begin()); // the connection test
        EXPECT_EQ(telegrams, c.readTelegrams);
        const std::vector<std::uint8_t> image = bytesOf(*s.data);
        for (std::uint32_t i = 0; i < c.member->size; ++i)
            ASSERT_EQ(image[i], i >= c.loadedFrom ? devicePattern(i) : 0) << "byte " << i;
    }
}

TEST_F(FamilyDialogue, StoreTelegramsCarryTheMembersDetails)
{
    {
        // Quilby 8: the connection test first, the pause after the reset.
        Setup s(quilby8);
        fill(*s.data, imagePattern);
        s.data->storeAll();
        // Waits for the reset, so that the count below includes it.
        EXPECT_EQ(lastTelegram(s.device), "H");
        EXPECT_EQ(s.device.telegrams().front(), "V");
        // One "V", ten blocks of at most 96 bytes for the 894, and one "H".
        EXPECT_EQ(s.device.telegrams().size(), 12U);
    }
    {
        // Hubbo 31: the single parameters in their order, 111 characters.
        Setup s(hubbo31);
        fill(*s.data, imagePattern);
        s.data->storeAll();
        const std::vector<std::uint8_t> image = patterned(511, imagePattern);
        std::string singles = "PT301043" + hexOf(image, 43, 20);
        for (const auto &[address, count] : std::vector<std::pair<std::uint32_t, std::uint32_t>>{
                 {256, 1}, {258, 2}, {262, 1}, {264, 2}, {418, 1}, {274, 1}, {276, 2}, {282, 1}, {284, 2}})
            singles += ";" + std::to_string(address) + hexOf(image, address, count);
        singles += SimulatedFamilyDevice::telegramBcc(singles);
        // "PT301043" and the 40 digits of 20 bytes make 48 characters. Nine entries add 36 for the
        // semicolons and three-digit addresses and 26 for their 13 bytes, and the check character
        // is the last one.
        EXPECT_EQ(singles.size(), 111U);
        // Index 0 is the block from 446, so this store starts without a connection test.
        EXPECT_EQ(s.device.telegrams().at(1), singles);
        // Byte 418 went with the single parameters; 419 follows alone in the telegram that closes
        // the store.
        const std::string last = "PT300419" + hexOf(image, 419, 1);
        EXPECT_EQ(s.device.telegrams().at(2), last + SimulatedFamilyDevice::telegramBcc(last));
    }
    {
        // Quilby 80: store(0, 510) is accepted and still sends 446 bytes;
        // store(0, 511) fails before anything is sent.
        Setup s(quilby80);
        fill(*s.data, imagePattern);
        EXPECT_EQ(s.data->store(0, 510, true), 0);
        // Empties the record, so that the check at the end sees only what the refused store would
        // send.
        s.device.clearReceived();
        // The text gives the address in hexadecimal: 1ff is 511, one past the last byte.
        EXPECT_EQ(messageOf([&] { s.data->store(0, 511, true); }),
                  "<SkarnCfgConfigData::EX_InvalidAdress> invalid access to outbound adress 1ff");
        EXPECT_TRUE(s.device.telegrams().empty());
    }
}

TEST_F(FamilyDialogue, EachMemberWaitsAsLongAsItsDeviceNeeds)
{
    // Lifts the overrides from SetUp, so that the members answer with their own times. Nothing is
    // sent in this test, so none of the long waits is sat out.
    CfgBlockConfigData::setWaitOverride(0ms);
    CfgBlockConfigData::setPauseOverride(-1ms);
    struct Case {
        const Member *member;
        std::chrono::milliseconds wait;
        // How many other messages a wait passes over before it gives up; the Hubbo 30 has a much
        // higher limit than the rest.
        int messageLimit;
    };
    const std::vector<Case> cases = {
        {&quilby8, 3000ms, 500},  {&quilby20, 10000ms, 500},  {&quilby80, 15000ms, 500},
        {&gimsa90, 10000ms, 500}, {&tarnel30, 15000ms, 500},  {&hubbo200, 10000ms, 500},
        {&hubbo21, 10000ms, 500}, {&hubbo30, 15000ms, 20000}, {&hubbo31, 10000ms, 500},
        {&zirnak12, 5000ms, 500}, {&zirnak82, 15000ms, 500},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.member->name);
        const std::unique_ptr<CfgQuilbyCmdBase> commands = c.member->commands();
        const std::unique_ptr<CfgBlockConfigData> data =
            c.member->make(commands.get(), c.member->size, 0, c.member->code);
        EXPECT_EQ(data->waitPerMessage(), c.wait);
        EXPECT_EQ(data->family().messageLimit, c.messageLimit);
    }
    for (const Member *m : {&quilby8, &hubbo200}) {
        const std::unique_ptr<CfgQuilbyCmdBase> commands = m->commands();
        EXPECT_EQ(m->make(commands.get(), m->size, 0, m->code)->pauseAfterReset(), 3000ms) << m->name;
    }
}

// The Quilby 8 and the Hubbo 200 give the device time to restart before the
// store returns.
TEST_F(FamilyDialogue, StoreReturnsAfterThePauseForTheRestart)
{
    CfgBlockConfigData::setPauseOverride(500ms);
    for (const Member *m : {&quilby8, &hubbo200}) {
        SCOPED_TRACE(m->name);
        Setup s(*m);
        fill(*s.data, imagePattern);
        const auto started = std::chrono::steady_clock::now();
        ASSERT_EQ(s.data->storeAll(), 0);
        // Only a lower bound is checked, because a busy machine can take longer. The override
        // makes the pause half a second instead of the 3000ms the members ask for.
        EXPECT_GE(std::chrono::steady_clock::now() - started, 500ms);
        EXPECT_EQ(lastTelegram(s.device), "H");
    }
}

// How each member's store ends: the restart reply it accepts.
TEST_F(FamilyDialogue, StoreEndsWithTheRestartTheMemberAccepts)
{
    struct Case {
        const Member *member;
        std::string restartReply;
        bool succeeds;
    };
    // Of the replies tried, the Quilby 20 takes only "S" and the Hubbo 21 only a lower-case "s",
    // while the Quilby 80 takes "S" and "M". The Quilby 8 and the Hubbo 200 succeed even when the
    // device gives an empty reply.
    const std::vector<Case> cases = {
        {&quilby20, "S", true}, {&quilby20, "", false}, {&quilby20, "M", false}, {&quilby80, "M", true},
        {&quilby80, "S", true}, {&gimsa90, "", false},  {&tarnel30, "S", true},  {&hubbo21, "s", true},
        {&hubbo21, "S", false}, {&hubbo21, "M", false}, {&hubbo30, "M", true},   {&hubbo31, "M", true},
        {&hubbo31, "", false},  {&hubbo200, "", true},  {&quilby8, "", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.member->name + " answers \"" + c.restartReply + "\"");
        // A copy, so the reply can be changed without touching the shared constant.
        Member m = *c.member;
        m.mode.restartReply = c.restartReply;
        Setup s(m);
        fill(*s.data, imagePattern);
        // A wrong restart reply ends with the same text as a missing one.
        EXPECT_EQ(messageOf([&] { s.data->storeAll(); }), c.succeeds ? "no exception" : noResult);
        // The reset is sent in the failing cases too.
        EXPECT_EQ(lastTelegram(s.device), "H");
    }
}

TEST_F(FamilyDialogue, FailuresOfTheExchangeHaveTheirTexts)
{
    struct Case {
        const Member *member;
        Faults faults;
        bool load;
        std::string text;
    };
    // Loads of these families fail with the storing exception as well, so the text says "storing"
    // although it is used for loads.
    const std::string loading =
        "<SkarnCfgConfigData::EX_ErrorWhileStoring> error while storing the config-data: ";
    // A fault is named by the field it sets. With an answerCount of 3 the device answers three
    // telegrams and then falls silent, so the exchange breaks off at the fourth.
    const std::vector<Case> cases = {
        {&quilby20, {.silent = true}, false, noResult},
        {&quilby20, {.silent = true}, true, noResult},
        {&quilby8, {.silent = true}, false, "Device is not connected"},
        {&quilby20, {.wrongBcc = true}, true, loading + "no correect bcc received"},
        {&hubbo200, {.addressShift = 1}, true, loading + "received reply for another address"},
        {&hubbo21, {.missingBytes = 1}, true, loading + "received wrong number of bytes"},
        {&hubbo200, {.acknowledgement = "PS0"}, false, noResult}, // PS0 does not acknowledge PS00
        {&gimsa90, {.acknowledgement = "PS1"}, false, noResult},
        {&tarnel30, {.answerCount = 3}, false, noResult},
        {&zirnak12, {.missingBytes = 1}, true, loading + "received wrong number of bytes"},
        {&zirnak12, {.silent = true}, false, noResult},
        // The device stops answering part way through a load.
        {&quilby20, {.answerCount = 3}, true, noResult},
        {&quilby8, {.answerCount = 4}, true, noResult},
        {&hubbo31, {.answerCount = 2}, true, noResult},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.member->name + (c.load ? " load " : " store ") + c.text);
        Setup s(*c.member);
        fill(*s.data, imagePattern);
        // Set after the channel is open and the image is filled, so the fault meets only the
        // exchange under test.
        s.device.setFaults(c.faults);
        EXPECT_EQ(messageOf([&] { c.load ? s.data->loadAll() : s.data->storeAll(); }), c.text);
        if (c.load) {
            // A failed load leaves the image as it was: neither a refused
            // reply nor the blocks read before the failure reach it.
            EXPECT_EQ(bytesOf(*s.data), patterned(c.member->size, imagePattern));
        }
    }
}

TEST_F(FamilyDialogue, StandardFilesAreCreatedFromTheDeviceAndReadBack)
{
    struct Case {
        const Member *member;
        std::vector<std::string> versionReplies;
        std::string file;       // below the data folder
        std::uint16_t code = 0; // another code of the member
    };
    // The file name is the version reply without blanks, dots and slashes: "Quilby 8 C V2.10"
    // gives Quilby8CV210. What follows the version number is dropped, like the " x" of the Zirnak
    // 12. The folder has its own spelling: "Quilby 148.1" becomes quilby148_1 there but Quilby1481
    // in the file name.
    const std::vector<Case> cases = {
        {&quilby8, {"Quilby 8 C V2.10"}, "parastd/quilby8/Quilby8CV210.std"},
        {&quilby20, {"Quilby 21 V1.00"}, "parastd/quilby21/Quilby21V100.std"},
        {&gimsa90, {"Gimsa-90 SSI V1.1"}, "parastd/gimsa90ssi/Gimsa-90SSIV11.std"},
        {&tarnel30, {"Tarnel 34 V4.2"}, "parastd/tarnel34/Tarnel34V42.std"},
        {&hubbo200, {"Hubbo 208 V1.0"}, "parastd/hubbo208/Hubbo208V10.std"},
        {&hubbo21, {"Hubbo/../21 V1"}, "parastd/hubbo21_100_2/Hubbo21V1.std"}, // kept inside its folder
        {&hubbo30, {"Hubbo 30 V1"}, "parastd/hubbo30/Hubbo30V1.std"},
        {&zirnak12, {"Zirnak12 V1.05 x"}, "parastd/zirnak12/Zirnak12V105.std"},
        {&zirnak82, {"Zirnak82 V2.0"}, "parastd/zirnak82/Zirnak82V20.std"},
        {&quilby80, {"Quilby 148.1 V3.0"}, "parastd/quilby148_1/Quilby1481V30.std", 5249},
        {&hubbo31, {"Hubbo 31 V1"}, "parastd/hubbo31/Hubbo31V1.std"},
        // A lower-case "v" spares the Quilby 8 the second query; its walk
        // reacts to "V" only.
        {&quilby8, {"Quilby 8 C v2.20"}, "parastd/quilby8/Quilby8Cv220.std"},
        // Without "V" a second query completes the version.
        {&quilby20,
         {"Quilby 21 1.00", "V1.2", "Quilby 21 1.00", "V1.2"},
         "parastd/quilby21/Quilby21100V12.std"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.member->name);
        Member m = *c.member;
        m.mode.versionReplies = c.versionReplies;
        if (c.code != 0)
            m.code = c.code;
        // No file has this name, so the member has to ask the device for its version and its
        // bytes.
        std::string baseName = "missing";
        std::filesystem::create_directories((m_data.path() / c.file).parent_path());
        {
            // This block ends before the second Setup, so the first channel is closed before COM6
            // is mapped again.
            Setup s(m, CfgFamilyConfigData::standardId);
            s.device.setMemory(patterned(m.size, devicePattern));
            ASSERT_EQ(messageOf([&] { s.data->loadStandardParameterFile(baseName, true); }), "no exception");
            EXPECT_TRUE(s.data->isValid());
            EXPECT_EQ(s.data->getConfigDataId(), CfgFamilyConfigData::standardId);
            EXPECT_TRUE(std::filesystem::exists(m_data.path() / c.file)) << c.file;
        }
        // The next start reads the file; the device is not asked.
        const std::string name = std::filesystem::path(c.file).stem().string();
        Setup s(m, CfgFamilyConfigData::standardId);
        // With a silent device a query would fail, so success shows that the bytes came from the
        // file.
        s.device.setFaults({.silent = true});
        std::string again = name;
        ASSERT_EQ(messageOf([&] { s.data->loadStandardParameterFile(again, true); }), "no exception");
        EXPECT_TRUE(s.device.telegrams().empty());
        const std::vector<std::uint8_t> image = bytesOf(*s.data);
        // The Hubbo 30 loads only from 446 on, so the bytes below that never came from the device
        // and are not compared.
        const std::uint32_t from = m.name == "Hubbo30" ? 446 : 0;
        for (std::uint32_t i = from; i < m.size; ++i)
            ASSERT_EQ(image[i], devicePattern(i)) << "byte " << i;
    }
}

TEST_F(FamilyDialogue, StandardFileFailuresAndDevicesWithoutFile)
{
    for (const std::uint16_t code : {12800, 30016}) {
        // The Dremo 200 and the Fennik 754 keep their bytes: no file, no
        // exchange, and reading or making the file succeeds at once.
        SCOPED_TRACE(code);
        Member m = tarnel30;
        m.code = code;
        Setup s(m, CfgFamilyConfigData::standardId);
        std::string baseName = "x";
        ASSERT_EQ(messageOf([&] { s.data->loadStandardParameterFile(baseName, true); }), "no exception");
        EXPECT_TRUE(s.data->isValid());
        // Filled after the first call, so that the comparison below shows whether reading or
        // creating the file touches the bytes.
        fill(*s.data, imagePattern);
        EXPECT_TRUE(s.data->readStandardParameterFile("x"));
        EXPECT_TRUE(s.data->createStandardParameterFile(true));
        EXPECT_EQ(s.data->getConfigDataId(), CfgFamilyConfigData::standardId);
        EXPECT_EQ(bytesOf(*s.data), patterned(894, imagePattern));
        EXPECT_TRUE(s.device.telegrams().empty());
        // Not even the folder for standard files is made.
        EXPECT_FALSE(std::filesystem::exists(m_data.path() / "parastd"));
    }
    {
        // "Hubbo" in the reply, but none of the model's characters.
        Member m = hubbo200;
        m.code = 3328;
        m.mode.versionReplies = {"Hubbo V1"};
        Setup s(m, CfgFamilyConfigData::standardId);
        std::string baseName;
        EXPECT_EQ(messageOf([&] { s.data->loadStandardParameterFile(baseName, true); }),
                  "Can not create standard parameter file");
        // Repeats the call to check the class of the exception; the lines above check only its
        // text.
        EXPECT_THROW(s.data->loadStandardParameterFile(baseName, true),
                     CfgHubbo200ConfigData::EX_CantCreateStandardParameterFile);
    }
    {
        Setup s(quilby20, CfgFamilyConfigData::standardId);
        s.device.setFaults({.silent = true});
        std::string baseName;
        EXPECT_THROW(s.data->loadStandardParameterFile(baseName, true),
                     CfgQuilby20ConfigData::EX_DeviceIsNotConnected);
    }
}

TEST_F(FamilyDialogue, ZirnTelegramsAndReplies)
{
    {
        Setup s(zirnak12);
        fill(*s.data, imagePattern);
        // The range only decides whether the store is accepted. Addresses 5 to 6 and 0 to 87 both
        // send the whole image, so the two telegrams are the same.
        s.data->store(5, 6, true);
        s.data->store(0, 87, true);
        // 58 is 88 in hexadecimal, one past the last byte. The refused store sends nothing, which
        // is why two telegrams are counted after three calls.
        EXPECT_EQ(messageOf([&] { s.data->store(0, 88, true); }),
                  "<SkarnCfgConfigData::EX_InvalidAdress> invalid access to outbound adress 58");
        const std::vector<std::string> telegrams = s.device.telegrams();
        ASSERT_EQ(telegrams.size(), 2U);
        EXPECT_EQ(telegrams[0], telegrams[1]);
        // Three characters of head and two digits for each of the 88 bytes.
        EXPECT_EQ(telegrams[0].size(), 179U);
        EXPECT_EQ(telegrams[0].substr(0, 7), "C00030A"); // upper-case digits
        EXPECT_EQ(s.device.memory(), patterned(88, imagePattern));
    }
    for (const Member *m : {&zirnak12, &zirnol32, &zirnak82}) {
        // The Zirnol 32 answers with a head one character shorter.
        SCOPED_TRACE(m->name);
        Setup s(*m);
        fill(*s.data, nullptr);
        s.device.setMemory(patterned(m->size, devicePattern));
        s.data->loadAll();
        // A single telegram fetches the whole image, whichever size and head the member has.
        EXPECT_EQ(s.device.telegrams(), std::vector<std::string>{"GFF00"});
        EXPECT_EQ(bytesOf(*s.data), patterned(m->size, devicePattern));
    }
    {
        Setup s(zirnak82);
        fill(*s.data, imagePattern);
        s.data->storeAll();
        const std::vector<std::string> telegrams = s.device.telegrams();
        ASSERT_EQ(telegrams.size(), 2U);
        EXPECT_EQ(telegrams[0].substr(0, 3), "C00");
        // Sixteen bytes, the addresses 0 to 15. The second telegram starts at hexadecimal 60,
        // which is 96, and its 14 digits carry the seven bytes up to 102.
        EXPECT_EQ(telegrams[0].size(), 3U + 32U);
        EXPECT_EQ(telegrams[1].substr(0, 3), "C60");
        EXPECT_EQ(telegrams[1].size(), 3U + 14U);
        // The bytes 16 to 95 are the module's own.
        const std::vector<std::uint8_t> memory = s.device.memory();
        for (std::uint32_t i = 0; i < 103; ++i)
            ASSERT_EQ(memory[i], i < 16 || i >= 96 ? imagePattern(i) : 0) << "byte " << i;
    }
    {
        // A reply shorter than its head fails as no result, not out of range.
        Member empty = zirnak12;
        empty.mode.zirnLoadHead = "G00";
        // Has to be set here, since member() has already put in 88. The reply is then "G00" alone,
        // three characters where a Zirnak 12 expects a head of four.
        empty.mode.memorySize = 0;
        Setup s(empty);
        fill(*s.data, imagePattern);
        EXPECT_EQ(messageOf([&] { s.data->loadAll(); }), noResult);
        EXPECT_EQ(bytesOf(*s.data), patterned(88, imagePattern));
    }
}

// Guards g_notices, which recordNotice fills while a store is running.
std::mutex g_noticeMutex;
std::vector<std::string> g_notices;

// A plain function, because its address is what gets registered; it has no object to write to, so
// the texts go into a global list.
void recordNotice(NotificationMsgBase *message)
{
    std::lock_guard guard(g_noticeMutex);
    // Other kinds of message are left out, so the list can be compared with exactly the texts
    // meant for the user.
    if (message->getKind() == NotificationMsgBase::KindUserMessage)
        g_notices.push_back(message->getMessageText());
}

TEST_F(FamilyDialogue, ZirnRefusesAtTheFirstOtherReplyWhenTheUserCanBeTold)
{
    {
        std::lock_guard guard(g_noticeMutex);
        g_notices.clear(); // a repeated run starts afresh
    }
    // Stays alive for both blocks, so the different outcomes come from the members and not from a
    // missing registry.
    NotificationQuilby registry;
    registry.registerItem(NotificationItem("zirn-test", &recordNotice));
    {
        Setup s(zirnak12);
        fill(*s.data, imagePattern);
        s.device.setFaults({.chatterBefore = 1});
        // The acknowledgement follows the other message at once, too late.
        EXPECT_EQ(messageOf([&] { s.data->storeAll(); }), noResult);
        // Locked only after the store has returned. recordNotice takes the same mutex, so holding
        // it during the store would block the notice.
        std::lock_guard guard(g_noticeMutex);
        EXPECT_EQ(g_notices, std::vector<std::string>{"error.zirnak_invalid_configuration"});
    }
    {
        // The Zirnak 82 passes over other messages.
        Setup s(zirnak82);
        fill(*s.data, imagePattern);
        s.device.setFaults({.chatterBefore = 3});
        EXPECT_EQ(messageOf([&] { s.data->storeAll(); }), "no exception");
    }
}

} // namespace

namespace {

// The parameter is the answer to the question about external parameters, "8?PS". The version reply
// has a slash so that the standard-file test can check that the name ends there.
Mode quilby90Mode(std::string externalReply = "8PS")
{
    Mode mode;
    mode.grammar = Grammar::Quilby90;
    mode.memorySize = 0;
    mode.versionReplies = {"Quilby 90 V1.2.3/xyz"};
    mode.restartReply = "Quilby90 V1.2.3";
    mode.externalReply = std::move(externalReply);
    return mode;
}

const Member quilby90 = member<CfgQuilby90ConfigData, CfgQuilby90Cmd>("Quilby90", 2304, 2048, quilby90Mode());

// Device texts of the groups and where their values lie in the image.
const std::vector<std::pair<std::string, std::string>> groupTexts = {
    {"COa", "LE01 02 03 04 05"}, {"GN", "05"}, {"TF", "HGNCC00SCAINTTT00L010200"}};

class Quilby90Dialogue : public FamilyDialogue {
protected:
    void SetUp() override
    {
        FamilyDialogue::SetUp();
        // A copy for each test, so that one of them can delete the folder without touching the
        // fixture files.
        std::filesystem::copy(std::filesystem::path(KEL_FIXTURE_DIR) / "cfg_data", m_data.path() / "cfg_data",
                              std::filesystem::copy_options::recursive);
    }

    // The list says which groups the reader offers, the texts what it holds for them. Texts are
    // set for groups outside the list too, so a shorter list does not have to change them.
    static void describe(SimulatedFamilyDevice &device, const std::string &list = "COa,GN,BG,TF")
    {
        device.setGroupList(list);
        for (const auto &[group, text] : groupTexts)
            device.setGroupText(group, text);
        // BG has a text as well, so if the load asked for it the bytes would show up in the image.
        device.setGroupText("BG", "B01 02");
    }
};

TEST_F(Quilby90Dialogue, LoadAsksForEveryListedGroupButBG)
{
    Setup s(quilby90);
    describe(s.device);
    fill(*s.data, nullptr);
    ASSERT_EQ(s.data->loadAll(), 0);
    // The first three telegrams open the exchange and fetch the list, then comes one question for
    // each group in list order without BG, and "11" once more at the end.
    EXPECT_EQ(s.device.telegrams(),
              (std::vector<std::string>{"11", "13", "3?AP", "3?COa", "3?GN", "3?TF", "11"}));
    const std::vector<std::uint8_t> image = bytesOf(*s.data);
    // The five values of COa fill the bytes 1 to 5; byte 0 belongs to none of them and stays 0.
    EXPECT_EQ(std::vector<std::uint8_t>(image.begin(), image.begin() + 8),
              (std::vector<std::uint8_t>{0, 1, 2, 3, 4, 5, 0, 0}));
    // The value "05" of GN lies at 0x50; the two bytes after it belong to TF.
    EXPECT_EQ(image[0x50], 5);
    EXPECT_EQ(image[0x60], 0x81);
    EXPECT_EQ(image[0x6C], 0x8A);
    EXPECT_EQ(image[0x80], 0); // BG is never read
}

TEST_F(Quilby90Dialogue, StoreWritesTheGroupsThenSavesAndRestarts)
{
    std::vector<std::uint8_t> image;
    {
        // The first device serves only to obtain an image with meaningful group values. The block
        // ends its channel before the second device takes COM6.
        Setup s(quilby90);
        describe(s.device);
        fill(*s.data, nullptr);
        s.data->loadAll();
        image = bytesOf(*s.data);
    }
    Setup s(quilby90);
    s.device.setGroupList("COa,GN,BG,TF");
    // Emptied first, so that a text found in the device afterwards must have been written by the
    // store.
    for (const auto &[group, text] : groupTexts)
        s.device.setGroupText(group, "");
    fill(*s.data, nullptr);
    SkarnCfgConfigData::Iterator bytes(*s.data);
    for (std::uint32_t i = 0; i < image.size(); ++i)
        bytes.write(i, image[i]);
    // Lifted for a moment to read the member's own times, then set again so that the store does
    // not take that long.
    CfgBlockConfigData::setWaitOverride(0ms);
    CfgBlockConfigData::setPauseOverride(-1ms);
    EXPECT_EQ(s.data->waitPerMessage(), 10000ms);
    EXPECT_EQ(s.data->pauseAfterReset(), 8000ms);
    CfgBlockConfigData::setWaitOverride(400ms);
    // The reader restarts; the store returns only after the pause for it.
    CfgBlockConfigData::setPauseOverride(500ms);
    const auto started = std::chrono::steady_clock::now();
    // 2047 is the last address of the 2048 bytes; further down 2048 is refused.
    ASSERT_EQ(s.data->store(0, 2047, true), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - started, 500ms);
    // The text has to come back character for character, so turning it into bytes and back loses
    // nothing.
    for (const auto &[group, text] : groupTexts)
        EXPECT_EQ(s.device.groupText(group), text) << group;
    // The groups go out without BG and are followed by "3EEW", which saves them. Only after that
    // come the restart, the question about external parameters with its answer, and the reset "H"
    // as the last telegram.
    EXPECT_EQ(s.device.telegrams(), (std::vector<std::string>{"11", "13", "3?AP", "3COaLE01 02 03 04 05",
                                                              "3GN05", "3TFHGNCC00SCAINTTT00L010200", "3EEW",
                                                              "11", "18", "8?PS", "8EXT_W", "11", "H"}));

    s.device.clearReceived();
    // 800 is 2048 in hexadecimal.
    EXPECT_EQ(messageOf([&] { s.data->store(0, 2048, true); }),
              "<SkarnCfgConfigData::EX_InvalidAdress> invalid access to outbound adress 800");
    EXPECT_TRUE(s.device.telegrams().empty());
}

TEST_F(Quilby90Dialogue, ExternalParametersAreWrittenWhenTheReaderAsks)
{
    struct Case {
        std::string reply;
        int chatter;
        bool written;
    };
    // "8PS" and "8PS_103" lead to the write, "8PS_200" and an empty answer do not. With 600 other
    // messages ahead of it a good answer comes too late. In none of the cases does the store
    // itself fail.
    const std::vector<Case> cases = {
        {"8PS", 0, true}, {"8PS_103", 0, true}, {"8PS_200", 0, false},
        {"", 0, false},   {"8PS", 600, false}, // passes over at most 500 other messages, as every wait
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("\"" + c.reply + "\" after " + std::to_string(c.chatter));
        Member m = quilby90;
        m.mode.externalReply = c.reply;
        Setup s(m);
        describe(s.device, "COa,GN");
        // The other messages come only before the answer to "8?PS", so the earlier steps of the
        // store run as usual.
        s.device.setFaults({.chatterBefore = c.chatter, .chatterFor = "8?PS"});
        fill(*s.data, nullptr);
        ASSERT_EQ(messageOf([&] { s.data->storeAll(); }), "no exception");
        const std::vector<std::string> telegrams = s.device.telegrams();
        // Sent once when the reader asks for it and not at all otherwise.
        EXPECT_EQ(std::count(telegrams.begin(), telegrams.end(), "8EXT_W"), c.written ? 1 : 0);
        EXPECT_EQ(lastTelegram(s.device), "H");
    }
}

TEST_F(Quilby90Dialogue, GroupFailuresHaveTheirTexts)
{
    // Unlike the block families, the Quilby 90 has a loading exception of its own for its groups.
    const std::string loading =
        "<SkarnCfgConfigData::EX_ErrorWhileLoading> error while loading the config-data: ";
    const std::string storing =
        "<SkarnCfgConfigData::EX_ErrorWhileStoring> error while storing the config-data: ";
    struct Case {
        std::string list;
        bool load;
        std::string text;
    };
    // An empty list gives the loading text even for a store, because the store has to fetch the
    // list first. ZZ is a group that cannot be handled, placed so that one good group comes before
    // it and one after it.
    const std::vector<Case> cases = {
        {"", true, loading + "no command group receive"},
        {"", false, loading + "no command group receive"},
        {"COa,ZZ,TF", true, loading + "error in command group"},
        {"COa,ZZ,TF", false, storing + "error in command group"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.list + (c.load ? " load" : " store"));
        Setup s(quilby90);
        describe(s.device, c.list);
        // For a load the pattern makes a changed byte visible; a store starts from an image of
        // zeros.
        fill(*s.data, c.load ? imagePattern : nullptr);
        EXPECT_EQ(messageOf([&] { c.load ? s.data->loadAll() : s.data->storeAll(); }), c.text);
        if (c.load) { // the group read before the failing one does not reach the image
            EXPECT_EQ(bytesOf(*s.data), patterned(2048, imagePattern));
        }
        const std::vector<std::string> telegrams = s.device.telegrams();
        // The exchange stops at ZZ: TF is no longer asked for, and nothing is saved with "3EEW".
        EXPECT_EQ(std::count(telegrams.begin(), telegrams.end(), "3?TF"), 0);
        EXPECT_EQ(std::count(telegrams.begin(), telegrams.end(), "3EEW"), 0);
    }
    {
        // A reader that does not answer fails the first step.
        Setup s(quilby90);
        describe(s.device);
        s.device.setFaults({.silent = true});
        fill(*s.data, nullptr);
        EXPECT_EQ(messageOf([&] { s.data->loadAll(); }), noResult);
        EXPECT_EQ(s.device.telegrams(), std::vector<std::string>{"11"});
    }
    {
        // Every group read, then the reader falls silent: the load fails whole.
        Setup s(quilby90);
        describe(s.device);
        // A full load of this list takes seven telegrams. Six answers cover everything up to TF,
        // so only the closing "11" stays without one.
        s.device.setFaults({.answerCount = 6});
        fill(*s.data, imagePattern);
        EXPECT_EQ(messageOf([&] { s.data->loadAll(); }), noResult);
        EXPECT_EQ(s.device.telegrams().back(), "11");
        EXPECT_EQ(bytesOf(*s.data), patterned(2048, imagePattern));
    }
    {
        // No restart reply: the groups are saved, the store still fails.
        Member m = quilby90;
        m.mode.restartReply = "";
        Setup s(m);
        describe(s.device);
        fill(*s.data, nullptr);
        EXPECT_EQ(messageOf([&] { s.data->storeAll(); }), noResult);
        const std::vector<std::string> telegrams = s.device.telegrams();
        // The save has gone out before the restart fails, so the error does not mean that the
        // reader kept its old groups.
        EXPECT_EQ(std::count(telegrams.begin(), telegrams.end(), "3EEW"), 1);
        EXPECT_EQ(telegrams.back(), "H");
    }
    {
        // Without the command-group file no group can be read.
        std::filesystem::remove_all(m_data.path() / "cfg_data");
        Setup s(quilby90);
        describe(s.device, "COa,GN");
        fill(*s.data, nullptr);
        EXPECT_EQ(messageOf([&] { s.data->loadAll(); }), loading + "error in command group");
    }
}

TEST_F(Quilby90Dialogue, StandardFileIsNamedByTheVersionUpToItsSlash)
{
    std::filesystem::create_directories(m_data.path() / "parastd" / "quilby90");
    Setup s(quilby90, CfgFamilyConfigData::standardId);
    describe(s.device);
    std::string baseName;
    ASSERT_EQ(messageOf([&] { s.data->loadStandardParameterFile(baseName, true); }), "no exception");
    // The name is handed back through the argument. "Quilby 90 V1.2.3/xyz" loses its blanks and
    // dots and everything from the slash on.
    EXPECT_EQ(baseName, "Quilby90V123");
    EXPECT_TRUE(std::filesystem::exists(m_data.path() / "parastd" / "quilby90" / "Quilby90V123.std"));
    // The value of GN, which shows that the image was loaded from the reader and not left at 0.
    EXPECT_EQ(bytesOf(*s.data)[0x50], 5);
}

} // namespace

namespace {

TEST(ZirnLoadReply, IsTakenWholeOrRefused)
{
    // The parser reports a bad load reply with the storing exception, as the loads above do.
    const std::string storing =
        "<SkarnCfgConfigData::EX_ErrorWhileStoring> error while storing the config-data: ";
    struct Case {
        std::string reply;
        // The length of the head, which is where the digits begin.
        std::size_t offset;
        std::string text; // empty: taken
    };
    // Three bytes are wanted, so six digits have to follow the head; upper and lower case may be
    // mixed. "G00" is shorter than its head of four and counts as no result, five digits are a
    // wrong number of bytes, and an "x" among the six is invalid data.
    const std::vector<Case> cases = {
        {"G0000A0bFF", 4, ""},
        {"G000A0bFF", 3, ""},
        {"G0000A0bFF12x", 4, ""}, // characters past the image are ignored
        {"G00", 4, storing + "received no result"},
        {"G0000A0bF", 4, storing + "received wrong number of bytes"},
        {"G0000A0bFx", 4, storing + "received invalid data"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply);
        std::vector<std::uint8_t> bytes;
        // The parser is static and is called without a device, so this test needs no fixture.
        EXPECT_EQ(messageOf([&] { bytes = CfgZirnConfigData::parseLoadReply(c.reply, c.offset, 3); }),
                  c.text.empty() ? "no exception" : c.text);
        if (c.text.empty()) {
            EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x0A, 0x0B, 0xFF}));
        }
    }
}

} // namespace

namespace {

TEST_F(FamilyDialogue, ATelegramTheChannelRefusesIsReportedAsNotSent)
{
    // One member of each telegram grammar: blocks, Zirn and Quilby 90.
    for (const Member *m : {&quilby20, &zirnak12, &quilby90}) {
        SCOPED_TRACE(m->name);
        Setup s(*m);
        fill(*s.data, imagePattern);
        s.device.closeMaster(); // the device is gone: the port refuses every write
        // Differs from a silent device, which takes the telegram and then gives no result; here
        // the sending itself fails.
        EXPECT_EQ(messageOf([&] { s.data->storeAll(); }), "Can not send command");
        EXPECT_EQ(messageOf([&] { s.data->loadAll(); }), "Can not send command");
        // Neither the failed store nor the failed load has changed the image.
        EXPECT_EQ(bytesOf(*s.data), patterned(m->size, imagePattern));
    }
}

} // namespace
