/*
 * Exercises a CfgQuilbyConfigManager bound to a CfgQuilbyDevice. Binding through initialize gives
 * the manager its own copy of the device's actual data set, borrowed pointers to the device's
 * other sets and, for a serial device, the protocol channel. Edits change the copy alone; a load,
 * store or standard load carries the result on to the device. The fixture builds both objects
 * fresh for each test, and the one-parameter layout lets an edit be read back as two bytes of the
 * image. Transfers run against the simulated device of DeviceLine, and notifications are read
 * through the static list of NotificationCollector.
 */
#include "CfgHubbo200ConfigData.h"
#include "CfgHubbo21ConfigData.h"
#include "CfgHubbo30ConfigData.h"
#include "CfgHubbo31ConfigData.h"
#include "CfgQuilby20ConfigData.h"
#include "CfgQuilby300ConfigData.h"
#include "CfgQuilby500ConfigData.h"
#include "CfgQuilby80ConfigData.h"
#include "CfgQuilby8ConfigData.h"
#include "CfgQuilby90ConfigData.h"
#include "CfgQuilbyConfigManager.h"
#include "CfgQuilbyDevice.h"
#include "CfgTarnel8ConfigData.h"
#include "CfgZirn82ConfigData.h"
#include "CfgZirnConfigData.h"
#include "CfgZirnetConfigData.h"
#include "DeviceLine.h"
#include "KelSingleInstance.h"
#include "NotificationCollector.h"
#include "PtkInterface.h"
#include "SkarnCfgConfigLayout.h"
#include "StsSkarnInfo.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using Parameter = SkarnCfgConfigLayout::Parameter;

// The layout holds a single WORD named OFFSET at byte 10, so an edit shows up in bytes 10 and 11
// of an image and nowhere else.
SkarnCfgConfigLayout offsetLayout()
{
    SkarnCfgConfigLayout layout;
    layout.addParameter(std::make_unique<Parameter>("OFFSET", SkarnCfgConfigLayout::WORD, 10, 0, 0,
                                                    SkarnCfgConfigLayout::ParameterList{}, nullptr, true,
                                                    false, false, 0, 0, 1));
    return layout;
}

// Reduces the collected notifications to their kinds in order of arrival, so that a test can
// compare a whole sequence in one expectation.
std::vector<std::uint32_t> kinds()
{
    std::vector<std::uint32_t> result;
    for (const NotificationCollector::Message &message : NotificationCollector::messages())
        result.push_back(message.kind);
    return result;
}

} // namespace

// The device is declared and made before the manager, because the manager keeps pointers into it.
// Tests may swap the device, but must then call initialize again before they use the manager.
class Manager : public DeviceLine {
protected:
    void SetUp() override
    {
        DeviceLine::SetUp();
        // Port 1 leads to a file name that cannot be opened, which the last test relies on.
        platform::setComPortPath(1, data.file("no-such-port"));
        tarnel = std::make_unique<CfgQuilbyDevice>(129, "Halle 2", "Tarnel8-V105", 1, 1);
        // The first number of the channel text selects the COM port. With 5 initialize brings up a
        // channel, with 1 it would meet the dead path set above, and 0 makes it throw.
        tarnel->setChannelText("{ 5, e100, 0, 1, 8, 1, 1 }");
        manager = std::make_unique<CfgQuilbyConfigManager>(offsetLayout(), nullptr, 0);
    }
    void TearDown() override
    {
        // The manager goes first because it borrows data sets that the device owns.
        manager.reset();
        tarnel.reset();
        // The port mapping is global to the process, so it is cleared for the tests that follow.
        platform::setComPortPath(1, "");
        DeviceLine::TearDown();
    }

    // The copy of the actual data set is taken during this call, so a test that wants certain
    // bytes in it must fill the device before calling.
    void initialize() { manager->initialize("", tarnel.get(), &CfgQuilbyDevice::onProtocolError); }
    // The device's channel comes up open: no open call of our own.
    void initializeAndOpen()
    {
        initialize();
        // A failed ASSERT leaves just this helper; the calling test goes on.
        ASSERT_TRUE(KelSingleInstance<PtkInterface>::instanceExists());
    }

