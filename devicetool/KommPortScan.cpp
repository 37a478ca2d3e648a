#include "KommPortScan.h"

#include "Descriptor.h"
#include "KommControls.h"
#include "SerialPort.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr unsigned kPorts = 32;

// The port opened as the serial channel opens it; errno tells why not.
platform::FdOwner openPort(const std::string &path)
{
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return platform::FdOwner(fd);
}

std::string resolvedPath(const std::filesystem::path &path)
{
    std::error_code error;
    const auto resolved = std::filesystem::canonical(path, error);
    return error ? path.string() : resolved.string();
}

std::vector<std::filesystem::path> unmappedCandidates(const KommPortScan::Places &places)
{
    std::vector<std::filesystem::path> found;
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(places.byIdFolder, error))
        found.push_back(entry.path());
    if (found.empty()) {
        for (const auto &entry : std::filesystem::directory_iterator(places.deviceFolder, error)) {
            const std::string name = entry.path().filename().string();
            for (const std::string &prefix : places.prefixes)
                if (name.compare(0, prefix.size(), prefix) == 0) {
                    found.push_back(entry.path());
                    break;
                }
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

int dataBitsOf(tcflag_t cflag)
{
    switch (cflag & CSIZE) {
    case CS5:
        return 5;
    case CS6:
        return 6;
    case CS7:
        return 7;
    default:
        return 8;
    }
}

} // namespace

bool KommPortScan::exists(const std::string &path)
{
    if (path.empty())
        return false;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISCHR(st.st_mode))
        return false;
    const platform::FdOwner fd = openPort(path);
    if (!fd.valid())
        // Held by someone who shuts others out, or not ours to open: there
        // all the same. A node without hardware behind it fails otherwise.
        return errno == EBUSY || errno == EACCES || errno == EPERM;
    return ::isatty(fd.get()) == 1;
}

KommPortScan::Result KommPortScan::scan(const Places &places)
{
    Result result;
    std::set<std::string> mapped;
    unsigned firstUnused = 0;
    for (unsigned n = 1; n <= kPorts; ++n) {
        const std::string name = "COM" + std::to_string(n);
        const std::string path = platform::comPortPath(n);
        if (!exists(path)) {
            if (firstUnused == 0)
                firstUnused = n;
            continue;
        }
        mapped.insert(resolvedPath(path));
        std::string line = name;
        line.resize(7, ' ');
        result.existing.push_back(line + path);
        if (platform::SerialPort::probe(name))
            result.freePorts.push_back(name);
    }
    for (const auto &candidate : unmappedCandidates(places)) {
        if (mapped.count(resolvedPath(candidate)) != 0 || !exists(candidate.string()))
            continue;
        std::string line = candidate.string() + ": no COM number";
        if (firstUnused != 0)
            line += ", map it with COM" + std::to_string(firstUnused) + "=" + candidate.string() +
                    " in [SerialPorts]";
        result.existing.push_back(line);
    }
    return result;
}

std::optional<KommPortScan::PortState> KommPortScan::readState(const std::string &portText)
{
    const std::string path = platform::serialDevicePath(portText);
    if (path.empty())
        return std::nullopt;
    const platform::FdOwner fd = openPort(path);
    if (!fd.valid() || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        return std::nullopt;
    termios tio{};
    if (::tcgetattr(fd.get(), &tio) != 0)
        return std::nullopt;
    PortState state;
    const speed_t speed = ::cfgetospeed(&tio);
    for (const char *rate : KommControls::baudRates()) {
        const auto baud = static_cast<std::uint32_t>(std::stoul(rate));
        if (platform::baudRateConstant(baud) == static_cast<unsigned>(speed))
            state.baudRate = baud;
    }
    state.parity = (tio.c_cflag & PARENB) == 0 ? 0 : (tio.c_cflag & PARODD) != 0 ? 1 : 2;
    state.stopBits = (tio.c_cflag & CSTOPB) != 0 ? 2 : 1;
    state.dataBits = dataBitsOf(tio.c_cflag);
    return state;
}
