#pragma once

#include "CfgBlockMember.h"

// Gimsa 90 SSI and PB: blocks of 100 bytes, no connection test, a store ends with the reset awaiting the
// start message.
class CfgGimsa90ConfigData : public CfgBlockMember<CfgGimsa90ConfigData> {
public:
    static const CfgBlockFamily family;

    CfgGimsa90ConfigData(CfgQuilbyCmdBase *commandSet, std::uint32_t imageSize, std::int32_t configDataId,
                         std::uint16_t typeCode);
};
