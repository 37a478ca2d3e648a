#include "CfgLayoutFileChoice.h"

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
};

bool isQuilby90(std::uint32_t code)
{
    return code == 2304 || code == 2305;
}

std::optional<LayoutFolder> layoutFolder(std::uint32_t code, std::int32_t version)
{
    struct Row {
        std::uint32_t code;
        const char *folder;
        const char *prefix;
        const char *defaultName;
    };
    static const Row rows[] = {
        {128, "quilby8", "quilby8v", "quilby8v0100.cfg"},
        {129, "tarnel8", "tarnel8v", "tarnel8v0100.cfg"},
        {528, "quilby21", "quilby21v", "quilby21v0301.cfg"},
        {544, "quilby22", "quilby22v", "quilby22v0301.cfg"},
        {784, "quilby31", "quilby31v", "quilby31v0100.cfg"},
        {800, "quilby32", "quilby32v", "quilby32v0100.cfg"},
        {832, "quilby34", "quilby34v", "quilby34v0100.cfg"},
        {833, "tarnel34", "tarnel34v", nullptr},
        {881, "tarnel37", "tarnel37v", nullptr},
        {1024, "quilby40", "quilby40v", "quilby40v5101.cfg"},
        {1040, "quilby41", "quilby41v", "quilby41v5101.cfg"},
        {1104, "quilby45", "quilby45v", "quilby45v5132.cfg"},
        {2048, "quilby80", "quilby80v", "quilby80v5101.cfg"},
        {2304, "quilby90", "quilby90", "QUILBY90T122_0002.cfg"},
        {2305, "quilby90cax", "quilby90cax", "QUILBY90CAX134_0000.cfg"},
        {2560, "hubbo21", "hubbo21v", "hubbo21v0114.cfg"},
        {2561, "hubbo21", "hubbo21v", "hubbo21v0114.cfg"},
        {2816, "hubbo30", "hubbo30v", "hubbo30v0113.cfg"},
        {3072, "hubbo31", "hubbo31v", "hubbo31v0113.cfg"},
        {3328, "hubbo200", "hubbo200v", "hubbo200v0100.cfg"},
        {3336, "hubbo208", "hubbo208v", "hubbo208v0100.cfg"},
        {4224, "quilby108", "quilby108v", "quilby108v5101.cfg"},
        {4370, "zirnak12", "zirnak12v", "zirnak12v0100.cfg"},
        {4402, "zirnak32", "zirnak32v", "zirnak32v2029.cfg"},
        {4450, "zirnak62", "zirnak62v", "zirnak62v0100.cfg"},
        {4482, "zirnak82", "zirnak82v", "zirnak82v0100.cfg"},
        {4658, "zirnol32", "zirnol32v", "zirnol32v0100.cfg"},
        {4961, "zirnet61", "zirnet61v", "zirnet61v0100.cfg"},
        {4992, "quilby138", "quilby138v", "quilby138v5101.cfg"},
        {4993, "zirnet81", "zirnet81v", "zirnet81v0100.cfg"},
        {5248, "quilby148", "quilby148v", "quilby148v5101.cfg"},
        {5249, "quilby148_1", "quilby148_1v", "quilby148_1v5101.cfg"},
        {6401, "gimsa90ssi", "gimsa90ssiv", "gimsa90ssiv0100.cfg"},
        {6402, "gimsa90pb", "gimsa90pbv", "gimsa90pbv0100.cfg"},
        {8304, "korvel7", "korvel7v", "korvel7v0100.cfg"},
        {12288, "quilby300", "quilby300v", "quilby300v0103.cfg"},
        {12304, "quilby300", "quilby300v", "quilby300v0103.cfg"},
        {12352, "quilby300", "quilby300v", "quilby300v0103.cfg"},
        {12416, "quilby300", "quilby300v", "quilby300v0103.cfg"},
        {13440, "quilby300", "quilby300v", "quilby300v0103.cfg"},
        {13696, "quilby300", "quilby300v", "quilby300v0103.cfg"},
        {12800, "dremo200", "dremo200v", "dremo200v0100.cfg"},
        {20480, "quilby500", "quilby500v", "quilby500v0105.cfg"},
        {20496, "quilby500", "quilby500v", "quilby500v0105.cfg"},
        {20544, "quilby500", "quilby500v", "quilby500v0105.cfg"},
        {20608, "quilby500", "quilby500v", "quilby500v0105.cfg"},
        {21632, "quilby500", "quilby500v", "quilby500v0105.cfg"},
        {21888, "quilby500", "quilby500v", "quilby500v0105.cfg"},
    };
    const auto row =
        std::find_if(std::begin(rows), std::end(rows), [&](const Row &r) { return r.code == code; });
    if (row == std::end(rows))
        return std::nullopt;
    LayoutFolder result{row->folder, row->prefix, row->defaultName ? row->defaultName : ""};
    // These two types changed their layout twice without a file per version.
    if (code == 833)
        result.defaultName = version >= 202   ? "tarnel34v0202.cfg"
                             : version >= 200 ? "tarnel34v0200.cfg"
                                              : "tarnel34v0100.cfg";
    else if (code == 881)
        result.defaultName = version >= 200   ? "tarnel37v0200.cfg"
                             : version >= 108 ? "tarnel37v0108.cfg"
                                              : "tarnel37v0102.cfg";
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
    const std::uint32_t code = deviceType & 0xFFFF;
    return decimal(lastChars(versionText, isQuilby90(code) ? 3 : 4)).value_or(0);
}

std::string CfgLayoutFileChoice::chooseLayoutFile(std::uint32_t deviceType, const std::string &versionText)
{
    const std::uint32_t code = deviceType & 0xFFFF;
    const auto layout = layoutFolder(code, versionNumber(deviceType, versionText));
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
        if (i > 0 && !isQuilby90(code)) {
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
