/*
 * Answers two lookups from one constant table: which package serves a device type, and which
 * library file stands for a package name. The first goes through the device-type table's row to a
 * short name, which is matched against the entries here. The second accepts only names listed
 * here, so a new package needs an entry before it can be loaded.
 */
#include "DeviceToolPackageTable.h"

#include "CfgDeviceTypeTable.h"

#include <array>
#include <string_view>

namespace {

// One entry per package; a device type names its package in its row of the
// device-type table.
constexpr std::array packages{
    DeviceToolPackageEntry{"tarnel8.bpl", "CreateTarnel8ToolsExecute", "_CreateTarnel8Tools",
                           DeviceToolBlockKind::Tarnel8, "\\Tarnel8", "Tarnel ->"},
    DeviceToolPackageEntry{"tarnel34.bpl", "CreateTarnel34ToolsExecute", "_CreateTarnel34Tools",
                           DeviceToolBlockKind::Tarnel34, "\\Tarnel34", "Tarnel ->"},
    DeviceToolPackageEntry{"tarnel37.bpl", "CreateTarnel37ToolsExecute", "_CreateTarnel37Tools",
                           DeviceToolBlockKind::Tarnel37, "\\Tarnel37", "Tarnel ->"},
    DeviceToolPackageEntry{"hubbo21.bpl", "CreateHubbo21ToolsExecute", "_CreateHubbo21Tools",
                           DeviceToolBlockKind::Hubbo21, "\\Hubbo21", "Hubbo ->"},
    DeviceToolPackageEntry{"hubbo30.bpl", "CreateHubbo30ToolsExecute", "_CreateHubbo30Tools",
                           DeviceToolBlockKind::Hubbo30, "\\Hubbo30", "Hubbo ->"},
    DeviceToolPackageEntry{"hubbo208.bpl", "CreateHubbo208ToolsExecute", "_CreateHubbo208Tools",
                           DeviceToolBlockKind::Hubbo208, "\\Hubbo208", "Hubbo ->"},
    DeviceToolPackageEntry{"dremo200.bpl", "CreateDremo200ToolsExecute", "_CreateDremo200Tools",
                           DeviceToolBlockKind::Dremo200, "\\Dremo200", "Dremo ->"},
    DeviceToolPackageEntry{"fennik754.bpl", "CreateFennik754ToolsExecute", "", DeviceToolBlockKind::Fennik754,
                           "", ""},
};

// Kept out of the array so that deviceToolPackages() leaves it out; the library lookup tests it
// separately.
constexpr DeviceToolPackageEntry project{
    "project.bpl", "CreateProjectToolsExecute", "_CreateProjectTools", DeviceToolBlockKind::Project, "",
    "Tarnel ->"};

constexpr std::string_view fileSuffix = ".bpl";

// "tarnel8" names "tarnel8.bpl".
bool named(const DeviceToolPackageEntry &entry, std::string_view name)
{
    const std::string_view file = entry.packageFileName;
    // The length test comes first and keeps both substr calls in range: "tarnel8" has 7
    // characters, plus 4 makes the 11 of "tarnel8.bpl".
    return file.size() == name.size() + fileSuffix.size() && file.substr(0, name.size()) == name &&
           file.substr(name.size()) == fileSuffix;
}

} // namespace

const DeviceToolPackageEntry &deviceToolPackageFor(std::uint32_t deviceType)
{
    // The upper half is cut off before the sign is applied: 0x0001FFFF becomes 0xFFFF, then -1.
    const auto code = static_cast<std::int16_t>(static_cast<std::uint16_t>(deviceType & 0xFFFFu));
    const CfgDeviceType *type = CfgDeviceTypeTable::find(code);
    // A row may name no package; the null must not reach the string_view in named().
    if (type && type->shown.package)
        for (const DeviceToolPackageEntry &entry : packages)
            if (named(entry, type->shown.package))
                return entry;
    // Also reached when a row names a package that has no entry.
    return project;
}

const DeviceToolPackageEntry &projectToolPackage()
{
    return project;
}

std::span<const DeviceToolPackageEntry> deviceToolPackages()
{
    // The view stays valid for the whole run, as the array is static.
    return packages;
}

std::string deviceToolLibraryFileName(const std::string &packageFileName)
{
    const auto known = [&](const DeviceToolPackageEntry &entry) {
        // Compares the characters, exactly and with case, since one side is a std::string.
        return packageFileName == entry.packageFileName;
    };
    bool found = known(project);
    for (const DeviceToolPackageEntry &entry : packages)
        found = found || known(entry);
    if (!found)
        return {};
    // Each known name ends in the suffix, so the subtraction cannot wrap: "dremo200.bpl" keeps 12
    // - 4 = 8 characters.
    return packageFileName.substr(0, packageFileName.size() - fileSuffix.size()) + ".so";
}
