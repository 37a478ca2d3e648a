// The device tables of the firmware download dialog and its file-name rule.
#include "BootTables.h"

#include <gtest/gtest.h>

using namespace boot;

TEST(BootTables, DeviceItemPathValueAndControlBlocksByTypeCode)
{
    // A row is one type code with the version text a device reports; the last three columns are
    // the control block addresses expected for that pair.
    struct Case {
        std::int16_t code;
        const char *version;
        int item;
        const char *pathValue;
        const char *application; // empty: the design values stay
        const char *bootLoader;
        const char *dsp;
    };
    // Only codes 128, 129 and 8304 depend on the version here. After the first "v", 01 selects the
    // 00F80000 pair, while 02 and 03 select the FFF80000 pair. No "v" at all, a letter after it
    // ("VX1") or the short "v1" gives no blocks. In "Korvel7 V01" the "v" of the name is found
    // first and "el" follows it, so the later V01 is not considered. Code 2816 stands for a type
    // missing from the tables: item -1 and the plain "Path".
    const Case cases[] = {
        {128, "Quilby8-V0100", 0, "PathQuilby8", "00F80000", "00FFC000", ""},
        {128, "Quilby8-V0200", 0, "PathQuilby8", "FFF80000", "FFFF8000", ""},
        {128, "Quilby8-0200", 0, "PathQuilby8", "", "", ""},
        {128, "Quilby8-VX1", 0, "PathQuilby8", "", "", ""},
        {128, "v1", 0, "PathQuilby8", "", "", ""},
        {129, "Tarnel8-v0300", 11, "Path", "FFF80000", "FFFF8000", ""},
        {8304, "K7-V01", 0, "PathKorvel7", "00F80000", "00FFC000", ""},
        // The first "v" decides, also inside a name.
        {8304, "Korvel7 V01", 0, "PathKorvel7", "", "", ""},
        {528, "", 1, "PathQuilby21", "0003FF80", "00007F80", ""},
        {544, "", 2, "PathQuilby22", "0003FF80", "00007F80", ""},
        {784, "", 3, "PathQuilby31", "0003FF80", "00007F80", ""},
        {800, "", 4, "PathQuilby32", "0003FF80", "00007F80", ""},
        {832, "", 5, "PathQuilby34", "0003FF80", "00007F80", ""},
        {833, "", 6, "PathTarnel34", "0003FF80", "00007F80", ""},
        {881, "", 7, "PathTarnel37", "0003FF80", "00007F80", ""},
        {6401, "", 8, "PathGimsa90SSI", "0003FF80", "00007F80", ""},
        {6402, "", 9, "PathGimsa90PB", "0003FF80", "00007F80", ""},
        {12800, "", 10, "PathDremo200", "0003FF80", "00007F80", "003F8000"},
        {2816, "", -1, "Path", "", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " " << c.version);
        EXPECT_EQ(deviceListItem(c.code), c.item);
        EXPECT_EQ(pathValueName(c.code), c.pathValue);
        const auto blocks = controlBlocks(c.code, c.version);
        // The first character of the column is zero just when the text is empty, so this compares
        // "has blocks" with "a row with addresses". ASSERT leaves the test on a mismatch.
        ASSERT_EQ(blocks.has_value(), *c.application != 0);
        if (blocks) {
            EXPECT_EQ(blocks->application, c.application);
            EXPECT_EQ(blocks->bootLoader, c.bootLoader);
            // value_or turns a missing dsp block into empty text, which is what the rows other
            // than 12800 expect.
            EXPECT_EQ(blocks->dsp.value_or(""), c.dsp);
        }
    }
    // Having no type code at all gives the same fallback as an unknown code.
    EXPECT_EQ(pathValueName(std::nullopt), "Path");
}

