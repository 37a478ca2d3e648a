#pragma once

#include <functional>
#include <vector>

class CfgBaseDevice;

// The devices the communication dialog's project operation gives its
// settings to, in the order it visits them.
using KommProjectDevices = std::function<std::vector<CfgBaseDevice *>()>;

namespace komm {

// The devices of a collection of project nodes in the order the project
// operation visits them: per node, in the collection's order, its single
// devices, the devices of each Loomnet group, of each daisy chain, then the
// same for its sub-projects.
template <class ProjectMap>
void collectProjectDevices(const ProjectMap &projects, std::vector<CfgBaseDevice *> &out)
{
    for (const auto &project : projects) {
        const auto &node = *project.value;
        for (const auto &device : node.singleDevices())
            out.push_back(device.value.get());
        for (const auto *groups : {&node.loomnetGroups(), &node.daisyChainGroups()})
            for (const auto &group : *groups)
                for (const auto &device : *group.value)
                    out.push_back(device.value.get());
        collectProjectDevices(node.subProjects(), out);
    }
}

template <class ProjectMap> std::vector<CfgBaseDevice *> projectDevices(const ProjectMap &projects)
{
    std::vector<CfgBaseDevice *> devices;
    collectProjectDevices(projects, devices);
    return devices;
}

} // namespace komm
