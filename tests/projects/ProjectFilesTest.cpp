/*
 * Checks the file layer above the project model: revision numbers, file names, and opening and
 * writing projects on disk. A project comes from newProject, gets an entry from appendSaveRevision
 * for a save and goes to disk through write, after which open reads it for the matching edition.
 * The disk tests also look at the file system itself, at modes, links, old bytes and left-over
 * files.
 */
#include "ProjectFiles.h"
#include "FileSizeLimit.h"
#include "ProjectFixture.h"

#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

using Kind = DeviceConfigProject;

// Gives the text of the exception, or an empty string when the file opens; the opened project is
// not kept.
std::string failureOfOpen(std::uint8_t edition, const std::string &path)
{
    try {
        ProjectFiles::open(edition, path);
    } catch (const std::exception &e) {
        return e.what();
    }
    return {};
}

// The mask drops the file type, so the result compares directly with a chmod value. stat follows
// links, so a link would give the mode of its target.
unsigned modeOf(const std::string &path)
{
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

} // namespace

// The trailing underscore keeps the fixture's name apart from ProjectFiles, which the tests
// themselves call.
class ProjectFiles_ : public ProjectFixture {};

// The part after the last point counts up as a number and is written with at least two digits: 7
// gives 08 and 99 gives 100. Leading zeros are not kept, so 0099 also gives 100. A sign, a blank
// or an empty part is refused.
TEST(ProjectFileRules, RevisionsCountOnAfterTheLastPoint)
{
    const struct {
        const char *revision;
        const char *next; // nullptr: not numeric
    } cases[] = {
        {"01.00", "01.01"},  {"01.09", "01.10"},    {"01.99", "01.100"}, {"7", "08"},
        {"1.2.3", "1.2.04"}, {"00.0099", "00.100"}, {"01.x", nullptr},   {"01.", nullptr},
        {"", nullptr},       {"01.-1", nullptr},    {"01.1 ", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.revision);
        if (c.next)
            EXPECT_EQ(ProjectFiles::nextRevision(c.revision), c.next);
        else
            EXPECT_THROW(ProjectFiles::nextRevision(c.revision), std::invalid_argument);
    }
}

// The name is cut at its first point, so a.b.c becomes a.TCT, and tct in small letters is replaced
// as well. Blanks and bytes above 127 stay.
TEST(ProjectFileRules, ANewProjectsFileNameTakesTheEditionsExtension)
{
    const struct {
        const char *typed;
        const char *file;
    } cases[] = {{"plant.cfg", "plant.TCT"},   {"a.b.c", "a.TCT"},         {"plant", "plant.TCT"},
                 {"Noname.TCT", "Noname.TCT"}, {"plant.tct", "plant.TCT"}, {"m\xfc ller", "m\xfc ller.TCT"}};
    for (const auto &c : cases)
        EXPECT_EQ(ProjectFiles::normalisedFileName(c.typed, "TCT"), c.file) << c.typed;
    EXPECT_EQ(ProjectFiles::extension(ProjectFiles::zirnEdition), "ZCT");
    EXPECT_EQ(ProjectFiles::extension(7), "QCT");
    EXPECT_EQ(ProjectFiles::filter(ProjectFiles::tarnelEdition), "Tarnel Configuration Tool|*.TCT");
}

TEST_F(ProjectFiles_, EachSaveAddsTheNextRevisionWithTheUserAndTheCarriedDescription)
{
    auto project = ProjectFiles::newProject(ProjectFiles::tarnelEdition, "creator", "Hall 3", "Plant A");
    EXPECT_EQ(project->getProjectId(), AppTarnelConfigTool::id);
    ASSERT_EQ(project->getProjects().size(), 1u);
    EXPECT_EQ(project->getProjects().begin()->id.name, "Plant A");
    KelSystemInfo::setFixedCalendarTime(created + 3600);
    ProjectFiles::appendSaveRevision(*project, "saver");
    ProjectFiles::appendSaveRevision(*project, "other");
    // One entry came with newProject and two with the saves. The clock stands 3600 seconds after
    // creation, hence 11:15:42 in the second.
    ASSERT_EQ(project->getModificationCount(), 3u);
    const auto second = project->getModification(1);
    EXPECT_EQ(second.getUser() + " " + second.getDate() + " " + second.getTime() + " " +
                  second.getRevision() + " " + second.getDescription(),
              "saver 18.Dec.2026 11:15:42 01.01 Hall 3");
    EXPECT_EQ(project->getModification(2).getRevision(), "01.02");
    EXPECT_EQ(project->getModification(2).getUser(), "other");

    // A revision that is not numeric adds nothing.
    project->addModification({"u", "d", "t", "1.x", "desc"});
    EXPECT_THROW(ProjectFiles::appendSaveRevision(*project, "saver"), std::invalid_argument);
    // Three entries from before plus the malformed one: the refused save must leave none of its
    // own.
    EXPECT_EQ(project->getModificationCount(), 4u);

    // Without entries a save numbers from the creation revision.
    auto empty = read<AppTarnelConfigTool>(
        "{ 12100000 ffffffff 00010001 00000000 00000000 00000000 \"u\" "
        "1.Jan.2027 01:02:03 02.07 \"d\" 00000000 \n[MAIN_PROJECT] 00000000\n{\n}\n} ");
    ProjectFiles::appendSaveRevision(*empty, "saver");
    ASSERT_EQ(empty->getModificationCount(), 1u);
    // With no entry to go on from, 02.07 and the description come from the project's header.
    EXPECT_EQ(empty->getModification(0).getRevision(), "02.08");
    EXPECT_EQ(empty->getModification(0).getDescription(), "d");
}

