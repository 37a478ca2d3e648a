/*
 * Checks how text key paths steer additions, removals and lookups in the project model. Each table
 * row builds a new project, runs its steps on it, then has the whole model printed as key=name
 * lines and compared with the expected text, so a stray entry shows as well as a lacking one. The
 * printout follows map order, so the expected texts also fix the order of entries, newest first
 * within a map. Two further tests cover device lookup by path and the release of objects when a
 * branch is removed.
 */
#include "ProjectFixture.h"

#include <functional>
#include <vector>

namespace {

using Kind = DeviceConfigProject;
// A class value leaves its low 24 bits zero. The table row with 0x01000081, which is class1 with
// 129 in the low bits, expects such a mixture to be refused.
constexpr std::uint32_t class1 = 0x01000000;
constexpr std::uint32_t class2 = 0x02000000;
constexpr std::uint32_t class4 = 0x04000000;
constexpr std::int16_t tarnel8 = 129;

// The whole model as keys and names, walked in map order.
void keysOf(const DeviceConfigProject &node, const std::string &path, std::string &out)
{
    for (const auto &d : node.singleDevices())
        out += path + d.id.key + "=" + d.id.name + "\n";
    // Both group maps have the same type, so one lambda serves them. A member prints with its full
    // path, such as project_0 + loomnet_0 + single_device_0, the same form that findDevice takes.
    const auto groups = [&](const TDeviceGroupMap &map) {
        for (const auto &g : map) {
            out += path + g.id.key + "=" + g.id.name + "\n";
            for (const auto &d : *g.value)
                out += path + g.id.key + d.id.key + "=" + d.id.name + "\n";
        }
    };
    groups(node.loomnetGroups());
    groups(node.daisyChainGroups());
    for (const auto &p : node.subProjects()) {
        out += path + p.id.key + "=" + p.id.name + "\n";
        // The path grows by one key per level, so the device in Hall prints as
        // project_0project_0single_device_0.
        keysOf(*p.value, path + p.id.key, out);
    }
}

std::string keysOf(const AppEditionProject &project)
{
    std::string out;
    for (const auto &p : project.getProjects()) {
        out += p.id.key + "=" + p.id.name + "\n";
        keysOf(*p.value, p.id.key, out);
    }
    return out;
}

// The steps run on a project of their own, so no row depends on another and rows can be added or
// moved freely.
struct Case {
    const char *name;
    std::function<void(AppEditionProject &)> steps;
    const char *keys; // the model afterwards
};

void addProject(AppEditionProject &p, std::uint32_t kind, const std::string &text)
{
    p.addProject(kind, text);
}
// The kind tells what the path ends at, not what is added: ProjectItem for a project, LoomnetItem
// or DaisyChainItem for a group. The type and the empty last text are fixed, since the printed
// keys show neither.
void addDevice(AppEditionProject &p, std::uint32_t kind, const std::string &path, const std::string &name,
               std::uint32_t deviceClass = class1)
{
    p.addSingleDevice(kind, path, deviceClass, tarnel8, name, "");
}

// Plant A with Line 1 (Loomnet), Chain (daisy chain), Hall (sub-project) and a device in each.
void plant(AppEditionProject &p)
{
    // The order counts: a parent must exist before its path can be used. Each entry is the first
    // in its own map and so gets number 0, which the paths further down rely on.
    addProject(p, Kind::ProjectItem, "Plant A");
    addProject(p, Kind::LoomnetItem, "project_0Line 1");
    addProject(p, Kind::DaisyChainItem, "project_0Chain");
    addProject(p, Kind::ProjectItem, "project_0Hall");
    addDevice(p, Kind::ProjectItem, "project_0", "single");
    addDevice(p, Kind::LoomnetItem, "project_0loomnet_0", "net member");
    addDevice(p, Kind::DaisyChainItem, "project_0daisy_chain_0", "chain member");
    addDevice(p, Kind::ProjectItem, "project_0project_0", "hall device");
}

// The sequence is that of the walk, not of the calls: "single" is added after the three sections
// yet printed before them.
const char *const plantKeys = "project_0=Plant A\n"
                              "project_0single_device_0=single\n"
                              "project_0loomnet_0=Line 1\n"
                              "project_0loomnet_0single_device_0=net member\n"
                              "project_0daisy_chain_0=Chain\n"
                              "project_0daisy_chain_0single_device_0=chain member\n"
                              "project_0project_0=Hall\n"
                              "project_0project_0single_device_0=hall device\n";

const Case cases[] = {
    {"additions by kind", plant, plantKeys},
    {"a section whose text begins with no key adds nothing",
     [](AppEditionProject &p) {
         addProject(p, Kind::ProjectItem, "Plant A");
         addProject(p, Kind::LoomnetItem, "Line 1");
     },
     "project_0=Plant A\n"},
    {"a new section of another kind adds nothing",
     [](AppEditionProject &p) {
         // The path project_0 is good in both texts that follow, so it is the kind alone that
         // keeps them from adding a section.
         addProject(p, Kind::ProjectItem, "Plant A");
         addProject(p, Kind::DeviceItem, "project_0x");
         addProject(p, 8, "project_0x");
     },
     "project_0=Plant A\n"},
    {"classes: 4 only as a single device, 5 and a class with low bits nowhere",
     [](AppEditionProject &p) {
         addProject(p, Kind::ProjectItem, "Plant A");
         addProject(p, Kind::LoomnetItem, "project_0Line 1");
         // Class 4 is taken directly below the project and refused in the group. Class 2 then
         // becomes single_device_0 there, which shows that the refused call used up no number.
         addDevice(p, Kind::ProjectItem, "project_0", "class 4", class4);
         addDevice(p, Kind::LoomnetItem, "project_0loomnet_0", "class 4 in group", class4);
         addDevice(p, Kind::LoomnetItem, "project_0loomnet_0", "class 2 in group", class2);
         addDevice(p, Kind::ProjectItem, "project_0", "class 5", 0x05000000);
         addDevice(p, Kind::ProjectItem, "project_0", "low bits", 0x01000081);
         addDevice(p, Kind::DeviceItem, "project_0", "kind 1");
     },
     "project_0=Plant A\n"
     "project_0single_device_0=class 4\n"
     "project_0loomnet_0=Line 1\n"
     "project_0loomnet_0single_device_0=class 2 in group\n"},
    {"nested sub-projects take sections and devices at every level",
     [](AppEditionProject &p) {
         // Numbers count per parent, not across the whole project, so the first sub-project at
         // each level is project_0 again and the key simply repeats in the path.
         addProject(p, Kind::ProjectItem, "Top");
         addProject(p, Kind::ProjectItem, "project_0L2");
         addProject(p, Kind::ProjectItem, "project_0project_0L3");
         addProject(p, Kind::DaisyChainItem, "project_0project_0project_0Deep chain");
         addDevice(p, Kind::DaisyChainItem, "project_0project_0project_0daisy_chain_0", "deep");
         addDevice(p, Kind::ProjectItem, "project_0project_0", "middle");
     },
     "project_0=Top\n"
     "project_0project_0=L2\n"
     "project_0project_0single_device_0=middle\n"
     "project_0project_0project_0=L3\n"
     "project_0project_0project_0daisy_chain_0=Deep chain\n"
     "project_0project_0project_0daisy_chain_0single_device_0=deep\n"},
    {"the digit rule: project_1 does not take the path of project_10",
     [](AppEditionProject &p) {
         // Eleven projects are needed to reach a number with two digits. Under a plain prefix
         // match, "project_10Net of ten" could be taken as project_1 with the name "0Net of ten".
         for (int i = 0; i <= 10; ++i)
             addProject(p, Kind::ProjectItem, "P" + std::to_string(i));
         addDevice(p, Kind::ProjectItem, "project_10", "in ten");
         addDevice(p, Kind::ProjectItem, "project_1", "in one");
         addProject(p, Kind::LoomnetItem, "project_10Net of ten");
         for (int i = 9; i >= 0; --i) {
             if (i != 1)
                 p.removeNode(Kind::ProjectItem, "project_" + std::to_string(i));
         }
         p.removeNode(Kind::DeviceItem, "project_1single_device_0");
     },
     "project_10=P10\n"
     "project_10single_device_0=in ten\n"
     "project_10loomnet_0=Net of ten\n"
     "project_1=P1\n"},
    {"keys after removals take the smallest number not in use",
     [](AppEditionProject &p) {
         addProject(p, Kind::ProjectItem, "Plant A");
         for (const char *name : {"a", "b", "c"})
             addDevice(p, Kind::ProjectItem, "project_0", name);
         p.removeNode(Kind::DeviceItem, "project_0single_device_1");
         addDevice(p, Kind::ProjectItem, "project_0", "d");
         addDevice(p, Kind::ProjectItem, "project_0", "e");
         p.removeNode(Kind::ProjectItem, "project_0");
         // Plant B takes the freed project_0 and Plant C project_1. Once B is gone, Plant D gets 0
         // again, although 1 is still in use.
         addProject(p, Kind::ProjectItem, "Plant B");
         addProject(p, Kind::ProjectItem, "Plant C");
         p.removeNode(Kind::ProjectItem, "project_0");
         addProject(p, Kind::ProjectItem, "Plant D");
     },
     "project_0=Plant D\n"
     "project_1=Plant C\n"},
    {"removals by kind; the wrong kind removes nothing",
     [](AppEditionProject &p) {
         plant(p);
         // The first three calls name entries that exist, each with a kind that does not fit the
         // end of its path, and must leave the plant whole. The four after them have fitting
         // kinds; removing the chain also takes its member along.
         p.removeNode(Kind::DeviceItem, "project_0loomnet_0");
         p.removeNode(Kind::LoomnetItem, "project_0single_device_0");
         p.removeNode(Kind::DaisyChainItem, "project_0loomnet_0");
         p.removeNode(Kind::DeviceItem, "project_0loomnet_0single_device_0");
         p.removeNode(Kind::DaisyChainItem, "project_0daisy_chain_0");
         p.removeNode(Kind::DeviceItem, "project_0project_0single_device_0");
         p.removeNode(Kind::DeviceItem, "project_0single_device_0");
     },
     "project_0=Plant A\n"
     "project_0loomnet_0=Line 1\n"
     "project_0project_0=Hall\n"},
    {"a sub-project goes with everything below it; a top-level key goes whatever the kind",
     [](AppEditionProject &p) {
         plant(p);
         addProject(p, Kind::ProjectItem, "Plant B");
         p.removeNode(Kind::ProjectItem, "project_0project_0");
         // Plant B is project_1 and goes although the kind says device, since at the top level the
         // key alone decides.
         p.removeNode(Kind::DeviceItem, "project_1");
     },
     "project_0=Plant A\n"
     "project_0single_device_0=single\n"
     "project_0loomnet_0=Line 1\n"
     "project_0loomnet_0single_device_0=net member\n"
     "project_0daisy_chain_0=Chain\n"
     "project_0daisy_chain_0single_device_0=chain member\n"},
    {"a double quote in a name becomes a single quote",
     [](AppEditionProject &p) {
         // The replacement holds for both forms of addProject and for devices. Saved text puts
         // names between double quotes, so one inside a name would end it early.
         addProject(p, Kind::ProjectItem, "Plant \"A\"");
         p.addProject(Kind::LoomnetItem, "project_0", "Line \"1\"");
         addDevice(p, Kind::LoomnetItem, "project_0loomnet_0", "dev \"x\"");
     },
     "project_0=Plant 'A'\n"
     "project_0loomnet_0=Line '1'\n"
     "project_0loomnet_0single_device_0=dev 'x'\n"},
    {"the path and the name apart: a path that ends at a group adds beside it",
     [](AppEditionProject &p) {
         plant(p);
         p.addProject(Kind::DaisyChainItem, "project_0project_0", "Hall chain");
         // With the path given apart, the name is kept as it is, key-like start included. The path
         // ends at a group, so the new one lands in the project that holds it, as loomnet_1.
         p.addProject(Kind::LoomnetItem, "project_0loomnet_0", "project_0Second net");
         // An empty path stands for the top level, which takes a project but no Loomnet group.
         // project_7 names nothing, so the last call adds nothing either.
         p.addProject(Kind::ProjectItem, "", "Plant B");
         p.addProject(Kind::LoomnetItem, "", "nowhere");
         p.addProject(Kind::LoomnetItem, "project_7", "nowhere");
     },
     "project_1=Plant B\n"
     "project_0=Plant A\n"
     "project_0single_device_0=single\n"
     "project_0loomnet_1=project_0Second net\n"
     "project_0loomnet_0=Line 1\n"
     "project_0loomnet_0single_device_0=net member\n"
     "project_0daisy_chain_0=Chain\n"
     "project_0daisy_chain_0single_device_0=chain member\n"
     "project_0project_0=Hall\n"
     "project_0project_0single_device_0=hall device\n"
     "project_0project_0daisy_chain_0=Hall chain\n"},
};

} // namespace

