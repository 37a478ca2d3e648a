#include "CfgQuilbyCmdBase.h"
#include "CfgTarnel8ConfigData.h"
#include "DeviceLine.h"
#include "Eventually.h"
#include "KelSingleInstance.h"
#include "PtkInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    const std::vector<std::string> frames = device.frames();
    EXPECT_EQ(std::count(frames.begin(), frames.end(), "H"), 1); // the reset, which has no reply
    EXPECT_TRUE(actual.isValid());

    device.clearReceived();
    CfgTarnel8ConfigData back(&commands, 894, 0, 129);
    back.setValid();
    EXPECT_EQ(back.loadAll(), 0);
    EXPECT_EQ(device.frames(), loadTelegrams());
    EXPECT_EQ(bytesOf(back), image);
    EXPECT_TRUE(back.isValid());
}

// The pace a benchmark against the wire time needs: a load takes at least
// the time its bytes take on the line at the port's rate, and its replies,
// written as the line carries them, still read the image right.
TEST_F(Tarnel8Dialogue, APacedDeviceKeepsTheLinesPace)
{
    const std::vector<std::uint8_t> image = randomBytes(894, 3);
    device.setMemory(image);
    device.setPaced(true);
    openLine();
    CfgTarnel8ConfigData back(&commands, 894, 0, 129);
    back.setValid();
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(back.loadAll(), 0);
    const auto took = std::chrono::steady_clock::now() - begin;
    EXPECT_EQ(bytesOf(back), image);
    const std::size_t bytes = device.received().size() + device.bytesSent();
    const auto wire = std::chrono::nanoseconds(static_cast<long long>(bytes) * 10'000'000'000LL / 57600);
    EXPECT_GT(bytes, 2000u);
    EXPECT_GE(took, wire * 99 / 100);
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
    device.setFaults({.chatterBefore = 3});
    EXPECT_EQ(actual.loadAll(), 0);

    device.setFaults({.chatterBefore = 499});
    EXPECT_EQ(actual.sendAndWait("V", "Tarnel"), versionReply);
    device.setFaults({.chatterBefore = 500});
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
    device.setVersionReplies({""});
    try {
        actual.loadAll();
        FAIL();
    } catch (const CfgTarnel8ConfigData::EX_DeviceIsNotConnected &error) {
        EXPECT_STREQ(error.what(), "Device is not connected");
    }
    device.setVersionReplies({"Quilby 8 V1.0"}); // not the family word
    EXPECT_THROW(actual.storeAll(), CfgTarnel8ConfigData::EX_DeviceIsNotConnected);
    EXPECT_EQ(device.frames(), (std::vector<std::string>{"V", "V"}));
}

TEST_F(Tarnel8Dialogue, FailedExchangesNameTheirReasonAndAFailedLoadWritesNothing)
{
    using Faults = SimulatedFamilyDevice::Faults;
    struct Case {
        Faults faults; // from the fourth block on
        bool load;
        const char *reason;
    };
    const Case cases[] = {
        {{.silent = true, .fromBlock = 3}, false, "received no result"},
        {{.silent = true, .fromBlock = 3}, true, "received no result"},
        {{.fromBlock = 3, .late = wait * 3}, false, "received no result"},
        {{.acknowledgement = "PS1", .fromBlock = 3}, false, "received no result"},
        {{.wrongBcc = true, .fromBlock = 3}, true, "no correect bcc received"},
        {{.addressShift = 96, .fromBlock = 3}, true, "received reply for another address"},
        {{.missingBytes = 1, .fromBlock = 3}, true, "received wrong number of bytes"},
    };
    openLine();
    const std::vector<std::uint8_t> memory = randomBytes(894, 3);
    const std::vector<std::uint8_t> before = randomBytes(894, 4);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reason);
        device.setMemory(memory);
        fill(actual, before);
        device.setFaults(c.faults);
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
        if (c.faults.late.count() > 0)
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
    device.setVersionReplies({"x1.2 y"});
    // The reply holds an "8" but none of V, A and T: the second reply, which
    // must contain "V", is appended. The simulated device gives the same.
    try {
        actual.readDeviceVersion("x", "8");
        FAIL();
    } catch (const CfgTarnel8ConfigData::EX_ReceivedDataIsInvalid &error) {
        EXPECT_STREQ(error.what(), "Received config-data is invalid");
    }
    device.setVersionReplies({"x8 1.2"});
    EXPECT_THROW(actual.readDeviceVersion("x", "8"), SkarnCfgConfigData::EX_ErrorWhileStoring);
    device.setVersionReplies({"8 Vx.1 z"});
    EXPECT_EQ(actual.readDeviceVersion("8", "8"), "8Vx1");

    // The second reply, blanks and dots dropped, completes the version.
    device.clearReceived();
    device.setVersionReplies({"x8 1.2", "V2.0 b"});
    EXPECT_EQ(actual.readDeviceVersion("x", "8"), "x812V20b");
    EXPECT_EQ(device.frames(), (std::vector<std::string>{"V", "V"}));
}
