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

std::filesystem::path defaultFolder()
{
    // The XDG rules ignore a relative value.
    if (const char *state = std::getenv("XDG_STATE_HOME"); state != nullptr && state[0] == '/')
        return std::filesystem::path(state) / "tarnelconfigurationtool";
    return homeFolder() / ".local" / "state" / "tarnelconfigurationtool";
}

void makeFolder(const std::filesystem::path &folder)
{
    std::filesystem::path partial;
    for (const auto &component : folder) {
        partial /= component;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
            throw std::runtime_error("cannot create the trace folder " + partial.string() + ": " +
                                     errorText(errno));
    }
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        throw std::runtime_error("the trace folder " + folder.string() + " is not a folder");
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
        std::lock_guard lock(g_mutex);
        folder = g_folder;
    }
    if (folder.empty())
        folder = defaultFolder();
    makeFolder(folder);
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
