/*
 * Checks the text form of projects: what a model writes, what reading restores and which texts are
 * refused. Projects are built through the model's own calls, written to a string, read into new
 * objects and compared as bytes or through describe. Tests that expect exact dates rely on the
 * fixed calendar time set before them. The tests on broken and cut texts get their errors through
 * failureOf and compare the count of live objects, so that a failed read is also seen to leave
 * nothing behind.
 */
#include "CfgQuilbyDevice.h"
#include "KelSaveBasicIFStream.h"
#include "KelSaveBasicOFStream.h"
#include "ProjectFixture.h"

#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <vector>

namespace {

using Kind = DeviceConfigProject;
constexpr std::uint32_t class1 = 0x01000000;
constexpr std::int16_t tarnel8 = 129;

// The header line ends with the revision count, here 2, and that many entries follow. Each section
// likewise gives its count before its braces and is written even when empty. The blank after the
// last brace belongs to the text, as the comparison is byte for byte.
const std::string examplePart =
    "{ 12100000 ffffffff 00010001 00000000 00000000 00000000 \"user1\" 18.Dec.2026 10:15:42 01.00 \"Hall 3\" "
    "00000002 \n"
    "{ \"user1\" 18.Dec.2026 10:15:42 01.00 \"Hall 3\" } \n"
    "{ \"user1\" 19.Dec.2026 08:01:10 01.01 \"Hall 3\" } \n"
    "[MAIN_PROJECT] 00000001\n"
    "{\n"
    "\"Plant A\"\n"
    "[SINGLE_DEVICE] 00000000\n{\n}\n"
    "[LOOMNET] 00000000\n{\n}\n"
    "[DAISY_CHAIN] 00000000\n{\n}\n"
    "[PROJECT] 00000000\n{\n}\n"
    "}\n"
    "} ";

// Gives the device's own part of the saved text, which serves as its image in comparisons. The
// cast is needed because writeToStream is called through a non-const reference.
std::string sectionOf(const CfgBaseDevice &device)
{
    std::ostringstream out;
    const_cast<CfgBaseDevice &>(device).writeToStream(out);
    return out.str();
}

// Everything a project holds, as names, types, versions, images and
// revision entries, walked in map order.
void describeNode(const DeviceConfigProject &node, const std::string &indent, std::string &out)
{
    // No keys are printed here, on purpose for the comparison: the device added last has the
    // highest number in a built model but number 0 once read back, while its place in map order
    // stays the same.
    const auto devices = [&](const TDeviceMap &map, const std::string &in) {
        for (const auto &d : map)
            out += in + d.id.name + " " + std::to_string(d.value->getDeviceType()) + " " +
                   d.value->getVersionText() + " " + sectionOf(*d.value);
    };
    devices(node.singleDevices(), indent + "device ");
    for (const auto &g : node.loomnetGroups()) {
        out += indent + "loomnet " + g.id.name + "\n";
        devices(*g.value, indent + "  ");
    }
    for (const auto &g : node.daisyChainGroups()) {
        out += indent + "chain " + g.id.name + "\n";
        devices(*g.value, indent + "  ");
    }
    for (const auto &p : node.subProjects()) {
        out += indent + "project " + p.id.name + "\n";
        describeNode(*p.value, indent + "  ", out);
    }
}

std::string describe(const AppEditionProject &project)
{
    std::string out = project.getUser() + "|" + project.getDescription() + "\n";
    // The count has to bound this loop, since getModification answers an index past the end with
    // an entry and not with an error.
    for (std::size_t i = 0; i < project.getModificationCount(); ++i) {
        const auto m = project.getModification(i);
        out += m.getUser() + " " + m.getDate() + " " + m.getTime() + " " + m.getRevision() + " " +
               m.getDescription() + "\n";
    }
    for (const auto &p : project.getProjects()) {
        out += "top " + p.id.name + "\n";
        describeNode(*p.value, "  ", out);
    }
    return out;
}

} // namespace

class ProjectFile : public ProjectFixture {};