class KeyPath : public ProjectFixture {};

TEST_F(KeyPath, OperationsChangeTheModelAsTheTableSays)
{
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AppTarnelConfigTool project(AppProjectBase::newProjectType, "u", "");
        c.steps(project);
        EXPECT_EQ(keysOf(project), c.keys);
    }
}

TEST_F(KeyPath, FindAndContainsReachDevicesOnly)
{
    AppZirnConfigTool project(AppProjectBase::newProjectType, "u", "");
    plant(project);
    // Keys must match exactly: 00 is not read as number 0, and a path that lacks its project finds
    // nothing. Paths ending at a project or a group give null too.
    const struct {
        const char *path;
        const char *device; // nullptr: none
    } finds[] = {
        {"project_0single_device_0", "single"},
        {"project_0loomnet_0single_device_0", "net member"},
        {"project_0daisy_chain_0single_device_0", "chain member"},
        {"project_0project_0single_device_0", "hall device"},
        {"project_0loomnet_0", nullptr},
        {"project_0project_0", nullptr},
        {"project_0", nullptr},
        {"project_0single_device_00", nullptr},
        {"project_00single_device_0", nullptr},
        {"project_0loomnet_0single_device_1", nullptr},
        {"single_device_0", nullptr},
        {"", nullptr},
    };
    for (const auto &f : finds) {
        SCOPED_TRACE(f.path);
        CfgBaseDevice *device = project.findDevice(f.path);
        EXPECT_EQ(project.containsDevice(f.path), f.device != nullptr);
        if (f.device) {
            ASSERT_NE(device, nullptr);
            EXPECT_EQ(device->getName(), f.device);
        } else {
            EXPECT_EQ(device, nullptr);
        }
    }
}

TEST_F(KeyPath, RemovingDestroysTheDevicesBelow)
{
    AppQuilbyConfigTool project(AppProjectBase::newProjectType, "u", "");
    // Taken after the project is built, so whatever an empty project holds belongs to the base and
    // the later checks measure just what plant adds.
    const std::int32_t live = KelBase::liveCount();
    plant(project);
    // Without this check the equality below would also hold if the plant's devices were not
    // counted at all.
    EXPECT_GT(KelBase::liveCount(), live);
    project.removeNode(Kind::ProjectItem, "project_0");
    EXPECT_EQ(KelBase::liveCount(), live);
    EXPECT_TRUE(project.getProjects().empty());
}
