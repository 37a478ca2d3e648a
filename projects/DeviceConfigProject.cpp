/*
 * Holds one project node, with its single devices, two sorts of device groups and sub-projects,
 * and turns this tree into text and back. Writer and reader go through the same four sections in
 * the same order, and sub-projects repeat the whole form inside theirs. Operations by key path are
 * recursive: a level strips the key it recognises and hands the rest down. Keys are not written to
 * the file; the reader numbers them from 0 in each map, so a path can name another entry after a
 * save and a load.
 */
#include "DeviceConfigProject.h"

#include "AppProjectBase.h"
#include "CfgQuilbyDevice.h"
#include "ProjectText.h"

using ProjectText::check;
using ProjectText::restAfter;

namespace {

// The class sits in the top byte. These are the bounds acceptedClass works with: up to class 4 for
// single devices, up to class 3 for devices in a group.
constexpr std::uint32_t class1 = 0x01000000;
constexpr std::uint32_t class3 = 0x03000000;
constexpr std::uint32_t class4 = 0x04000000;

// Beginnings of the keys; a number follows. A path joins keys with nothing in between, such as
// loomnet_0single_device_2 for a device in a group.
const char *const deviceKey = "single_device_";
const char *const loomnetKey = "loomnet_";
const char *const daisyChainKey = "daisy_chain_";
const char *const projectKey = "project_";

// Anything but EX_InvalidProjectStream that leaves body becomes one.
template <class Body> void asStreamError(Body &&body)
{
    try {
        body();
    } catch (const AppProjectBase::EX_InvalidProjectStream &) {
        throw;
    } catch (...) {
        throw AppProjectBase::EX_InvalidProjectStream();
    }
}

} // namespace

DeviceConfigProject::DeviceConfigProject() = default;

DeviceConfigProject::DeviceConfigProject(int level) : m_level(level) {}

DeviceConfigProject::DeviceConfigProject(std::istream &stream) : DeviceConfigProject(stream, 1) {}

DeviceConfigProject::DeviceConfigProject(std::istream &stream, int level) : m_level(level)
{
    readFromStream(stream);
}

DeviceConfigProject::~DeviceConfigProject()
{
    // Single devices, the devices of the groups, then the sub-projects.
    m_singleDevices.clear();
    for (auto &group : m_loomnetGroups)
        group.value->clear();
    for (auto &chain : m_daisyChainGroups)
        chain.value->clear();
    m_subProjects.clear();
}

// ---------------------------------------------------------------- node text

void DeviceConfigProject::writeToStream(std::ostream &stream) const
{
    asStreamError([&] { writeNode(stream); });
}

void DeviceConfigProject::writeDevices(std::ostream &stream, const TDeviceMap &devices)
{
    // The type stands before the device's own text because readDevices needs it to check the class
    // and to make the device.
    for (const auto &device : devices) {
        ProjectText::writeHex8(stream, device.value->getDeviceType());
        stream << '\n';
        check(stream);
        device.value->writeToStream(stream);
        check(stream);
    }
}

void DeviceConfigProject::writeGroups(std::ostream &stream, const char *tag, const TDeviceGroupMap &groups)
{
    // A section is its tag and the number of groups, then in braces for each group the quoted
    // name, the number of devices and a braced block of them. An empty section is still written,
    // with a count of 0, as the reader insists on the tag.
    stream << tag << ' ';
    ProjectText::writeHex8(stream, static_cast<std::uint32_t>(groups.size()));
    stream << "\n{\n";
    check(stream);
    for (const auto &group : groups) {
        stream << '"' << group.id.name << "\" ";
        check(stream);
        ProjectText::writeHex8(stream, static_cast<std::uint32_t>(group.value->size()));
        stream << "\n{\n";
        check(stream);
        writeDevices(stream, *group.value);
        stream << std::dec << "}\n";
        check(stream);
    }
    stream << std::dec << "}\n";
    check(stream);
}

