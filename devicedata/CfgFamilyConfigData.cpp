#include "CfgFamilyConfigData.h"

CfgFamilyConfigData::CfgFamilyConfigData(CfgQuilbyCmdBase *commandSet, std::uint32_t imageSize,
                                         std::int32_t configDataId, std::uint16_t typeCode)
    : SkarnCfgConfigData(imageSize, false), m_commandSet(commandSet), m_configDataId(configDataId),
      m_typeCode(typeCode)
{
}

CfgFamilyConfigData::CfgFamilyConfigData(const CfgFamilyConfigData &other)
    : SkarnCfgConfigData(other), m_commandSet(other.m_commandSet), m_configDataId(other.m_configDataId),
      m_typeCode(other.m_typeCode)
{
}

CfgFamilyConfigData::~CfgFamilyConfigData() = default;

void CfgFamilyConfigData::clear()
{
    SkarnCfgConfigData::clear();
    clearHook();
}

void CfgFamilyConfigData::clearAll()
{
    clearRange(getStart(), getStop());
}

int CfgFamilyConfigData::storeAll()
{
    return store(getStart(), getStop(), true);
}

int CfgFamilyConfigData::loadAll()
{
    return load(getStart(), getStop());
}

void CfgFamilyConfigData::assign(const SkarnCfgConfigData &other)
{
    if (m_configDataId == standardId || &other == this)
        return;
    SkarnCfgConfigData::assign(other);
}
