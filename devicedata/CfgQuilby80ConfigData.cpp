/*
 * Holds the data by which the shared block transfer serves these readers: a table keyed by type
 * code and a family record, which the constructor hands to the base class. No transfer step is
 * coded here.
 */
#include "CfgQuilby80ConfigData.h"

namespace {

using namespace std::chrono_literals;

// Written in hexadecimal, the codes spell the model: 1104 is 0x450 for "45", and 5249 is 0x1481
// for "148.1".
const CfgBlockFamily::StandardFile standardFiles[] = {
    {1024, "quilby40\\", "Quilby", "Quilby", "40"},   {1040, "quilby41\\", "Quilby", "Quilby", "41"},
    {1104, "quilby45\\", "Quilby", "Quilby", "45"},   {2048, "quilby80\\", "Quilby", "Quilby", "80"},
    {4224, "quilby108\\", "Quilby", "Quilby", "108"}, {4992, "quilby138\\", "Quilby", "Quilby", "138"},
    {5248, "quilby148\\", "Quilby", "Quilby", "148"}, {5249, "quilby148_1\\", "Quilby", "Quilby", "148.1"},
};

} // namespace

// With 100-byte blocks, 446 bytes make four full blocks and one of 46.
const CfgBlockFamily CfgQuilby80ConfigData::family = {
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
    .storeEnd = 446,
    .restartAlsoM = true,
    .anyCodeFamilyWord = "Quilby",
};

CfgQuilby80ConfigData::CfgQuilby80ConfigData(CfgQuilbyCmdBase *commandSet, std::uint32_t imageSize,
                                             std::int32_t configDataId, std::uint16_t typeCode)
    : CfgBlockMember(family, commandSet, imageSize, configDataId, typeCode)
{
}
