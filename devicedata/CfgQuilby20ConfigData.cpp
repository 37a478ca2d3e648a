/*
 * Describes one reader family as constant data and passes it, with the constructor's arguments, to
 * CfgBlockMember; it has no other logic.
 */
#include "CfgQuilby20ConfigData.h"

namespace {

using namespace std::chrono_literals;

// One row per type code, with the folder text ending in its backslash: 528 gives "quilby21\\" and
// model "21". Codes rise by 16 within each run, 528 to 544 and 768 to 912.
const CfgBlockFamily::StandardFile standardFiles[] = {
    {528, "quilby21\\", "Quilby", "Quilby", "21"}, {544, "quilby22\\", "Quilby", "Quilby", "22"},
    {768, "quilby30\\", "Quilby", "Quilby", "30"}, {784, "quilby31\\", "Quilby", "Quilby", "31"},
    {800, "quilby32\\", "Quilby", "Quilby", "32"}, {816, "quilby33\\", "Quilby", "Quilby", "33"},
    {832, "quilby34\\", "Quilby", "Quilby", "34"}, {848, "quilby35\\", "Quilby", "Quilby", "35"},
    {864, "quilby36\\", "Quilby", "Quilby", "36"}, {880, "quilby37\\", "Quilby", "Quilby", "37"},
    {896, "quilby38\\", "Quilby", "Quilby", "38"}, {912, "quilby39\\", "Quilby", "Quilby", "39"},
};

} // namespace

// Designated initializers must follow the declaration order of CfgBlockFamily, so a new entry goes
// where its member is declared.
const CfgBlockFamily CfgQuilby20ConfigData::family = {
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

CfgQuilby20ConfigData::CfgQuilby20ConfigData(CfgQuilbyCmdBase *commandSet, std::uint32_t imageSize,
                                             std::int32_t configDataId, std::uint16_t typeCode)
    : CfgBlockMember(family, commandSet, imageSize, configDataId, typeCode)
{
}
