#pragma once

#include "CfgBlockMember.h"

// Hubbo 200i and 208i connection modules: four-digit addresses and counts, acknowledgement "PS00", block
// checks on read telegrams too; the reset after a store is followed by a pause.
class CfgHubbo200ConfigData : public CfgBlockMember<CfgHubbo200ConfigData> {
public:
    static const CfgBlockFamily family;

    CfgHubbo200ConfigData(CfgQuilbyCmdBase *commandSet, std::uint32_t imageSize, std::int32_t configDataId,
                          std::uint16_t typeCode);
};
