#pragma once

#include <string>

// One remembered project of the recent list: the name it had in the tree and
// the full path of its file, which is the entry's identity.
struct ProjectEntry {
    std::string name;
    std::string path;
};
