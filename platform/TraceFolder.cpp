/*
 * Finds and creates the per-user folders for traces and data, and writes trace files into the
 * first. openTraceFile asks traceFolder, which takes the path given to setTraceFolder or works one
 * out from the environment and creates it; a TraceFile opens its descriptor this way once and
 * hands its lines to writeAll. g_mutex guards the folder setting, while each TraceFile has a lock
 * of its own for its writes.
 */
#include "TraceFolder.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include "SystemError.h"

namespace platform {

namespace {

std::mutex g_mutex;
std::filesystem::path g_folder;

std::filesystem::path homeFolder()
{
    if (const char *home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return home;
    if (const passwd *user = ::getpwuid(::geteuid()); user != nullptr && user->pw_dir != nullptr)
        return user->pw_dir;
    return ".";
}

// The XDG folder of the variable (a relative value is ignored, as the XDG
// rules say), else the one below the home folder.
std::filesystem::path xdgFolder(const char *variable, const char *belowHome)
{
    // The test for a leading slash refuses an empty value too, as its first character is the
    // terminating null.
    if (const char *value = std::getenv(variable); value != nullptr && value[0] == '/')
        return std::filesystem::path(value) / "tarnelconfigurationtool";
    return homeFolder() / belowHome / "tarnelconfigurationtool";
}

std::filesystem::path defaultFolder()
{
    return xdgFolder("XDG_STATE_HOME", ".local/state");
}

void makeFolder(const std::filesystem::path &folder, const char *what = "trace")
{
    // Creates the path from the top down: /a/b tries /, /a and /a/b. A folder already there gives
    // EEXIST and keeps the mode it has.
    std::filesystem::path partial;
    for (const auto &component : folder) {
        partial /= component;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
            throw std::runtime_error(std::string("cannot create the ") + what + " folder " + partial.string() + ": " +
                                     errorText(errno));
    }
    struct stat info {};
    // mkdir gives EEXIST for a plain file of that name as well, so the last component has to be
    // checked.
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        throw std::runtime_error(std::string("the ") + what + " folder " + folder.string() + " is not a folder");
}

} // namespace

void setTraceFolder(const std::filesystem::path &folder)
{
    std::lock_guard lock(g_mutex);
    g_folder = folder;
}

std::filesystem::path traceFolder()
{
    std::filesystem::path folder;
    {
        // Only the copy is made under the lock; the file system calls below run without it.
        std::lock_guard lock(g_mutex);
        folder = g_folder;
    }
    if (folder.empty())
        folder = defaultFolder();
    makeFolder(folder);
    return folder;
}

std::filesystem::path userDataFolder()
{
    const std::filesystem::path folder = xdgFolder("XDG_DATA_HOME", ".local/share");
    makeFolder(folder, "data");
    return folder;
}

int openTraceFile(const std::string &name, TraceOpen mode)
{
    std::filesystem::path folder;
    try {
        folder = traceFolder();
    } catch (const std::runtime_error &) {
        errno = ENOENT;
        return -1;
    }
    const int how = mode == TraceOpen::Truncate ? O_TRUNC : O_APPEND;
    return ::open((folder / name).c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | how, 0600);
}

bool writeAll(int fd, const std::string &text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        // A short write goes on where it stopped: with 4 of 10 bytes done, the next call gets the
        // 6 from offset 4.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

TraceFile::TraceFile(const std::string &name, TraceOpen mode) : m_fd(openTraceFile(name, mode)) {}

TraceFile::~TraceFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void TraceFile::line(const std::string &text)
{
    std::lock_guard lock(m_mutex);
    if (m_fd >= 0)
        writeAll(m_fd, text + "\n");
}

} // namespace platform