TEST_F(ProjectFile, TheExampleProjectIsWrittenByteForByteAndReadBack)
{
    AppTarnelConfigTool project(AppProjectBase::newProjectType, "user1", "Hall 3");
    project.addProject(Kind::ProjectItem, "Plant A");
    // Stamped while the clock still stands at the creation time, so the first entry keeps
    // 18.Dec.2026 10:15:42 as the expected text has it.
    project.stampLastModification();
    // Saved once more the next morning.
    KelSystemInfo::setFixedCalendarTime(1797667270);
    // Date and time start empty and are filled by setDateTimeNow from the clock just set:
    // 1797667270 is 19 December 2026, 08:01:10 UTC, the stamp of the second entry.
    AppProjectBase::ProjectModification next(project.getUser(), "", "", "01.01", project.getDescription());
    next.setDateTimeNow();
    project.addModification(next);
    EXPECT_EQ(textOf(project), examplePart);

    const auto back = read<AppTarnelConfigTool>(examplePart);
    EXPECT_EQ(back->getProjectType(), 0xFFFFFFFFu);
    EXPECT_EQ(back->getDate(), "18.Dec.2026");
    EXPECT_EQ(back->getModificationCount(), 2u);
    EXPECT_EQ(back->getModification(1).getTime(), "08:01:10");
    // An index past the end gives the last entry, so 99 answers like 1 here.
    EXPECT_EQ(back->getModification(99).getRevision(), "01.01");
    ASSERT_EQ(back->getProjects().size(), 1u);
    EXPECT_EQ(back->getProjects().begin()->id.key, "project_0");
    EXPECT_EQ(back->getProjects().begin()->id.name, "Plant A");
    EXPECT_EQ(textOf(*back), examplePart);
}

TEST_F(ProjectFile, TheNodeExampleListsItsSectionsInOrder)
{
    DeviceConfigProject node;
    node.addSingleDevice(class1, tarnel8, "Reader", "Tarnel8-V105");
    node.addSection(Kind::LoomnetItem, "Line 1");
    std::ostringstream out;
    node.writeToStream(out);
    const std::string section = sectionOf(*node.findDevice("single_device_0"));
    // The number 01000081 before the device's section is class and type in one: 0x01000000 plus
    // 129, which is 0x81. A group gives its name and then its device count, here 00000000.
    EXPECT_EQ(out.str(), "[SINGLE_DEVICE] 00000001\n{\n01000081\n" + section +
                             "}\n[LOOMNET] 00000001\n{\n\"Line 1\" 00000000\n{\n}\n}\n"
                             "[DAISY_CHAIN] 00000000\n{\n}\n[PROJECT] 00000000\n{\n}\n");
    // A node reads its four sections straight from the stream, without the project header or the
    // [MAIN_PROJECT] frame around them.
    std::istringstream in(out.str());
    DeviceConfigProject back(in);
    EXPECT_EQ(back.singleDeviceCount(), 1u);
    EXPECT_EQ(back.loomnetGroups().begin()->id.name, "Line 1");
}

TEST_F(ProjectFile, ADayBelowTenHasALeadingBlankInMemoryAndNoneReadBack)
{
    KelSystemInfo::setFixedCalendarTime(1796634000); // 7 Dec 2026 09:00:00
    AppQuilbyConfigTool project(AppProjectBase::newProjectType, "u", "d");
    EXPECT_EQ(project.getDate(), " 7.Dec.2026");
    const std::string text = textOf(project);
    // Two blanks stand before the 7: one parts the fields, the other pads the day to two places.
    // Neither survives the reading, so the date read back is one character shorter.
    EXPECT_NE(text.find("\"u\"  7.Dec.2026 09:00:00 01.00 \"d\""), std::string::npos) << text;
    EXPECT_EQ(read<AppQuilbyConfigTool>(text)->getDate(), "7.Dec.2026");
}

