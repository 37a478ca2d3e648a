/*
 * Creates, opens and saves project files, with the edition number choosing the concrete class, the
 * suffix and the dialog filter. Opening runs from the container stream through read() into that
 * class; saving renders the project to text in memory first and hands it to the container stream
 * in one piece. appendSaveRevision() changes the project in memory and not the file, so it has to
 * run before write() for the new entry to be saved.
 */
#include "ProjectFiles.h"

#include "KelSaveBasicIFStream.h"
#include "KelSaveBasicOFStream.h"
#include "ReplaceFile.h"
#include "SystemError.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace ProjectFiles {

std::string extension(std::uint8_t edition)
{
    switch (edition) {
    case tarnelEdition:
        return "TCT";
    case zirnEdition:
        return "ZCT";
    default:
        return "QCT";
    }
}

// The pattern after the bar repeats the suffix that extension() gives, so the two change together.
std::string filter(std::uint8_t edition)
{
    switch (edition) {
    case tarnelEdition:
        return "Tarnel Configuration Tool|*.TCT";
    case zirnEdition:
        return "Zirn Configuration Tool|*.ZCT";
    default:
        return "Quilby Configuration Tool|*.QCT";
    }
}

std::unique_ptr<AppEditionProject> newProject(std::uint8_t edition, const std::string &user,
                                              const std::string &description, const std::string &projectName)
{
    std::unique_ptr<AppEditionProject> project;
    switch (edition) {
    case tarnelEdition:
        project = std::make_unique<AppTarnelConfigTool>(AppProjectBase::newProjectType, user, description);
        break;
    case zirnEdition:
        project = std::make_unique<AppZirnConfigTool>(AppProjectBase::newProjectType, user, description);
        break;
    default:
        project = std::make_unique<AppQuilbyConfigTool>(AppProjectBase::newProjectType, user, description);
        break;
    }
    project->addProject(DeviceConfigProject::ProjectItem, "", projectName);
    project->stampLastModification();
    return project;
}

std::unique_ptr<AppEditionProject> read(std::uint8_t edition, std::istream &stream)
{
    switch (edition) {
    case tarnelEdition:
        return std::make_unique<AppTarnelConfigTool>(stream);
    case zirnEdition:
        return std::make_unique<AppZirnConfigTool>(stream);
    default:
        return std::make_unique<AppQuilbyConfigTool>(stream);
    }
}

std::unique_ptr<AppEditionProject> open(std::uint8_t edition, const std::string &path)
{
    KelSaveIFStream stream(path, std::ios::in, true, true);
    if (!stream.good())
        throw AppProjectBase::EX_InvalidProjectStream();
    // The edition passed in picks the class, not the file's content. If the constructor throws,
    // the local stream is destroyed on the way out and no project is returned.
    std::unique_ptr<AppEditionProject> project = read(edition, stream);
    stream.close();
    return project;
}

std::string openFailureText(const std::string &path, const std::string &exceptionText)
{
    // The container reports an unreadable file as a checksum error: ask the system first.
    if (std::FILE *file = std::fopen(path.c_str(), "rb")) {
        std::fclose(file);
    } else {
        return platform::errorText(errno);
    }
    static const std::pair<const char *, const char *> meanings[] = {
        {"invalid checksum in stream", "bad checksum: the file is damaged or is no project file"},
        {"stream error", "the project text is cut off or damaged"},
        {"invalid project id", "no project file of this program"},
        {"invalid project type", "a project file of an unknown type"},
        {"invalid project version", "a project file of an unknown version"},
    };
    for (const auto &[what, words] : meanings)
        if (exceptionText == what)
            return words;
    return exceptionText;
}

std::string createFailureText(const std::string &folder)
{
    // The checks go from existence to kind to permission, so the first obstacle is the one
    // reported. Making an entry in a folder takes both write and search permission, hence W_OK
    // with X_OK.
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0)
        return errno == ENOENT ? "no such folder: " + folder : folder + ": " + platform::errorText(errno);
    if (!S_ISDIR(info.st_mode))
        return folder + " is no folder";
    // The new file goes through a temporary file beside it: the folder must take one.
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return folder + ": " + platform::errorText(errno);
    return {};
}

bool isReadOnly(const std::string &path)
{
    return platform::isReadOnly(path);
}

void write(AppProjectBase &project, const std::string &path)
{
    if (isReadOnly(path))
        throw EX_CannotWrite("cannot write " + path + ": the file is read-only");
    // The whole text first: a project that cannot be written leaves no
    // container to commit.
    std::ostringstream text;
    // A standard exception from the project becomes EX_CannotWrite with the path in front. The
    // container stream is not open yet, so the file at the path is still untouched.
    try {
        project.writeToStream(text);
    } catch (const std::exception &e) {
        throw EX_CannotWrite("cannot write " + path + ": " + e.what());
    }
    KelSaveOFStream stream(path, std::ios::out, true);
    const std::string payload = text.str();
    stream.write(payload.data(), static_cast<std::streamsize>(payload.size()));
    // Closing comes before the test, so that a failure raised while closing is caught as well as
    // one from write().
    stream.close();
    if (stream.fail())
        throw EX_CannotWrite(stream.errorText().empty() ? "cannot write " + path : stream.errorText());
}

// Splits at the last dot and counts up the part behind it: 1.2.009 gives the head "1.2." and n =
// 9, then "10", so the result is 1.2.10. A text that ends in a dot has no digits and throws.
std::string nextRevision(const std::string &revision)
{
    const std::size_t dot = revision.rfind('.');
    const std::string head = dot == std::string::npos ? std::string() : revision.substr(0, dot + 1);
    const std::string digits = dot == std::string::npos ? revision : revision.substr(dot + 1);
    // Eighteen digits keep n below 10^18, so neither the loop nor the plus one can overflow 64
    // bits.
    if (digits.empty() || digits.size() > 18)
        throw std::invalid_argument("revision " + revision + " is not numeric");
    unsigned long long n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            throw std::invalid_argument("revision " + revision + " is not numeric");
        n = n * 10 + static_cast<unsigned>(c - '0');
    }
    std::string next = std::to_string(n + 1);
    if (next.size() < 2)
        next.insert(0, "0");
    return head + next;
}

void appendSaveRevision(AppProjectBase &project, const std::string &user)
{
    const std::size_t count = project.getModificationCount();
    // This is a copy: stamping it leaves the stored entry alone and supplies the date and time for
    // the new one. nextRevision() can throw, so it runs before the list is changed.
    AppProjectBase::ProjectModification newest = project.getModification(count == 0 ? 0 : count - 1);
    const std::string revision = nextRevision(newest.getRevision());
    newest.setDateTimeNow();
    project.addModification(AppProjectBase::ProjectModification(user, newest.getDate(), newest.getTime(),
                                                                revision, newest.getDescription()));
}

// Cuts at the first dot: plant.v2.old with TCT gives plant.TCT. Without a dot, find() returns npos
// and substr() takes everything. Expects a bare file name, as a dot in a folder part would become
// the cutting point.
std::string normalisedFileName(const std::string &fileName, const std::string &extension)
{
    return fileName.substr(0, fileName.find('.')) + "." + extension;
}

} // namespace ProjectFiles
