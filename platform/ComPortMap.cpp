#include "ComPortMap.h"

#include "Descriptor.h"
#include "SerialPort.h"
#include "SystemError.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fstream>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr unsigned kNumbered = 32;

bool isCharDevice(const std::filesystem::path &path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

std::string canonicalOf(const std::filesystem::path &path)
{
    std::error_code error;
    const auto resolved = std::filesystem::canonical(path, error);
    return error ? path.string() : resolved.string();
}

// The adapters plugged in: their stable names where the system gives them,
// else their kernel names.
std::vector<std::filesystem::path> adapters(const SerialPlaces &places)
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
    found.erase(
        std::remove_if(found.begin(), found.end(), [](const auto &path) { return !isCharDevice(path); }),
        found.end());
    return found;
}

struct State {
    std::mutex mutex;
    std::shared_ptr<ComPortSettings> settings;
    SerialPlaces places;
    std::map<unsigned, std::string> manual;
    ComPortNumbers numbers;
    // New adapters' lines the settings did not take.
    std::vector<ComPortLine> unsaved;
    bool writeFailed = false;
    std::string notice;
};

State &state()
{
    static State instance;
    return instance;
}

void refreshLocked(State &s)
{
    if (!s.settings)
        return;
    std::vector<ComPortLine> lines;
    try {
        lines = s.settings->read();
    } catch (...) {
        return;
    }
    // This run's unsaved numbers count as lines until the file has its own
    // line for the number or the device.
    std::vector<ComPortLine> pending;
    for (const ComPortLine &kept : s.unsaved) {
        const bool stored = std::any_of(lines.begin(), lines.end(), [&](const ComPortLine &line) {
            return comNumberOf(line.name) == comNumberOf(kept.name) || line.value == kept.value;
        });
        if (!stored)
            pending.push_back(kept);
    }
    lines.insert(lines.end(), pending.begin(), pending.end());
    std::set<unsigned> taken;
    for (const auto &[number, path] : s.manual)
        taken.insert(number);
    s.numbers = numberComPorts(lines, s.places, taken);
    pending.insert(pending.end(), s.numbers.added.begin(), s.numbers.added.end());
    if (pending.empty()) {
        s.unsaved.clear();
        return;
    }
    std::string reason;
    try {
        reason = s.settings->write(pending);
    } catch (...) {
        reason = "the settings cannot be written";
    }
    if (reason.empty()) {
        s.unsaved.clear();
        return;
    }
    s.unsaved = pending;
    if (!s.writeFailed)
        s.notice = "New COM numbers hold for this run only: " + reason;
    s.writeFailed = true;
}

} // namespace

unsigned comNumberOf(const std::string &name)
{
    if (name.size() < 4 || name.size() > 6)
        return 0;
    for (std::size_t i = 0; i < 3; ++i)
        if (std::toupper(static_cast<unsigned char>(name[i])) != "COM"[i])
            return 0;
    unsigned number = 0;
    for (std::size_t i = 3; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9')
            return 0;
        number = number * 10 + static_cast<unsigned>(name[i] - '0');
    }
    return number;
}

std::filesystem::path builtInPortPath(unsigned number, const SerialPlaces &places)
{
    return places.deviceFolder / ("ttyS" + std::to_string(number - 1));
}

bool builtInPortPresent(unsigned number, const SerialPlaces &places)
{
    const std::filesystem::path path = builtInPortPath(number, places);
    if (number == 0 || !isCharDevice(path))
        return false;
    // The kernel keeps nodes for ports it may find later; the serial core
    // says which have a UART.
    if (std::ifstream type(places.classFolder / path.filename() / "type"); type) {
        int uart = 0;
        return type >> uart && uart != 0;
    }
    const FdOwner fd = openSerialDevice(path.string());
    if (!fd.valid())
        // Held by someone who shuts others out, or not ours to open: there
        // all the same. A node without hardware behind it fails otherwise.
        return errno == EBUSY || errno == EACCES || errno == EPERM;
    return ::isatty(fd.get()) == 1;
}

std::string adapterName(const std::filesystem::path &path, const SerialPlaces &places)
{
    if (path.parent_path() != places.byIdFolder)
        return {};
    std::string name = path.filename().string();
    // "<bus>-<maker>_<model>_<serial>-if<NN>[-port<N>]"
    if (const auto bus = name.find('-'); bus != std::string::npos)
        name.erase(0, bus + 1);
    if (const auto port = name.rfind("-port"); port != std::string::npos)
        name.erase(port);
    if (const auto interface = name.rfind("-if"); interface != std::string::npos)
        name.erase(interface);
    std::replace(name.begin(), name.end(), '_', ' ');
    return name;
}

