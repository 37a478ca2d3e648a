/*
 * Turns an edition project into the flat row list that the tree shows, and answers questions about
 * single rows from that list. rebuild collects every top-level project with its descendants as a
 * block, sorts the blocks by name, joins them and then derives the parent indices from the levels.
 * While a block grows, addNode and addDevice append to the same m_items, so the order of their
 * calls is the display order. keyPath and textPath climb the parent indices, so they give full
 * paths only after rebuild has finished.
 */
#include "ProjectTreeModel.h"

#include "CfgDeviceTypeTable.h"
#include "KelSingleInstance.h"
#include "LangReader.h"

#include <algorithm>

namespace {

// Guards the getLangText calls here: without a reader, addNode falls back to the stored name and
// toolTip gives an empty text.
bool languageExists()
{
    return KelSingleInstance<LangReader>::instanceExists();
}

// The part of a language text before its first "."; a text without one
// gives an empty label.
std::string beforeDot(const std::string &text)
{
    const std::size_t dot = text.find('.');
    return dot == std::string::npos ? std::string() : text.substr(0, dot);
}

} // namespace

int ProjectTreeModel::devicePicture(std::uint32_t deviceType)
{
    // The top byte is the class and the low 16 bits are the table code: 0x02000005 is class 2,
    // code 5. Bits 16 to 23 play no part in the picture.
    const std::uint32_t deviceClass = deviceType & 0xFF000000u;
    if (deviceClass != 0x01000000u && deviceClass != 0x02000000u && deviceClass != 0x03000000u)
        return -1;
    // The table is searched by a signed code, so a low half of 0xFFFF looks up -1.
    const CfgDeviceType *type = CfgDeviceTypeTable::find(static_cast<std::int16_t>(deviceType & 0xFFFF));
    return type ? type->shown.treePicture : -1;
}

std::string ProjectTreeModel::deviceTypeDisplayName(std::int16_t code)
{
    const CfgDeviceType *type = CfgDeviceTypeTable::find(code);
    // A known type without a text gets the same placeholder as an unknown code.
    return type && type->shown.treeText ? type->shown.treeText : " ???? ";
}

void ProjectTreeModel::addDevice(const TDeviceMap::Entry &device, int level)
{
    Item item;
    item.level = level;
    item.kind = DeviceConfigProject::DeviceItem;
    item.key = device.id.key;
    item.text = device.id.name;
    const std::uint32_t type = device.value->getDeviceType();
    // toolTip splits this cell at the first "#", so the separator has to be the same in both
    // places.
    item.typeText = deviceTypeDisplayName(static_cast<std::int16_t>(type & 0xFFFF)) + "#" +
                    device.value->getVersionText();
    item.picture = devicePicture(type);
    m_items.push_back(std::move(item));
}

// Appends the rows of one node depth-first: single devices, loomnet groups, daisy chains, then
// sub-projects. Each row must be followed directly by its own descendants, because rebuild
// recognises a parent by level and position alone.
void ProjectTreeModel::addNode(const DeviceConfigProject &node, int level)
{
    for (const auto &device : node.singleDevices())
        addDevice(device, level);
    // Both group kinds share this code and start collapsed; they differ in kind, picture and the
    // expandable mark. The devices of a group go one level below it.
    const auto groups = [&](const TDeviceGroupMap &map, std::uint32_t kind, int picture, bool expandable) {
        for (const auto &group : map) {
            Item item;
            item.level = level;
            item.kind = kind;
            item.key = group.id.key;
            item.text = group.id.name;
            item.picture = picture;
            item.collapsed = true;
            item.expandable = expandable;
            m_items.push_back(std::move(item));
            for (const auto &device : *group.value)
                addDevice(device, level + 1);
        }
    };
    groups(node.loomnetGroups(), DeviceConfigProject::LoomnetItem, loomnetPicture, true);
    groups(node.daisyChainGroups(), DeviceConfigProject::DaisyChainItem, daisyChainPicture, false);
    for (const auto &sub : node.subProjects()) {
        Item item;
        item.level = level;
        item.kind = DeviceConfigProject::ProjectItem;
        item.key = sub.id.key;
        // Only the shown text depends on the language. The key stays the generated one, so keyPath
        // gives the same address in every language.
        item.text = languageExists() ? getLangText("MAIN_FORM", sub.id.name) : sub.id.name;
        item.picture = projectPicture;
        m_items.push_back(std::move(item));
        addNode(*sub.value, level + 1);
    }
}

