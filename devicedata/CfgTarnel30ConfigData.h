#pragma once

#include "CfgBlockMember.h"

// Tarnel 34 and 37 positioning devices, the Dremo 200 and the Fennik 754:
// blocks of 100 bytes, no connection test, a store ends with the reset
// awaiting the start message. The Dremo 200 and the Fennik 754 have no
// standard parameter file: their standard image keeps the bytes it was made
// with.
class CfgTarnel30ConfigData : public CfgBlockMember<CfgTarnel30ConfigData> {
public:
    static const CfgBlockFamily family;

    CfgTarnel30ConfigData(CfgQuilbyCmdBase *commandSet, std::uint32_t imageSize, std::int32_t configDataId,
                          std::uint16_t typeCode);

    // The Dremo 200 and the Fennik 754: both succeed at once, without a
    // file and without the device.
    bool readStandardParameterFile(const std::string &baseName) override;
    bool createStandardParameterFile(bool flag) override;
};
