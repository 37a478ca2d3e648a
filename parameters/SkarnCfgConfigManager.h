#pragma once

#include "EX_Base.h"
#include "KelBase.h"
#include "KelLockable.h"
#include "KelSingleInstance.h"
#include "SkarnCfgConfigData.h"
#include "SkarnCfgConfigLayout.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

// The parameter manager of the connected device: the device's parameter
// layout and its data sets (actual, temporary, standard, old and the device
// image). Converts parameter values between text and bytes by dotted key and
// data-set id, copies data sets into each other, stores the actual data set
// to the device and loads it back, and saves it as a config-data text block.
// One manager per deliverable, registered as its single instance.
//
// Value texts are decimal numbers (signed or unsigned by the parameter), "0"
// or "1" for bits and the raw characters for strings. All multi-byte values
// go through the four byte-order conversions, little-endian here; a subclass
// chooses the order per device.
class SkarnCfgConfigManager : public KelBase {
public:
    using StoreCallback = std::function<void(SkarnCfgConfigManager &, std::array<std::uint16_t, 8> &)>;

    struct AdressRange {
        std::uint32_t from = 0;
        std::uint32_t to = 0;
        bool storeAsBlock = false;
    };
    using ChangedRange = std::pair<std::uint32_t, std::uint32_t>;

    static constexpr unsigned char ID_ACTUAL = 0;
    static constexpr unsigned char ID_TEMPORARY = 1;
    static constexpr unsigned char ID_STANDARD = 2;
    static constexpr unsigned char ID_OLD = 3;

    // Codes of the static conversions.
    static constexpr int BYTE_ORDER_LITTLE_ENDIAN = 1;
    static constexpr int BYTE_ORDER_BIG_ENDIAN = 2;

    class EX_InvalidParameterSetting : public EX_Base {
    public:
        explicit EX_InvalidParameterSetting(const std::string &reason);
    };
    class EX_InvalidParameterGetting : public EX_Base {
    public:
        explicit EX_InvalidParameterGetting(const std::string &reason);
    };
    class EX_ErrorWhileStoring : public EX_Base {
    public:
        explicit EX_ErrorWhileStoring(const std::string &reason);
    };
    class EX_ErrorWhileLoading : public EX_Base {
    public:
        explicit EX_ErrorWhileLoading(const std::string &reason);
    };
    class EX_WrongParameterType : public EX_Base {
    public:
        EX_WrongParameterType();
    };
    class EX_AuthorityInvalid : public EX_Base {
    public:
        explicit EX_AuthorityInvalid(std::uint32_t level);
    };

    // Loads the layout (its EX_NoConfigLayoutCreated passes on), then registers
    // the manager (EX_InstanceExists when a manager is registered already).
    // maxChangedRanges is the capacity of getChangedRanges; 0 turns it off.
    SkarnCfgConfigManager(const std::string &layoutFileName, StoreCallback storeCallback,
                          std::uint32_t maxChangedRanges);
    // The same with a layout built in code.
    SkarnCfgConfigManager(SkarnCfgConfigLayout layout, StoreCallback storeCallback,
                          std::uint32_t maxChangedRanges);
    SkarnCfgConfigManager(const SkarnCfgConfigManager &) = delete;
    SkarnCfgConfigManager &operator=(const SkarnCfgConfigManager &) = delete;
    ~SkarnCfgConfigManager() override;

    virtual void init();
    virtual bool readValue(SkarnCfgConfigData::Iterator &bytes, std::uint32_t type, std::uint32_t address,
                           std::uint32_t addition, std::string &text, std::uint32_t mask, bool isSigned);
    virtual bool writeValue(SkarnCfgConfigData &image, std::uint32_t type, std::uint32_t address,
                            std::uint32_t addition, const std::string &text, std::uint32_t mask,
                            bool isSigned);
    virtual bool canStoreRanges();
    // The address ranges of the parameters that differ from the device, in
    // address order, at most maxChangedRanges of them. False (count untouched)
    // when they do not fit or the capacity is 0 (count 0 then).
    virtual bool getChangedRanges(std::vector<ChangedRange> &ranges, std::uint32_t &count);
    virtual void beforeStore();
    virtual bool confirmStore();
    virtual void afterStore(bool wholeImage, bool success);
    // Waits up to count polls for the device to drop the connection, then up
    // to twice as many for it to return (through the status information).
    virtual void waitForConnection(std::uint16_t count);
    virtual void writeUInt16(std::uint16_t value, unsigned char *bytes);
    virtual void writeUInt32(std::uint32_t value, unsigned char *bytes);
    virtual std::uint16_t readUInt16(const unsigned char *bytes);
    virtual std::uint32_t readUInt32(const unsigned char *bytes);
    // id 0 actual, 1 temporary. Sets flag bit 0 or 1 of the parameter.
    virtual bool setParameter(const std::string &key, const std::string &text, unsigned char id);
    // id 0 actual, 1 temporary, 2 standard, 3 old.
    virtual bool getParameter(const std::string &key, std::string &text, unsigned char id);
    virtual void spareTextHook(const std::string &text);
    virtual bool spareQueryHook();
    virtual void spareHook();
    virtual bool storeToDevice(bool withHooks);
    virtual void loadFromDevice();
    virtual void restoreActualFromOld();
    virtual void loadStandard();
    virtual void saveToStream(std::ostream &stream);
    virtual void loadFromStream(std::istream &stream);
    virtual void resetTemporaryToActual();
    virtual void applyTemporaryToActual();
    virtual void resetTemporaryToOld();
    virtual void saveActualAsOld();
    // 0 none, 1 read, 2 read and write, for the current user level.
    virtual int getAccessRight(const SkarnCfgConfigLayout::Parameter *parameter);
    virtual void spareOperation();
    virtual std::vector<AdressRange> getStoreRanges();

