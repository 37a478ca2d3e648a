#include "CfgLayoutFileChoice.h"
#include "DataFolder.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

class CfgLayoutFileChoiceTest : public ::testing::Test {
protected:
    void SetUp() override { platform::setDataFolder(m_root); }
    void TearDown() override { platform::setDataFolder({}); }
    // A fresh device folder holding empty files of these names.
    void folder(const std::string &name, const std::vector<std::string> &files)
    {
        fs::remove_all(m_root / "cfg_data" / name);
        fs::create_directories(m_root / "cfg_data" / name);
        for (const auto &file : files)
            std::ofstream(m_root / "cfg_data" / name / file) << "layout";
    }
    TempFolder m_folder;
    const fs::path m_root = m_folder.path();
};

} // namespace

TEST_F(CfgLayoutFileChoiceTest, ExactVersionElseNewestBelowTheDeviceElseDefault)
{
    struct Case {
        std::uint32_t type;
        const char *version;
        std::vector<std::string> files;
        const char *expected;
    } cases[] = {
        {2816,
         "HUBBO30V0113",
         {"hubbo30v0110.cfg", "hubbo30v0113.cfg"},
         ".\\cfg_data\\hubbo30\\hubbo30v0113.cfg"},
        // Nothing between the default (113) and the device (115): the default.
        {2816,
         "HUBBO30V0115",
         {"hubbo30v0110.cfg", "hubbo30v0112.cfg", "hubbo30v0113.cfg"},
         ".\\cfg_data\\hubbo30\\hubbo30v0113.cfg"},
        {2816,
         "HUBBO30V0116",
         {"hubbo30v0113.cfg", "hubbo30v0114.cfg"},
         ".\\cfg_data\\hubbo30\\hubbo30v0114.cfg"},
        // Files, but neither the version's nor the default: no layout.
        {2816, "HUBBO30V0116", {"hubbo30v0110.cfg", "hubbo30v0112.cfg"}, ""},
        // A newer file than the device is never taken.
        {2816,
         "HUBBO30V0114",
         {"hubbo30v0113.cfg", "hubbo30v0120.cfg"},
         ".\\cfg_data\\hubbo30\\hubbo30v0113.cfg"},
        {2816, "", {"hubbo30v0110.cfg", "hubbo30v0113.cfg"}, ".\\cfg_data\\hubbo30\\hubbo30v0113.cfg"},
        {2816, "", {}, ".\\cfg_data\\hubbo30\\"},
        // The found name keeps its spelling on disk.
        {2816, "hubbo30v0113", {"HUBBO30V0113.CFG"}, ".\\cfg_data\\hubbo30\\HUBBO30V0113.CFG"},
        {833,
         "TARNEL34 V0201",
         {"tarnel34v0100.cfg", "tarnel34v0200.cfg", "tarnel34v0202.cfg"},
         ".\\cfg_data\\tarnel34\\tarnel34v0200.cfg"},
        {833,
         "TARNEL34 V0202",
         {"tarnel34v0100.cfg", "tarnel34v0200.cfg", "tarnel34v0202.cfg"},
         ".\\cfg_data\\tarnel34\\tarnel34v0202.cfg"},
        // No digits at the end: version 0, the lowest default, no replacement.
        {881,
         "TARNEL37 VX",
         {"tarnel37v0102.cfg", "tarnel37v0105.cfg"},
         ".\\cfg_data\\tarnel37\\tarnel37v0102.cfg"},
        {881,
         "T37 0150",
         {"tarnel37v0102.cfg", "tarnel37v0108.cfg", "tarnel37v0140.cfg"},
         ".\\cfg_data\\tarnel37\\tarnel37v0140.cfg"},
        // The Quilby 90 files carry no "v" and are never replaced by number.
        {2304,
         "Q90 T122",
         {"quilby90T100_0001.cfg", "QUILBY90T122_0002.cfg"},
         ".\\cfg_data\\quilby90\\QUILBY90T122_0002.cfg"},
        // Only the low 16 bits of the type code count.
        {0x10000 | 2816, "HUBBO30V0113", {"hubbo30v0113.cfg"}, ".\\cfg_data\\hubbo30\\hubbo30v0113.cfg"},
    };
    for (const auto &c : cases) {
        folder("hubbo30", {});
        folder("tarnel34", {});
        folder("tarnel37", {});
        folder("quilby90", {});
        const std::string name = c.type == 833               ? "tarnel34"
                                 : c.type == 881             ? "tarnel37"
                                 : (c.type & 0xFFFF) == 2304 ? "quilby90"
                                                             : "hubbo30";
        folder(name, c.files);
        EXPECT_EQ(CfgLayoutFileChoice::chooseLayoutFile(c.type, c.version), c.expected)
            << c.type << " " << c.version;
    }
}

TEST_F(CfgLayoutFileChoiceTest, StrayFilesAreSkippedNotFatal)
{
    // Names that do not fit the version pattern, and things that are no
    // layout files at all, around the real ones.
    folder("hubbo30", {"hubbo30vABCD.cfg", "hubbo30v0113.cfg", "hubbo30v0113_old.cfg", "hubbo30v0114.cfg",
                       "hubbo30v.cfg", "readme.txt", "hubbo30v0115.cfg.bak"});
    fs::create_directories(m_root / "cfg_data" / "hubbo30" / "hubbo30v0115.cfg");
    EXPECT_EQ(CfgLayoutFileChoice::chooseLayoutFile(2816, "HUBBO30V0116"),
              ".\\cfg_data\\hubbo30\\hubbo30v0114.cfg");
    EXPECT_EQ(CfgLayoutFileChoice::chooseLayoutFile(2816, "HUBBO30V0113"),
              ".\\cfg_data\\hubbo30\\hubbo30v0113.cfg");
}

TEST_F(CfgLayoutFileChoiceTest, FolderLookupIgnoresCaseAndUnknownTypesHaveNoLayout)
{
    folder("Hubbo30", {"hubbo30v0113.cfg"});
    EXPECT_EQ(CfgLayoutFileChoice::chooseLayoutFile(2816, "HUBBO30V0113"),
              ".\\cfg_data\\hubbo30\\hubbo30v0113.cfg");
    EXPECT_EQ(CfgLayoutFileChoice::chooseLayoutFile(3072, "HUBBO31V0113"), ".\\cfg_data\\hubbo31\\");
    EXPECT_EQ(CfgLayoutFileChoice::chooseLayoutFile(5040, "V0113"), "");
}

TEST(CfgLayoutFileChoice, VersionNumberFromTheEndOfTheText)
{
    EXPECT_EQ(CfgLayoutFileChoice::versionNumber(2816, "HUBBO30V0113"), 113);
    EXPECT_EQ(CfgLayoutFileChoice::versionNumber(2304, "QUILBY90T122"), 122);
    EXPECT_EQ(CfgLayoutFileChoice::versionNumber(2816, "12"), 12);
    EXPECT_EQ(CfgLayoutFileChoice::versionNumber(2816, "V01A3"), 0);
    EXPECT_EQ(CfgLayoutFileChoice::versionNumber(2816, ""), 0);
}
