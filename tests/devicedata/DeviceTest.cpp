/*
 * Checks the device object: how a type code or a section makes one, which channel and framing
 * texts it starts with, how it writes itself and reads itself back, and how it opens the protocol
 * and reports errors. Many tests build a device, turn it into text with sectionOf and compare that
 * text, or a second device read from it. The expected section is put together from the constants,
 * pattern and textBlock, without the image classes. The protocol channel is one instance for the
 * whole process, so the tests ask KelSingleInstance whether it is open.
 */
#include "CfgFamilyConfigData.h"
#include "CfgQuilbyCmdBase.h"
#include "CfgQuilbyDevice.h"
#include "CfgTarnel8ConfigData.h"
#include "DeviceLine.h"
#include "KelSaveBasicOFStream.h"
#include "KelSingleInstance.h"
#include "NotificationCollector.h"
#include "PtkInterface.h"
#include "SerialPort.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The numbers are hexadecimal: 2580 is 9600, and e100 in the tests below is 57600, the value
// openLine uses.
const std::string defaultChannel = "{ 1, 2580, 0, 1, 8, 1, 1 }";
// The blank at the end belongs to the text. A written section adds one more, so two blanks stand
// before the image block.
const std::string defaultFraming = "{ 01 02 02 0d 0a 00000000 00000000 00000000 00000000 00000000 } ";

std::vector<std::uint8_t> pattern()
{
    std::vector<std::uint8_t> bytes(894);
    // The values wrap at 256: byte 36 is 252 and byte 37 is 3. As 7 is odd, 256 neighbouring bytes
    // all differ, so an image shifted by less than that is noticed.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7);
    return bytes;
}

// The config-data text block of a Tarnel 8 image.
std::string textBlock(const std::vector<std::uint8_t> &bytes)
{
    // The head is hexadecimal: 81 is the type code 129, and 37d is 893, the last address of 894
    // bytes.
    std::string block = "{ 81 0 37d ";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Also true for i = 0, so the head stands on a line of its own. The 894 bytes make 35 full
        // lines and one of 19.
        if (i % 25 == 0)
            block += "\n";
        // Two digits, the blank and the closing null fill it exactly.
        char pair[4];
        std::snprintf(pair, sizeof pair, "%02x ", bytes[i]);
        block += pair;
    }
    return block + "\n}\n";
}

std::string sectionOf(CfgQuilbyDevice &device)
{
    std::ostringstream out;
    device.writeToStream(out);
    return out.str();
}

} // namespace

class Device : public DeviceLine {
protected:
    void SetUp() override
    {
        DeviceLine::SetUp();
        // COM1, the default port of a new device, leads nowhere here.
        platform::setComPortPath(1, data.file("no-such-port"));
        // COM7 is the port the reopen test uses for a channel that cannot be opened.
        platform::setComPortPath(7, data.file("no-such-port"));
    }
    void TearDown() override
    {
        // The mappings belong to the platform layer and not to the fixture, so they would
        // otherwise reach the next test.
        platform::setComPortPath(1, "");
        platform::setComPortPath(7, "");
        DeviceLine::TearDown();
    }

    // Lets a real image write the file, so its format is the one the image class produces. The
    // base name must match the version text of the device that is to find it.
    void writeStandardFile(const std::string &baseName, const std::vector<std::uint8_t> &bytes)
    {
        CfgQuilby20Cmd commands;
        CfgTarnel8ConfigData image(&commands, 894, 0, 129);
        image.setValid();
        fill(image, bytes);
        KelSaveBasicOFStream<char> out(standardFile(baseName).string(), std::ios::out, true);
        image.writeToStream(out);
        // Closed before the test builds its device, so that the constructor finds the complete
        // file.
        out.close();
    }
};

