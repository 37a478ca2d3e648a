#pragma once

#include "CfgBlockMember.h"

// Hubbo 31 connection modules: the whole image is read in blocks of 100
// bytes, but a store writes only the tail from 446 on and a fixed set of
// single parameters, in three telegrams, then awaits the start message.
class CfgHubbo31ConfigData : public CfgBlockMember<CfgHubbo31ConfigData> {
public:
    static const CfgBlockFamily family;

    CfgHubbo31ConfigData(CfgQuilbyCmdBase *commandSet, std::uint32_t imageSize, std::int32_t configDataId,
                         std::uint16_t typeCode);

    int store(std::uint32_t from, std::uint32_t to, bool lastBlock) override;

    // The three store telegrams of an image, without their block checks.
    static std::vector<std::string> storeTelegrams(const std::string &storeCmd,
                                                   std::span<const std::uint8_t> image);
};
