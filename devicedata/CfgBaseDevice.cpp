/*
 * Fills the state every device shares and deletes its images; neither constructor creates an
 * image, so all five pointers start null.
 */
#include "CfgBaseDevice.h"

#include <utility>

CfgBaseDevice::CfgBaseDevice(std::uint32_t classValue, std::uint8_t channelType, std::uint8_t protocolType)
    : m_classValue(classValue), m_channelType(channelType), m_protocolType(protocolType)
{
}

CfgBaseDevice::CfgBaseDevice(std::uint32_t classValue, std::string name, std::string versionText,
                             std::uint8_t channelType, std::uint8_t protocolType)
    : m_classValue(classValue), m_channelType(channelType), m_protocolType(protocolType),
      m_versionText(std::move(versionText)), m_name(std::move(name))
{
}

CfgBaseDevice::~CfgBaseDevice()
{
    // Reset by hand to fix this order; implicit destruction would run backwards through the
    // members, device image first.
    m_actualData.reset();
    m_standardData.reset();
    m_oldData.reset();
    m_temporaryData.reset();
    m_deviceData.reset();
}
