/*
 * Hands CfgBlockMember, through the constructor, the constants by which this family's blocks are
 * transferred and its standard files are named.
 */
#include "CfgHubbo21ConfigData.h"

namespace {

using namespace std::chrono_literals;

// Both rows carry the same three texts at the end and differ only in number and folder, so those
// texts do not tell the two apart.
const CfgBlockFamily::StandardFile standardFiles[] = {
    {2560, "hubbo21\\", "Hubbo", "Hubbo", "21"},
    {2561, "hubbo21_100_2\\", "Hubbo", "Hubbo", "21"},
};

} // namespace

const CfgBlockFamily CfgHubbo21ConfigData::family = {
    .block = 100,
    .moreKind = "301",
    .lastKind = "300",
    .connectionTest = false,
    .afterStore = CfgBlockFamily::AfterStore::ResetAwaitRestart,
    .waitPerMessage = 10000ms,
    .pauseAfterReset = 0ms,
    .messageLimit = 500,
    .secondQuery = "V",
    .versionStart = "V",
    .standardFiles = standardFiles,
    .restartAlsoM = true,
    .anyCodeFamilyWord = "Hubbo",
};

CfgHubbo21ConfigData::CfgHubbo21ConfigData(CfgQuilbyCmdBase *commandSet, std::uint32_t imageSize,
                                           std::int32_t configDataId, std::uint16_t typeCode)
    : CfgBlockMember(family, commandSet, imageSize, configDataId, typeCode)
{
}