TEST_F(ProjectFile, ReadingKeepsTheFilesOrderAndWritingTheModels)
{
    DeviceConfigProject node;
    for (const char *name : {"A", "B", "C"})
        node.addSingleDevice(class1, tarnel8, name, "");
    const auto names = [](const DeviceConfigProject &n) {
        std::string s;
        for (const auto &d : n.singleDevices())
            s += d.id.key + "=" + d.id.name + " ";
        return s;
    };
    // Hides the helper of the same name that other tests use, because here a bare node is written
    // and not a whole project.
    const auto textOf = [](DeviceConfigProject &n) {
        std::ostringstream out;
        n.writeToStream(out);
        return out.str();
    };
    // A new entry goes first; read back, the keys count in the file's order.
    EXPECT_EQ(names(node), "single_device_2=C single_device_1=B single_device_0=A ");
    std::string text = textOf(node);
    // A reader that turned the order round would put it right again on every second pass, so the
    // order is checked in each round and not just after the last.
    for (int round = 0; round < 3; ++round) {
        std::istringstream in(text);
        DeviceConfigProject back(in);
        EXPECT_EQ(names(back), "single_device_0=C single_device_1=B single_device_2=A ");
        EXPECT_EQ(textOf(back), text);
        // Taken before D is added, so each round starts from the same three devices.
        text = textOf(back);
        // One added after the read comes first again, under a key no other has.
        back.addSingleDevice(class1, tarnel8, "D", "");
        // Numbers 0 to 2 are in use, so D gets 3 and still comes first: the place in the map
        // follows the time of adding, not the number.
        EXPECT_EQ(names(back), "single_device_3=D single_device_0=C single_device_1=B single_device_2=A ");
    }
}

// A project that holds every kind of entry, nested ten levels deep, with a
// quote, blanks and bytes above 127 in its texts.
template <class Edition> std::unique_ptr<Edition> fullProject()
{
    // A \x escape takes in every hex digit that follows it. The l after \xfc is none, so the byte
    // ends there; a letter from a to f would be swallowed.
    auto project = std::make_unique<Edition>(AppProjectBase::newProjectType, "m\xfcller", "Hall \"3\" \xe9");
    project->addProject(Kind::ProjectItem, "Plant \xc4");
    project->addProject(Kind::ProjectItem, "Second plant");
    std::string path = "project_0";
    // The path names the project of the current level and may grow only after the next sub-project
    // exists. Level 9 is the last one with content; the sub-project "level 10" made at its end
    // stays empty.
    for (int level = 0; level < 10; ++level) {
        project->addSingleDevice(Kind::ProjectItem, path, class1, tarnel8, "dev " + std::to_string(level),
                                 "Tarnel8-V10" + std::to_string(level));
        project->addSingleDevice(Kind::ProjectItem, path, 0x04000000, 833, "T34", "Tarnel34-V0200");
        project->addProject(Kind::LoomnetItem, path, "net " + std::to_string(level));
        // The group is loomnet_0 at each level, being the first in its project. Of its two devices
        // "Hubbo 208i" is the newer, so it comes first in the file, which the lookup at the end of
        // roundTrip uses.
        project->addSingleDevice(Kind::LoomnetItem, path + "loomnet_0", 0x02000000, 2816, "Hubbo", "");
        project->addSingleDevice(Kind::LoomnetItem, path + "loomnet_0", class1, 3336, "Hubbo 208i", "");
        project->addProject(Kind::DaisyChainItem, path, "chain");
        project->addSingleDevice(Kind::DaisyChainItem, path + "daisy_chain_0", 0x03000000, tarnel8, "c", "");
        project->addProject(Kind::ProjectItem, path, "level " + std::to_string(level + 1));
        path += "project_0";
    }
    project->stampLastModification();
    project->addModification({"other", "19.Dec.2026", "08:01:10", "01.01", "second \"save\""});
    return project;
}

// Goes from the built model to text, to once, to text again and to twice. Equal texts alone would
// not show data that the writer leaves out, so both read models are also described and compared
// with the built one.
template <class Edition> void roundTrip()
{
    auto project = fullProject<Edition>();
    const std::string text = [&] {
        std::ostringstream out;
        project->writeToStream(out);
        return out.str();
    }();
    std::istringstream in(text);
    Edition once(in);
    std::ostringstream again;
    once.writeToStream(again);
    std::istringstream in2(again.str());
    Edition twice(in2);
    // Reading keeps the file's order, writing the model's: nothing turns round.
    EXPECT_EQ(describe(once), describe(*project));
    EXPECT_EQ(describe(twice), describe(*project));
    EXPECT_EQ(again.str(), text);
    EXPECT_EQ(twice.getDescription(), "Hall '3' \xe9");
    EXPECT_EQ(twice.getModification(1).getDescription(), "second 'save'");
    // Read back, the keys count in the file's order, where the newest entry
    // comes first: "Plant \xc4" is now number 1 and the newest device of
    // the deepest group number 0.
    std::string path = "project_1";
    // Nine steps down from project_1 reach level 9, the deepest project that holds a Loomnet
    // group.
    for (int level = 1; level < 10; ++level)
        path += "project_0";
    const CfgBaseDevice *deepest = twice.findDevice(path + "loomnet_0single_device_0");
    ASSERT_NE(deepest, nullptr);
    EXPECT_EQ(deepest->getName(), "Hubbo 208i");
}

