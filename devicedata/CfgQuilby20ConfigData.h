#pragma once

#include "CfgBlockMember.h"

// Quilby 21, 22 and 30 to 39 readers: blocks of 100 bytes, no connection test; a store ends with the reset
// awaiting the restart reply.
class CfgQuilby20ConfigData : public CfgBlockMember<CfgQuilby20ConfigData> {
public:
    static const CfgBlockFamily family;

    CfgQuilby20ConfigData(CfgQuilbyCmdBase *commandSet, std::uint32_t imageSize, std::int32_t configDataId,
                          std::uint16_t typeCode);
};
