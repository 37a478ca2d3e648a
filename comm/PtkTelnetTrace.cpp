#include "PtkTelnetTrace.h"

#include "TraceFolder.h"

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace {

struct TraceState {
    std::mutex mutex;
    PtkTelnetTrace::Sink sink;
    std::filesystem::path folder;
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
    const int fd = openFile(s, file);
    if (fd < 0)
        return; // tracing never stops the client
    const std::string text = line + "\n";
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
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
