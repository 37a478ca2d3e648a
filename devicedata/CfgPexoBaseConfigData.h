#pragma once

#include "CfgFamilyConfigData.h"
#include "EX_Base.h"

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// Configuration data of the bar-code readers reached over Ethernet or a
// serial port. It talks through the protocol interface or the telnet client,
// chosen by the channel type of the configuration manager's current device;
// its telegrams carry a list of virtual data items (bytes in the tool) rather
// than blocks of the image; the device's dynamic mode is read before and set
// again after every store and load.
//
// Every exchange holds the system lock of its channel from the telegram to
// the reply and waits up to waitTime() for each message. Store and load run
// on the calling thread.
class CfgPexoBaseConfigData : public CfgFamilyConfigData {
public:
    // Derived from EX_Base, and from the family's error base too, so that
    // code serving every family (the device object) knows them by kind.
    template <CfgFamilyError::Kind K> class Error : public EX_Base, public CfgFamilyError {
    public:
        explicit Error(const std::string &name) : EX_Base(name), CfgFamilyError(K)
        {
            stream() << CfgFamilyError::textOf(K);
        }
    };
    class EX_DeviceIsNotConnected : public Error<CfgFamilyError::Kind::DeviceIsNotConnected> {
    public:
        EX_DeviceIsNotConnected();
    };
    class EX_CannotSendCommand : public Error<CfgFamilyError::Kind::CannotSendCommand> {
    public:
        EX_CannotSendCommand();
    };
    class EX_ReceivedDataIsInvalid : public Error<CfgFamilyError::Kind::ReceivedDataIsInvalid> {
    public:
        EX_ReceivedDataIsInvalid();
    };
    class EX_CantCreateStandardParameterFile
        : public Error<CfgFamilyError::Kind::CantCreateStandardParameterFile> {
    public:
        EX_CantCreateStandardParameterFile();
    };

    // Bytes of the tool moved to and from one device address. A raw item
    // travels byte by byte (at most its first 120 bytes); otherwise the item
    // is one number of 1, 2 or 4 bytes in the tool's (little-endian) order.
    struct VirtualDataItem {
        unsigned char *data;
        std::uint32_t address;
        std::uint32_t size;
        std::uint8_t raw;
    };

    // Channel types of the device object.
    static constexpr std::uint8_t serialChannel = 1;
    static constexpr std::uint8_t networkChannel = 2;

    CfgPexoBaseConfigData(CfgQuilbyCmdBase *commandSet, std::uint32_t imageSize, std::int32_t configDataId,
                          std::uint16_t typeCode);
    // The family copy of the image; flag, item list and names start anew.
    CfgPexoBaseConfigData(const CfgPexoBaseConfigData &other);
    ~CfgPexoBaseConfigData() override;

    // The most recently constructed instance, null after its destruction.
    static CfgPexoBaseConfigData *current();

    void setFamilyName(const std::string &name) { m_familyName = name; }
    void setModelName(const std::string &name) { m_modelName = name; }
    void setFolderName(const std::string &name) { m_folderName = name; }
    const std::string &getFamilyName() const { return m_familyName; }
    const std::string &getModelName() const { return m_modelName; }
    const std::string &getFolderName() const { return m_folderName; }

    // Appended in the order the telegrams take them.
    void addVirtualDataItem(const VirtualDataItem &item);
    std::size_t virtualDataItemCount() const { return m_items.size(); }

    // Throw on every failure; result 0. The image itself is not changed.
    int store(std::uint32_t from, std::uint32_t to, bool flag) override;
    int load(std::uint32_t from, std::uint32_t to) override;

    // 2 is the network; everything else, and no manager or device, serial.
    std::uint8_t channelType() const;

    // Dynamic mode: 0 none known, 1 to 8 as the device reports them.
    int readDynamicMode();
    int setDynamicMode(int mode);
    bool leaveDynamicMode();
    static bool isDynamicModeActive(int mode) { return mode >= 2 && mode <= 5; }

    // One exchange: the reply that contains expected1 or, when not empty,
    // expected2. SkarnCfgConfigData::EX_ErrorWhileStoring "received no result"
    // after waitTime() without a message or after too many other messages.
    std::string sendAndWait(const std::string &telegram, const std::string &expected1,
                            const std::string &expected2 = std::string());
    // family + model + version letter + major and minor, two digits each:
    // "Quilby500V0123". EX_ReceivedDataIsInvalid when the reply lacks the
    // model name.
    std::string readDeviceVersion();
    // readDeviceVersion, empty on any failure: also the connection test.
    std::string buildStandardFileName() override;
    // The file of the base name in the folder of the variant below parastd.
    bool readStandardParameterFile(const std::string &baseName) override;
    bool createStandardParameterFile(bool flag) override;

    // Process-wide, so that dialogue tests wait milliseconds: the wait per
    // message (10000 ms), the pause before each closing command (1000 ms)
    // and the pause before a telegram is sent again on a new connection
    // (100 ms).
    static void setTimings(std::chrono::milliseconds wait, std::chrono::milliseconds closePause,
                           std::chrono::milliseconds retryPause);
    static std::chrono::milliseconds waitTime();

protected:
    [[noreturn]] void raise(CfgFamilyError::Kind kind) const override;

    // One reader variant: device-type code and model name.
    struct Variant {
        std::uint16_t code;
        const char *model;
    };
    // By the device-type code (signed 16-bit): the folder (the family in
    // lower case and the model, "quilby301"), then the model name; a code
    // missing from the table takes otherModel.
    void selectVariant(std::initializer_list<Variant> variants, const char *otherModel);

private:
    struct Telegram;
    // The acknowledgement texts of the store: "PS=00" and "PS=".
    std::string acknowledged() const;
    std::string anyStoreReply() const;
    std::string sendTelegram(const std::string &kind, const Telegram &telegram);
    void storeTelegram(const Telegram &telegram, Telegram &lastAcknowledged, bool &anyAcknowledged);
    void finishStore(const Telegram *last, const Telegram *lastAcknowledged);
    void closeSession();
    void requestItems(const std::vector<const VirtualDataItem *> &items);
    void parseItemData(const std::string &data, std::uint32_t first, const VirtualDataItem &item) const;
    void checkTransfer(std::uint32_t from, std::uint32_t to);
    std::string standardFilePath(const std::string &baseName) const;

    std::uint8_t m_flag = 0;
    std::vector<VirtualDataItem> m_items;
    std::string m_familyName = "Quilby";
    std::string m_modelName = "500";
    std::string m_folderName = "quilby500";
};