    std::unique_ptr<CfgQuilbyDevice> tarnel;
    std::unique_ptr<CfgQuilbyConfigManager> manager;
};

// Equal bytes at different addresses prove a copy for the actual set, while equal pointers prove
// borrowing for the rest. The device's own actual set is what the manager calls its temporary one.
TEST_F(Manager, WorksOnACopyOfTheActualDataSetAndBorrowsTheOthers)
{
    // Random bytes make the later comparison meaningful; two untouched images could be equal
    // without any copying.
    fill(*tarnel->getActualData(), randomBytes(894, 30));
    initialize();
    EXPECT_EQ(manager->currentDevice(), tarnel.get());
    ASSERT_NE(manager->getActual(), nullptr);
    EXPECT_NE(manager->getActual(), tarnel->getActualData());
    EXPECT_EQ(bytesOf(*manager->getActual()), bytesOf(*tarnel->getActualData()));
    EXPECT_TRUE(manager->getActual()->isValid());
    EXPECT_EQ(manager->getActual()->getSystemId(), 129);
    EXPECT_EQ(manager->getTemporary(), tarnel->getActualData());
    EXPECT_EQ(manager->getStandard(), tarnel->getStandardData());
    EXPECT_EQ(manager->getOld(), tarnel->getOldData());
    EXPECT_EQ(manager->getDeviceImage(), tarnel->getDeviceData());

    // A second initialize replaces the copy; the device keeps its data sets
    // when the manager goes.
    initialize();
    // Destroying the manager while the device lives on shows that the borrowed sets are not
    // deleted with it.
    manager.reset();
    EXPECT_TRUE(tarnel->getActualData()->isValid());
    EXPECT_TRUE(tarnel->getDeviceData()->isValid());
}

TEST_F(Manager, ATarnel8StoresWordsBigEndianAndAnnouncesChanges)
{
    initialize();
    NotificationCollector collector;
    // 4660 is 0x1234, so the high byte 0x12 must land at offset 10 and the low byte 0x34 at offset
    // 11.
    EXPECT_TRUE(manager->setParameter("OFFSET", "4660", 0));
    const std::vector<std::uint8_t> bytes = bytesOf(*manager->getActual());
    EXPECT_EQ(bytes[10], 0x12);
    EXPECT_EQ(bytes[11], 0x34);
    std::string text;
    manager->getParameter("OFFSET", text, 0);
    EXPECT_EQ(text, "4660");
    // Edits stay in the manager's copy.
    EXPECT_EQ(bytesOf(*tarnel->getActualData())[10], 0);

    ASSERT_EQ(NotificationCollector::messages().size(), 1u);
    const NotificationCollector::Message changed = NotificationCollector::messages()[0];
    EXPECT_EQ(changed.kind, 16u);
    EXPECT_FALSE(changed.ok);
    EXPECT_EQ(changed.text, "OFFSET");

    // The same text again: no notification; "04660" reads as another text.
    manager->setParameter("OFFSET", "4660", 0);
    EXPECT_EQ(NotificationCollector::messages().size(), 1u);
    // The lower-case name finds the same parameter, and the notification repeats the name as the
    // caller wrote it. The two calls together raise the count from 1 to 3.
    manager->setParameter("offset", "04660", 1);
    manager->setParameter("offset", "04660", 0);
    ASSERT_EQ(NotificationCollector::messages().size(), 3u);
    EXPECT_EQ(NotificationCollector::messages()[2].text, "offset");

    // A last argument of 2 is refused where 0 and 1 were accepted, and an unknown name throws as
    // well. Neither failure may leave a notification behind.
    EXPECT_THROW(manager->setParameter("OFFSET", "1", 2), SkarnCfgConfigManager::EX_InvalidParameterSetting);
    EXPECT_THROW(manager->setParameter("NONE", "1", 0), SkarnCfgConfigData::EX_NoDataCreated);
    EXPECT_EQ(NotificationCollector::messages().size(), 3u);
}

