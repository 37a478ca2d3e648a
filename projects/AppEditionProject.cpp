/*
 * Keeps the top-level project nodes of an edition and carries operations to the node that a key
 * path names. A path is a run of keys joined without a separator; the code here strips the
 * top-level key with restAfter and hands the rest to that DeviceConfigProject, which goes on in
 * the same way. The base class calls writeProjects and readProjects in the middle of its own text,
 * so the two must agree on the form of the section.
 */
#include "AppEditionProject.h"

#include "ProjectText.h"

using ProjectText::check;
using ProjectText::restAfter;

AppEditionProject::AppEditionProject(std::uint32_t projectId, std::uint32_t projectType, std::string user,
                                     std::string description)
    : AppProjectBase(projectId, projectType, formatVersion, 0, 0, 0, std::move(user), std::move(description))
{
}

AppEditionProject::AppEditionProject(std::uint32_t projectId)
    : AppProjectBase(projectId, 0, formatVersion, 0, 0, 0, {}, {})
{
}

AppEditionProject::~AppEditionProject() = default;

void AppEditionProject::writeProjects(std::ostream &stream)
{
    try {
        stream << "[MAIN_PROJECT] ";
        ProjectText::writeHex8(stream, static_cast<std::uint32_t>(m_projects.size()));
        stream << "\n{\n";
        check(stream);
        for (const auto &project : m_projects) {
            // Only the name is written; reading makes the key anew from the position.
            stream << '"' << project.id.name << "\"\n";
            check(stream);
            project.value->writeToStream(stream);
        }
        stream << std::dec << "}\n";
        check(stream);
    } catch (const EX_InvalidProjectStream &) {
        throw;
    } catch (...) {
        throw EX_InvalidProjectStream();
    }
}

void AppEditionProject::readProjects(std::istream &stream)
{
    // AppProjectBase::readFromStream sets the stream to decimal before it calls this, while the
    // count is hexadecimal.
    stream >> std::hex;
    if (ProjectText::readTag(stream) != "MAIN_PROJECT")
        throw EX_InvalidProjectStream();
    const std::uint32_t count = ProjectText::readNumber(stream);
    ProjectText::skipTo(stream, '{');
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string name = ProjectText::readQuoted(stream);
        auto node = std::make_unique<DeviceConfigProject>(stream);
        // Keys follow the order in the file, from project_0 on, as size() is taken before the node
        // is added.
        m_projects.appendRead({"project_" + std::to_string(m_projects.size()), std::move(name)},
                                std::move(node));
    }
    ProjectText::skipTo(stream, '}');
    check(stream);
}

void AppEditionProject::addTopLevel(const std::string &name)
{
    m_projects.insertNewest({m_projects.newKey("project_"), ProjectText::quotable(name)},
                            std::make_unique<DeviceConfigProject>());
}

void AppEditionProject::addProject(std::uint32_t kind, const std::string &text)
{
    bool called = false;
    for (auto &project : m_projects) {
        // The loop goes on after a match. A text that is just a key leaves no name, so it does not
        // count as a call and can become the name of a new top-level project.
        if (const auto rest = restAfter(project.id.key, text); rest && !rest->empty()) {
            project.value->addProject(kind, std::string(*rest));
            called = true;
        }
    }
    if (!called && kind == DeviceConfigProject::ProjectItem)
        addTopLevel(text);
}

bool AppEditionProject::addProject(std::uint32_t kind, const std::string &keyPath, const std::string &name)
{
    if (keyPath.empty()) {
        if (kind != DeviceConfigProject::ProjectItem)
            return false;
        addTopLevel(name);
        return true;
    }
    for (auto &project : m_projects) {
        // The first match decides. The rest may be empty: the section then goes into the top-level
        // node itself.
        if (const auto rest = restAfter(project.id.key, keyPath))
            return project.value->addProject(kind, std::string(*rest), name);
    }
    return false;
}

void AppEditionProject::addSingleDevice(std::uint32_t kind, const std::string &keyPath,
                                        std::uint32_t deviceClass, std::int16_t typeCode,
                                        const std::string &name, const std::string &versionText)
{
    for (auto &project : m_projects) {
        // An empty rest means that the path ends at this node, which the last argument tells
        // addDeviceAt.
        if (const auto rest = restAfter(project.id.key, keyPath))
            project.value->addDeviceAt(kind, std::string(*rest), deviceClass, typeCode, name, versionText,
                                       rest->empty());
    }
}

void AppEditionProject::removeNode(std::uint32_t kind, const std::string &keyPath)
{
    for (auto it = m_projects.begin(); it != m_projects.end(); ++it) {
        // A top-level project goes when its key is the full path, whatever the kind. Returning at
        // once keeps the erased iterator from being used again.
        if (it->id.key == keyPath) {
            m_projects.erase(it);
            return;
        }
        if (const auto rest = restAfter(it->id.key, keyPath); rest && !rest->empty())
            it->value->removeNode(kind, std::string(*rest));
    }
}

CfgBaseDevice *AppEditionProject::findDevice(const std::string &keyPath) const
{
    for (const auto &project : m_projects) {
        // A bare top-level key names a project, not a device, so it finds nothing.
        if (const auto rest = restAfter(project.id.key, keyPath); rest && !rest->empty()) {
            if (CfgBaseDevice *found = project.value->findDevice(std::string(*rest)))
                return found;
        }
    }
    return nullptr;
}

bool AppEditionProject::containsDevice(const std::string &keyPath) const
{
    return findDevice(keyPath) != nullptr;
}
