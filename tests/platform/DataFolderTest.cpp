/*
 * Checks how relative data paths are resolved below a data folder and how that folder is chosen.
 * The fixture builds a small tree in a temporary folder and sets it as the data folder, a setting
 * shared by the whole process that TearDown clears again. The tests then cover lookup regardless
 * of case and separator, folders that change between lookups, refused paths, and the order of the
 * sources for the folder.
 */
#include "DataFolder.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;

namespace {

class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(m_root / "cfg_data" / "Tarnel8");
        fs::create_directories(m_root / "parastd" / "quilby300");
        std::ofstream(m_root / "cfg_data" / "Tarnel8" / "TARNEL8V0100.cfg") << "x";
        std::ofstream(m_root / "parastd" / "quilby300" / "x.std") << "x";
        platform::setDataFolder(m_root);
    }
    void TearDown() override { platform::setDataFolder({}); }
    // Must stay declared before m_root, which is initialized from it.
    TempFolder m_folder;
    const fs::path m_root = m_folder.path();
};

} // namespace

TEST_F(DataFolderTest, PathsOfEitherSeparatorResolveBelowTheFolder)
{
    struct Case {
        const char *parts;
        fs::path expected;
    } cases[] = {
        {".\\parastd\\quilby300\\x.std", m_root / "parastd" / "quilby300" / "x.std"},
        {"parastd/quilby300/x.std", m_root / "parastd" / "quilby300" / "x.std"},
        {".\\cfg_data\\tarnel8\\", m_root / "cfg_data" / "Tarnel8"},
        {".\\cfg_data\\tarnel8\\tarnel8v0100.cfg", m_root / "cfg_data" / "Tarnel8" / "TARNEL8V0100.cfg"},
        {"cfg_data/./Tarnel8//TARNEL8V0100.cfg", m_root / "cfg_data" / "Tarnel8" / "TARNEL8V0100.cfg"},
        // Not there yet: kept as written, e.g. for a file about to be written.
        {".\\cfg_data\\hubbo30\\new.cfg", m_root / "cfg_data" / "hubbo30" / "new.cfg"},
        {"", m_root},
        {"...name", m_root / "...name"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(platform::resolveDataPath(c.parts), c.expected) << c.parts;
}

// The case-blind lookup keeps a folder's listing while the folder stays as
// it was; each change below comes after that listing was kept.
TEST_F(DataFolderTest, ChangedFoldersAreReadAgain)
{
    const fs::path folder = m_root / "parastd" / "quilby300";
    // Lets time pass between a change to the folder and the next step, so that a lookup can keep
    // its listing.
    const auto settled = [] { std::this_thread::sleep_for(std::chrono::milliseconds(120)); };
    const auto resolved = [] { return platform::resolveDataPath("parastd/quilby300/new.std"); };
    settled();
    EXPECT_EQ(resolved(), folder / "new.std");
    settled();
    std::ofstream(folder / "NEW.STD") << "x";
    EXPECT_EQ(resolved(), folder / "NEW.STD");
    settled();
    EXPECT_EQ(resolved(), folder / "NEW.STD");
    // Only the case of the name changes, so the number of entries stays the same and could not
    // reveal the change.
    fs::rename(folder / "NEW.STD", folder / "New.Std");
    EXPECT_EQ(resolved(), folder / "New.Std");
    settled();
    EXPECT_EQ(resolved(), folder / "New.Std");
    fs::remove(folder / "New.Std");
    EXPECT_EQ(resolved(), folder / "new.std");
}

// A ".." part is refused even where the path would end inside: "cfg_data\.." leads back to the
// data folder itself. Drive letters and server paths are refused as well, and the message must
// quote the path as given.
TEST_F(DataFolderTest, PathsThatLeaveTheFolderAreRefused)
{
    for (const char *bad : {"..\\secret", "cfg_data/../../etc/passwd", "cfg_data\\..", "/etc/passwd",
                            "\\\\server\\share", "C:\\data\\x.cfg", "c:x.cfg"}) {
        try {
            platform::resolveDataPath(bad);
            ADD_FAILURE() << bad << " was accepted";
        } catch (const std::invalid_argument &e) {
            EXPECT_NE(std::string(e.what()).find(bad), std::string::npos) << e.what();
        }
    }
}

TEST_F(DataFolderTest, SetFolderWinsOverEnvironmentWhichWinsOverTheProgramFolder)
{
    ASSERT_EQ(::setenv("KEL_DATA_DIR", "/tmp/kel-env-data", 1), 0);
    EXPECT_EQ(platform::dataFolder(), m_root);
    platform::setDataFolder({});
    // The test does not create this folder; the variable's value is returned as it stands.
    EXPECT_EQ(platform::dataFolder(), fs::path("/tmp/kel-env-data"));
    ASSERT_EQ(::unsetenv("KEL_DATA_DIR"), 0);
    // The test program lies in build/tests, with no share/ folder beside it:
    // the working folder is left.
    const auto before = fs::current_path();
    fs::current_path(m_root / "parastd");
    EXPECT_EQ(platform::dataFolder(), m_root / "parastd");
    // The working folder belongs to the whole process and lies inside the temporary tree at this
    // point, so it has to be put back before the fixture goes away.
    fs::current_path(before);
}
