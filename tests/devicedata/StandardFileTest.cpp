/*
 * Checks how the standard parameter file of a device is found, read and, where missing or damaged,
 * made anew from the device. A test usually opens the line, gives the simulated device its memory
 * and calls loadStandardParameterFile, then compares the image, the file and the frames the device
 * received. Those frames tell whether an image came over the line or from the file. The line, the
 * device and the data folder come from the DeviceLine base.
 */
#include "CfgQuilbyCmdBase.h"
#include "CfgTarnel8ConfigData.h"
#include "DeviceLine.h"
#include "KelSaveBasicIFStream.h"
#include "KelSaveBasicOFStream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Binary mode keeps each byte as it is on disk. A file that cannot be opened gives an empty
// string.
std::string fileBytes(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::filesystem::path &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The frames of one full load: the given number of version queries, then the image in blocks of 96
// bytes. 894 is nine blocks and a rest of 30, so the last telegram is PR30864030.
std::vector<std::string> readTelegramsWithVersionQueries(std::size_t queries)
{
    std::vector<std::string> telegrams(queries, "V");
    for (std::size_t k = 0; k < 894; k += 96) {
        char telegram[16];
        std::snprintf(telegram, sizeof telegram, "PR30%03zu%03zu", k,
                      k + 96 < 894 ? std::size_t(96) : 894 - k);
        telegrams.push_back(telegram);
    }
    return telegrams;
}

} // namespace

class Tarnel8StandardFile : public DeviceLine {
protected:
    CfgQuilby20Cmd commands;
    // An image of 894 bytes with id 2, the standard image, and system id 129.
    CfgTarnel8ConfigData standard{&commands, 894, 2, 129};
};

TEST_F(Tarnel8StandardFile, CreatedFromTheDeviceWhenMissingAndReadAfterwards)
{
    openLine();
    const std::vector<std::uint8_t> memory = randomBytes(894, 10);
    device.setMemory(memory);

    std::string baseName = "Tarnel8-V100";
    // baseName is passed by reference: the version the device reports replaces the name asked for,
    // and the file is stored under it.
    standard.loadStandardParameterFile(baseName, true);
    EXPECT_EQ(baseName, "Tarnel8-V105");
    EXPECT_EQ(standard.getConfigDataId(), 2);
    EXPECT_TRUE(standard.isValid());
    EXPECT_EQ(bytesOf(standard), memory);
    // Base name, creation query, connection test of the load, then the blocks.
    EXPECT_EQ(device.frames(), readTelegramsWithVersionQueries(3));

    // The file is a scrambled container around the image's text block.
    ASSERT_TRUE(std::filesystem::exists(standardFile("Tarnel8-V105")));
    {
        KelSaveBasicIFStream<char> in(standardFile("Tarnel8-V105").string(), std::ios::in, true);
        std::string head;
        std::getline(in, head);
        // The numbers are hexadecimal: 81 is the system id 129, and 37d is 893, the last address
        // of the image.
        EXPECT_EQ(head, "{ 81 0 37d ");
    }

    // Once the file exists it is read, without a word to the device.
    device.clearReceived();
    // The device now holds other bytes, so an image equal to the old memory can only have come
    // from the file.
    device.setMemory(randomBytes(894, 11));
    CfgTarnel8ConfigData again(&commands, 894, 2, 129);
    again.loadStandardParameterFile(baseName, true);
    EXPECT_EQ(bytesOf(again), memory);
    EXPECT_TRUE(device.frames().empty());
}

TEST_F(Tarnel8StandardFile, AFileWithAWrongChecksumIsMadeAnew)
{
    openLine();
    device.setMemory(randomBytes(894, 12));
    std::string baseName = "Tarnel8-V105";
    standard.loadStandardParameterFile(baseName, true);

    std::string bytes = fileBytes(standardFile(baseName));
    // "<data> " has seven characters, so payload is the index of the first byte after it.
    const std::size_t payload = bytes.find("<data> ") + 7;
    // Flipping one bit changes the content but not the length, which leaves the checksum to notice
    // it.
    bytes[payload + 3] ^= 0x01;
    writeBytes(standardFile(baseName), bytes);

    const std::vector<std::uint8_t> memory = randomBytes(894, 13);
    device.setMemory(memory);
    device.clearReceived();
    CfgTarnel8ConfigData again(&commands, 894, 2, 129);
    again.loadStandardParameterFile(baseName, true);
    EXPECT_FALSE(device.frames().empty());
    EXPECT_EQ(bytesOf(again), memory);
    // Reads the file directly, which shows that the new one was written and not just the image
    // loaded.
    CfgTarnel8ConfigData third(&commands, 894, 2, 129);
    EXPECT_TRUE(third.readStandardParameterFile(baseName));
    EXPECT_EQ(bytesOf(third), memory);
}