TEST(BootTables, DeviceCodeByItemAndType)
{
    struct Case {
        int item;
        std::int16_t code;
        std::uint8_t deviceCode;
    };
    // Item 0 is shared by several types, so there the type code decides: 8304 gives 207, while 128
    // and 833 give 8. Item -1 gives 0 even with the known type 833.
    const Case cases[] = {{0, 8304, 207}, {0, 128, 8},    {0, 833, 8},      {1, 528, 20},   {2, 528, 20},
                          {3, 784, 30},   {4, 784, 30},   {5, 832, 34},     {6, 833, 130},  {7, 881, 130},
                          {8, 6401, 191}, {9, 6402, 192}, {10, 12800, 200}, {11, 129, 108}, {-1, 833, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(deviceCode(c.item, c.code), c.deviceCode) << c.item << " " << c.code;
}

TEST(BootTables, BootBaudRateByItemAndDevice)
{
    struct Case {
        std::uint8_t deviceCode;
        int item;
        std::uint32_t rate;
    };
    // Device 130 has the full list of rates and falls back to 57600 for item -1. For device 200
    // items 0 and -1 both end at 115200.
    const Case cases[] = {{130, 0, 1200},   {130, 1, 2400},   {130, 2, 4800},  {130, 3, 9600},
                          {130, 4, 19200},  {130, 5, 38400},  {130, 6, 57600}, {130, 7, 115200},
                          {130, -1, 57600}, {8, 6, 57600},    {200, 6, 57600}, {200, 7, 115200},
                          {200, 0, 115200}, {200, -1, 115200}};
    // The cast prints the device code as a number; a uint8_t would be streamed as a character.
    for (const Case &c : cases)
        EXPECT_EQ(bootBaudRate(c.deviceCode, c.item), c.rate) << int(c.deviceCode) << " " << c.item;
}

TEST(BootTables, FileNameShownWholeUpToThirtyCharactersAndKeptInTheHint)
{
    // The lengths lie on both sides of the limit of 30, where the display changes from the whole
    // path to a cut one.
    for (const std::size_t length : {1u, 29u, 30u, 31u, 32u, 200u}) {
        SCOPED_TRACE(length);
        std::string path = "/";
        // Running letters make neighbouring characters differ, so a cut that is off by one
        // position gives a different text.
        for (std::size_t i = 1; i < length; ++i)
            path.push_back(static_cast<char>('a' + i % 26));
        const FileNameDisplay shown = showFileName(path);
        if (length <= 30) {
            EXPECT_EQ(shown.text, path);
            EXPECT_EQ(shown.hint, "");
        } else {
            // A cut name keeps the last 31 characters after the dots. For length 31 that is still
            // the whole path, for length 200 it starts at position 169.
            EXPECT_EQ(shown.text, "..." + path.substr(length - 31));
            EXPECT_EQ(shown.hint, path + "|");
        }
        // Whichever form is displayed, the path used for the download must come back complete and
        // without the "|".
        EXPECT_EQ(fileInUse(shown), path);
        // Stored and shown again (a new dialog): the 30 characters before the "|".
        const std::string stored = storedValue(shown);
        EXPECT_EQ(storedPath(stored), path);
        const FileNameDisplay again = showStoredFileName(stored);
        // The reshown text is one character shorter than the first: for length 200 it starts at
        // 170 instead of 169. The path in use must not change with it.
        EXPECT_EQ(again.text, length <= 30 ? path : "..." + path.substr(length - 30));
        EXPECT_EQ(fileInUse(again), path);
    }
}

TEST(BootTables, SelectionArgumentAndBootSelection)
{
    // The argument is limited to 0 and 1: item 2 becomes 1, and -1, no selection, becomes 0.
    EXPECT_EQ(selectionArgument(0), 0);
    EXPECT_EQ(selectionArgument(1), 1);
    EXPECT_EQ(selectionArgument(2), 1);
    EXPECT_EQ(selectionArgument(-1), 0);
    EXPECT_TRUE(hasBootSelection(128));
    EXPECT_TRUE(hasBootSelection(129));
    EXPECT_FALSE(hasBootSelection(833));
}
