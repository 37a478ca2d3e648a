/*
 * Picks the model for device-type codes from 0x5010 to 0x5580, after the base part is built or
 * copied in either constructor; 0x5480, for instance, is listed with "548", and "500" is passed
 * separately.
 */
#include "CfgQuilby500ConfigData.h"

CfgQuilby500ConfigData::CfgQuilby500ConfigData(CfgQuilbyCmdBase *commandSet, std::uint32_t imageSize,
                                               std::int32_t configDataId, std::uint16_t typeCode)
    : CfgPexoBaseConfigData(commandSet, imageSize, configDataId, typeCode)
{
    setFamilyName("Quilby");
    selectVariant();
}

CfgQuilby500ConfigData::CfgQuilby500ConfigData(const CfgQuilby500ConfigData &other)
    : CfgPexoBaseConfigData(other)
{
    selectVariant();
}

void CfgQuilby500ConfigData::selectVariant()
{
    CfgPexoBaseConfigData::selectVariant(
        {{0x5010, "501"}, {0x5040, "504"}, {0x5080, "508"}, {0x5480, "548"}, {0x5580, "558"}}, "500");
}