TEST_F(ProjectFile, AProjectOfEveryKindNestedTenLevelsRoundTripsInEachEdition)
{
    roundTrip<AppQuilbyConfigTool>();
    roundTrip<AppTarnelConfigTool>();
    roundTrip<AppZirnConfigTool>();
}

TEST_F(ProjectFile, AFileOfAnotherEditionIsRefusedByItsId)
{
    AppQuilbyConfigTool quilby(AppProjectBase::newProjectType, "u", "");
    const std::string text = textOf(quilby);
    try {
        // If this read throws nothing, FAIL ends the test. An exception of another type would not
        // match the handler and would fail the test as well.
        read<AppTarnelConfigTool>(text);
        FAIL();
    } catch (const AppProjectBase::EX_InvalidProjectID &e) {
        EXPECT_STREQ(e.what(), "invalid project id");
    }
    EXPECT_THROW(read<AppZirnConfigTool>(text), AppProjectBase::EX_InvalidProjectID);
    EXPECT_NO_THROW(read<AppQuilbyConfigTool>(text));
}

TEST_F(ProjectFile, AnEmptyRevisionListGivesTheCreationEntry)
{
    // The revision count is 00000000 and no entries follow it. The words after the last brace must
    // not disturb the reading, and the final check expects them to be absent from the written
    // text.
    const std::string text = "{ 12100000 00000005 00010001 0000000a 00000000 ffffffff \"u\" 1.Jan.2027 "
                             "01:02:03 02.07 \"d\" 00000000 \n[MAIN_PROJECT] 00000000\n{\n}\n} trailing text";
    auto project = read<AppTarnelConfigTool>(text);
    EXPECT_EQ(project->getProjectType(), 5u);
    EXPECT_EQ(project->getModificationCount(), 0u);
    const auto creation = project->getModification(0);
    EXPECT_EQ(creation.getUser() + creation.getDate() + creation.getTime() + creation.getRevision() +
                  creation.getDescription(),
              "u1.Jan.202701:02:0302.07d");
    // Stamping reports success without an entry to stamp and adds none. The creation time stays as
    // read, as the comparison of the text below confirms.
    EXPECT_TRUE(project->stampLastModification());
    EXPECT_EQ(project->getModificationCount(), 0u);
    EXPECT_EQ(textOf(*project), text.substr(0, text.size() - std::string("trailing text").size()));
}

TEST_F(ProjectFile, AProjectGoesThroughTheScrambledContainer)
{
    auto project = fullProject<AppTarnelConfigTool>();
    const std::string file = data().file("plant.TCT");
    {
        KelSaveOFStream out(file, std::ios::out, true);
        project->writeToStream(out);
        // Closed before the check, so that an error while the last data goes out is seen too. The
        // block then ends the writer before the file is opened for reading.
        out.close();
        ASSERT_FALSE(out.fail()) << out.errorText();
    }
    KelSaveIFStream in(file, std::ios::in, true);
    ASSERT_TRUE(in.good());
    AppTarnelConfigTool back(in);
    AppTarnelConfigTool *first = &back;
    EXPECT_EQ(first->getProjects().size(), 2u);
}

namespace {

const std::string fixtures = std::string(KEL_FIXTURE_DIR) + "/projects/";

// What reading the text as a Tarnel project throws; empty when it reads.
std::string failureOf(const std::string &text)
{
    std::istringstream in(text);
    try {
        // The project lives only inside the try block, so its objects are gone when the caller
        // compares live counts. An exception not derived from std::logic_error passes through and
        // fails the test.
        AppTarnelConfigTool project(in);
    } catch (const std::logic_error &e) {
        return e.what();
    }
    return {};
}

} // namespace

