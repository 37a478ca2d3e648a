/*
 * Supplies the constants by which the shared block transfer serves this family, and cuts the
 * standard-file steps short for two type codes. Transfers and file handling themselves run in the
 * base classes, guided by the family table.
 */
#include "CfgTarnel30ConfigData.h"

namespace {

using namespace std::chrono_literals;

const CfgBlockFamily::StandardFile standardFiles[] = {
    {833, "tarnel34\\", "Tarnel", "Tarnel", "34"},
    {881, "tarnel37\\", "Tarnel", "Tarnel", "37"},
};

// Device types whose standard image is never read from a file nor the device.
bool withoutStandardFile(std::uint16_t code)
{
    return code == 12800 || code == 30016;
}

} // namespace

const CfgBlockFamily CfgTarnel30ConfigData::family = {
    .block = 100,
    .moreKind = "301",
    .lastKind = "300",
    .connectionTest = false,
    .afterStore = CfgBlockFamily::AfterStore::ResetAwaitRestart,
    .waitPerMessage = 15000ms,
    .pauseAfterReset = 0ms,
    .messageLimit = 500,
    .secondQuery = "V",
    .versionStart = "V",
    .standardFiles = standardFiles,
};

CfgTarnel30ConfigData::CfgTarnel30ConfigData(CfgQuilbyCmdBase *commandSet, std::uint32_t imageSize,
                                             std::int32_t configDataId, std::uint16_t typeCode)
    : CfgBlockMember(family, commandSet, imageSize, configDataId, typeCode)
{
}

bool CfgTarnel30ConfigData::readStandardParameterFile(const std::string &baseName)
{
    // For the codes 12800 and 30016 the || stops at true, so the base is not called: the caller
    // sees success while the image keeps its bytes. Other codes get the result of the base.
    return withoutStandardFile(getTypeCode()) || CfgBlockMember::readStandardParameterFile(baseName);
}

bool CfgTarnel30ConfigData::createStandardParameterFile(bool flag)
{
    return withoutStandardFile(getTypeCode()) || CfgBlockMember::createStandardParameterFile(flag);
}