void DeviceConfigProject::writeNode(std::ostream &stream) const
{
    check(stream);
    stream << "[SINGLE_DEVICE] ";
    ProjectText::writeHex8(stream, static_cast<std::uint32_t>(m_singleDevices.size()));
    stream << "\n{\n";
    check(stream);
    writeDevices(stream, m_singleDevices);
    stream << std::dec << "}\n";
    check(stream);

    writeGroups(stream, "[LOOMNET]", m_loomnetGroups);
    writeGroups(stream, "[DAISY_CHAIN]", m_daisyChainGroups);

    stream << "[PROJECT] ";
    ProjectText::writeHex8(stream, static_cast<std::uint32_t>(m_subProjects.size()));
    stream << "\n{\n";
    check(stream);
    for (const auto &sub : m_subProjects) {
        stream << '"' << sub.id.name << "\"\n";
        check(stream);
        // Calls writeNode and not writeToStream, as the outermost call already turns exceptions
        // into EX_InvalidProjectStream.
        sub.value->writeNode(stream);
    }
    stream << std::dec << "}\n";
    check(stream);
}

void DeviceConfigProject::readFromStream(std::istream &stream)
{
    // Reading only appends, so it expects an empty node. On failure everything the node holds is
    // dropped, so that no half-read content stays behind, and the exception goes on to the caller.
    try {
        asStreamError([&] { readNode(stream); });
    } catch (...) {
        m_singleDevices.clear();
        m_loomnetGroups.clear();
        m_daisyChainGroups.clear();
        m_subProjects.clear();
        throw;
    }
}

void DeviceConfigProject::readDevices(std::istream &stream, TDeviceMap &devices, std::uint32_t count)
{
    // The count only bounds the loop: a file that claims more than it holds
    // runs out of input first.
    for (std::uint32_t i = 0; i < count; ++i) {
        // Set again for each device, so that the type is read as hexadecimal whatever base the
        // device before it left.
        stream >> std::hex;
        const std::uint32_t type = ProjectText::readNumber(stream);
        // For 0x02000105 the class is 2 and the type code below is 0x0105; bits 16 to 23 are not
        // looked at.
        const std::uint32_t deviceClass = type >> 24;
        if (deviceClass < 1 || deviceClass > 3)
            throw AppProjectBase::EX_InvalidProjectStream();
        auto device = std::make_unique<CfgQuilbyDevice>(static_cast<std::int16_t>(type & 0xFFFF), stream);
        // Copied before the call, since one of its arguments moves the device away and their order
        // of evaluation is not fixed.
        const std::string name = device->getName();
        devices.appendRead({deviceKey + std::to_string(i), name}, std::move(device));
    }
    ProjectText::skipTo(stream, '}');
}

void DeviceConfigProject::readGroups(std::istream &stream, const char *tag, const char *keyPrefix,
                                     TDeviceGroupMap &groups)
{
    stream >> std::hex;
    if (ProjectText::readTag(stream) != tag)
        throw AppProjectBase::EX_InvalidProjectStream();
    const std::uint32_t count = ProjectText::readNumber(stream);
    ProjectText::skipTo(stream, '{');
    for (std::uint32_t j = 0; j < count; ++j) {
        stream >> std::hex;
        std::string name = ProjectText::readQuoted(stream);
        // The empty group goes into the map first and is then filled through the reference. Should
        // a device fail, readFromStream clears the group along with the rest.
        TDeviceMap &group = groups.appendRead({keyPrefix + std::to_string(j), std::move(name)},
                                                std::make_unique<TDeviceMap>());
        const std::uint32_t devices = ProjectText::readNumber(stream);
        ProjectText::skipTo(stream, '{');
        readDevices(stream, group, devices);
    }
    ProjectText::skipTo(stream, '}');
}

