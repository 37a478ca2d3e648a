#include "PtkTelnetTrace.h"

#include "TraceFolder.h"

#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct TraceState {
    std::mutex mutex;
    PtkTelnetTrace::Sink sink;
    std::filesystem::path folder;
    std::uint64_t sizeLimit = PtkTelnetTrace::defaultSizeLimit;
    int fds[2] = {-1, -1};
    ~TraceState()
    {
        for (const int fd : fds)
            if (fd >= 0)
                ::close(fd);
    }
};

TraceState &state()
{
    static TraceState s;
    return s;
}

int index(PtkTelnetTrace::File file)
{
    return file == PtkTelnetTrace::File::Client ? 0 : 1;
}

// Under the state's mutex. Empty when the trace folder cannot be made.
std::filesystem::path pathOf(const TraceState &s, PtkTelnetTrace::File file)
{
    try {
        return (s.folder.empty() ? platform::traceFolder() : s.folder) / PtkTelnetTrace::fileName(file);
    } catch (const std::exception &) {
        return {};
    }
}

// Under the state's mutex.
int openFile(TraceState &s, PtkTelnetTrace::File file)
{
    int &fd = s.fds[index(file)];
    if (fd < 0) {
        // Never through a symbolic link: another user could plant one.
        if (s.folder.empty())
            fd = platform::openTraceFile(PtkTelnetTrace::fileName(file), platform::TraceOpen::Append);
        else
            fd = ::open((s.folder / PtkTelnetTrace::fileName(file)).c_str(),
                        O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    }
    return fd;
}

// Under the state's mutex. Before a line of `bytes` is written: a file that
// another module has renamed is followed by its name, and a file that the line
// would take past the limit becomes "<name>.1" (replacing the old one) and a
// new one is started, so a trace never grows without bound and the newest
// lines are kept. The descriptor to write to, or -1.
int fileFor(TraceState &s, PtkTelnetTrace::File file, std::size_t bytes)
{
    int &fd = s.fds[index(file)];
    if (openFile(s, file) < 0)
        return -1;
    const std::filesystem::path path = pathOf(s, file);
    struct stat own {};
    struct stat named {};
    if (path.empty() || ::fstat(fd, &own) != 0)
        return fd;
    if (::lstat(path.c_str(), &named) != 0 || named.st_ino != own.st_ino || named.st_dev != own.st_dev) {
        ::close(fd);
        fd = -1;
        if (openFile(s, file) < 0 || ::fstat(fd, &own) != 0)
            return fd;
    }
    const auto size = static_cast<std::uint64_t>(own.st_size);
    if (size > 0 && size + bytes > s.sizeLimit) {
        std::filesystem::path old = path;
        old += ".1";
        ::rename(path.c_str(), old.c_str());
        ::close(fd);
        fd = -1;
        openFile(s, file);
    }
    return fd;
}

void closeFiles(TraceState &s)
{
    for (int &fd : s.fds) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

} // namespace

const char *PtkTelnetTrace::fileName(File file)
{
    return file == File::Client ? "telnet_client.log" : "telnet.log";
}

void PtkTelnetTrace::write(File file, const std::string &line)
{
    TraceState &s = state();
    std::lock_guard lock(s.mutex);
    if (s.sink) {
        s.sink(file, line);
        return;
    }
    const std::string text = line + "\n";
    const int fd = fileFor(s, file, text.size());
    if (fd >= 0)
        platform::writeAll(fd, text); // tracing never stops the client
}

void PtkTelnetTrace::setSink(Sink sink)
{
    TraceState &s = state();
    std::lock_guard lock(s.mutex);
    s.sink = std::move(sink);
}

void PtkTelnetTrace::setFolder(const std::filesystem::path &folder)
{
    TraceState &s = state();
    std::lock_guard lock(s.mutex);
    closeFiles(s);
    s.folder = folder;
}

void PtkTelnetTrace::setSizeLimit(std::uint64_t bytes)
{
    TraceState &s = state();
    std::lock_guard lock(s.mutex);
    s.sizeLimit = bytes;
}

void PtkTelnetTrace::open()
{
    TraceState &s = state();
    std::lock_guard lock(s.mutex);
    openFile(s, File::Client);
    openFile(s, File::Traffic);
}

void PtkTelnetTrace::close()
{
    TraceState &s = state();
    std::lock_guard lock(s.mutex);
    closeFiles(s);
}

void openTelnetLogs()
{
    PtkTelnetTrace::open();
}

void closeTelnetLogs()
{
    PtkTelnetTrace::close();
}
