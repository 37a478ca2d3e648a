/*
 * Keeps a test's project files in a temporary folder and points COM1 at a path in it that nothing
 * here creates. Both write and pack return the full path of the file they made, ready for opening.
 */
#include "ProjectTestFiles.h"

#include "CfgProtocolChannel.h"
#include "KelSaveBasicOFStream.h"
#include "ProjectFiles.h"
#include "SerialPort.h"

#include <stdexcept>

ProjectTestFiles::ProjectTestFiles()
{
    platform::setComPortPath(1, path("no-such-port"));
}

ProjectTestFiles::~ProjectTestFiles()
{
    // Runs while COM1 still has the test's path; the folder goes after this body, as a member.
    CfgProtocolChannel::teardown();
    platform::setComPortPath(1, "");
}

std::string ProjectTestFiles::path(const std::string &name) const
{
    return m_folder.path().toStdString() + "/" + name;
}

std::string ProjectTestFiles::write(const std::string &name, unsigned char edition,
                                    const std::function<void(AppEditionProject &)> &fill)
{
    auto project = ProjectFiles::newProject(edition, "creator", "Hall 3", "Plant A");
    if (fill)
        fill(*project);
    const std::string file = path(name);
    ProjectFiles::write(*project, file);
    return file;
}

std::string ProjectTestFiles::pack(const std::string &name, const std::string &payload)
{
    const std::string file = path(name);
    KelSaveOFStream out(file, std::ios::out, true);
    out << payload;
    out.close();
    // Asked after close, so an error while flushing counts too.
    if (out.fail())
        throw std::runtime_error(out.errorText());
    return file;
}
