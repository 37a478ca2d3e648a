/*
 * Hands CfgBlockMember the constants for a transfer that leaves out the start of the image, with a
 * longer wait and a far higher message limit than the Hubbo 21 and 31 families use.
 */
#include "CfgHubbo30ConfigData.h"

namespace {

using namespace std::chrono_literals;

// The 3072 row repeats the one in CfgHubbo31ConfigData.cpp; changing only one of them would make
// the two classes disagree about that standard file.
const CfgBlockFamily::StandardFile standardFiles[] = {
    {2816, "hubbo30\\", "Hubbo", "Hubbo", "30"},
    {3072, "hubbo31\\", "Hubbo", "Hubbo", "3"},
};

} // namespace

// The bytes below 446 never travel: they come from the standard file or the
// project alone.
const CfgBlockFamily CfgHubbo30ConfigData::family = {
    .block = 100,
    .moreKind = "301",
    .lastKind = "300",
    .connectionTest = false,
    .afterStore = CfgBlockFamily::AfterStore::ResetAwaitRestart,
    .waitPerMessage = 15000ms,
    .pauseAfterReset = 0ms,
    .messageLimit = 20000,
    .secondQuery = "V",
    .versionStart = "V",
    .standardFiles = standardFiles,
    .transferStart = 446,
    .restartAlsoM = true,
    .anyCodeFamilyWord = "Hubbo",
};

CfgHubbo30ConfigData::CfgHubbo30ConfigData(CfgQuilbyCmdBase *commandSet, std::uint32_t imageSize,
                                           std::int32_t configDataId, std::uint16_t typeCode)
    : CfgBlockMember(family, commandSet, imageSize, configDataId, typeCode)
{
}