TEST_F(Device, ATypeCodeOutsideTheTableIsRefusedByBothConstructors)
{
    try {
        CfgQuilbyDevice unknown(4711, "x", "y", 1, 1);
        // Reached only when the constructor accepts the code.
        FAIL();
    } catch (const CfgQuilbyDevice::EX_InvalidDeviceType &error) {
        EXPECT_STREQ(error.what(), "Invalid Quilby type. Can not create this Quilby type");
    }
    std::istringstream section(defaultFraming);
    // The stream starts with a framing block and not with a section. That the type is still named
    // as the cause shows that the code is judged first.
    EXPECT_THROW(CfgQuilbyDevice(-2, section), CfgQuilbyDevice::EX_InvalidDeviceType);

    EXPECT_EQ(CfgQuilbyDevice::EX_ActiveSessionLocked().getText(),
              "<CfgQuilbyDevice::EX_ActiveSessionLocked> Active Session is locked");
}

TEST_F(Device, ANewTarnel8WithoutStandardFileKeepsZeroImages)
{
    CfgQuilbyDevice tarnel(129, "Halle 2", "Tarnel8-V105", 1, 1);
    // The device type is 0x1000000 plus the type code; 129 is 0x81.
    EXPECT_EQ(tarnel.getDeviceType(), 0x1000081u);
    EXPECT_FALSE(tarnel.getInitialised());
    EXPECT_FALSE(tarnel.getStandardLoaded());
    EXPECT_FALSE(tarnel.getFlag0());
    EXPECT_EQ(tarnel.getChannelText(), defaultChannel);
    EXPECT_EQ(tarnel.getFramingText(), defaultFraming);
    EXPECT_EQ(tarnel.getCommandSet()->getStoreCmd(), "PT");
    // The order is that of the image ids: actual 0, temporary 1, standard 2, old 3, device 4. The
    // loop below relies on it.
    SkarnCfgConfigData *images[] = {tarnel.getActualData(), tarnel.getTemporaryData(),
                                    tarnel.getStandardData(), tarnel.getOldData(), tarnel.getDeviceData()};
    for (std::int32_t id = 0; id < 5; ++id) {
        SCOPED_TRACE(id);
        // Ends the test here, before the next lines use a null pointer.
        ASSERT_NE(images[id], nullptr);
        EXPECT_TRUE(images[id]->isValid());
        EXPECT_EQ(images[id]->getSize(), 894u);
        EXPECT_EQ(static_cast<CfgFamilyConfigData *>(images[id])->getConfigDataId(), id);
    }
    EXPECT_EQ(bytesOf(*tarnel.getActualData()), std::vector<std::uint8_t>(894, 0));
}

TEST_F(Device, ANewDeviceClosesTheChannelAndTakesItsStandardFile)
{
    openLine();
    // The file has to exist before the device is built, because the constructor looks for it.
    writeStandardFile("Tarnel8-V105", pattern());
    CfgQuilbyDevice tarnel(129, "Halle 2", "Tarnel8-V105", 1, 1);
    // openLine had opened this instance; building the device closed it.
    EXPECT_FALSE(KelSingleInstance<PtkInterface>::instanceExists());
    EXPECT_TRUE(tarnel.getInitialised());
    EXPECT_EQ(bytesOf(*tarnel.getActualData()), pattern());
    EXPECT_EQ(bytesOf(*tarnel.getStandardData()), pattern());
    // The standard file reaches the actual and the standard image, but not the old one.
    EXPECT_EQ(bytesOf(*tarnel.getOldData()), std::vector<std::uint8_t>(894, 0));
    EXPECT_TRUE(tarnel.reloadStandardParameters());

    CfgQuilbyDevice noFile(129, "Halle 3", "Tarnel8-V200", 1, 1);
    EXPECT_FALSE(noFile.reloadStandardParameters());
}

