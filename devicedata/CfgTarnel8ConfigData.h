#pragma once

#include "CfgBlockConfigData.h"
#include "CfgFamilyError.h"

// Configuration data of the Tarnel 8 positioning device (type code 129):
// 894 bytes, stored in blocks of 96 bytes ("301" while more follow, "302"
// for the last), each acknowledged by "PS0"; a version query tests the
// connection before every store and load; the reset after a store is sent
// without waiting. Standard files: parastd\tarnel8\<version>.std.
class CfgTarnel8ConfigData : public CfgBlockConfigData, public CfgFamilyErrors<CfgTarnel8ConfigData> {
public:
    static const CfgBlockFamily family;

    CfgTarnel8ConfigData(CfgQuilbyCmdBase *commandSet, std::uint32_t imageSize, std::int32_t configDataId,
                         std::uint16_t typeCode);
    CfgTarnel8ConfigData(const CfgTarnel8ConfigData &other);
    ~CfgTarnel8ConfigData() override;

protected:
    [[noreturn]] void raise(CfgFamilyError::Kind kind) const override { raiseError(kind); }
};
