#include "CfgQuilbyCmdBase.h"
#include "CfgTarnel8ConfigData.h"
#include "DeviceLine.h"
#include "Eventually.h"
#include "KelSingleInstance.h"
#include "PtkInterface.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string versionReply = "Tarnel8-V1.05 2026";

std::string hexPairs(const std::vector<std::uint8_t> &bytes, std::size_t from, std::size_t count)
{
    std::string text;
    for (std::size_t i = from; i < from + count; ++i) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
        text += pair;
    }
    return text;
}

std::string address(std::size_t value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%03zu", value);
    return text;
}

// The telegrams a Tarnel 8 store of these 894 bytes puts on the line.
std::vector<std::string> storeTelegrams(const std::vector<std::uint8_t> &bytes)
{
    std::vector<std::string> telegrams = {"V"};
    for (std::size_t k = 0; k < 894; k += 96) {
        const std::size_t count = std::min<std::size_t>(96, 894 - k);
        const std::string body =
            "PT" + std::string(k + 96 > 894 ? "302" : "301") + address(k) + hexPairs(bytes, k, count);
        telegrams.push_back(body + SimulatedTarnel8::telegramBcc(body));
    }
    telegrams.push_back("H");
    return telegrams;
}

std::vector<std::string> loadTelegrams()
{
    std::vector<std::string> telegrams = {"V"};
    for (std::size_t k = 0; k < 894; k += 96)
        telegrams.push_back("PR30" + address(k) + address(k + 96 < 894 ? 96 : 894 - k));
    return telegrams;
}

std::string textOf(const EX_Base &error)
{
    return error.getText();
}

} // namespace

class Tarnel8Dialogue : public DeviceLine {
protected:
    CfgQuilby20Cmd commands;
    CfgTarnel8ConfigData actual{&commands, 894, 0, 129};

    void SetUp() override
    {
        DeviceLine::SetUp();
        actual.setValid();
    }
};

TEST_F(Tarnel8Dialogue, StoreAllSendsTheTelegramsOfTheImageAndLoadAllReadsItBack)
{
    openLine();
    const std::vector<std::uint8_t> image = randomBytes(894, 1);
    fill(actual, image);

    EXPECT_EQ(actual.storeAll(), 0);
    ASSERT_TRUE(device.waitForFrames(12, std::chrono::seconds(2)));
    EXPECT_EQ(device.frames(), storeTelegrams(image));
    EXPECT_EQ(device.memory(), image);
    // The reset has no reply: the device may still be counting it when its frame shows.
    EXPECT_TRUE(eventually([&] { return device.resets() == 1u; })) << device.resets();
    EXPECT_TRUE(actual.isValid());

    device.clearReceived();
    CfgTarnel8ConfigData back(&commands, 894, 0, 129);
    back.setValid();
    EXPECT_EQ(back.loadAll(), 0);
    EXPECT_EQ(device.frames(), loadTelegrams());
    EXPECT_EQ(bytesOf(back), image);
    EXPECT_TRUE(back.isValid());
}

TEST_F(Tarnel8Dialogue, EveryBlockIsStoredOnceWhateverRangeIsAsked)
{
    openLine();
    const std::vector<std::uint8_t> image = randomBytes(894, 2);
    fill(actual, image);
    EXPECT_EQ(actual.store(96, 200, false), 0);
    ASSERT_TRUE(device.waitForFrames(12, std::chrono::seconds(2)));
    EXPECT_EQ(device.frames(), storeTelegrams(image));
}