    // The conversions with a byte-order code instead of a manager: 1 little-
    // endian, 2 big-endian; any other code reads 0 and writes zero bytes.
    static void writeUInt16(int byteOrder, std::uint16_t value, unsigned char *bytes);
    static void writeUInt32(int byteOrder, std::uint32_t value, unsigned char *bytes);
    static std::uint16_t readUInt16(int byteOrder, const unsigned char *bytes);
    static std::uint32_t readUInt32(int byteOrder, const unsigned char *bytes);
    static bool readValue(int byteOrder, SkarnCfgConfigData::Iterator &bytes, std::uint32_t type,
                          std::uint32_t address, std::uint32_t addition, std::string &text,
                          std::uint32_t mask, bool isSigned);
    static bool writeValue(int byteOrder, SkarnCfgConfigData &image, std::uint32_t type,
                           std::uint32_t address, std::uint32_t addition, const std::string &text,
                           std::uint32_t mask, bool isSigned);

    SkarnCfgConfigLayout &getLayout() { return m_layout; }
    const SkarnCfgConfigLayout &getLayout() const { return m_layout; }
    SkarnCfgConfigData *getActual() const { return m_actual.get(); }
    SkarnCfgConfigData *getTemporary() const { return m_temporary.get(); }
    SkarnCfgConfigData *getStandard() const { return m_standard.get(); }
    SkarnCfgConfigData *getOld() const { return m_old.get(); }
    SkarnCfgConfigData *getDeviceImage() const { return m_deviceImage.get(); }
    bool isInSyncWithDevice() const { return m_inSyncWithDevice; }
    std::uint16_t getConfirmState() const { return m_confirmState; }
    std::uint32_t getMaxChangedRanges() const { return m_maxChangedRanges; }

    // Pause before each block of a store in ranges (1000 ms by default).
    void setRangePause(std::chrono::milliseconds pause) { m_rangePause = pause; }
    // Poll interval of waitForConnection (500 ms by default).
    void setConnectionPollInterval(std::chrono::milliseconds interval) { m_pollInterval = interval; }

protected:
    // The data sets; the manager deletes what they hold when it goes. A
    // subclass that borrows a data set releases it before that.
    std::unique_ptr<SkarnCfgConfigData> m_standard;
    std::unique_ptr<SkarnCfgConfigData> m_actual;
    std::unique_ptr<SkarnCfgConfigData> m_temporary;
    std::unique_ptr<SkarnCfgConfigData> m_old;
    std::unique_ptr<SkarnCfgConfigData> m_deviceImage;
    std::uint16_t m_confirmState = 0;
    bool m_inSyncWithDevice = false;

    // Sets or clears a flag bit on every parameter of the layout.
    void setFlagOnAll(std::uint32_t bit, bool on);
    // Copies source into target when both exist; false when one is missing.
    static bool copyDataSet(SkarnCfgConfigData *target, const SkarnCfgConfigData *source);
    // While false, transfers and edits leave the status information alone
    // (a subclass that keeps its own account of them).
    bool m_reportsStatus = true;

private:
    class ManagerOrder;
    class CodeOrder;
    // Order: ManagerOrder or CodeOrder (defined with the conversions).
    template <typename Order>
    static bool readValueWith(const Order &order, SkarnCfgConfigData::Iterator &bytes, std::uint32_t type,
                              std::uint32_t address, std::uint32_t addition, std::string &text,
                              std::uint32_t mask, bool isSigned);
    template <typename Order>
    static bool writeValueWith(const Order &order, SkarnCfgConfigData &image, std::uint32_t type,
                               std::uint32_t address, std::uint32_t addition, const std::string &text,
                               std::uint32_t mask, bool isSigned);

    // A copy: the conversions are virtual and may change the layout.
    SkarnCfgConfigLayout::ValueFields valueFieldsFor(const std::string &key) const;
    void registerInstance();
    bool confirmWithCallback(bool wholeImage);
    void storeRanges(const std::vector<AdressRange> &ranges, bool wholeImage, bool &afterStoreCalled);
    // The status information, when the service exists; failures are ignored.
    void reportTransfer(std::uint8_t transferState, bool parameterChanged);
    void markParameterChanged();

    StoreCallback m_storeCallback;
    SkarnCfgConfigLayout m_layout;
    std::uint8_t m_statusShown = 0;
    std::uint32_t m_maxChangedRanges = 0;
    std::array<std::uint16_t, 8> m_confirmWords{};
    std::unique_ptr<KelLockable> m_confirmLock;
    std::chrono::milliseconds m_rangePause{1000};
    std::chrono::milliseconds m_pollInterval{500};
    std::unique_ptr<KelSingleInstance<SkarnCfgConfigManager>> m_instanceHolder;
};