TEST_F(Tarnel8StandardFile, ABadTextBlockLeavesTheFileAsItWasAndTheImageReleased)
{
    openLine();
    {
        // Another system id: the block of another device type.
        CfgTarnel8ConfigData other(&commands, 894, 0, 0x80);
        other.setValid();
        KelSaveBasicOFStream<char> out(standardFile("Tarnel8-V105").string(), std::ios::out, true);
        other.writeToStream(out);
        // Closed before the file is read back, so that the bytes in before are complete.
        out.close();
    }
    // The container is intact here and only the block inside belongs to another system id. Unlike
    // a wrong checksum, this raises an exception and does not overwrite the file.
    const std::string before = fileBytes(standardFile("Tarnel8-V105"));
    std::string baseName = "Tarnel8-V105";
    try {
        standard.loadStandardParameterFile(baseName, true);
        FAIL();
    } catch (const CfgTarnel8ConfigData::EX_CantCreateStandardParameterFile &error) {
        EXPECT_STREQ(error.what(), "Can not create standard parameter file");
    }
    EXPECT_EQ(fileBytes(standardFile("Tarnel8-V105")), before);
    EXPECT_FALSE(standard.hasData());
    EXPECT_FALSE(standard.isValid());
    EXPECT_EQ(standard.getConfigDataId(), 2);
}

// The line is never opened. A caller that catches the exception still holds a valid image of 894
// zeros, and its base name is unchanged.
TEST_F(Tarnel8StandardFile, WithoutFileAndDeviceTheImageIsValidAndTheDeviceNotConnected)
{
    std::string baseName = "Tarnel8-V105";
    EXPECT_THROW(standard.loadStandardParameterFile(baseName, true),
                 CfgTarnel8ConfigData::EX_DeviceIsNotConnected);
    EXPECT_TRUE(standard.isValid());
    EXPECT_EQ(bytesOf(standard), std::vector<std::uint8_t>(894, 0));
    EXPECT_EQ(baseName, "Tarnel8-V105");
}

TEST_F(Tarnel8StandardFile, AFailedLoadWritesNoFile)
{
    openLine();
    // The device falls silent from block 5 on, so the load breaks off with part of the image
    // transferred, and that part must not reach a file.
    device.setFaults({.silent = true, .fromBlock = 5});
    std::string baseName = "x";
    EXPECT_THROW(standard.loadStandardParameterFile(baseName, true),
                 CfgTarnel8ConfigData::EX_CantCreateStandardParameterFile);
    EXPECT_EQ(standard.getConfigDataId(), 2);
    EXPECT_FALSE(std::filesystem::exists(standardFile("Tarnel8-V105")));
}

TEST_F(Tarnel8StandardFile, OnlyTheStandardImageTakesPart)
{
    openLine();
    // Id 0 instead of 2: the call returns without an exception, without a frame and without a
    // valid image.
    CfgTarnel8ConfigData actual(&commands, 894, 0, 129);
    std::string baseName = "Tarnel8-V105";
    actual.loadStandardParameterFile(baseName, true);
    EXPECT_FALSE(actual.isValid());
    EXPECT_TRUE(device.frames().empty());
}

TEST_F(Tarnel8StandardFile, VersionTextsCannotLeadOutOfTheFolder)
{
    openLine();
    device.setVersionReplies({"Tarnel8/../../..\\x\"y 2026"});
    std::string baseName = "..\\..\\none";
    standard.loadStandardParameterFile(baseName, true);
    // Slashes, backslashes, dots and the quotation mark are dropped, and the text ends at the
    // space.
    EXPECT_EQ(baseName, "Tarnel8xy");
    EXPECT_TRUE(std::filesystem::exists(standardFile("Tarnel8xy")));
    // Counts through the whole data folder, so a second file in another subfolder would show.
    std::size_t files = 0;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(data.path()))
        files += entry.is_regular_file();
    EXPECT_EQ(files, 1u);

    // A version text from a project file is made fit the same way.
    CfgTarnel8ConfigData again(&commands, 894, 2, 129);
    EXPECT_TRUE(again.readStandardParameterFile("../Tarnel8xy"));
    // Nothing is left of this name once it is made fit, so there is no file to read, and the path
    // is empty.
    EXPECT_FALSE(again.readStandardParameterFile("../.."));
    EXPECT_EQ(again.standardFilePath("./"), "");
}