TEST_F(Tarnel8Dialogue, AnImageOfWholeBlocksHasNoLastKindAndReadsFullBlocks)
{
    openLine();
    CfgTarnel8ConfigData whole(&commands, 8 * 96, 0, 129);
    whole.setValid();
    const std::vector<std::uint8_t> image = randomBytes(8 * 96, 5);
    fill(whole, image);
    EXPECT_EQ(whole.storeAll(), 0);
    ASSERT_TRUE(device.waitForFrames(10, std::chrono::seconds(2)));
    const std::vector<std::string> stored = device.frames();
    ASSERT_EQ(stored.size(), 10u);
    for (std::size_t block = 0; block < 8; ++block)
        EXPECT_EQ(stored[1 + block].substr(0, 8), "PT301" + address(block * 96)) << block;

    device.clearReceived();
    fill(whole, std::vector<std::uint8_t>(8 * 96, 0));
    EXPECT_EQ(whole.loadAll(), 0);
    ASSERT_EQ(device.frames().size(), 9u);
    EXPECT_EQ(device.frames().back(), "PR30672096");
    EXPECT_EQ(bytesOf(whole), image);
}

TEST_F(Tarnel8Dialogue, OnlyTheStandardAndActualImagesReadWithKind30)
{
    openLine();
    CfgTarnel8ConfigData old(&commands, 894, 3, 129);
    old.setValid();
    // The simulated device answers read telegrams of kind 30 only.
    EXPECT_THROW(old.loadAll(), SkarnCfgConfigData::EX_ErrorWhileStoring);
    ASSERT_EQ(device.frames().size(), 2u);
    EXPECT_EQ(device.frames()[1], "PR000096");
}

TEST_F(Tarnel8Dialogue, RepliesPassedOverGoOnToTheInterfaceUpToTheLimit)
{
    openLine();
    device.setChatter(3);
    EXPECT_EQ(actual.loadAll(), 0);

    device.setChatter(499);
    EXPECT_EQ(actual.sendAndWait("V", "Tarnel"), versionReply);
    device.setChatter(500);
    try {
        actual.sendAndWait("V", "Tarnel");
        FAIL() << "the 501st message was taken";
    } catch (const SkarnCfgConfigData::EX_ErrorWhileStoring &error) {
        EXPECT_EQ(textOf(error), "<SkarnCfgConfigData::EX_ErrorWhileStoring> error while storing the "
                                 "config-data: received no result");
    }
    KelSingleInstance<PtkInterface>::User itf;
    EXPECT_TRUE(itf->isCallbackMode());
    EXPECT_EQ(itf->queuedCount(), 0u);

    // Without the tests' setting a Tarnel 8 waits 3 s for each message.
    CfgBlockConfigData::setWaitOverride(std::chrono::milliseconds(0));
    EXPECT_EQ(actual.waitPerMessage(), std::chrono::milliseconds(3000));
    CfgBlockConfigData::setWaitOverride(wait);
}

TEST_F(Tarnel8Dialogue, ChecksComeBeforeAnythingIsSent)
{
    openLine();
    CfgTarnel8ConfigData invalid(&commands, 894, 0, 129);
    EXPECT_THROW(invalid.storeAll(), SkarnCfgConfigData::EX_DataIsNotValid);
    EXPECT_THROW(invalid.loadAll(), SkarnCfgConfigData::EX_DataIsNotValid);
    try {
        actual.store(0, 894, true);
        FAIL();
    } catch (const SkarnCfgConfigData::EX_InvalidAdress &error) {
        EXPECT_EQ(error.address(), 894u);
    }
    try {
        actual.load(900, 0);
        FAIL();
    } catch (const SkarnCfgConfigData::EX_InvalidAdress &error) {
        EXPECT_EQ(error.address(), 900u);
    }
    EXPECT_TRUE(device.frames().empty());
}

TEST_F(Tarnel8Dialogue, ADeviceThatGivesNoVersionIsNotConnected)
{
    // No protocol interface at all.
    EXPECT_THROW(actual.storeAll(), CfgTarnel8ConfigData::EX_DeviceIsNotConnected);

    openLine();
    device.setVersionReply("");
    try {
        actual.loadAll();
        FAIL();
    } catch (const CfgTarnel8ConfigData::EX_DeviceIsNotConnected &error) {
        EXPECT_STREQ(error.what(), "Device is not connected");
    }
    device.setVersionReply("Quilby 8 V1.0"); // not the family word
    EXPECT_THROW(actual.storeAll(), CfgTarnel8ConfigData::EX_DeviceIsNotConnected);
    EXPECT_EQ(device.frames(), (std::vector<std::string>{"V", "V"}));
}

