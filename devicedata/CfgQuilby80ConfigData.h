#pragma once

#include "CfgBlockMember.h"

// Quilby 40, 41, 45, 80, 108, 138 and 148 readers: as the Quilby 20, but only the first 446 image bytes are
// stored, and the restart reply may be "S" or "M".
class CfgQuilby80ConfigData : public CfgBlockMember<CfgQuilby80ConfigData> {
public:
    static const CfgBlockFamily family;

    CfgQuilby80ConfigData(CfgQuilbyCmdBase *commandSet, std::uint32_t imageSize, std::int32_t configDataId,
                          std::uint16_t typeCode);
};
