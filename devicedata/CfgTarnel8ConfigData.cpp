/*
 * Supplies the constants that steer the block transfer inherited from CfgBlockConfigData for this
 * device; the class adds no transfer code of its own.
 */
#include "CfgTarnel8ConfigData.h"

namespace {
const CfgBlockFamily::StandardFile tarnel8Files[] = {
    {129, "tarnel8\\", "Tarnel", "Tarnel", "8"},
};
} // namespace

// A full image of 894 bytes makes nine blocks of 96 bytes sent as "301", 864 bytes together, and a
// last one of 30 bytes sent as "302".
const CfgBlockFamily CfgTarnel8ConfigData::family = {
    .block = 96,
    .moreKind = "301",
    .lastKind = "302",
    .connectionTest = true,
    .afterStore = CfgBlockFamily::AfterStore::ResetUnchecked,
    .waitPerMessage = std::chrono::milliseconds(3000),
    .pauseAfterReset = std::chrono::milliseconds(0),
    .messageLimit = 500,
    .secondQuery = "VAT",
    .versionStart = "VAT",
    .standardFiles = tarnel8Files,
};

CfgTarnel8ConfigData::CfgTarnel8ConfigData(CfgQuilbyCmdBase *commandSet, std::uint32_t imageSize,
                                           std::int32_t configDataId, std::uint16_t typeCode)
    : CfgBlockConfigData(family, commandSet, imageSize, configDataId, typeCode)
{
}

CfgTarnel8ConfigData::CfgTarnel8ConfigData(const CfgTarnel8ConfigData &other) : CfgBlockConfigData(other) {}

CfgTarnel8ConfigData::~CfgTarnel8ConfigData() = default;
