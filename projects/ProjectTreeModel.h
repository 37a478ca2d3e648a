#pragma once

#include "AppEditionProject.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// What the project tree shows, without a window: one flat list of items in
// display order (depth-first, in map order, the top-level projects sorted by
// name), each with its level, kind, node key, two cell texts and picture.
// "Item index" is the position in this list; it is valid until the next
// rebuild. The window's tree widget mirrors the list item for item.
class ProjectTreeModel {
public:
    struct Item {
        int level = 0;
        int parent = -1;        // index of the parent item, -1 at the top
        std::uint32_t kind = 0; // DeviceConfigProject::DeviceItem ... ProjectItem
        std::string key;        // the generated key of the model entry
        std::string text;       // cell 0
        std::string typeText;   // cell 1: type display name, "#", version (devices)
        int picture = -1;       // index into the tree's image list; -1 none
        bool collapsed = false;
        bool expandable = false;
    };

    // Pictures of the project tree's image list.
    static constexpr int projectPicture = 0;
    static constexpr int loomnetPicture = 2;
    static constexpr int daisyChainPicture = 3;
    static constexpr int pictureCount = 29;

    // The picture of a device type: only for the device classes 1 to 3; -1
    // for any other class or code.
    static int devicePicture(std::uint32_t deviceType);
    // The type's display name, blanks included; " ???? " for an unknown code.
    static std::string deviceTypeDisplayName(std::int16_t code);

    // Clears the list and fills it from the project; no project leaves it
    // empty. A sub-project shows the language text of its name ("MAIN_FORM")
    // when a language reader exists.
    void rebuild(const AppEditionProject *project);
    void clear() { m_items.clear(); }

    const std::vector<Item> &items() const { return m_items; }
    std::size_t count() const { return m_items.size(); }
    const Item &item(int index) const { return m_items.at(static_cast<std::size_t>(index)); }

    // The keys of the item's parents, root first, then its own key when
    // withOwnKey is set: the address of the model operations.
    std::string keyPath(int index, bool withOwnKey = true) const;
    // The cell-0 texts of the item's parents and the item, root first.
    std::string textPath(int index) const;
    // The tip of an item; empty while no language reader exists.
    std::string toolTip(int index, const AppProjectBase *project) const;

private:
    void addDevice(const TDeviceMap::Entry &device, int level);
    void addNode(const DeviceConfigProject &node, int level);

    std::vector<Item> m_items;
};