TEST_F(Device, DefaultCommunicationByType)
{
    struct Case {
        std::int16_t code;
        const char *channel;
        const char *framing;
    };
    // In the first row 1c200 is 115200. The c_str pointers stay valid because the constants live
    // as long as the program.
    const Case cases[] = {
        {12800, "{ 1, 1c200, 0, 1, 8, 1, 1 }", defaultFraming.c_str()},
        {30016, defaultChannel.c_str(), "{ 01 0a 01 0d 00000000 00000000 00000000 00000000 00000000 } "},
        {2816, defaultChannel.c_str(), "{ 01 02 02 0d 0a 00000000 00000000 00000001 00000001 00000000 } "},
        {3072, defaultChannel.c_str(), "{ 01 02 02 0d 0a 00000000 00000000 00000001 00000001 00000000 } "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        CfgQuilbyDevice created(c.code, "n", "v", 1, 1);
        EXPECT_EQ(created.getDeviceType(), 0x1000000u + static_cast<std::uint16_t>(c.code));
        EXPECT_EQ(created.getChannelText(), c.channel);
        EXPECT_EQ(created.getFramingText(), c.framing);
    }

    // The Fennik's own framing is kept, but an empty framing text is written
    // as the STX / CR LF block.
    CfgQuilbyDevice fennik(30016, "n", "v", 1, 1);
    fennik.setFramingText("");
    // There is no blank after the brace. That tells the default block from a kept text, which
    // starts with "{ 01".
    EXPECT_NE(sectionOf(fennik).find("{01 02 02 0d 0a 00000000 00000000 00000000 00000000 00000000} "),
              std::string::npos);

    // A new network device starts on the network types and keeps empty texts.
    CfgQuilbyDevice network(12352, "n", "v", 1, 1);
    // The constructor was given 1 and 1; for this code the network types replace them.
    EXPECT_EQ(network.getChannelType(), 2);
    EXPECT_EQ(network.getProtocolType(), 2);
    EXPECT_EQ(network.getChannelText(), "");
    EXPECT_EQ(network.getFramingText(), "");
}

TEST_F(Device, TheProjectDeviceSectionIsWrittenByteForByteAndReadsBack)
{
    CfgQuilbyDevice tarnel(129, "Halle 2", "Tarnel8-V105", 1, 1);
    fill(*tarnel.getActualData(), pattern());
    // The order is channel type, protocol type, name, version, channel text, framing text and
    // image block. The two types have eight digits each.
    const std::string expected = "{ 00000001 00000001 \"Halle 2\" \"Tarnel8-V105\" " + defaultChannel + " " +
                                 defaultFraming + " " + textBlock(pattern()) + "} \n";
    EXPECT_EQ(sectionOf(tarnel), expected);

    std::istringstream in(expected);
    CfgQuilbyDevice back(129, in);
    EXPECT_EQ(back.getDeviceType(), 0x1000081u);
    EXPECT_EQ(back.getChannelType(), 1);
    EXPECT_EQ(back.getProtocolType(), 1);
    EXPECT_EQ(back.getName(), "Halle 2");
    EXPECT_EQ(back.getVersionText(), "Tarnel8-V105");
    EXPECT_EQ(back.getChannelText(), defaultChannel);
    EXPECT_EQ(back.getFramingText(), defaultFraming);
    EXPECT_EQ(bytesOf(*back.getActualData()), pattern());
    // Writing what was just read gives the same text, so loading and saving a project leaves the
    // section unchanged.
    EXPECT_EQ(sectionOf(back), expected);

    // readFromStream on an existing device reads the same.
    CfgQuilbyDevice other(129, "x", "y", 1, 1);
    // The first stream has been read to its end, so the text gets a new one.
    std::istringstream again(expected);
    other.readFromStream(again);
    EXPECT_EQ(sectionOf(other), expected);
}

TEST_F(Device, EmptyTextsAreWrittenAsTheirDefaultBlocks)
{
    CfgQuilbyDevice tarnel(129, "n", "v", 1, 1);
    tarnel.setChannelText("");
    tarnel.setFramingText("");
    // The default block ends in 0, 0, while the text of a new device ends in 1, 1. Only the start
    // is compared, as the image bytes follow it.
    const std::string serialDefaults =
        "{ 00000001 00000001 \"n\" \"v\" {1, 2580, 0, 1, 8, 0, 0} "
        "{01 02 02 0d 0a 00000000 00000000 00000000 00000000 00000000} { 81 0 37d \n";
    EXPECT_EQ(sectionOf(tarnel).substr(0, serialDefaults.size()), serialDefaults);

    // A network device: the default address block, then the framing block.
    tarnel.setChannelType(2);
    tarnel.setProtocolType(2);
    CfgQuilbyDevice::setDefaultNetworkAddress(0x0A000102);
    const std::string section = sectionOf(tarnel);
    const std::string networkDefaults = "{ 00000002 00000002 \"n\" \"v\" {0A000102}{01 02 02 0d 0a 00000000 "
                                        "00000000 00000000 00000000 00000000} { 81 0 37d \n";
    EXPECT_EQ(section.substr(0, networkDefaults.size()), networkDefaults);
    // Changed before reading, so the {0A000102} found below can come only from the section. The
    // setting is static and so shared by the devices.
    CfgQuilbyDevice::setDefaultNetworkAddress(0xC0A83C65);
    std::istringstream in(section);
    CfgQuilbyDevice back(129, in);
    EXPECT_EQ(back.getChannelType(), 2);
    EXPECT_EQ(back.getChannelText(), "{0A000102}");
    EXPECT_EQ(back.getFramingText(), "");
}

TEST_F(Device, QuotesAndLineBreaksCannotBreakTheSection)
{
    CfgQuilbyDevice tarnel(129, "Band \"A\"\r\nNord", "V\"1\n", 1, 1);
    // Each double quote becomes an apostrophe and each line-break character a blank, so "\r\n"
    // leaves two blanks.
    EXPECT_EQ(tarnel.getName(), "Band 'A'  Nord");
    EXPECT_EQ(tarnel.getVersionText(), "V'1 ");
    tarnel.setName("\"quoted\"");
    std::istringstream in(sectionOf(tarnel));
    CfgQuilbyDevice back(129, in);
    EXPECT_EQ(back.getName(), "'quoted'");
    EXPECT_EQ(back.getVersionText(), "V'1 ");
}

TEST_F(Device, BrokenSectionsGiveTheirExceptions)
{
    CfgQuilbyDevice tarnel(129, "Halle 2", "Tarnel8-V105", 1, 1);
    const std::string section = sectionOf(tarnel);
    // Used below to cut the image block. The framing text has 64 characters, so the line break
    // after the image head stands 76 characters from here. A search from 80 on finds the next one,
    // after 25 bytes, and keeping 10 characters from there leaves 28 of the 894 bytes.
    const std::size_t framing = section.find("{ 01");
    // The cuts leave nothing, a piece of the channel type, the name broken off after "Hal" and the
    // version broken off after "Ta".
    for (const std::size_t cut : {std::size_t(0), std::size_t(5), std::size_t(24), std::size_t(33)}) {
        SCOPED_TRACE(cut);
        std::istringstream in(section.substr(0, cut));
        EXPECT_THROW(CfgQuilbyDevice(129, in), CfgQuilbyDevice::EX_StreamError);
    }

    tarnel.setChannelType(2);
    tarnel.setChannelText("{0A000102}");
    const std::string network = sectionOf(tarnel);
    // Ends the text with "{0A0", inside the address block.
    std::istringstream cutBlock(network.substr(0, network.find("{0A") + 4));
    EXPECT_THROW(CfgQuilbyDevice(129, cutBlock), CfgQuilbyDevice::EX_StreamError);

    // A text block that breaks off.
    const std::string broken = section.substr(0, section.find("\n", framing + 80) + 10);
    std::istringstream in(broken);
    try {
        CfgQuilbyDevice back(129, in);
        FAIL();
    } catch (const CfgQuilbyDevice::EX_UnexpectedError &error) {
        EXPECT_STREQ(error.what(), "Can not create this type of Quilby");
    }
    // The same text gives another exception here: the constructor reports that the device cannot
    // be created, readFromStream that the format is bad.
    std::istringstream again(broken);
    EXPECT_THROW(tarnel.readFromStream(again), CfgQuilbyDevice::EX_BadProjectFileFormat);
}

TEST_F(Device, SectionsThatCannotBeReadIntoADeviceGiveTheirTexts)
{
    CfgQuilbyDevice tarnel(129, "n", "v", 1, 1);
    const std::string good = sectionOf(tarnel);
    // Changes the first match in a copy of the good section, so each case has one deviation. The
    // text looked for must occur, since replace throws for a position that was not found.
    const auto with = [&good](const std::string &from, const std::string &to) {
        std::string section = good;
        section.replace(section.find(from), from.size(), to);
        return section;
    };
    struct Case {
        std::string section;
        const char *text;
    };
    // In the last case the new name is six characters longer than the old one. The cut therefore
    // keeps 14 characters of the image block: its head line and the two digits of one byte.
    const Case cases[] = {
        {with("00000001 00000001", "00000003 00000001"), "Invalid communication channel type"},
        {with("00000001 00000001", "00000001 00000003"), "Invalid communication protocol type"},
        {with("{ 1, 2580", "{ x, 2580"), "Can not init communication channel"},
        {with("{ 01 02 02", "{ zz"), "Can not init communication protocol"},
        {with("{ 81 0 37d", "{ 81 0 zz"), "Can not read Config data from project file"},
        {good.substr(0, good.find("\"v\"")), "The stream have a bad format"},
        // Name and channel read, then the image breaks off.
        {with("\"n\"", "\"renamed\"").substr(0, good.find("{ 81 0 37d") + 20),
         "Can not read Config data from project file"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        std::istringstream in(c.section);
        try {
            // The same device serves all the cases, so each one also relies on the failure before
            // it having changed nothing.
            tarnel.readFromStream(in);
            FAIL() << "read";
        } catch (const std::logic_error &error) {
            EXPECT_STREQ(error.what(), c.text);
        }
        // Nothing of a section that does not read is kept: the device still
        // has its image and texts and writes the section it had.
        EXPECT_EQ(sectionOf(tarnel), good);
    }

    // The default communication refuses the same types.
    tarnel.setChannelType(3);
    EXPECT_THROW(tarnel.setDefaultCommunication(), CfgQuilbyDevice::EX_InvalidCommunicationChannelType);
    // Back to a valid channel type, so that only the protocol type is left to refuse.
    tarnel.setChannelType(1);
    tarnel.setProtocolType(0);
    EXPECT_THROW(tarnel.setDefaultCommunication(), CfgQuilbyDevice::EX_InvalidCommunicationProtocolType);
}

TEST_F(Device, AnUnreadableSerialTextKeepsTheOldOneAndTheFramingIsReadOn)
{
    CfgQuilbyDevice tarnel(129, "n", "v", 1, 1);
    tarnel.setChannelText("{ 2, e100, 0, 1, 8, 1, 1 }");
    // The channel block has six values and is refused, although seven are taken and, further down,
    // five.
    std::istringstream in(
        "{ 1, 2580, 0, 1, 8, 1 } { 01 02 02 0d 0a 00000001 00000000 00000001 00000001 00000007 }");
    tarnel.readCommunication(in);
    EXPECT_EQ(tarnel.getChannelText(), "{ 2, e100, 0, 1, 8, 1, 1 }");
    EXPECT_EQ(tarnel.getFramingText(), "{ 01 02 02 0d 0a 00000001 00000000 00000001 00000001 00000007 } ");

    std::istringstream good("{ 3, 4b00, 2, 1, 7 } {00 00 0 0 0 0 0}");
    tarnel.readCommunication(good);
    // The two values the text leaves out are written as 0.
    EXPECT_EQ(tarnel.getChannelText(), "{ 3, 4b00, 2, 1, 7, 0, 0 }");
}

TEST_F(Device, ReopenProtocolOpensTheFramedChannelOfTheTexts)
{
    CfgQuilbyDevice tarnel(129, "n", "v", 1, 1);
    tarnel.setChannelText("{ 5, e100, 0, 1, 8, 1, 1 }");
    tarnel.reopenProtocol();
    ASSERT_TRUE(KelSingleInstance<PtkInterface>::instanceExists());
    const std::vector<std::uint8_t> memory = randomBytes(894, 20);
    device.setMemory(memory);
    EXPECT_EQ(tarnel.getActualData()->loadAll(), 0);
    EXPECT_EQ(bytesOf(*tarnel.getActualData()), memory);

    // Nothing is opened without a usable serial text or framed protocol.
    struct Case {
        const char *channel;
        std::uint8_t channelType;
        std::uint8_t protocolType;
    };
    // The reasons in turn: no channel text, a network channel type, a port that leads nowhere and
    // a network protocol type. The first case starts with the channel from above still open, so it
    // also shows that reopenProtocol closes the old one.
    const Case nothing[] = {
        {"", 1, 1},
        {"{ 5, e100, 0, 1, 8, 1, 1 }", 2, 1},
        {"{ 7, e100, 0, 1, 8, 1, 1 }", 1, 1},
        {"{ 5, e100, 0, 1, 8, 1, 1 }", 1, 2},
    };
    for (const Case &c : nothing) {
        SCOPED_TRACE(c.channel);
        tarnel.setChannelText(c.channel);
        tarnel.setChannelType(c.channelType);
        tarnel.setProtocolType(c.protocolType);
        tarnel.reopenProtocol();
        EXPECT_FALSE(KelSingleInstance<PtkInterface>::instanceExists());
    }
    // The port is free again.
    EXPECT_TRUE(platform::SerialPort::probe("COM5"));
}

TEST_F(Device, ProtocolErrorsBecomeUserMessages)
{
    // Without a registry nothing happens.
    CfgQuilbyDevice::onProtocolError(KelBase::Error("lost", 1));

    // Has to exist before the error is raised; the error above came without it and is not among
    // the messages.
    NotificationCollector collector;
    CfgQuilbyDevice::onProtocolError(KelBase::Error("lost", 1));
    ASSERT_EQ(NotificationCollector::messages().size(), 1u);
    const NotificationCollector::Message message = NotificationCollector::messages()[0];
    EXPECT_FALSE(message.ok);
    EXPECT_EQ(message.kind, 128u);
    EXPECT_EQ(message.number, 0);
    EXPECT_EQ(message.text, "ERROR Communication lost");

    // From the read thread, when the device goes away.
    NotificationCollector::clear();
    CfgQuilbyDevice tarnel(129, "n", "v", 1, 1);
    tarnel.setChannelText("{ 5, e100, 0, 1, 8, 1, 1 }");
    tarnel.reopenProtocol();
    ASSERT_TRUE(KelSingleInstance<PtkInterface>::instanceExists());
    device.closeMaster();
    // The message comes from the read thread, so the test waits for it instead of looking at once.
    ASSERT_TRUE(NotificationCollector::waitFor(1, std::chrono::seconds(3)));
    const NotificationCollector::Message gone = NotificationCollector::messages()[0];
    EXPECT_EQ(gone.kind, 128u);
    EXPECT_EQ(gone.text.rfind("ERROR Communication ", 0), 0u) << gone.text;
    // Not left to TearDown: the collector ends with the test body, and the channel with its read
    // thread has to be stopped before that.
    CfgProtocolChannel::teardown();
}
