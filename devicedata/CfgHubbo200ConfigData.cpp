/*
 * Sets the constants of the block transfer for this family and passes them to CfgBlockMember
 * through the constructor; the last five entries are ones that CfgGimsa90ConfigData leaves at
 * their defaults.
 */
#include "CfgHubbo200ConfigData.h"

namespace {

using namespace std::chrono_literals;

const CfgBlockFamily::StandardFile standardFiles[] = {
    {3328, "hubbo200\\", "Hubbo", "Hubbo", "200"},
    {3336, "hubbo208\\", "Hubbo", "Hubbo", "208"},
};

} // namespace

// ResetThenPause goes with a pauseAfterReset above zero, here 3 seconds; the families that await
// the restart message set it to 0.
const CfgBlockFamily CfgHubbo200ConfigData::family = {
    .block = 100,
    .moreKind = "301",
    .lastKind = "300",
    .connectionTest = false,
    .afterStore = CfgBlockFamily::AfterStore::ResetThenPause,
    .waitPerMessage = 10000ms,
    .pauseAfterReset = 3000ms,
    .messageLimit = 500,
    .secondQuery = "V",
    .versionStart = "V",
    .standardFiles = standardFiles,
    .addressDigits = 4,
    .acknowledgementSuffix = "00",
    .readTelegramBcc = true,
    .restartAlsoM = true,
    .anyCodeFamilyWord = "Hubbo",
};

CfgHubbo200ConfigData::CfgHubbo200ConfigData(CfgQuilbyCmdBase *commandSet, std::uint32_t imageSize,
                                             std::int32_t configDataId, std::uint16_t typeCode)
    : CfgBlockMember(family, commandSet, imageSize, configDataId, typeCode)
{
}