ComPortNumbers numberComPorts(const std::vector<ComPortLine> &lines, const SerialPlaces &places,
                              const std::set<unsigned> &taken)
{
    ComPortNumbers result;
    std::map<unsigned, std::string> byNumber;
    for (const ComPortLine &line : lines)
        if (const unsigned number = comNumberOf(line.name); number != 0)
            byNumber.emplace(number, line.value);

    // Devices some number leads to, with the lowest such number.
    std::map<std::string, unsigned> reached;
    for (const auto &[number, value] : byNumber) {
        ComPortNumbers::Port &port = result.ports[number];
        port.path = value;
        struct stat st {};
        if (value.empty() || value.front() != '/') {
            port.usable = false;
            port.problem = "not a device path: the line is not used";
        } else if (::stat(value.c_str(), &st) != 0) {
            port.problem = "not present";
        } else if (!S_ISCHR(st.st_mode)) {
            port.usable = false;
            port.problem = "not a device: the line is not used";
        } else if (const auto [first, added] = reached.emplace(canonicalOf(value), number); !added) {
            port.usable = false;
            port.problem =
                "the same device as COM" + std::to_string(first->second) + ": the line is not used";
        }
    }

    unsigned floor = 0;
    for (unsigned number = 1; number <= kNumbered; ++number)
        if (byNumber.count(number) == 0 && taken.count(number) == 0 && builtInPortPresent(number, places)) {
            floor = number;
            reached.emplace(canonicalOf(builtInPortPath(number, places)), number);
        }

    unsigned next = floor + 1;
    for (const std::filesystem::path &adapter : adapters(places)) {
        if (!reached.emplace(canonicalOf(adapter), 0).second)
            continue;
        while (next <= kNumbered && (byNumber.count(next) != 0 || taken.count(next) != 0))
            ++next;
        if (next > kNumbered) {
            result.unnumbered.push_back(adapter.string());
            continue;
        }
        result.ports[next].path = adapter.string();
        result.added.push_back({"COM" + std::to_string(next), adapter.string()});
        ++next;
    }
    return result;
}

void setComPortSettings(std::shared_ptr<ComPortSettings> settings)
{
    State &s = state();
    std::lock_guard guard(s.mutex);
    s.settings = std::move(settings);
    s.numbers = {};
    refreshLocked(s);
}

void setSerialPlaces(const SerialPlaces &places)
{
    State &s = state();
    std::lock_guard guard(s.mutex);
    s.places = places;
}

SerialPlaces serialPlaces()
{
    State &s = state();
    std::lock_guard guard(s.mutex);
    return s.places;
}

void refreshComPorts()
{
    State &s = state();
    std::lock_guard guard(s.mutex);
    refreshLocked(s);
}

void setComPortPath(unsigned number, const std::string &path)
{
    State &s = state();
    std::lock_guard guard(s.mutex);
    if (path.empty())
        s.manual.erase(number);
    else
        s.manual[number] = path;
}

std::string comPortPath(unsigned number)
{
    if (number == 0)
        return {};
    State &s = state();
    std::lock_guard guard(s.mutex);
    if (const auto manual = s.manual.find(number); manual != s.manual.end())
        return manual->second;
    if (const auto port = s.numbers.ports.find(number); port != s.numbers.ports.end())
        return port->second.usable ? port->second.path : std::string();
    return builtInPortPath(number, s.places).string();
}

std::string comPortProblem(unsigned number)
{
    State &s = state();
    std::lock_guard guard(s.mutex);
    if (s.manual.count(number) != 0)
        return {};
    const auto port = s.numbers.ports.find(number);
    return port != s.numbers.ports.end() ? port->second.problem : std::string();
}

ComPortList listComPorts()
{
    ComPortList list;
    std::map<unsigned, std::string> manual;
    ComPortNumbers numbers;
    SerialPlaces places;
    std::set<unsigned> unsaved;
    {
        State &s = state();
        std::lock_guard guard(s.mutex);
        refreshLocked(s);
        manual = s.manual;
        numbers = s.numbers;
        places = s.places;
        for (const ComPortLine &line : s.unsaved)
            unsaved.insert(comNumberOf(line.name));
        list.notice = std::exchange(s.notice, {});
    }
    std::map<std::string, std::filesystem::path> stableNames;
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(places.byIdFolder, error))
        stableNames.emplace(canonicalOf(entry.path()), entry.path());
    auto describe = [&](ComPortEntry &entry) {
        entry.adapter = adapterName(entry.path, places);
        if (const auto stable = stableNames.find(canonicalOf(entry.path));
            entry.adapter.empty() && stable != stableNames.end())
            entry.adapter = adapterName(stable->second, places);
        if (entry.problem.empty())
            if (const int err = SerialPort::probeDevice(entry.path))
                entry.problem = portErrorText(err);
    };

    for (unsigned number = 1; number <= kNumbered; ++number) {
        ComPortEntry entry;
        entry.number = number;
        if (const auto given = manual.find(number); given != manual.end()) {
            if (!isCharDevice(given->second))
                continue;
            entry.path = given->second;
        } else if (const auto port = numbers.ports.find(number); port != numbers.ports.end()) {
            entry.path = port->second.path;
            entry.problem = port->second.problem;
            entry.unsaved = unsaved.count(number) != 0;
        } else if (builtInPortPresent(number, places)) {
            entry.path = builtInPortPath(number, places).string();
        } else {
            continue;
        }
        describe(entry);
        list.entries.push_back(entry);
    }
    for (const std::string &path : numbers.unnumbered) {
        ComPortEntry entry;
        entry.path = path;
        entry.problem = "no COM number free";
        describe(entry);
        list.entries.push_back(entry);
    }
    return list;
}

} // namespace platform
