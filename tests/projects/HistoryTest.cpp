/*
 * Tests the list of recent projects: where its file lives, how it is written and read back, and
 * how entries are ordered and dropped. Entries run from oldest to newest, a path occurs once and
 * ten entries are the most. Each test gets its own data folder through XDG_DATA_HOME, which must
 * be set before a history is built, since building one creates the folder below it. File contents
 * are compared byte by byte.
 */
#include "FileSizeLimit.h"
#include "QuilbyAppHistory.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

const std::string edition = "Tarnel Configuration Tool";

// Only the permission bits are returned. A failed stat is reported with the path and gives 0,
// which matches no expected mode.
unsigned modeOf(const std::string &path)
{
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 0777;
}

// One line for each entry, oldest first, so order, names and paths are compared in one go.
std::string listOf(const QuilbyAppHistory &history)
{
    std::string out;
    for (const ProjectEntry &e : history.entries())
        out += e.name + "|" + e.path + "\n";
    return out;
}

// The user's data folder in a folder of the test.
class History : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("XDG_DATA_HOME", m_home.path().c_str(), 1);
        m_file = (m_home.path() / "Varnholt" / edition / "project_history.xml").string();
    }
    void TearDown() override { unsetenv("XDG_DATA_HOME"); }

    // Reads a given text as the history file. The history is built before the file is written
    // because it creates the folder, and read must return true even for damaged text.
    std::string readBack(const std::string &text)
    {
        QuilbyAppHistory history(edition);
        writeFileBytes(m_file, text);
        EXPECT_TRUE(history.read());
        return listOf(history);
    }

    TempFolder m_home;
    std::string m_file;
};

} // namespace

TEST_F(History, TheListLivesInTheUsersOwnFoldersForHimAlone)
{
    QuilbyAppHistory history(edition);
    EXPECT_EQ(history.historyFile(), m_file);
    EXPECT_EQ(modeOf((m_home.path() / "Varnholt").string()), 0700u);
    EXPECT_EQ(modeOf(history.historyFolder()), 0700u);
    EXPECT_TRUE(history.addProject("a", "/p/a.TCT"));
    ASSERT_TRUE(history.write());
    EXPECT_EQ(modeOf(m_file), 0600u);
    // The history file is the only thing in the folder, so writing leaves no helper file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(history.historyFolder()), fs::directory_iterator()), 1);

    // A relative XDG_DATA_HOME does not count: the home folder's default does.
    TempFolder home;
    setenv("XDG_DATA_HOME", "relative/folder", 1);
    // Kept so that later tests find the home folder they started with.
    const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", home.path().c_str(), 1);
    QuilbyAppHistory other("Zirn Configuration Tool");
    EXPECT_EQ(other.historyFile(),
              (home.path() / ".local/share/Varnholt/Zirn Configuration Tool/project_history.xml").string());
    EXPECT_TRUE(fs::is_directory(other.historyFolder()));
    setenv("HOME", oldHome.c_str(), 1);
}

TEST_F(History, WrittenTextHasItsLinesInCrLfAndEscapesMarkup)
{
    QuilbyAppHistory history(edition);
    // An empty list still gives a complete document with its root element.
    ASSERT_TRUE(history.write());
    EXPECT_EQ(readFileBytes(m_file), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<PROJECT_LIST>\r\n"
                                     "</PROJECT_LIST>\r\n");
    history.addProject("R&D <1>", "/home/u/a&b.TCT");
    ASSERT_TRUE(history.write());
    EXPECT_EQ(readFileBytes(m_file), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<PROJECT_LIST>\r\n"
                                     "  <PROJECT_ENTRY>\r\n"
                                     "    <PROJECT_NAME>R&amp;D &lt;1&gt;</PROJECT_NAME>\r\n"
                                     "    <PROJECT_PATH>/home/u/a&amp;b.TCT</PROJECT_PATH>\r\n"
                                     "  </PROJECT_ENTRY>\r\n"
                                     "</PROJECT_LIST>\r\n");
}

TEST_F(History, NamesAndPathsKeepTheirBytesThroughWritesAndReads)
{
    const std::string latin1 = "M\xfcller \xe9t\xe9 \xff";
    // The file declares ISO-8859-1, where each byte is one character. A UTF-8 path therefore
    // passes as a row of single characters and must come back with the same bytes.
    const std::string utf8Path = "/home/m\xc3\xbcller/\xe2\x82\xac/plant.TCT";
    {
        QuilbyAppHistory history(edition);
        history.addProject(latin1, "/latin/\xe4.TCT");
        history.addProject("a & b <c> d", utf8Path);
        // A name long enough to be split over the reader's blocks.
        history.addProject(std::string(1500, '\xe4') + "&", "/long.TCT");
        ASSERT_TRUE(history.write());
    }
    const std::string first = readFileBytes(m_file);
    std::string expected;
    // Reads and writes in turn: text escaped twice or converted on the way would grow or change
    // with each cycle.
    for (int cycle = 0; cycle < 3; ++cycle) {
        QuilbyAppHistory history(edition);
        ASSERT_TRUE(history.read());
        if (cycle == 0)
            expected = listOf(history);
        EXPECT_EQ(listOf(history), expected);
        ASSERT_TRUE(history.write());
    }
    EXPECT_EQ(readFileBytes(m_file), first);
    // Compared with the original values as well, because the cycles alone would accept a list that
    // was damaged once and then stayed the same.
    EXPECT_EQ(expected, latin1 + "|/latin/\xe4.TCT\na & b <c> d|" + utf8Path + "\n" +
                            std::string(1500, '\xe4') + "&|/long.TCT\n");
}

