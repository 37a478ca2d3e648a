#include "CfgLayoutFileChoice.h"

#include "CfgDeviceTypeTable.h"
#include "DataFolder.h"
#include "KelAsciiTable.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

namespace {

struct LayoutFolder {
    std::string folder;      // below cfg_data
    std::string filePrefix;  // the file names are <prefix>*.cfg
    std::string defaultName; // built-in default file
    bool defaultByVersion;   // a newer file than the default may replace it
};

const CfgDeviceType *typeOf(std::uint32_t deviceType)
{
    return CfgDeviceTypeTable::find(static_cast<std::int16_t>(deviceType & 0xFFFF));
}

std::optional<LayoutFolder> layoutFolder(const CfgDeviceType *type, std::int32_t version)
{
    if (!type || !type->layout.folder)
        return std::nullopt;
    const CfgDeviceType::LayoutFiles &files = type->layout;
    LayoutFolder result{files.folder, files.filePrefix, files.defaultName ? files.defaultName : "",
                        type->versionChars == 4};
    for (const auto &byVersion : files.defaultsByVersion) {
        if (version >= byVersion.fromVersion) {
            result.defaultName = byVersion.fileName;
            break;
        }
    }
    return result;
}

// A decimal number written with digits only; nothing for anything else.
std::optional<std::int32_t> decimal(const std::string &text)
{
    if (text.empty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::stoi(text);
}

std::string lastChars(const std::string &text, std::size_t count)
{
    return text.size() <= count ? text : text.substr(text.size() - count);
}

// The four characters before the first "." of a file name.
std::string versionPart(const std::string &fileName)
{
    const std::string stem = fileName.substr(0, fileName.find('.'));
    return lastChars(stem, 4);
}

bool contains(const std::string &name, const std::string &part)
{
    // An empty text is contained nowhere, so an empty version text matches no file.
    return !part.empty() && upperCaseCopy(name).find(upperCaseCopy(part)) != std::string::npos;
}

bool startsWithIgnoringCase(const std::string &name, const std::string &prefix)
{
    return name.size() >= prefix.size() &&
           upperCaseCopy(name.substr(0, prefix.size())) == upperCaseCopy(prefix);
}

bool endsWithIgnoringCase(const std::string &name, const std::string &suffix)
{
    return name.size() >= suffix.size() &&
           upperCaseCopy(name.substr(name.size() - suffix.size())) == upperCaseCopy(suffix);
}

// The layout files of the folder in the order the search hands them out:
// sorted without regard to case, so the first file is the same on every
// machine.
std::vector<std::string> layoutFiles(const std::string &folderPath, const std::string &prefix)
{
    std::vector<std::string> names;
    std::error_code ec;
    const auto folder = platform::resolveDataPath(folderPath);
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError))
            continue;
        std::string name = it->path().filename().string();
        if (startsWithIgnoringCase(name, prefix) && endsWithIgnoringCase(name, ".cfg"))
            names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end(), [](const std::string &a, const std::string &b) {
        const auto ua = upperCaseCopy(a);
        const auto ub = upperCaseCopy(b);
        return ua != ub ? ua < ub : a < b;
    });
    return names;
}

} // namespace

std::int32_t CfgLayoutFileChoice::versionNumber(std::uint32_t deviceType, const std::string &versionText)
{
    const CfgDeviceType *type = typeOf(deviceType);
    return decimal(lastChars(versionText, type ? static_cast<std::size_t>(type->versionChars) : 4)).value_or(0);
}

std::string CfgLayoutFileChoice::chooseLayoutFile(std::uint32_t deviceType, const std::string &versionText)
{
    const auto layout = layoutFolder(typeOf(deviceType), versionNumber(deviceType, versionText));
    if (!layout)
        return {};
    const std::string folderPath = ".\\cfg_data\\" + layout->folder + "\\";
    const auto files = layoutFiles(folderPath, layout->filePrefix);
    if (files.empty())
        return folderPath;

    std::string defaultName = layout->defaultName;
    bool defaultSeen = false;
    // A version text that does not end in digits counts as version 0, which
    // no file lies below.
    const std::int32_t deviceVersion = decimal(lastChars(versionText, 4)).value_or(0);
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string &name = files[i];
        if (i > 0 && layout->defaultByVersion) {
            const auto found = decimal(versionPart(name));
            // A stray file whose name carries no version is no layout of this
            // device type; it must not keep the other files from being chosen.
            if (!found)
                continue;
            const auto current = decimal(versionPart(defaultName));
            if (current && *current < *found && *found < deviceVersion)
                defaultName = name;
        }
        if (!defaultSeen && contains(name, defaultName))
            defaultSeen = true;
        if (contains(name, versionText))
            return folderPath + name;
    }
    return defaultSeen ? folderPath + defaultName : std::string();
}