void DeviceConfigProject::readNode(std::istream &stream)
{
    stream >> std::hex;
    if (ProjectText::readTag(stream) != "SINGLE_DEVICE")
        throw AppProjectBase::EX_InvalidProjectStream();
    const std::uint32_t devices = ProjectText::readNumber(stream);
    ProjectText::skipTo(stream, '{');
    // Takes the closing brace of the section as well, so the next tag can follow at once.
    readDevices(stream, m_singleDevices, devices);

    readGroups(stream, "LOOMNET", loomnetKey, m_loomnetGroups);
    readGroups(stream, "DAISY_CHAIN", daisyChainKey, m_daisyChainGroups);

    stream >> std::hex;
    if (ProjectText::readTag(stream) != "PROJECT")
        throw AppProjectBase::EX_InvalidProjectStream();
    const std::uint32_t projects = ProjectText::readNumber(stream);
    ProjectText::skipTo(stream, '{');
    for (std::uint32_t p = 0; p < projects; ++p) {
        std::string name = ProjectText::readQuoted(stream);
        // Tested before the sub-project is read, so that the limit and not the file bounds the
        // recursion. A node at the last level still has the section, but its count must be 0.
        if (m_level >= maxNestingLevels)
            throw AppProjectBase::EX_InvalidProjectStream();
        // The key counts the sub-projects held so far, as the file lists them.
        std::string key = projectKey + std::to_string(m_subProjects.size());
        auto sub = std::unique_ptr<DeviceConfigProject>(new DeviceConfigProject(stream, m_level + 1));
        m_subProjects.appendRead({std::move(key), std::move(name)}, std::move(sub));
    }
    ProjectText::skipTo(stream, '}');
    check(stream);
}

// ---------------------------------------------------------------- operations

bool DeviceConfigProject::acceptedClass(std::uint32_t deviceClass, std::uint32_t highest)
{
    // Passes a bare class only: with class3 as the highest, 0x02000000 is accepted, while
    // 0x02000001 has low bits set and 0x04000000 is too high.
    return deviceClass >= class1 && deviceClass <= highest && (deviceClass & 0x00FFFFFF) == 0;
}

std::unique_ptr<CfgBaseDevice> DeviceConfigProject::makeDevice(std::int16_t typeCode, const std::string &name,
                                                               const std::string &versionText)
{
    // The class is not handed on; the callers use it only to accept or refuse the request. New
    // devices start with the serial channel and the framed protocol.
    return std::make_unique<CfgQuilbyDevice>(typeCode, name, versionText, CfgBaseDevice::serialChannel,
                                             CfgBaseDevice::framedProtocol);
}

bool DeviceConfigProject::addSection(std::uint32_t kind, const std::string &name)
{
    switch (kind) {
    case LoomnetItem:
        m_loomnetGroups.insertNewest({m_loomnetGroups.newKey(loomnetKey), ProjectText::quotable(name)},
                                     std::make_unique<TDeviceMap>());
        return true;
    case DaisyChainItem:
        m_daisyChainGroups.insertNewest(
            {m_daisyChainGroups.newKey(daisyChainKey), ProjectText::quotable(name)},
            std::make_unique<TDeviceMap>());
        return true;
    case ProjectItem:
        // The same limit as in readNode, so that a tree built here is not too deep to be read
        // back.
        if (m_level >= maxNestingLevels)
            return false;
        m_subProjects.insertNewest(
            {m_subProjects.newKey(projectKey), ProjectText::quotable(name)},
            std::unique_ptr<DeviceConfigProject>(new DeviceConfigProject(m_level + 1)));
        return true;
    default:
        return false;
    }
}

// The text is a path with a name at its end. For project_1Pump the sub-project project_1 gets
// Pump, finds no key of its own in it and adds a section of that name. When no sub-project takes
// the text, all of it is the name.
bool DeviceConfigProject::addProject(std::uint32_t kind, const std::string &text)
{
    bool called = false;
    for (auto &sub : m_subProjects) {
        if (const auto rest = restAfter(sub.id.key, text); rest && !rest->empty()) {
            sub.value->addProject(kind, std::string(*rest));
            called = true;
        }
    }
    if (!called)
        addSection(kind, text);
    return true;
}

bool DeviceConfigProject::addProject(std::uint32_t kind, const std::string &keyPath, const std::string &name)
{
    if (!keyPath.empty()) {
        for (auto &sub : m_subProjects) {
            // The first match decides, and the rest may be empty. Where no sub-project fits, the
            // section is added in this node, so the path project_1loomnet_0 adds it in project_1,
            // beside the group and not inside it.
            if (const auto rest = restAfter(sub.id.key, keyPath))
                return sub.value->addProject(kind, std::string(*rest), name);
        }
    }
    return addSection(kind, name);
}