void ProjectTreeModel::rebuild(const AppEditionProject *project)
{
    m_items.clear();
    if (!project)
        return;
    // Each top-level project with its dependents, then sorted by name.
    std::vector<std::vector<Item>> blocks;
    for (const auto &top : project->getProjects()) {
        Item item;
        item.kind = DeviceConfigProject::ProjectItem;
        item.key = top.id.key;
        item.text = top.id.name;
        item.picture = projectPicture;
        m_items.push_back(std::move(item));
        addNode(*top.value, 1);
        // A moved-from vector has no promised content, so the clear that follows gives the next
        // project an empty list to start from.
        blocks.push_back(std::move(m_items));
        m_items.clear();
    }
    // Whole blocks are sorted, which keeps the descendants behind their project; front() exists
    // because each block starts with the project's own row. Equal names keep their map order. The
    // comparison goes by bytes, so "Zeta" comes before "alpha".
    std::stable_sort(blocks.begin(), blocks.end(),
                     [](const std::vector<Item> &a, const std::vector<Item> &b) {
                         return a.front().text < b.front().text;
                     });
    for (auto &block : blocks)
        std::move(block.begin(), block.end(), std::back_inserter(m_items));
    // Parents from the levels, as the tree control finds them.
    std::vector<int> open;
    // open holds the row indices on the path from the root to the previous row. Cutting it to the
    // row's level leaves just the ancestors: levels 0, 1, 2, 1 give the parents -1, 0, 1, 0.
    // Levels grow by at most one from row to row, so the resize never has to invent an ancestor.
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        Item &item = m_items[i];
        open.resize(static_cast<std::size_t>(item.level));
        item.parent = open.empty() ? -1 : open.back();
        open.push_back(static_cast<int>(i));
    }
}

// The keys are joined without a separator, as in "project_1loomnet_0single_device_3". withOwnKey
// concerns only the item asked for; its ancestors are always included, so a top-level item without
// its own key gives an empty path.
std::string ProjectTreeModel::keyPath(int index, bool withOwnKey) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_items.size())
        return {};
    const Item &it = m_items[static_cast<std::size_t>(index)];
    std::string path = it.parent >= 0 ? keyPath(it.parent, true) : std::string();
    if (withOwnKey)
        path += it.key;
    return path;
}

std::string ProjectTreeModel::textPath(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_items.size())
        return {};
    const Item &it = m_items[static_cast<std::size_t>(index)];
    return (it.parent >= 0 ? textPath(it.parent) : std::string()) + it.text;
}

std::string ProjectTreeModel::toolTip(int index, const AppProjectBase *project) const
{
    if (!languageExists() || index < 0 || static_cast<std::size_t>(index) >= m_items.size())
        return {};
    const Item &it = m_items[static_cast<std::size_t>(index)];
    switch (it.kind) {
    case DeviceConfigProject::DeviceItem: {
        // Without a "#" the whole cell is the type and the version stays empty.
        const std::size_t hash = it.typeText.find('#');
        const std::string type = it.typeText.substr(0, hash);
        const std::string version = hash == std::string::npos ? std::string() : it.typeText.substr(hash + 1);
        return getLangText("DEVICE_PROPORTIES", "label_device_name") + ": " + it.text + "  " +
               getLangText("DEVICE_PROPORTIES", "label_device_type") + ": " + type + "  " +
               getLangText("DEVICE_PROPORTIES", "label_device_vaersion") + ": " + version;
    }
    case DeviceConfigProject::ProjectItem:
        // The first row, the top-level project whose name sorts first, shows the data of the
        // project passed in. Every other project row, top-level ones included, gets the short
        // label below.
        if (index == 0) {
            if (!project)
                return {};
            std::string tip =
                getLangText("APPLICATION_PROPORTIES", "label_user") + ": " + project->getUser() + "  " +
                getLangText("APPLICATION_PROPORTIES", "label_date") + ": " + project->getDate() + "  " +
                getLangText("APPLICATION_PROPORTIES", "label_time") + ": " + project->getTime();
            if (!project->getDescription().empty())
                tip += "\n" + getLangText("APPLICATION_PROPORTIES", "label_description") + ":\n" +
                       project->getDescription();
            return tip;
        }
        return beforeDot(getLangText("MAIN_FORM", "device_new_sub_project")) + ": " + it.text;
    case DeviceConfigProject::DaisyChainItem:
        return beforeDot(getLangText("MAIN_FORM", "device_new_daisy_chain")) + ": " + it.text;
    case DeviceConfigProject::LoomnetItem:
        return beforeDot(getLangText("MAIN_FORM", "device_new_loomnet")) + ": " + it.text;
    default:
        return {};
    }
}