TEST_F(Manager, AHubbo30StoresWordsLittleEndian)
{
    // The manager has not been initialized yet, so it holds no pointer into the device that is
    // replaced here.
    tarnel = std::make_unique<CfgQuilbyDevice>(2816, "Hubbo", "Hubbo30", 1, 1);
    initialize();
    ASSERT_NE(manager->getActual(), nullptr);
    EXPECT_EQ(manager->getActual()->getSize(), 511u);
    // The same layout and text as for the Tarnel8 give the reverse byte order, so the order
    // follows from the device type and not from the layout.
    EXPECT_TRUE(manager->setParameter("OFFSET", "4660", 0));
    const std::vector<std::uint8_t> bytes = bytesOf(*manager->getActual());
    EXPECT_EQ(bytes[10], 0x34);
    EXPECT_EQ(bytes[11], 0x12);
}

TEST_F(Manager, ACodeOutsideItsTableGetsNoActualDataSet)
{
    initialize();
    ASSERT_NE(manager->getActual(), nullptr);
    // The manager still refers to the old device until the next initialize, so nothing is asked of
    // it in between.
    tarnel = std::make_unique<CfgQuilbyDevice>(12800, "Dremo", "Dremo200", 1, 1);
    initialize();
    EXPECT_EQ(manager->getActual(), nullptr);
    EXPECT_EQ(manager->getTemporary(), tarnel->getActualData());
    std::string text;
    try {
        manager->getParameter("OFFSET", text, 0);
        // Reached when getParameter does not throw; without it a missing exception would pass
        // unnoticed.
        FAIL();
    } catch (const SkarnCfgConfigManager::EX_InvalidParameterGetting &error) {
        EXPECT_NE(error.getText().find("actual config-data not given."), std::string::npos)
            << error.getText();
    }
}

// The class of the manager's own copy by device-type code: the first and
// the last code of each row, and the codes only the device object knows.
TEST_F(Manager, TheCopyOfTheActualDataSetHasTheClassOfItsCodesRow)
{
    struct Row {
        std::int16_t code;
        const std::type_info *copy; // null: no actual data set
    };
    const Row rows[] = {
        {128, &typeid(CfgQuilby8ConfigData)},      {8304, &typeid(CfgQuilby8ConfigData)},
        {129, &typeid(CfgTarnel8ConfigData)},      {528, &typeid(CfgQuilby20ConfigData)},
        {833, &typeid(CfgQuilby20ConfigData)},     {881, &typeid(CfgQuilby20ConfigData)},
        {1024, &typeid(CfgQuilby80ConfigData)},    {5248, &typeid(CfgQuilby80ConfigData)},
        {2304, &typeid(CfgQuilby90ConfigData)},    {2305, &typeid(CfgQuilby90ConfigData)},
        {2560, &typeid(CfgHubbo21ConfigData)},     {2561, &typeid(CfgHubbo21ConfigData)},
        {2816, &typeid(CfgHubbo30ConfigData)},     {3072, &typeid(CfgHubbo31ConfigData)},
        {3328, &typeid(CfgHubbo200ConfigData)},    {3336, &typeid(CfgHubbo200ConfigData)},
        {4370, &typeid(CfgZirnConfigData)},        {4658, &typeid(CfgZirnConfigData)},
        {4482, &typeid(CfgZirn82ConfigData)},      {4961, &typeid(CfgZirnetConfigData)},
        {5056, &typeid(CfgZirnetConfigData)},      {12288, &typeid(CfgQuilby300ConfigData)},
        {13696, &typeid(CfgQuilby300ConfigData)},  {20480, &typeid(CfgQuilby500ConfigData)},
        {21888, &typeid(CfgQuilby500ConfigData)},  {1104, nullptr},
        {4224, nullptr},                           {4992, nullptr},
        {5249, nullptr},                           {6401, nullptr},
        {6402, nullptr},                           {12800, nullptr},
        {768, nullptr},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.code);
        tarnel = std::make_unique<CfgQuilbyDevice>(row.code, "Halle 2", "V0100", 2, 2);
        // Channel and protocol type 2 keep initialize from bringing up a serial channel, which
        // this table does not need.
        tarnel->setChannelType(2);
        tarnel->setProtocolType(2);
        initialize();
        if (!row.copy) {
            EXPECT_EQ(manager->getActual(), nullptr);
            continue;
        }
        ASSERT_NE(manager->getActual(), nullptr);
        EXPECT_NE(manager->getActual(), tarnel->getActualData());
        // typeid needs the dereferenced object: on a reference to a polymorphic type it yields the
        // class that was really created, on a pointer just the declared pointer type.
        const SkarnCfgConfigData &copy = *manager->getActual();
        EXPECT_EQ(typeid(copy), *row.copy);
        EXPECT_EQ(manager->getActual()->getSystemId(), static_cast<std::uint16_t>(row.code));
        EXPECT_EQ(manager->getTemporary(), tarnel->getActualData());
    }
}