TEST_F(History, ReadingKeepsTheLaterOfRepeatedPathsAndTheNewestTen)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<PROJECT_LIST>\n";
    for (int i = 1; i <= 12; ++i) {
        // The fifth entry repeats the path of the second, so n2 goes and n5 keeps /p/2 in its
        // later place.
        const std::string path = i == 5 ? "/p/2" : "/p/" + std::to_string(i);
        text += "<PROJECT_ENTRY><PROJECT_NAME>n" + std::to_string(i) + "</PROJECT_NAME><PROJECT_PATH>" +
                path + "</PROJECT_PATH><OTHER>x</OTHER></PROJECT_ENTRY>\n";
    }
    text += "</PROJECT_LIST>\n";
    std::string expected;
    for (int i = 1; i <= 12; ++i) {
        if (i != 2)
            expected += "n" + std::to_string(i) + "|/p/" + std::to_string(i == 5 ? 2 : i) + "\n";
    }
    // Eleven distinct entries: the oldest goes.
    expected = expected.substr(expected.find('\n') + 1);
    // Twelve entries less the repeated one make eleven; n1 goes as the oldest, which leaves n3 to
    // n12. The unknown element in each entry is ignored.
    EXPECT_EQ(readBack(text), expected);
}

TEST_F(History, AMalformedFileKeepsTheEntriesBeforeTheError)
{
    // The third entry has its name and path, but its closing tag is misspelt. It was never
    // completed, so only a and b count.
    EXPECT_EQ(
        readBack(
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<PROJECT_LIST>\n"
            "<PROJECT_ENTRY><PROJECT_NAME>a</PROJECT_NAME><PROJECT_PATH>/a</PROJECT_PATH></PROJECT_ENTRY>\n"
            "<PROJECT_ENTRY><PROJECT_NAME>b</PROJECT_NAME><PROJECT_PATH>/b</PROJECT_PATH></PROJECT_ENTRY>\n"
            "<PROJECT_ENTRY><PROJECT_NAME>c</PROJECT_NAME><PROJECT_PATH>/c</PROJECT_PATH>"
            "</PROJECT_ENTR>\n"),
        "a|/a\nb|/b\n");
    EXPECT_EQ(readBack("not xml at all"), "");
    EXPECT_EQ(readBack(""), "");
    // No file: an empty list, and read says nothing went wrong.
    fs::remove(m_file);
    QuilbyAppHistory history(edition);
    EXPECT_TRUE(history.read());
    EXPECT_EQ(history.count(), 0u);
}

TEST_F(History, AddMovesAPathToTheNewestPlaceAndDropsTheOldestBeyondTen)
{
    QuilbyAppHistory history(edition);
    for (int i = 1; i <= 9; ++i)
        history.addProject("n", "/p/" + std::to_string(i));
    // Adding a known path again moves it to the end under its new name, so the count stays at nine
    // and /p/2 becomes the oldest.
    history.addProject("again", "/p/1");
    EXPECT_EQ(history.count(), 9u);
    EXPECT_EQ(history.entries().back().path, "/p/1");
    EXPECT_EQ(history.entries().back().name, "again");
    EXPECT_EQ(history.entries().front().path, "/p/2");

    history.addProject("n", "/p/10");
    EXPECT_EQ(history.count(), 10u);
    // At ten: a known path still moves, a new one drops the oldest.
    history.addProject("n", "/p/3");
    EXPECT_EQ(history.count(), 10u);
    EXPECT_EQ(history.entries().back().path, "/p/3");
    history.addProject("n", "/p/11");
    EXPECT_EQ(history.count(), 10u);
    // The move of /p/3 left /p/2 as the oldest and /p/4 behind it; the new path pushed /p/2 out.
    EXPECT_EQ(history.entries().front().path, "/p/4");
    EXPECT_EQ(history.entries().back().path, "/p/11");

    EXPECT_TRUE(history.removeProject("/p/11"));
    // Removing a path that is not listed also returns true. Letter case counts, so /P/4 does not
    // match /p/4, and of the three calls only the first shortens the list from ten to nine.
    EXPECT_TRUE(history.removeProject("/nowhere"));
    EXPECT_TRUE(history.removeProject("/P/4"));
    EXPECT_EQ(history.count(), 9u);
}

TEST_F(History, AWriteThatFailsReturnsFalseAndLeavesTheOldList)
{
    QuilbyAppHistory history(edition);
    history.addProject("old", "/old.TCT");
    ASSERT_TRUE(history.write());
    const std::string before = readFileBytes(m_file);
    // Ten new paths push the old entry out and make the text far longer than the file on disk.
    for (int i = 0; i < 10; ++i)
        history.addProject("a longer name than before", "/a/longer/path/" + std::to_string(i));

    // Starts as true, so the check below passes only if write itself reports the failure.
    bool written = true;
    {
        // Leaves room for 50 bytes more than the old file, too few for the new list, so the write
        // breaks off partway. The limit ends with this scope, before the last write.
        const FileSizeLimit limit(before.size() + 50);
        ASSERT_TRUE(limit.ok());
        written = history.write();
    }

    EXPECT_FALSE(written);
    // The old file is whole, so the new text cannot have been written straight over it, and the
    // count below shows that no partial file remains.
    EXPECT_EQ(readFileBytes(m_file), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(history.historyFolder()), fs::directory_iterator()), 1);
    // The failed write did not harm the list in memory; it can be written once there is room.
    EXPECT_TRUE(history.write());
}