void DeviceConfigProject::addSingleDevice(std::uint32_t deviceClass, std::int16_t typeCode,
                                          const std::string &name, const std::string &versionText)
{
    if (!acceptedClass(deviceClass, class4))
        return;
    auto device = makeDevice(typeCode, name, versionText);
    const std::string deviceName = device->getName();
    m_singleDevices.insertNewest({m_singleDevices.newKey(deviceKey), deviceName}, std::move(device));
}

void DeviceConfigProject::addGroupDevice(std::uint32_t kind, const std::string &groupKey,
                                         std::uint32_t deviceClass, std::int16_t typeCode,
                                         const std::string &name, const std::string &versionText)
{
    TDeviceGroupMap *groups = kind == LoomnetItem      ? &m_loomnetGroups
                              : kind == DaisyChainItem ? &m_daisyChainGroups
                                                       : nullptr;
    if (!groups)
        return;
    for (auto &group : *groups) {
        if (group.id.key != groupKey)
            continue;
        if (!acceptedClass(deviceClass, class3))
            return;
        auto device = makeDevice(typeCode, name, versionText);
        group.value->insertNewest({group.value->newKey(deviceKey), ProjectText::quotable(name)},
                                  std::move(device));
        return;
    }
}

bool DeviceConfigProject::addDeviceAt(std::uint32_t kind, const std::string &keyPath,
                                      std::uint32_t deviceClass, std::int16_t typeCode,
                                      const std::string &name, const std::string &versionText, bool atNode)
{
    bool added = false;
    // Visits each sub-project whose key begins the path; an empty rest tells it that the path ends
    // there.
    const auto intoSubProjects = [&] {
        for (auto &sub : m_subProjects) {
            if (const auto rest = restAfter(sub.id.key, keyPath)) {
                // The call stands to the left of ||, so that it runs even when an earlier
                // sub-project has already reported success.
                added = sub.value->addDeviceAt(kind, std::string(*rest), deviceClass, typeCode, name,
                                               versionText, rest->empty()) ||
                        added;
            }
        }
    };
    if (kind == LoomnetItem || kind == DaisyChainItem) {
        TDeviceGroupMap &groups = kind == LoomnetItem ? m_loomnetGroups : m_daisyChainGroups;
        for (auto &group : groups) {
            // The group key only has to begin the path; what follows it has no effect. Of
            // project_0loomnet_1 the caller has already stripped project_0.
            if (restAfter(group.id.key, keyPath)) {
                addGroupDevice(kind, group.id.key, deviceClass, typeCode, name, versionText);
                added = true;
            }
        }
    } else if (kind == ProjectItem) {
        // With the path used up the device belongs to this node; otherwise there is more path to
        // follow.
        if (atNode) {
            addSingleDevice(deviceClass, typeCode, name, versionText);
            added = true;
        } else {
            intoSubProjects();
        }
    }
    // A group further down: its path leads through the sub-projects. A
    // project kind has walked them already.
    if (!added && kind != ProjectItem && !m_subProjects.empty())
        intoSubProjects();
    return added;
}

bool DeviceConfigProject::removeFromGroups(TDeviceGroupMap &groups, const std::string &keyPath)
{
    for (auto &group : groups) {
        const auto rest = restAfter(group.id.key, keyPath);
        // A bare group key names the group itself, not a device in it.
        if (!rest || rest->empty())
            continue;
        TDeviceMap &devices = *group.value;
        for (auto it = devices.begin(); it != devices.end(); ++it) {
            if (it->id.key == *rest) {
                devices.erase(it);
                return true;
            }
        }
    }
    return false;
}