TEST_F(Manager, ImagesOfAnotherSizeReadNumbersAsZero)
{
    // A project section whose image covers 100 bytes.
    std::ostringstream section;
    tarnel->writeToStream(section);
    std::string text = section.str();
    // The block header carries the last offset in hexadecimal: 0x37d is 893 for the normal 894
    // bytes, and the 0x63 below is 99 for 100 bytes.
    const std::size_t block = text.find("{ 81 0 37d");
    std::string small = "{ 81 0 63 ";
    for (int i = 0; i < 100; ++i)
        small += (i % 25 == 0 ? "\n" : "") + std::string("12 ");
    // Keeps the text before the image block and replaces the rest; the two closing braces end the
    // block and the section.
    text = text.substr(0, block) + small + "\n}\n} \n";
    std::istringstream in(text);
    tarnel = std::make_unique<CfgQuilbyDevice>(129, in);
    initialize();
    ASSERT_EQ(manager->getActual()->getSize(), 100u);
    std::string value;
    // Bytes 10 and 11 exist in this image and are not zero, so the "0" comes from the size
    // mismatch and not from the stored data.
    manager->getParameter("OFFSET", value, 0);
    EXPECT_EQ(value, "0");
}

TEST_F(Manager, LoadStoreAndStandardResultsReachTheDeviceAndAreAnnounced)
{
    initializeAndOpen();
    const std::vector<std::uint8_t> memory = randomBytes(894, 31);
    device.setMemory(memory);
    NotificationCollector collector;

    manager->loadFromDevice();
    // One load must reach the manager's copy and the device's actual, device and old sets alike.
    EXPECT_EQ(bytesOf(*manager->getActual()), memory);
    EXPECT_EQ(bytesOf(*tarnel->getActualData()), memory);
    EXPECT_EQ(bytesOf(*tarnel->getDeviceData()), memory);
    EXPECT_EQ(bytesOf(*tarnel->getOldData()), memory);

    manager->setParameter("OFFSET", "513", 0);
    EXPECT_TRUE(manager->storeToDevice(false));
    ASSERT_TRUE(device.waitForFrames(11 + 12, std::chrono::seconds(2)));
    std::vector<std::uint8_t> stored = memory;
    // 513 is 0x0201, stored high byte first on this device type.
    stored[10] = 0x02;
    stored[11] = 0x01;
    EXPECT_EQ(device.memory(), stored);
    EXPECT_EQ(bytesOf(*tarnel->getActualData()), stored);

    manager->loadStandard();
    EXPECT_EQ(bytesOf(*tarnel->getActualData()), std::vector<std::uint8_t>(894, 0));
    // In order: the load (64), the edit (16), the store (32) and the standard load (64).
    EXPECT_EQ(kinds(), (std::vector<std::uint32_t>{64, 16, 32, 64}));
}

TEST_F(Manager, ALoadThatFailsPartWayLeavesEveryDataSetAsItWas)
{
    initializeAndOpen();
    const std::vector<std::uint8_t> memory = randomBytes(894, 33);
    device.setMemory(memory);
    manager->loadFromDevice();
    manager->setParameter("OFFSET", "513", 0); // the user's edit
    const std::vector<std::uint8_t> edited = bytesOf(*manager->getActual());
    // Guards the test itself: if the random bytes already held 513, the checks below could not
    // tell the edit from the loaded image.
    ASSERT_NE(edited, memory);

    // Different memory for the second load, so that blocks taken over before the failure would
    // show up in the comparisons.
    device.setMemory(randomBytes(894, 34));
    device.setFaults({.silent = true, .fromBlock = 3}); // the version query and three blocks answered
    EXPECT_THROW(manager->loadFromDevice(), SkarnCfgConfigData::EX_ErrorWhileStoring);
    EXPECT_TRUE(manager->getActual()->isValid());
    EXPECT_EQ(bytesOf(*manager->getActual()), edited);
    // The old set and the device image still hold the first load, without the edit, which lives in
    // the manager's copy.
    EXPECT_EQ(bytesOf(*tarnel->getOldData()), memory);
    EXPECT_EQ(bytesOf(*tarnel->getDeviceData()), memory);
    std::string offset;
    ASSERT_TRUE(manager->getParameter("OFFSET", offset, 0));
    EXPECT_EQ(offset, "513");
}

