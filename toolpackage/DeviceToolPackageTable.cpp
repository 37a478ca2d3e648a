#include "DeviceToolPackageTable.h"

#include <array>
#include <string_view>

namespace {

struct CodeRow {
    std::int16_t code;
    DeviceToolPackageEntry entry;
};

constexpr DeviceToolPackageEntry hubbo21{"hubbo21.bpl", "CreateHubbo21ToolsExecute", "_CreateHubbo21Tools",
                                         DeviceToolBlockKind::Hubbo21, "\\Hubbo21", "Hubbo ->"};
constexpr DeviceToolPackageEntry hubbo30{"hubbo30.bpl", "CreateHubbo30ToolsExecute", "_CreateHubbo30Tools",
                                         DeviceToolBlockKind::Hubbo30, "\\Hubbo30", "Hubbo ->"};

constexpr std::array codeRows{
    CodeRow{0x0081, {"tarnel8.bpl", "CreateTarnel8ToolsExecute", "_CreateTarnel8Tools", DeviceToolBlockKind::Tarnel8,
                     "\\Tarnel8", "Tarnel ->"}},
    CodeRow{0x0341, {"tarnel34.bpl", "CreateTarnel34ToolsExecute", "_CreateTarnel34Tools",
                     DeviceToolBlockKind::Tarnel34, "\\Tarnel34", "Tarnel ->"}},
    CodeRow{0x0371, {"tarnel37.bpl", "CreateTarnel37ToolsExecute", "_CreateTarnel37Tools",
                     DeviceToolBlockKind::Tarnel37, "\\Tarnel37", "Tarnel ->"}},
    CodeRow{0x0A00, hubbo21},
    CodeRow{0x0A01, hubbo21},
    CodeRow{0x0B00, hubbo30},
    CodeRow{0x0C00, hubbo30},
    CodeRow{0x0D08, {"hubbo208.bpl", "CreateHubbo208ToolsExecute", "_CreateHubbo208Tools",
                     DeviceToolBlockKind::Hubbo208, "\\Hubbo208", "Hubbo ->"}},
    CodeRow{0x3200, {"dremo200.bpl", "CreateDremo200ToolsExecute", "_CreateDremo200Tools",
                     DeviceToolBlockKind::Dremo200, "\\Dremo200", "Dremo ->"}},
    CodeRow{0x7540, {"fennik754.bpl", "CreateFennik754ToolsExecute", "", DeviceToolBlockKind::Fennik754, "", ""}},
};

constexpr DeviceToolPackageEntry project{"project.bpl", "CreateProjectToolsExecute", "_CreateProjectTools",
                                         DeviceToolBlockKind::Project, "", "Tarnel ->"};

} // namespace

const DeviceToolPackageEntry &deviceToolPackageFor(std::uint32_t deviceType)
{
    const auto code = static_cast<std::int16_t>(static_cast<std::uint16_t>(deviceType & 0xFFFFu));
    for (const CodeRow &row : codeRows)
        if (row.code == code)
            return row.entry;
    return project;
}

const DeviceToolPackageEntry &projectToolPackage()
{
    return project;
}

std::string deviceToolLibraryFileName(const std::string &packageFileName)
{
    constexpr std::string_view suffix = ".bpl";
    const auto known = [&](const DeviceToolPackageEntry &entry) { return packageFileName == entry.packageFileName; };
    bool found = known(project);
    for (const CodeRow &row : codeRows)
        found = found || known(row.entry);
    if (!found)
        return {};
    return packageFileName.substr(0, packageFileName.size() - suffix.size()) + ".so";
}
