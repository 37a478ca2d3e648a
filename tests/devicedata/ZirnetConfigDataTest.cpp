#include "CfgBlockConfigData.h"
#include "CfgQuilbyCmdBase.h"
#include "CfgQuilbyConfigManager.h"
#include "CfgQuilbyDevice.h"
#include "CfgZirnetConfigData.h"
#include "DataFolder.h"
#include "FramedSerialChannel.h"
#include "NotificationMsgBase.h"
#include "TempFolder.h"
#include "TrafficLog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <mutex>

using namespace std::chrono_literals;

namespace {

std::string hexOf(const std::vector<std::uint8_t> &bytes)
{
    std::string text;
    char pair[3];
    for (const std::uint8_t b : bytes) {
        std::snprintf(pair, sizeof pair, "%02X", b);
        text += pair;
    }
    return text;
}

// A Zirnet unit on the serial line: "C" + count + start + bytes written to its
// memory and acknowledged "Q1", "GFF00" answered with the load head and the
// memory, "V" with its version.
class ZirnetUnit {
public:
    explicit ZirnetUnit(std::size_t size) : m_memory(size), m_channel(PtkQuilbyFrame::FramingParameter(), 8)
    {
        for (std::size_t i = 0; i < size; ++i)
            m_memory[i] = static_cast<std::uint8_t>(i);
        m_channel.device().setResponder([this](const std::string &telegram) { return answer(telegram); });
    }
    ~ZirnetUnit() { m_channel.device().stop(); }

    // The unit's replies; its reader thread reads them while a test changes them.
    void setLoadHead(const std::string &text) { setReply(m_loadHead, text); }
    void setVersion(const std::string &text) { setReply(m_version, text); }
    void setStoreReply(const std::string &text) { setReply(m_storeReply, text); }

    std::vector<std::string> telegrams() { return m_channel.device().frames(); }
    std::vector<std::uint8_t> memory() const
    {
        std::lock_guard lock(m_mutex);
        return m_memory;
    }

private:
    void setReply(std::string &reply, const std::string &text)
    {
        std::lock_guard lock(m_mutex);
        reply = text;
    }

    std::string answer(const std::string &telegram)
    {
        std::lock_guard lock(m_mutex);
        if (telegram == "V")
            return SimulatedDevice::frame(m_version);
        if (telegram == "GFF00")
            return SimulatedDevice::frame(m_loadHead + hexOf(m_memory));
        if (telegram.size() >= 5 && telegram[0] == 'C') {
            const std::size_t start = std::stoul(telegram.substr(3, 2), nullptr, 16);
            for (std::size_t i = 5; i + 1 < telegram.size() && start + (i - 5) / 2 < m_memory.size(); i += 2)
                m_memory[start + (i - 5) / 2] =
                    static_cast<std::uint8_t>(std::stoul(telegram.substr(i, 2), nullptr, 16));
            return SimulatedDevice::frame(m_storeReply);
        }
        return {};
    }

    mutable std::mutex m_mutex;
    std::string m_loadHead = "G000";
    std::string m_version = "Zirnet61 V1.05 x";
    std::string m_storeReply = "Q1";
    std::vector<std::uint8_t> m_memory;
    FramedSerialChannel m_channel;
};

class ZirnetTest : public ::testing::Test {
protected:
    ZirnetTest() { CfgBlockConfigData::setWaitOverride(300ms); }
    ~ZirnetTest() override { CfgBlockConfigData::setWaitOverride(0ms); }

    // A valid image of the code whose bytes count down from 0xFF.
    std::unique_ptr<CfgZirnetConfigData> image(std::uint16_t code, std::int32_t id = 0)
    {
        auto data = std::make_unique<CfgZirnetConfigData>(&commands, 88, id, code);
        data->setValid();
        SkarnCfgConfigData::Iterator bytes(*data);
        for (std::uint32_t i = 0; i < 88; ++i)
            bytes.write(i, static_cast<unsigned char>(0xFF - i));
        return data;
    }

    CfgZirnetCmd commands;
};

std::string countDown(std::uint32_t from, std::uint32_t to)
{
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t i = from; i <= to; ++i)
        bytes.push_back(static_cast<std::uint8_t>(0xFF - i));
    return hexOf(bytes);
}

} // namespace

TEST_F(ZirnetTest, StoreSendsCountStartAndBytes)
{
    ZirnetUnit unit(88);
    auto data = image(4961);
    EXPECT_EQ(data->store(0, 87, true), 0);
    EXPECT_EQ(data->store(10, 10, true), 0);
    EXPECT_EQ(unit.telegrams(),
              (std::vector<std::string>{"C5700" + countDown(0, 87), "C000A" + countDown(10, 10)}));
    EXPECT_EQ(unit.memory()[87], 0xFF - 87);
    EXPECT_THROW(data->store(5, 3, true), SkarnCfgConfigData::EX_InvalidAdress);
    EXPECT_THROW(data->store(0, 88, true), SkarnCfgConfigData::EX_InvalidAdress);
    EXPECT_EQ(unit.telegrams().size(), 2u);
}