TEST_F(ProjectFile, EveryBrokenFileGivesItsErrorAndLeavesNothing)
{
    const std::map<std::string, std::string> expected = {
        {"other-edition-id.txt", "invalid project id"},   {"type-zero.txt", "invalid project type"},
        {"other-version.txt", "invalid project version"}, {"device-class-0.txt", "stream error"},
        {"device-class-4.txt", "stream error"},           {"unknown-device-type.txt", "stream error"},
        {"lower-case-tag.txt", "stream error"},           {"wrong-tag.txt", "stream error"},
        {"sections-out-of-order.txt", "stream error"},    {"bad-device-section.txt", "stream error"},
        {"device-image-cut.txt", "stream error"},         {"missing-main-project.txt", "stream error"},
        {"revision-count-too-high.txt", "stream error"},  {"nested-too-deep.txt", "stream error"},
    };
    // With the lookup below, this ties directory and table both ways: a file without an entry
    // stops the test, and an entry without a file leaves the count too small at the end.
    std::size_t seen = 0;
    for (const auto &file : std::filesystem::directory_iterator(fixtures + "broken")) {
        const std::string name = file.path().filename().string();
        SCOPED_TRACE(name);
        const auto it = expected.find(name);
        ASSERT_NE(it, expected.end()) << "a broken file without its expected error";
        const std::string text = readFileBytes(file.path().string());
        // A first read may make what the device layers keep for all devices.
        EXPECT_EQ(failureOf(text), it->second);
        const std::int32_t live = KelBase::liveCount();
        EXPECT_EQ(failureOf(text), it->second);
        EXPECT_EQ(KelBase::liveCount(), live);
        ++seen;
    }
    EXPECT_EQ(seen, expected.size());
}

TEST_F(ProjectFile, AFileCutBeforeItsFinalBraceIsAStreamError)
{
    const std::string good = readFileBytes(fixtures + "tarnel8.txt");
    // Besides showing that the uncut text reads, this puts a full read before the live count is
    // taken, so anything kept from a first read is already in the base.
    ASSERT_EQ(failureOf(good), "");
    const std::size_t finalBrace = good.rfind('}');
    EXPECT_EQ(failureOf(good.substr(0, good.find("\n}\n") - 20)), "stream error");
    const std::int32_t live = KelBase::liveCount();
    // Tries each of the first 200 lengths and then every 37th, going 199, 200, 237, which keeps a
    // long text affordable. Each cut lacks the final brace.
    for (std::size_t cut = 0; cut < finalBrace; cut += cut < 200 ? 1 : 37) {
        SCOPED_TRACE(cut);
        EXPECT_EQ(failureOf(good.substr(0, cut)), "stream error");
    }
    EXPECT_EQ(KelBase::liveCount(), live);
    // The text is complete with its brace; the blank that the writer puts after it is not needed
    // for reading.
    EXPECT_EQ(failureOf(good.substr(0, finalBrace + 1)), "");
}

TEST_F(ProjectFile, ProjectsNestTwoHundredFiftySixLevelsAndNoDeeper)
{
    const std::string text = readFileBytes(fixtures + "nested-256.txt");
    auto project = read<AppTarnelConfigTool>(text);
    EXPECT_EQ(textOf(*project), text);

    // The program cannot make a project the reader would refuse.
    AppTarnelConfigTool made(AppProjectBase::newProjectType, "u", "");
    std::string path;
    made.addProject(Kind::ProjectItem, "", "top");
    path = "project_0";
    // The project "top" is level 1, so the count starts at 2. Afterwards the path names a project
    // at the deepest level allowed, which the next call tries to go below.
    for (int level = 2; level <= DeviceConfigProject::maxNestingLevels; ++level) {
        ASSERT_TRUE(made.addProject(Kind::ProjectItem, path, "level")) << level;
        path += "project_0";
    }
    EXPECT_FALSE(made.addProject(Kind::ProjectItem, path, "one too deep"));
    // The answer of this form is not looked at. The read below covers it, since a level too many
    // would make the reader refuse the text.
    made.addProject(Kind::ProjectItem, path + "one too deep");
    EXPECT_NO_THROW(read<AppTarnelConfigTool>(textOf(made)));
}
