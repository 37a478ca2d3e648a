#include "DataFolder.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <vector>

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

// The entry of folder that is called name, exactly or else without regard to
// case; name itself when there is none (found false).
std::string lookUp(const std::filesystem::path &folder, const std::string &name, bool &found)
{
    found = true;
    std::error_code ec;
    if (std::filesystem::exists(folder / name, ec))
        return name;
    std::vector<std::string> matches;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string entry = it->path().filename().string();
        if (equalsIgnoringCase(entry, name))
            matches.push_back(std::move(entry));
    }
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
