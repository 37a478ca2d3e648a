#include "ProjectTreeModel.h"
#include "LangReader.h"
#include "ProjectFixture.h"

namespace {

using Kind = DeviceConfigProject;
constexpr std::uint32_t class1 = 0x01000000;

// One line per item: level, kind, text, cell 1, picture, collapsed or expandable.
std::string linesOf(const ProjectTreeModel &model)
{
    std::string out;
    for (const auto &item : model.items()) {
        out += std::to_string(item.level) + " " + std::to_string(item.kind) + " " + item.text + " [" +
               item.typeText + "] " + std::to_string(item.picture) + (item.collapsed ? " collapsed" : "") +
               (item.expandable ? " expandable" : "") + "\n";
    }
    return out;
}

} // namespace

class TreeModel : public ProjectFixture {
protected:
    // Two single devices, a Loomnet group of three and a daisy chain of two.
    void fill()
    {
        project.addProject(Kind::ProjectItem, "", "Plant");
        for (const char *name : {"d1", "d2"})
            project.addSingleDevice(Kind::ProjectItem, "project_0", class1, 129, name, "Tarnel8-V0105");
        project.addProject(Kind::LoomnetItem, "project_0", "Net");
        for (const char *name : {"n1", "n2", "n3"})
            project.addSingleDevice(Kind::LoomnetItem, "project_0loomnet_0", class1, 2816, name, "");
        project.addProject(Kind::DaisyChainItem, "project_0", "Chain");
        for (const char *name : {"c1", "c2"})
            project.addSingleDevice(Kind::DaisyChainItem, "project_0daisy_chain_0", class1, 30016, name,
                                    "V2");
    }

    AppTarnelConfigTool project{AppProjectBase::newProjectType, "user1", "Hall 3"};
    ProjectTreeModel model;
};

TEST_F(TreeModel, ItemsComeDepthFirstInMapOrderWithGroupsCollapsed)
{
    fill();
    model.rebuild(&project);
    EXPECT_EQ(linesOf(model), "0 268435456 Plant [] 0\n"
                              "1 1 d2 [Tarnel 8#Tarnel8-V0105] 16\n"
                              "1 1 d1 [Tarnel 8#Tarnel8-V0105] 16\n"
                              "1 2 Net [] 2 collapsed expandable\n"
                              "2 1 n3 [ Hubbo 30#] 11\n"
                              "2 1 n2 [ Hubbo 30#] 11\n"
                              "2 1 n1 [ Hubbo 30#] 11\n"
                              "1 4 Chain [] 3 collapsed\n"
                              "2 1 c2 [ Fennik 754#V2] 28\n"
                              "2 1 c1 [ Fennik 754#V2] 28\n");
    EXPECT_EQ(model.item(5).parent, 3);
    EXPECT_EQ(model.item(7).parent, 0);
    model.rebuild(nullptr);
    EXPECT_EQ(model.count(), 0u);
}

TEST_F(TreeModel, PicturesAndTypeNamesFollowTheTables)
{
    EXPECT_EQ(ProjectTreeModel::devicePicture(0x01000081), 16);
    EXPECT_EQ(ProjectTreeModel::devicePicture(0x03000900), 14);
    EXPECT_EQ(ProjectTreeModel::devicePicture(0x04007540), -1);
    EXPECT_EQ(ProjectTreeModel::devicePicture(0x00000081), -1);
    EXPECT_EQ(ProjectTreeModel::devicePicture(0x01001234), -1);
    EXPECT_EQ(ProjectTreeModel::deviceTypeDisplayName(0x7540), " Fennik 754");
    EXPECT_EQ(ProjectTreeModel::deviceTypeDisplayName(2561), "Hubbo 21.100.2");
    EXPECT_EQ(ProjectTreeModel::deviceTypeDisplayName(-1), " ???? ");
}

TEST_F(TreeModel, TopLevelProjectsAreSortedByNameWithTheirDependents)
{
    project.addProject(Kind::ProjectItem, "", "Zeta");
    project.addProject(Kind::ProjectItem, "", "Alpha");
    project.addSingleDevice(Kind::ProjectItem, "project_0", class1, 129, "in zeta", "");
    project.addProject(Kind::ProjectItem, "project_1", "Sub");
    project.addSingleDevice(Kind::ProjectItem, "project_1project_0", class1, 129, "deep", "V9");
    model.rebuild(&project);
    EXPECT_EQ(linesOf(model), "0 268435456 Alpha [] 0\n"
                              "1 268435456 Sub [] 0\n"
                              "2 1 deep [Tarnel 8#V9] 16\n"
                              "0 268435456 Zeta [] 0\n"
                              "1 1 in zeta [Tarnel 8#] 16\n");
    EXPECT_EQ(model.keyPath(2), "project_1project_0single_device_0");
    EXPECT_EQ(model.keyPath(2, false), "project_1project_0");
    EXPECT_EQ(model.textPath(2), "AlphaSubdeep");
    EXPECT_EQ(model.keyPath(4), "project_0single_device_0");
    EXPECT_EQ(project.findDevice(model.keyPath(2))->getName(), "deep");
}

