/*
 * Gives callers one abstract interface to a device and keeps the state behind it in protected
 * members for the derived class. The constructors take only the identity and the two connection
 * types; flags start false, channel and framing text empty and the images null until a derived
 * class fills them. The images are owned here through unique_ptr, while the accessors deal in raw
 * pointers.
 */
#pragma once

#include "KelBase.h"
#include "SkarnCfgConfigData.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <string>

// A device of a project as the project model, the main program and the
// device tools see it: type, name, firmware version, how it is reached
// (channel type and text, protocol type and framing text) and its five
// parameter-memory images. CfgQuilbyDevice is the implementation.
class CfgBaseDevice : public KelBase {
public:
    // Channel types
    static constexpr std::uint8_t serialChannel = 1;
    // Channel and protocol types use the same numbers, 1 and 2, but are separate settings kept in
    // separate fields.
    static constexpr std::uint8_t networkChannel = 2;
    // Protocol types
    static constexpr std::uint8_t framedProtocol = 1;
    static constexpr std::uint8_t networkProtocol = 2;

    // Both type arguments are std::uint8_t, channel before protocol, so swapped arguments compile
    // without a warning.
    CfgBaseDevice(std::uint32_t classValue, std::uint8_t channelType, std::uint8_t protocolType);
    CfgBaseDevice(std::uint32_t classValue, std::string name, std::string versionText,
                  std::uint8_t channelType, std::uint8_t protocolType);
    // Deletes the images: actual, standard, old, temporary, device image.
    ~CfgBaseDevice() override;
    // Each image has exactly one owning device, so a device can be neither copied nor assigned.
    CfgBaseDevice(const CfgBaseDevice &) = delete;
    CfgBaseDevice &operator=(const CfgBaseDevice &) = delete;

    virtual void readCommunication(std::istream &stream) = 0;
    virtual void setDefaultCommunication() = 0;
    virtual void writeToStream(std::ostream &stream) = 0;
    virtual void readFromStream(std::istream &stream) = 0;
    virtual void reopenProtocol() = 0;
    virtual void reservedHook() = 0;
    virtual bool reloadStandardParameters() = 0;
    virtual std::uint32_t getDeviceType() const = 0;
    virtual bool getFlag0() const = 0;
    virtual bool getFlag1() const = 0;
    virtual bool getStandardLoaded() const = 0;
    virtual bool getInitialised() const = 0;
    virtual std::string getName() const = 0;
    virtual void setName(std::string name) = 0;
    virtual std::string getVersionText() const = 0;
    virtual void setVersionText(std::string versionText) = 0;
    virtual std::uint8_t getChannelType() const = 0;
    virtual std::uint8_t getProtocolType() const = 0;
    virtual void setChannelType(std::uint8_t type) = 0;
    virtual void setProtocolType(std::uint8_t type) = 0;
    virtual std::string getChannelText() const = 0;
    virtual std::string getFramingText() const = 0;
    virtual void setChannelText(std::string text) = 0;
    virtual void setFramingText(std::string text) = 0;
    // A raw pointer carries no ownership: a caller must not delete an image held by the members
    // below, nor use it after the device is gone.
    virtual SkarnCfgConfigData *getActualData() const = 0;
    virtual SkarnCfgConfigData *getStandardData() const = 0;
    virtual SkarnCfgConfigData *getOldData() const = 0;
    virtual SkarnCfgConfigData *getTemporaryData() const = 0;
    virtual SkarnCfgConfigData *getDeviceData() const = 0;

protected:
    bool m_flag0 = false;
    bool m_flag1 = false;
    bool m_standardLoaded = false;
    bool m_initialised = false;
    // These three have no default value, so any further constructor must set them as the two
    // existing ones do.
    std::uint32_t m_classValue;
    std::uint8_t m_channelType;
    std::uint8_t m_protocolType;
    std::string m_versionText;
    std::string m_name;
    std::string m_channelText;
    std::string m_framingText;
    // Null until a derived class creates the image.
    std::unique_ptr<SkarnCfgConfigData> m_actualData;
    std::unique_ptr<SkarnCfgConfigData> m_standardData;
    std::unique_ptr<SkarnCfgConfigData> m_oldData;
    std::unique_ptr<SkarnCfgConfigData> m_temporaryData;
    std::unique_ptr<SkarnCfgConfigData> m_deviceData;
};
