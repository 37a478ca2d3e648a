#pragma once

#include <string>
#include <vector>

// The actions known to the access-level interface, by name.
class AthActionManager {
public:
    struct Item {
        std::string name;
    };

    void addItem(const std::string &name) { m_items.push_back(Item{name}); }
    const std::vector<Item> &getItems() const { return m_items; }

private:
    std::vector<Item> m_items;
};