bool DeviceConfigProject::removeNode(std::uint32_t kind, const std::string &keyPath)
{
    // Generic because it serves maps with different value types. It returns right after erase, so
    // the erased iterator is not used again.
    const auto removeEqual = [&keyPath](auto &map) {
        for (auto it = map.begin(); it != map.end(); ++it) {
            if (it->id.key == keyPath) {
                map.erase(it);
                return true;
            }
        }
        return false;
    };
    const auto fromSubProjects = [&] {
        bool removed = false;
        for (auto &sub : m_subProjects) {
            if (const auto rest = restAfter(sub.id.key, keyPath); rest && !rest->empty())
                removed = sub.value->removeNode(kind, std::string(*rest)) || removed;
        }
        return removed;
    };

    switch (kind) {
    case DeviceItem:
        // One key alone is a single device; a group key followed by a device key is a device in a
        // group. The first removal ends the search.
        if (removeEqual(m_singleDevices) || removeFromGroups(m_loomnetGroups, keyPath) ||
            removeFromGroups(m_daisyChainGroups, keyPath))
            return true;
        break;
    case LoomnetItem:
        if (removeEqual(m_loomnetGroups))
            return true;
        break;
    case DaisyChainItem:
        if (removeEqual(m_daisyChainGroups))
            return true;
        break;
    case ProjectItem:
        // The sub-project takes its devices, groups and own sub-projects with it, as the map owns
        // the node.
        if (removeEqual(m_subProjects))
            return true;
        break;
    default:
        break;
    }
    return fromSubProjects();
}

CfgBaseDevice *DeviceConfigProject::findInGroups(const TDeviceGroupMap &groups, const std::string &keyPath)
{
    for (const auto &group : groups) {
        const auto rest = restAfter(group.id.key, keyPath);
        if (!rest || rest->empty())
            continue;
        for (const auto &device : *group.value) {
            // The device can be changed although the map is const, since const does not pass
            // through the owning pointer. The map stays the owner, so the pointer is good only as
            // long as the entry.
            if (device.id.key == *rest)
                return device.value.get();
        }
    }
    return nullptr;
}

// For daisy_chain_0single_device_1 no single device has the whole path as its key and no loomnet
// group begins it; the group daisy_chain_0 does, and its device single_device_1 is returned.
// Sub-projects come last, each with the path shortened by its key.
CfgBaseDevice *DeviceConfigProject::findDevice(const std::string &keyPath) const
{
    for (const auto &device : m_singleDevices) {
        if (device.id.key == keyPath)
            return device.value.get();
    }
    if (CfgBaseDevice *found = findInGroups(m_loomnetGroups, keyPath))
        return found;
    if (CfgBaseDevice *found = findInGroups(m_daisyChainGroups, keyPath))
        return found;
    for (const auto &sub : m_subProjects) {
        if (const auto rest = restAfter(sub.id.key, keyPath); rest && !rest->empty()) {
            if (CfgBaseDevice *found = sub.value->findDevice(std::string(*rest)))
                return found;
        }
    }
    return nullptr;
}

bool DeviceConfigProject::containsDevice(const std::string &keyPath) const
{
    return findDevice(keyPath) != nullptr;
}

bool DeviceConfigProject::updateDeviceNameAndVersion(TDeviceConfigProjectMap &projects,
                                                     const std::string &keyPath, const std::string &name,
                                                     const std::string &versionText)
{
    // Renames the entry, not the device object, and sets the version text only when it differs.
    const auto update = [&](TDeviceMap::Entry &device) {
        device.id.name = ProjectText::quotable(name);
        if (device.value->getVersionText() != versionText)
            device.value->setVersionText(versionText);
        return true;
    };
    for (auto &entry : projects) {
        const auto found = restAfter(entry.id.key, keyPath);
        if (!found || found->empty())
            continue;
        const std::string rest(*found);
        DeviceConfigProject &node = *entry.value;
        for (auto &device : node.m_singleDevices) {
            if (device.id.key == rest)
                return update(device);
        }
        for (TDeviceGroupMap *groups : {&node.m_loomnetGroups, &node.m_daisyChainGroups}) {
            for (auto &group : *groups) {
                for (auto &device : *group.value) {
                    // Below this node the path of a grouped device is the group key directly
                    // followed by its own key.
                    if (group.id.key + device.id.key == rest)
                        return update(device);
                }
            }
        }
        // Being static, the method can call itself on the map of sub-projects with the shortened
        // path; the first success ends the search.
        if (updateDeviceNameAndVersion(node.m_subProjects, rest, name, versionText))
            return true;
    }
    return false;
}
