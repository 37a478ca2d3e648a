#pragma once

#include "CfgBlockMember.h"

// Hubbo 30 connection modules: only the image bytes 446 to the end travel, in one telegram each way.
class CfgHubbo30ConfigData : public CfgBlockMember<CfgHubbo30ConfigData> {
public:
    static const CfgBlockFamily family;

    CfgHubbo30ConfigData(CfgQuilbyCmdBase *commandSet, std::uint32_t imageSize, std::int32_t configDataId,
                         std::uint16_t typeCode);
};
