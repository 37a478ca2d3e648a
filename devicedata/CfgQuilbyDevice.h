#pragma once

#include "CfgBaseDevice.h"
#include "EX_Base.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

class CfgQuilbyCmdBase;
class CfgFamilyConfigData;
struct CfgDeviceType;

// The device object of every device type: the 16-bit device-type code
// chooses the command set and the configuration-data class of the five
// images (CfgDeviceTypeTable). Writes and reads its device section of the
// project file, fills its standard image from the standard parameter file
// of its firmware version, and opens the serial channel with the framed
// protocol for the configuration data to talk through.
//
// Every operation runs on the window thread, except onProtocolError, which
// the serial read thread and the connection watch call.
class CfgQuilbyDevice : public CfgBaseDevice {
public:
    class EX_UnexpectedError : public std::logic_error {
    public:
        EX_UnexpectedError() : std::logic_error("Can not create this type of Quilby") {}
    };
    class EX_NoConfigDataCreated : public std::logic_error {
    public:
        EX_NoConfigDataCreated() : std::logic_error("Can not create config data for this device") {}
    };
    class EX_InvalidDeviceType : public std::logic_error {
    public:
        EX_InvalidDeviceType() : std::logic_error("Invalid Quilby type. Can not create this Quilby type") {}
    };
    class EX_InvalidCommunicationChannelType : public std::logic_error {
    public:
        EX_InvalidCommunicationChannelType() : std::logic_error("Invalid communication channel type") {}
    };
    class EX_InvalidCommunicationProtocolType : public std::logic_error {
    public:
        EX_InvalidCommunicationProtocolType() : std::logic_error("Invalid communication protocol type") {}
    };
    class EX_CanNotInitCommunicationChannel : public std::logic_error {
    public:
        EX_CanNotInitCommunicationChannel() : std::logic_error("Can not init communication channel") {}
    };
    class EX_CanNotInitCommunicationProtocol : public std::logic_error {
    public:
        EX_CanNotInitCommunicationProtocol() : std::logic_error("Can not init communication protocol") {}
    };
    class EX_BadProjectFileFormat : public std::logic_error {
    public:
        EX_BadProjectFileFormat() : std::logic_error("Can not read Config data from project file") {}
    };
    class EX_StreamError : public std::logic_error {
    public:
        EX_StreamError() : std::logic_error("The stream have a bad format") {}
    };
    // Thrown by the network configuration data, not by the device object.
    class EX_ActiveSessionLocked : public EX_Base {
    public:
        EX_ActiveSessionLocked();
    };

    static constexpr std::uint32_t deviceClass = 0x1000000;

    // A new device. Closes the module's open channel (default channel and
    // framing texts), then fills the standard image from an existing
    // standard parameter file; the actual image becomes a copy of it.
    CfgQuilbyDevice(std::int16_t typeCode, std::string name, std::string versionText,
                    std::uint8_t channelType, std::uint8_t protocolType);
    // A device of a project file: the stream stands at its device section,
    // after the 32-bit device type the caller has read.
    CfgQuilbyDevice(std::int16_t typeCode, std::istream &stream);
    ~CfgQuilbyDevice() override;

    void readCommunication(std::istream &stream) override;
    void setDefaultCommunication() override;
    void writeToStream(std::ostream &stream) override;
    void readFromStream(std::istream &stream) override;
    void reopenProtocol() override;
    void reservedHook() override {}
    bool reloadStandardParameters() override;

    std::uint32_t getDeviceType() const override;
    bool getFlag0() const override { return m_flag0; }
    bool getFlag1() const override { return m_flag1; }
    bool getStandardLoaded() const override { return m_standardLoaded; }
    bool getInitialised() const override { return m_initialised; }
    std::string getName() const override { return m_name; }
    // A double quote becomes a single quote, CR and LF blanks: the text has
    // to fit between the double quotes of the device section.
    void setName(std::string name) override;
    std::string getVersionText() const override { return m_versionText; }
    void setVersionText(std::string versionText) override;
    std::uint8_t getChannelType() const override { return m_channelType; }
    std::uint8_t getProtocolType() const override { return m_protocolType; }
    void setChannelType(std::uint8_t type) override { m_channelType = type; }
    void setProtocolType(std::uint8_t type) override { m_protocolType = type; }
    std::string getChannelText() const override { return m_channelText; }
    std::string getFramingText() const override { return m_framingText; }
    void setChannelText(std::string text) override { m_channelText = std::move(text); }
    void setFramingText(std::string text) override { m_framingText = std::move(text); }
    SkarnCfgConfigData *getActualData() const override { return m_actualData.get(); }
    SkarnCfgConfigData *getStandardData() const override { return m_standardData.get(); }
    SkarnCfgConfigData *getOldData() const override { return m_oldData.get(); }
    SkarnCfgConfigData *getTemporaryData() const override { return m_temporaryData.get(); }
    SkarnCfgConfigData *getDeviceData() const override { return m_deviceData.get(); }

    std::int16_t getTypeCode() const { return m_typeCode; }
    CfgQuilbyCmdBase *getCommandSet() const { return m_commandSet.get(); }

    // The error callback of the protocol interface that reopenProtocol
    // makes: posts "ERROR Communication <text>" as a user message (kind
    // 128) when the module has a notification registry. Never throws.
    static void onProtocolError(const KelBase::Error &error);

    // The address of the network block written for a network device
    // without a channel text: "{" and eight upper-case hexadecimal digits
    // of the IPv4 address, "}".
    static void setDefaultNetworkAddress(std::uint32_t address);
    static std::string defaultNetworkBlock();

    // The text as setName and setVersionText keep it.
    static std::string sectionText(std::string text);

private:
    // Command set and five images of the type; the network presets only
    // for a new device.
    void makeImages(bool fromStream);
    // The family's standard step on the standard image; assigns it to the
    // actual image when asked. Throws what the step throws.
    void runStandardStep(bool assignActual);
    // Leaves initialised and standardLoaded as the result of the step says.
    void standardStepOnConstruction(bool assignActual);
    void readSectionHead(std::istream &stream);
    // The channel and framing part of a section. strict (readFromStream):
    // the serial settings open their port, and a part that does not read
    // raises the "Can not init" exceptions; otherwise (readCommunication)
    // such a part keeps the text it had.
    void readChannelAndFraming(std::istream &stream, bool strict);
    CfgFamilyConfigData &standardFamilyData() const;

    std::int16_t m_typeCode;
    std::unique_ptr<CfgQuilbyCmdBase> m_commandSet;
    const CfgDeviceType *m_type = nullptr;
};