TEST_F(Tarnel8Dialogue, FailedExchangesNameTheirReasonAndAFailedLoadWritesNothing)
{
    struct Case {
        SimulatedTarnel8::Fault fault;
        bool load;
        const char *reason;
    };
    const Case cases[] = {
        {SimulatedTarnel8::Fault::Silent, false, "received no result"},
        {SimulatedTarnel8::Fault::Silent, true, "received no result"},
        {SimulatedTarnel8::Fault::Late, false, "received no result"},
        {SimulatedTarnel8::Fault::WrongAck, false, "received no result"},
        {SimulatedTarnel8::Fault::WrongBcc, true, "no correect bcc received"},
        {SimulatedTarnel8::Fault::OtherAddress, true, "received reply for another address"},
        {SimulatedTarnel8::Fault::ShortData, true, "received wrong number of bytes"},
    };
    openLine();
    const std::vector<std::uint8_t> memory = randomBytes(894, 3);
    const std::vector<std::uint8_t> before = randomBytes(894, 4);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reason);
        device.setMemory(memory);
        fill(actual, before);
        device.setFault(c.fault, 3, wait * 3);
        try {
            if (c.load)
                actual.loadAll();
            else
                actual.storeAll();
            FAIL() << "no failure";
        } catch (const SkarnCfgConfigData::EX_ErrorWhileStoring &error) {
            EXPECT_EQ(textOf(error),
                      std::string("<SkarnCfgConfigData::EX_ErrorWhileStoring> error while storing the "
                                  "config-data: ") +
                          c.reason);
        }
        EXPECT_TRUE(actual.isValid());
        // A failed load leaves the image as it was, the blocks read before the
        // fault included.
        if (c.load) {
            EXPECT_EQ(bytesOf(actual), before);
        }
        // Let a late reply pass before the next case.
        if (c.fault == SimulatedTarnel8::Fault::Late)
            std::this_thread::sleep_for(wait * 3);
    }
}

TEST_F(Tarnel8Dialogue, ARefusedTelegramReleasesTheInterface)
{
    openLine();
    device.closeMaster();
    try {
        actual.sendAndWait("V", "Tarnel");
        FAIL();
    } catch (const CfgTarnel8ConfigData::EX_CannotSendCommand &error) {
        EXPECT_STREQ(error.what(), "Can not send command");
    }
    KelSingleInstance<PtkInterface>::User itf;
    EXPECT_TRUE(itf->isCallbackMode());
    // The system lock is free again.
    itf->lockSystem();
    itf->unlockSystem();
}

TEST_F(Tarnel8Dialogue, VersionQueryWithoutVATAsksASecondTime)
{
    openLine();
    device.setVersionReply("x1.2 y");
    // The reply holds an "8" but none of V, A and T: the second reply, which
    // must contain "V", is appended. The simulated device gives the same.
    try {
        actual.readDeviceVersion("x", "8");
        FAIL();
    } catch (const CfgTarnel8ConfigData::EX_ReceivedDataIsInvalid &error) {
        EXPECT_STREQ(error.what(), "Received config-data is invalid");
    }
    device.setVersionReply("x8 1.2");
    EXPECT_THROW(actual.readDeviceVersion("x", "8"), SkarnCfgConfigData::EX_ErrorWhileStoring);
    device.setVersionReply("8 Vx.1 z");
    EXPECT_EQ(actual.readDeviceVersion("8", "8"), "8Vx1");

    // The second reply, blanks and dots dropped, completes the version.
    device.clearReceived();
    device.queueVersionReply("x8 1.2");
    device.queueVersionReply("V2.0 b");
    EXPECT_EQ(actual.readDeviceVersion("x", "8"), "x812V20b");
    EXPECT_EQ(device.frames(), (std::vector<std::string>{"V", "V"}));
}