TEST_F(ZirnetTest, StoreAllSendsTheUnitsShareOfTheImage)
{
    const std::vector<std::pair<std::uint16_t, std::string>> cases = {{4961, "C3100" + countDown(0, 48)},
                                                                      {4993, "C3100" + countDown(0, 48)},
                                                                      {5040, "C3200" + countDown(0, 49)},
                                                                      {5056, "C3200" + countDown(0, 49)}};
    ZirnetUnit unit(88);
    for (const auto &[code, telegram] : cases) {
        EXPECT_EQ(image(code)->storeAll(), 0);
        EXPECT_EQ(unit.telegrams().back(), telegram) << code;
    }
    CfgZirnetConfigData invalid(&commands, 88, 0, 4961);
    EXPECT_THROW(invalid.storeAll(), SkarnCfgConfigData::EX_DataIsNotValid);
}

TEST_F(ZirnetTest, LoadAndLoadAllReadTheWholeImage)
{
    ZirnetUnit unit(88);
    auto data = image(4961);
    EXPECT_EQ(data->load(0, 0), 0);
    EXPECT_EQ(data->getCrc(), [&] {
        CfgZirnetConfigData expected(&commands, 88, 0, 4961);
        expected.setValid();
        SkarnCfgConfigData::Iterator bytes(expected);
        for (std::uint32_t i = 0; i < 88; ++i)
            bytes.write(i, static_cast<unsigned char>(i));
        return expected.getCrc();
    }());

    unit.setLoadHead("G031"); // loadAll waits for the unit's count head
    auto standard = image(4961, CfgFamilyConfigData::fillingStandardId);
    EXPECT_EQ(standard->loadAll(), 0);
    EXPECT_EQ(standard->getConfigDataId(), CfgFamilyConfigData::standardId);
    SkarnCfgConfigData::Iterator bytes(*standard);
    EXPECT_EQ(bytes.read(87), 87);
    EXPECT_EQ(unit.telegrams(), (std::vector<std::string>{"GFF00", "GFF00"}));
}

TEST_F(ZirnetTest, AnotherReplyEndsTheWaitWithAUserMessage)
{
    TrafficLog messages;
    ZirnetUnit unit(88);
    unit.setStoreReply("ER");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(image(4961)->storeAll(), SkarnCfgConfigData::EX_ErrorWhileStoring);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 250ms);
    EXPECT_EQ(messages.texts(NotificationMsgBase::KindUserMessage),
              std::vector<std::string>{"error.zirnak_invalid_configuration"});
}

TEST_F(ZirnetTest, StandardFilesOnlyForTheFourUnits)
{
    TempFolder folder;
    std::filesystem::create_directories(folder.path() / "parastd" / "zirnet61"); // shipped with the program
    platform::setDataFolder(folder.path());
    ZirnetUnit unit(88);

    auto standard = image(4961, CfgFamilyConfigData::standardId);
    EXPECT_EQ(standard->makeStandardParameterFileName("Zirn", "et61"), "Zirnet61V105");
    std::string name = "Zirnet61V099";
    standard->loadStandardParameterFile(name, true);
    EXPECT_EQ(name, "Zirnet61V105");
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "parastd" / "zirnet61" / "Zirnet61V105.std"));
    EXPECT_TRUE(standard->readStandardParameterFile("Zirnet61V105"));

    // A Zirn module's code has no Zirnet folder.
    auto other = image(4370, CfgFamilyConfigData::standardId);
    EXPECT_FALSE(other->readStandardParameterFile("Zirnet61V105"));
    std::string otherName = "x";
    EXPECT_THROW(other->loadStandardParameterFile(otherName, true),
                 CfgZirnetConfigData::EX_CantCreateStandardParameterFile);

    unit.setVersion("Zirnet61 V../../1.0"); // stays inside its folder
    auto again = image(4961, CfgFamilyConfigData::standardId);
    std::string fresh = "none";
    again->loadStandardParameterFile(fresh, true);
    EXPECT_EQ(fresh.find('/'), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "parastd" / "zirnet61" / (fresh + ".std")));
    platform::setDataFolder({});
}

TEST(ZirnetDevice, DeviceObjectAndManagerMakeZirnetImages)
{
    CfgQuilbyDevice device(5040, "unit", "Zirnet100V100", 1, 1);
    EXPECT_NE(dynamic_cast<const CfgZirnetConfigData *>(device.getStandardData()), nullptr);
    EXPECT_EQ(device.getStandardData()->getImageSize(), 88u);
    CfgQuilbyConfigManager manager(SkarnCfgConfigLayout(), nullptr, 0);
    manager.currentDevice(&device);
    device.setChannelType(2); // no serial port to open for the test
    manager.initialize("", &device, &CfgQuilbyDevice::onProtocolError);
    EXPECT_NE(dynamic_cast<const CfgZirnetConfigData *>(manager.getActual()), nullptr);
}
