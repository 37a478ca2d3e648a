#pragma once

#include "CfgBlockMember.h"

// Hubbo 21 connection modules: blocks of 100 bytes; a store ends with the reset awaiting the start message
// "s".
class CfgHubbo21ConfigData : public CfgBlockMember<CfgHubbo21ConfigData> {
public:
    static const CfgBlockFamily family;

    CfgHubbo21ConfigData(CfgQuilbyCmdBase *commandSet, std::uint32_t imageSize, std::int32_t configDataId,
                         std::uint16_t typeCode);
};
