#pragma once

#include "CfgBaseDevice.h"
#include "TIDNameMap.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <string>

class DeviceConfigProject;

using TDeviceMap = TIDNameList<CfgBaseDevice>;
// Loomnet groups and daisy chains: each a device map of its own.
using TDeviceGroupMap = TIDNameList<TDeviceMap>;
using TDeviceConfigProjectMap = TIDNameList<DeviceConfigProject>;

// One node of a project: single devices, Loomnet groups, daisy chains and
// sub-projects, which are nodes again. Owns every device and node below it.
//
// Entries are addressed by key path: the generated keys from a top-level
// project down to the entry, without separators
// ("project_0loomnet_1single_device_2"). A new entry gets the smallest
// number that no entry of its map uses. Every operation runs on the window
// thread.
class DeviceConfigProject {
public:
    // Node kinds
    static constexpr std::uint32_t DeviceItem = 1;
    static constexpr std::uint32_t LoomnetItem = 2;
    static constexpr std::uint32_t DaisyChainItem = 4;
    static constexpr std::uint32_t ProjectItem = 0x10000000;

    // Projects nest at most this deep, a top-level project counting as the
    // first level: the reader recurses once per level, and no operation adds
    // a sub-project below the last level, so every file written reads back.
    static constexpr int maxNestingLevels = 256;

    DeviceConfigProject();
    // Reads the node text; throws AppProjectBase::EX_InvalidProjectStream for
    // anything it cannot read, and nothing of the node is left.
    explicit DeviceConfigProject(std::istream &stream);
    ~DeviceConfigProject();
    DeviceConfigProject(const DeviceConfigProject &) = delete;
    DeviceConfigProject &operator=(const DeviceConfigProject &) = delete;

    // The node text. Throws EX_InvalidProjectStream on a failed stream or any
    // failure inside; what was written so far stays in the stream.
    void writeToStream(std::ostream &stream) const;
    // Reads the node text into this empty node.
    void readFromStream(std::istream &stream);

    std::size_t singleDeviceCount() const { return m_singleDevices.size(); }
    const TDeviceMap &singleDevices() const { return m_singleDevices; }
    const TDeviceGroupMap &loomnetGroups() const { return m_loomnetGroups; }
    const TDeviceGroupMap &daisyChainGroups() const { return m_daisyChainGroups; }
    const TDeviceConfigProjectMap &subProjects() const { return m_subProjects; }

    // A new empty Loomnet group, daisy chain or sub-project of that name in
    // this node; other kinds add nothing. False when nothing was added.
    bool addSection(std::uint32_t kind, const std::string &name);
    // The text is a key path below this node directly followed by a name: the
    // section is added in the sub-project the path leads to, with the rest
    // that matched no key as its name. Always true.
    bool addProject(std::uint32_t kind, const std::string &text);
    // The same with the path and the name apart: the path is followed through
    // the sub-projects as far as their keys lead, and the section is added in
    // the last node reached, so a path that ends at a group or a device adds
    // beside it. False when nothing was added.
    bool addProject(std::uint32_t kind, const std::string &keyPath, const std::string &name);
    // A single device of this node; only the classes 0x01000000 to 0x04000000.
    void addSingleDevice(std::uint32_t deviceClass, std::int16_t typeCode, const std::string &name,
                         const std::string &versionText);
    // A device of the group of that generated key; kind 2 or 4, only the
    // classes 0x01000000 to 0x03000000.
    void addGroupDevice(std::uint32_t kind, const std::string &groupKey, std::uint32_t deviceClass,
                        std::int16_t typeCode, const std::string &name, const std::string &versionText);
    bool addDeviceAt(std::uint32_t kind, const std::string &keyPath, std::uint32_t deviceClass,
                     std::int16_t typeCode, const std::string &name, const std::string &versionText,
                     bool atNode);
    bool removeNode(std::uint32_t kind, const std::string &keyPath);
    // The device at the path; none for a path that ends at a group or node.
    CfgBaseDevice *findDevice(const std::string &keyPath) const;
    bool containsDevice(const std::string &keyPath) const;

    // Gives the device at the key path below these projects the name kept
    // with its key and the version text; the device object's own name is
    // the caller's. False when the path names no device.
    static bool updateDeviceNameAndVersion(TDeviceConfigProjectMap &projects, const std::string &keyPath,
                                           const std::string &name, const std::string &versionText);

private:
    explicit DeviceConfigProject(int level);
    DeviceConfigProject(std::istream &stream, int level);

    static bool acceptedClass(std::uint32_t deviceClass, std::uint32_t highest);
    static std::unique_ptr<CfgBaseDevice> makeDevice(std::int16_t typeCode, const std::string &name,
                                                     const std::string &versionText);
    static CfgBaseDevice *findInGroups(const TDeviceGroupMap &groups, const std::string &keyPath);
    static bool removeFromGroups(TDeviceGroupMap &groups, const std::string &keyPath);
    static void writeDevices(std::ostream &stream, const TDeviceMap &devices);
    static void readDevices(std::istream &stream, TDeviceMap &devices, std::uint32_t count);
    static void writeGroups(std::ostream &stream, const char *tag, const TDeviceGroupMap &groups);
    static void readGroups(std::istream &stream, const char *tag, const char *keyPrefix,
                           TDeviceGroupMap &groups);
    void writeNode(std::ostream &stream) const;
    void readNode(std::istream &stream);

    int m_level = 1;
    TDeviceMap m_singleDevices;
    TDeviceGroupMap m_loomnetGroups;
    TDeviceGroupMap m_daisyChainGroups;
    TDeviceConfigProjectMap m_subProjects;
};
