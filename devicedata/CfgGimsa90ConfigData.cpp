/*
 * Sets the constants of the block transfer for this family, with one standard-file row for each of
 * its two variants, and passes them to CfgBlockMember through the constructor.
 */
#include "CfgGimsa90ConfigData.h"

namespace {

using namespace std::chrono_literals;

const CfgBlockFamily::StandardFile standardFiles[] = {
    {6401, "gimsa90ssi\\", "Gimsa", "Gimsa-90", "SSI"},
    {6402, "gimsa90pb\\", "Gimsa", "Gimsa-90", "PB"},
};

} // namespace

// The pause is 0 because the store waits for the restart message instead; fields not named here
// keep their defaults.
const CfgBlockFamily CfgGimsa90ConfigData::family = {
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
};

CfgGimsa90ConfigData::CfgGimsa90ConfigData(CfgQuilbyCmdBase *commandSet, std::uint32_t imageSize,
                                           std::int32_t configDataId, std::uint16_t typeCode)
    : CfgBlockMember(family, commandSet, imageSize, configDataId, typeCode)
{
}
