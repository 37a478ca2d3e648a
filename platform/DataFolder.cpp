#include "DataFolder.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <unordered_map>
#include <vector>

#include <sys/stat.h>
#include <sys/statfs.h>
#include <time.h>

namespace platform {

namespace {

std::mutex g_mutex;
std::filesystem::path g_folder;

// The folder share/tarnelconfigurationtool beside bin/, as the build tree
// and the install tree both lay it out; empty when there is none.
std::filesystem::path besideProgram()
{
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return {};
    auto folder = (exe.parent_path() / ".." / "share" / "tarnelconfigurationtool").lexically_normal();
    if (!std::filesystem::is_directory(folder, ec))
        return {};
    return folder;
}

bool equalsIgnoringCase(const std::string &a, const std::string &b)
{
    auto lower = [](unsigned char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c;
    };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
               return lower(static_cast<unsigned char>(x)) == lower(static_cast<unsigned char>(y));
           });
}

std::vector<std::string> splitComponents(const std::string &partsPath)
{
    if (partsPath.empty())
        return {};
    if (partsPath.front() == '/' || partsPath.front() == '\\')
        throw std::invalid_argument("data path \"" + partsPath + "\" is absolute; data paths are relative");
    if (partsPath.size() >= 2 && partsPath[1] == ':')
        throw std::invalid_argument("data path \"" + partsPath + "\" names a drive; data paths are relative");
    std::vector<std::string> components;
    std::string current;
    auto finish = [&] {
        if (current == "..")
            throw std::invalid_argument("data path \"" + partsPath + "\" leaves the data folder");
        if (!current.empty() && current != ".")
            components.push_back(current);
        current.clear();
    };
    for (char c : partsPath) {
        if (c == '/' || c == '\\')
            finish();
        else
            current += c;
    }
    finish();
    return components;
}

// A folder's entry names as last read, kept while the folder's change time
// says it is the same. Opening a project resolves a standard file per device,
// mostly in the same few folders, and a listing costs far more than a stat.
struct Listing {
    dev_t device = 0;
    ino_t inode = 0;
    timespec changed{};
    std::vector<std::string> names;
};

std::mutex g_listingMutex;
std::unordered_map<std::string, Listing> g_listings;

bool sameTime(const timespec &a, const timespec &b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// A change time is trusted only on file systems that keep it finely and when
// it lies clearly before the listing was read: a change within the clock's
// granularity after the listing could otherwise leave the time as it was.
bool trustedChangeTime(const std::filesystem::path &folder, const timespec &changed, const timespec &now)
{
    struct statfs fs {};
    if (::statfs(folder.c_str(), &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0xEF53UL:     // ext2/3/4
    case 0x01021994UL: // tmpfs
    case 0x58465342UL: // xfs
    case 0x9123683EUL: // btrfs
        break;
    default:
        return false;
    }
    constexpr long long margin = 50'000'000; // ns
    const long long age = (static_cast<long long>(now.tv_sec) - changed.tv_sec) * 1'000'000'000LL +
                          (now.tv_nsec - changed.tv_nsec);
    return age > margin;
}

std::vector<std::string> readListing(const std::filesystem::path &folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    return names;
}

// The names in folder that equal name without regard to case.
std::vector<std::string> matchesIn(const std::filesystem::path &folder, const std::string &name)
{
    const auto collect = [&](const std::vector<std::string> &names) {
        std::vector<std::string> matches;
        for (const std::string &entry : names)
            if (equalsIgnoringCase(entry, name))
                matches.push_back(entry);
        return matches;
    };
    struct stat before {};
    timespec now{};
    if (::stat(folder.c_str(), &before) != 0 || !S_ISDIR(before.st_mode) ||
        ::clock_gettime(CLOCK_REALTIME, &now) != 0)
        return collect(readListing(folder));
    {
        std::lock_guard lock(g_listingMutex);
        const auto found = g_listings.find(folder.native());
        if (found != g_listings.end() && found->second.device == before.st_dev &&
            found->second.inode == before.st_ino && sameTime(found->second.changed, before.st_ctim))
            return collect(found->second.names);
    }
    std::vector<std::string> names = readListing(folder);
    std::vector<std::string> matches = collect(names);
    if (trustedChangeTime(folder, before.st_ctim, now)) {
        std::lock_guard lock(g_listingMutex);
        if (g_listings.size() >= 256)
            g_listings.clear();
        g_listings[folder.native()] = Listing{before.st_dev, before.st_ino, before.st_ctim, std::move(names)};
    }
    return matches;
}

// The entry of folder that is called name, exactly or else without regard to
// case; name itself when there is none (found false).
std::string lookUp(const std::filesystem::path &folder, const std::string &name, bool &found)
{
    found = true;
    std::error_code ec;
    if (std::filesystem::exists(folder / name, ec))
        return name;
    std::vector<std::string> matches = matchesIn(folder, name);
    if (matches.empty()) {
        found = false;
        return name;
    }
    // Directory order is arbitrary; the smallest name keeps the choice stable.
    return *std::min_element(matches.begin(), matches.end());
}

} // namespace

void setDataFolder(const std::filesystem::path &folder)
{
    std::lock_guard lock(g_mutex);
    g_folder = folder;
}

std::filesystem::path dataFolder()
{
    {
        std::lock_guard lock(g_mutex);
        if (!g_folder.empty())
            return g_folder;
    }
    if (const char *env = std::getenv("KEL_DATA_DIR"); env != nullptr && *env != '\0')
        return env;
    if (auto folder = besideProgram(); !folder.empty())
        return folder;
    std::error_code ec;
    auto cwd = std::filesystem::current_path(ec);
    return ec ? std::filesystem::path(".") : cwd;
}

std::filesystem::path resolveDataPath(const std::string &partsPath)
{
    const auto components = splitComponents(partsPath);
    std::filesystem::path result = dataFolder();
    // Below a component that is not there nothing is: the rest as written.
    bool found = true;
    for (const auto &component : components)
        result /= found ? lookUp(result, component, found) : component;
    return result;
}

} // namespace platform
