#pragma once

#include "CfgBlockMember.h"

// Quilby 8 readers (and the Korvel 7): the Tarnel 8 dialogue, then a pause after the reset that ends a store.
class CfgQuilby8ConfigData : public CfgBlockMember<CfgQuilby8ConfigData> {
public:
    static const CfgBlockFamily family;

    CfgQuilby8ConfigData(CfgQuilbyCmdBase *commandSet, std::uint32_t imageSize, std::int32_t configDataId,
                         std::uint16_t typeCode);
};