TEST_F(TreeModel, GroupMembersHaveTheGroupInTheirPaths)
{
    fill();
    model.rebuild(&project);
    EXPECT_EQ(model.keyPath(4), "project_0loomnet_0single_device_2");
    EXPECT_EQ(model.textPath(4), "PlantNetn3");
    EXPECT_EQ(model.keyPath(9), "project_0daisy_chain_0single_device_0");
    EXPECT_EQ(project.findDevice(model.keyPath(9))->getName(), "c1");
    EXPECT_EQ(model.keyPath(99), "");
}

TEST_F(TreeModel, UpdatingADeviceByKeyPathChangesItsEntryNameAndVersion)
{
    fill();
    project.addProject(Kind::ProjectItem, "project_0", "Sub");
    project.addSingleDevice(Kind::ProjectItem, "project_0project_0", class1, 129, "deep", "");
    EXPECT_TRUE(project.updateDeviceNameAndVersion("project_0single_device_1", "renamed \"x\"", "V7"));
    EXPECT_TRUE(project.updateDeviceNameAndVersion("project_0loomnet_0single_device_0", "member", "V8"));
    EXPECT_TRUE(project.updateDeviceNameAndVersion("project_0project_0single_device_0", "deep 2", "V9"));
    EXPECT_FALSE(project.updateDeviceNameAndVersion("project_0loomnet_0", "group", "V"));
    EXPECT_FALSE(project.updateDeviceNameAndVersion("project_0project_0", "project", "V"));
    EXPECT_FALSE(project.updateDeviceNameAndVersion("project_0", "top", "V"));
    model.rebuild(&project);
    std::string texts;
    for (const auto &item : model.items())
        texts += item.text + "|" + item.typeText + " ";
    EXPECT_EQ(texts,
              "Plant| renamed 'x'|Tarnel 8#V7 d1|Tarnel 8#Tarnel8-V0105 Net| n3| Hubbo 30# n2| Hubbo 30# "
              "member| Hubbo 30#V8 Chain| c2| Fennik 754#V2 c1| Fennik 754#V2 Sub| "
              "deep 2|Tarnel 8#V9 ");
    // The device object's own name is the caller's to set.
    EXPECT_EQ(project.findDevice("project_0single_device_1")->getName(), "d2");
}

TEST_F(TreeModel, TipsNeedALanguageReader)
{
    fill();
    project.addProject(Kind::ProjectItem, "project_0", "hall_name");
    model.rebuild(&project);
    for (std::size_t i = 0; i < model.count(); ++i)
        EXPECT_EQ(model.toolTip(static_cast<int>(i), &project), "");
    EXPECT_EQ(model.items().back().text, "hall_name");

    const std::string file = data().file("lang.txt");
    writeFileBytes(file,
                   "\"english\" 1 \"en_GB\"\n"
                   "{ \"DEVICE_PROPORTIES\" \"\" {\n"
                   "  \"label_device_name\" \"Name\" \"\" 0\n"
                   "  \"label_device_type\" \"Type\" \"\" 0\n"
                   "  \"label_device_vaersion\" \"Version\" \"\" 0\n} }\n"
                   "{ \"APPLICATION_PROPORTIES\" \"\" {\n"
                   "  \"label_user\" \"User\" \"\" 0\n  \"label_date\" \"Date\" \"\" 0\n"
                   "  \"label_time\" \"Time\" \"\" 0\n  \"label_description\" \"Description\" \"\" 0\n} }\n"
                   "{ \"MAIN_FORM\" \"\" {\n"
                   "  \"device_new_sub_project\" \"Sub-project...\" \"\" 0\n"
                   "  \"device_new_loomnet\" \"Loomnet.network\" \"\" 0\n"
                   "  \"device_new_daisy_chain\" \"no dot\" \"\" 0\n"
                   "  \"hall_name\" \"Hall\" \"\" 0\n} }\n");
    LangReader reader(file, 0);
    model.rebuild(&project);
    EXPECT_EQ(model.items().back().text, "Hall");
    EXPECT_EQ(model.toolTip(0, &project),
              "User: user1  Date: 18.Dec.2026  Time: 10:15:42\nDescription:\nHall 3");
    EXPECT_EQ(model.toolTip(1, &project), "Name: d2  Type: Tarnel 8  Version: Tarnel8-V0105");
    EXPECT_EQ(model.toolTip(4, &project), "Name: n3  Type:  Hubbo 30  Version: ");
    EXPECT_EQ(model.toolTip(3, &project), "Loomnet: Net");
    EXPECT_EQ(model.toolTip(7, &project), ": Chain");
    EXPECT_EQ(model.toolTip(static_cast<int>(model.count()) - 1, &project), "Sub-project: Hall");
}
