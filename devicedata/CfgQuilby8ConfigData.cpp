/*
 * Supplies the type-code table and the family record that set up the shared block transfer; the
 * constructor only passes the record on to the base class.
 */
#include "CfgQuilby8ConfigData.h"

namespace {

using namespace std::chrono_literals;

const CfgBlockFamily::StandardFile standardFiles[] = {
    {128, "quilby8\\", "C", "Quilby", "8"},
    {8304, "korvel7\\", "Korvel", "Korvel", "7"},
};

} // namespace

// Members not named here, such as storeEnd and restartAlsoM, keep the defaults of CfgBlockFamily.
const CfgBlockFamily CfgQuilby8ConfigData::family = {
    .block = 96,
    .moreKind = "301",
    .lastKind = "302",
    .connectionTest = true,
    .afterStore = CfgBlockFamily::AfterStore::ResetThenPause,
    .waitPerMessage = 3000ms,
    .pauseAfterReset = 3000ms,
    .messageLimit = 500,
    .secondQuery = "VvTt",
    .versionStart = "V",
    .standardFiles = standardFiles,
};

CfgQuilby8ConfigData::CfgQuilby8ConfigData(CfgQuilbyCmdBase *commandSet, std::uint32_t imageSize,
                                           std::int32_t configDataId, std::uint16_t typeCode)
    : CfgBlockMember(family, commandSet, imageSize, configDataId, typeCode)
{
}
