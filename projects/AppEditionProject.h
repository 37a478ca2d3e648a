#pragma once

#include "AppProjectBase.h"
#include "DeviceConfigProject.h"

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

// What the three edition projects share: the top-level project nodes and
// the operations by key path. The editions differ only in their id.
class AppEditionProject : public AppProjectBase {
public:
    ~AppEditionProject() override;

    // [MAIN_PROJECT] and the top-level nodes.
    void writeProjects(std::ostream &stream) override;
    void readProjects(std::istream &stream) override;

    const TDeviceConfigProjectMap &getProjects() const { return m_projects; }

    // The text is a key path followed by a name: the section is added where
    // the path leads, the rest being its name. A text that begins with no
    // top-level key adds a top-level project of that name (project kind
    // only).
    void addProject(std::uint32_t kind, const std::string &text);
    // The path of the parent and the name apart. An empty path adds a
    // top-level project (project kind only); otherwise the section is added
    // in the last node the path leads to (DeviceConfigProject::addProject).
    // False when nothing was added.
    bool addProject(std::uint32_t kind, const std::string &keyPath, const std::string &name);
    void addSingleDevice(std::uint32_t kind, const std::string &keyPath, std::uint32_t deviceClass,
                         std::int16_t typeCode, const std::string &name, const std::string &versionText);
    void removeNode(std::uint32_t kind, const std::string &keyPath);
    CfgBaseDevice *findDevice(const std::string &keyPath) const;
    bool containsDevice(const std::string &keyPath) const;
    // The name kept with the device's key and its version text
    // (DeviceConfigProject::updateDeviceNameAndVersion).
    bool updateDeviceNameAndVersion(const std::string &keyPath, const std::string &name,
                                    const std::string &versionText)
    {
        return DeviceConfigProject::updateDeviceNameAndVersion(m_projects, keyPath, name, versionText);
    }

protected:
    // A new project: type, creator and description.
    AppEditionProject(std::uint32_t projectId, std::uint32_t projectType, std::string user,
                      std::string description);
    // An edition object to read a file into: type 0, no texts yet.
    explicit AppEditionProject(std::uint32_t projectId);

private:
    void addTopLevel(const std::string &name);

    TDeviceConfigProjectMap m_projects;
};

// The project of the Quilby edition (*.QCT).
class AppQuilbyConfigTool : public AppEditionProject {
public:
    static constexpr std::uint32_t id = 0x11100000;
    AppQuilbyConfigTool(std::uint32_t projectType, std::string user, std::string description)
        : AppEditionProject(id, projectType, std::move(user), std::move(description))
    {
    }
    // Reads a project file's text; throws what readFromStream throws.
    explicit AppQuilbyConfigTool(std::istream &stream) : AppEditionProject(id) { readFromStream(stream); }
};

// The project of the Tarnel edition (*.TCT).
class AppTarnelConfigTool : public AppEditionProject {
public:
    static constexpr std::uint32_t id = 0x12100000;
    AppTarnelConfigTool(std::uint32_t projectType, std::string user, std::string description)
        : AppEditionProject(id, projectType, std::move(user), std::move(description))
    {
    }
    explicit AppTarnelConfigTool(std::istream &stream) : AppEditionProject(id) { readFromStream(stream); }
};

// The project of the Zirn edition (*.ZCT).
class AppZirnConfigTool : public AppEditionProject {
public:
    static constexpr std::uint32_t id = 0x13100000;
    AppZirnConfigTool(std::uint32_t projectType, std::string user, std::string description)
        : AppEditionProject(id, projectType, std::move(user), std::move(description))
    {
    }
    explicit AppZirnConfigTool(std::istream &stream) : AppEditionProject(id) { readFromStream(stream); }
};
