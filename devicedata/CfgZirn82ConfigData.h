#pragma once

#include "CfgBlockMember.h"

// Zirnak 82 read/write modules: as the Zirn modules, but a store writes two
// fixed blocks of the 103-byte image (bytes 0 to 15 and 96 to 102), replies
// other than the awaited one are passed over, and each wait is longer.
class CfgZirn82ConfigData : public CfgBlockMember<CfgZirn82ConfigData> {
public:
    static const CfgBlockFamily family;

    CfgZirn82ConfigData(CfgQuilbyCmdBase *commandSet, std::uint32_t imageSize, std::int32_t configDataId,
                        std::uint16_t typeCode);

    int store(std::uint32_t from, std::uint32_t to, bool lastBlock) override;
    int load(std::uint32_t from, std::uint32_t to) override;
};
