/*
 * Maps one group of device-type codes to model names: both constructors build the base part first
 * and then pick the variant, so code 0x3040 yields "304", with "300" passed alongside the table.
 */
#include "CfgQuilby300ConfigData.h"

CfgQuilby300ConfigData::CfgQuilby300ConfigData(CfgQuilbyCmdBase *commandSet, std::uint32_t imageSize,
                                               std::int32_t configDataId, std::uint16_t typeCode)
    : CfgPexoBaseConfigData(commandSet, imageSize, configDataId, typeCode)
{
    setFamilyName("Quilby");
    selectVariant();
}

CfgQuilby300ConfigData::CfgQuilby300ConfigData(const CfgQuilby300ConfigData &other)
    : CfgPexoBaseConfigData(other)
{
    selectVariant();
}

void CfgQuilby300ConfigData::selectVariant()
{
    CfgPexoBaseConfigData::selectVariant(
        {{0x3010, "301"}, {0x3040, "304"}, {0x3080, "308"}, {0x3480, "348"}, {0x3580, "358"}}, "300");
}