TEST_F(Manager, EditsAndTransfersLeaveTheStatusInformationAlone)
{
    initializeAndOpen();
    // Nothing here hands this object to the manager, yet saveToStream changes it below; it
    // therefore has to exist before the edits and transfers it watches.
    StsSkarnInfo status;
    manager->setParameter("OFFSET", "7", 0);
    manager->loadFromDevice();
    EXPECT_TRUE(manager->storeToDevice(false));
    manager->loadStandard();
    EXPECT_EQ(status.transferState, StsSkarnInfo::TransferNone);
    EXPECT_EQ(status.parameterChanged, 0);
    // Saving the project tells it as before.
    std::ostringstream project;
    manager->saveToStream(project);
    EXPECT_EQ(status.transferState, StsSkarnInfo::TransferStream);
}

TEST_F(Manager, AStandardLoadWithoutStandardDataSetIsStillAnnounced)
{
    NotificationCollector collector;
    // No initialize ran, so the manager has no standard data set to load from, and the
    // announcement must come all the same.
    manager->loadStandard();
    EXPECT_EQ(kinds(), (std::vector<std::uint32_t>{64}));
}

// No NotificationCollector exists here, so the data must reach the device by a path that does not
// depend on anyone listening.
TEST_F(Manager, ResultsReachTheDeviceWithoutANotificationRegistry)
{
    initializeAndOpen();
    const std::vector<std::uint8_t> memory = randomBytes(894, 32);
    device.setMemory(memory);
    manager->loadFromDevice();
    EXPECT_EQ(bytesOf(*tarnel->getActualData()), memory);
    manager->setParameter("OFFSET", "1", 0);
    manager->loadStandard();
    EXPECT_EQ(bytesOf(*tarnel->getActualData()), std::vector<std::uint8_t>(894, 0));
}

TEST_F(Manager, ChannelFailuresKeepTheDataSets)
{
    tarnel->setChannelText("{ 0, e100, 0, 1, 8, 1, 1 }");
    try {
        initialize();
        FAIL();
    } catch (const CfgQuilbyDevice::EX_CanNotInitCommunicationChannel &error) {
        EXPECT_STREQ(error.what(), "Can not init communication channel");
    }
    // The copy and the borrowed pointers are in place although initialize threw, so the data sets
    // are set up before the channel is tried.
    EXPECT_NE(manager->getActual(), nullptr);
    EXPECT_EQ(manager->getTemporary(), tarnel->getActualData());

    tarnel->setChannelType(3);
    EXPECT_THROW(initialize(), CfgQuilbyDevice::EX_InvalidCommunicationChannelType);
    // The channel type is made valid again so that the protocol type is the one wrong value left.
    tarnel->setChannelType(2);
    tarnel->setProtocolType(3);
    EXPECT_THROW(initialize(), CfgQuilbyDevice::EX_InvalidCommunicationProtocolType);

    // A network device gets no serial channel here.
    tarnel->setProtocolType(2);
    initialize();
    EXPECT_FALSE(KelSingleInstance<PtkInterface>::instanceExists());

    // A port that does not open leaves no channel and no error.
    tarnel->setChannelType(1);
    tarnel->setProtocolType(1);
    // Port 1 is the path that SetUp mapped to a missing file.
    tarnel->setChannelText("{ 1, e100, 0, 1, 8, 1, 1 }");
    initialize();
    EXPECT_FALSE(KelSingleInstance<PtkInterface>::instanceExists());
}
