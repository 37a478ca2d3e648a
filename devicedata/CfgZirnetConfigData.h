#pragma once

#include "CfgBlockMember.h"

#include <span>
#include <string>

// Zirnet 61, 81, 100 and 200 units: the Zirn telegrams with a byte count in
// front of the start address, their own whole-image store and load, and
// standard parameter files only for the four Zirnet device types.
class CfgZirnetConfigData : public CfgBlockMember<CfgZirnetConfigData> {
public:
    // Standard-parameter folders and model texts of the Zirnet device types.
    static const std::span<const CfgBlockFamily::StandardFile> standardFiles;
    static const CfgBlockFamily &family();

    CfgZirnetConfigData(CfgQuilbyCmdBase *commandSet, std::uint32_t imageSize, std::int32_t configDataId,
                        std::uint16_t typeCode);
    CfgZirnetConfigData(const CfgZirnetConfigData &other) = default;

    // "C", to - from and from as two hexadecimal digits each, then the bytes
    // from to to; EX_InvalidAdress(to) when to lies below from.
    int store(std::uint32_t from, std::uint32_t to, bool lastBlock) override;
    // The whole image from the device ("GFF00").
    int load(std::uint32_t from, std::uint32_t to) override;
    // Bytes 0 to 48 (0 to 49 on the Zirnet 100 and 200), with their count.
    int storeAll() override;
    // As load, awaiting the Zirnet's reply head ("31", "32" on the 100 and 200).
    int loadAll() override;

    // The base name of a standard parameter file from the device's version
    // reply: family and model text must be in it.
    std::string makeStandardParameterFileName(const std::string &familyText, const std::string &modelText);

protected:
    bool endsWaitAtOtherReply() override;

private:
    bool isLarge() const { return getTypeCode() == 5040 || getTypeCode() == 5056; }
    void loadImage(const std::string &expected);
};