TEST_F(ProjectFiles_, AWrittenFileOpensInItsEditionOnly)
{
    auto project = ProjectFiles::newProject(ProjectFiles::zirnEdition, "u", "", "Plant");
    project->addSingleDevice(Kind::ProjectItem, "project_0", 0x01000000, 4370, "Zirnak", "V1");
    const std::string file = data().file("plant.ZCT");
    ProjectFiles::write(*project, file);
    auto back = ProjectFiles::open(ProjectFiles::zirnEdition, file);
    ASSERT_NE(back->findDevice("project_0single_device_0"), nullptr);
    EXPECT_EQ(failureOfOpen(ProjectFiles::tarnelEdition, file), "invalid project id");
    EXPECT_EQ(failureOfOpen(ProjectFiles::zirnEdition, data().file("missing.ZCT")),
              "invalid checksum in stream");
    // The plain text lacks the container and fails at the checksum, before its edition comes into
    // play. A missing file gives the same message, so the text alone does not tell the two apart.
    writeFileBytes(data().file("plain.ZCT"),
                   readFileBytes(std::string(KEL_FIXTURE_DIR) + "/projects/tarnel8.txt"));
    EXPECT_EQ(failureOfOpen(ProjectFiles::zirnEdition, data().file("plain.ZCT")),
              "invalid checksum in stream");
}

TEST_F(ProjectFiles_, ASaveKeepsPermissionsAndWritesThroughALink)
{
    auto project = ProjectFiles::newProject(ProjectFiles::tarnelEdition, "u", "", "Plant");
    const std::string target = data().file("real.TCT");
    const std::string link = data().file("link.TCT");
    // The file exists before its mode is set, so 0640 holds whatever the umask is.
    writeFileBytes(target, "old");
    ::chmod(target.c_str(), 0640);
    fs::create_symlink(target, link);
    ProjectFiles::write(*project, link);
    // A write that replaced the link by a new file would still open below, but the target would
    // keep "old".
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(modeOf(target), 0640u);
    EXPECT_NE(readFileBytes(target), "old");
    EXPECT_NO_THROW(ProjectFiles::open(ProjectFiles::tarnelEdition, link));
}

TEST_F(ProjectFiles_, AReadOnlyFileIsNeverReplaced)
{
    auto project = ProjectFiles::newProject(ProjectFiles::tarnelEdition, "u", "", "Plant");
    const std::string file = data().file("plant.TCT");
    // Nothing exists under this name yet, and a missing file does not count as read-only.
    EXPECT_FALSE(ProjectFiles::isReadOnly(file));
    writeFileBytes(file, "old");
    ::chmod(file.c_str(), 0444);
    EXPECT_TRUE(ProjectFiles::isReadOnly(file));
    EXPECT_THROW(ProjectFiles::write(*project, file), ProjectFiles::EX_CannotWrite);
    EXPECT_EQ(readFileBytes(file), "old");
    ::chmod(file.c_str(), 0200);
    // Mode 0200 allows writing without reading, so a lack of read permission does not make a file
    // read-only.
    EXPECT_FALSE(ProjectFiles::isReadOnly(file));
}

TEST_F(ProjectFiles_, AWriteThatFailsLeavesTheOldFileByteForByte)
{
    auto project = ProjectFiles::newProject(ProjectFiles::tarnelEdition, "u", "", "Plant");
    const std::string file = data().file("plant.TCT");
    ProjectFiles::write(*project, file);
    const std::string before = readFileBytes(file);
    // These devices have to add more than the 100 spare bytes allowed below, or the write would
    // succeed.
    for (int i = 0; i < 5; ++i)
        project->addSingleDevice(Kind::ProjectItem, "project_0", 0x01000000, 129, "T8", "V1");

    std::string failure;
    {
        // The limit object lives in this block only, so the checks after it run without it; the
        // message is kept outside to outlast it.
        const FileSizeLimit limit(before.size() + 100);
        ASSERT_TRUE(limit.ok());
        try {
            ProjectFiles::write(*project, file);
        } catch (const ProjectFiles::EX_CannotWrite &e) {
            failure = e.what();
        }
    }

    EXPECT_NE(failure.find("plant.TCT"), std::string::npos) << failure;
    EXPECT_EQ(readFileBytes(file), before);
    // A single entry, plant.TCT itself, means that the failed write left no partial file beside
    // it.
    EXPECT_EQ(std::distance(fs::directory_iterator(data().path()), fs::directory_iterator()), 1);
}
