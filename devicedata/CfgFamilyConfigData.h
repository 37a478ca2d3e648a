#pragma once

#include "CfgFamilyError.h"
#include "SkarnCfgConfigData.h"

#include <cstdint>
#include <string>

class CfgQuilbyCmdBase;

// What every configuration-data member of the device families shares: the
// command set (not owned), the data-set id and the device-type code, the
// overridden image operations, and the standard-parameter step the device
// object runs on its standard image.
class CfgFamilyConfigData : public SkarnCfgConfigData {
public:
    // Data-set ids compared with getConfigDataId().
    static constexpr std::int32_t actualId = 0;
    static constexpr std::int32_t standardId = 2;
    // While the standard image is being filled from the device.
    static constexpr std::int32_t fillingStandardId = -1;

    // imageSize zero bytes at 0..imageSize-1, not valid.
    CfgFamilyConfigData(CfgQuilbyCmdBase *commandSet, std::uint32_t imageSize, std::int32_t configDataId,
                        std::uint16_t typeCode);
    // Range, bytes, valid flag, CRC and authority fields as assign copies
    // them, and the four fields of the family.
    CfgFamilyConfigData(const CfgFamilyConfigData &other);
    ~CfgFamilyConfigData() override;

    void clear() override;
    void clearAll() override;
    int storeAll() override;
    int loadAll() override;
    // Ignored when this is the standard image, so it keeps what its file or
    // the device gave it.
    void assign(const SkarnCfgConfigData &other) override;
    std::uint16_t getSystemId() const override { return m_typeCode; }
    bool hasData() const override { return hasBytes(); }
    bool isByteLoadable(std::uint32_t) const override { return true; }

    // Acts on the standard image only (config-data id 2): marks it valid and
    // fills it from the standard parameter file named by baseName; when
    // there is none, reads the version from the device into baseName, loads
    // the image from the device and writes the file. Throws the member's
    // EX_DeviceIsNotConnected when the device gives no version, else its
    // EX_CantCreateStandardParameterFile when anything fails.
    virtual void loadStandardParameterFile(std::string &baseName, bool flag);

    // The member's steps of the standard parameter file: read the file of a
    // base name (false when there is none or it is refused), the base name
    // from the device (empty when it does not answer as expected), and the
    // file made from the device (false when it could not be written).
    virtual bool readStandardParameterFile(const std::string &baseName) = 0;
    virtual std::string buildStandardFileName() = 0;
    virtual bool createStandardParameterFile(bool flag) = 0;

    // How far the last store to the device went, for the message of one that
    // failed part way: its blocks, how many the device confirmed, whether a
    // block telegram went out at all, and the bytes of the block after the
    // confirmed ones. All zero when no store of this kind ran.
    struct StoreProgress {
        std::uint32_t blocks = 0;
        std::uint32_t confirmed = 0;
        bool sent = false;
        std::uint32_t from = 0;
        std::uint32_t to = 0;
    };
    const StoreProgress &storeProgress() const { return m_storeProgress; }
    void clearStoreProgress() { m_storeProgress = {}; }

    CfgQuilbyCmdBase *getCommandSet() const { return m_commandSet; }
    std::int32_t getConfigDataId() const { return m_configDataId; }
    std::uint16_t getTypeCode() const { return m_typeCode; }

protected:
    void setConfigDataId(std::int32_t id) { m_configDataId = id; }
    // The image from the standard parameter file at path (a save-stream
    // container, scrambled); false when it does not open or its text block
    // is refused. Never throws.
    bool readImageFile(const std::string &path);
    // The image into the standard parameter file at path; false when the
    // file could not be written (the previous file then stays).
    bool writeImageFile(const std::string &path);
    // Throws the member's own exception class of that kind.
    [[noreturn]] virtual void raise(CfgFamilyError::Kind kind) const = 0;
    // Called by clear after the image was released; nothing here.
    virtual void clearHook() {}

    StoreProgress m_storeProgress;

private:
    CfgQuilbyCmdBase *m_commandSet;
    std::int32_t m_configDataId;
    std::uint16_t m_typeCode;
};
