#pragma once

#include "KelBase.h"
#include "SkarnCfgConfigManager.h"

#include <cstdint>
#include <string>

class CfgQuilbyDevice;

// The configuration manager of a device tool for the framed-protocol
// devices. Works on the data sets of the project's device object: edits go
// to a private copy of the device's actual data set; the device's own
// actual data set is the temporary one and receives the result of every
// store, load and standard load, so that the project file saves it. The
// standard, old and device-image data sets are borrowed from the device.
// Multi-byte values are big- or little-endian by the image size. Changed,
// stored and loaded parameters are announced as notifications of kinds 16,
// 32 and 64 when the module has a notification registry.
class CfgQuilbyConfigManager : public SkarnCfgConfigManager {
public:
    using ProtocolErrorCallback = void (*)(const KelBase::Error &error);

    CfgQuilbyConfigManager(const std::string &layoutFileName, StoreCallback storeCallback,
                           std::uint32_t maxChangedRanges);
    // The same with a layout built in code.
    CfgQuilbyConfigManager(SkarnCfgConfigLayout layout, StoreCallback storeCallback,
                           std::uint32_t maxChangedRanges);
    // Frees its own copy; the borrowed data sets stay with the device.
    ~CfgQuilbyConfigManager() override;

    // Takes the device's data sets, reloads the layout and builds the
    // channel of the device: the serial port of its channel text with the
    // framed protocol of its framing text, which becomes the module's
    // protocol interface, open: its read thread and connection watch run.
    // Channel and protocol failures raise the four communication exceptions
    // of CfgQuilbyDevice; the data sets and the layout stay set then.
    void initialize(const std::string &layoutFileName, CfgQuilbyDevice *device,
                    ProtocolErrorCallback onProtocolError);

    // Stores a non-null device; returns the current one.
    CfgQuilbyDevice *currentDevice(CfgQuilbyDevice *device = nullptr);

    void init() override {}
    void beforeStore() override {}
    bool confirmStore() override { return true; }
    void afterStore(bool, bool) override {}
    void writeUInt16(std::uint16_t value, unsigned char *bytes) override;
    void writeUInt32(std::uint32_t value, unsigned char *bytes) override;
    std::uint16_t readUInt16(const unsigned char *bytes) override;
    std::uint32_t readUInt32(const unsigned char *bytes) override;
    // Posts kind 16 with the key when the text written differs from the
    // text read before.
    bool setParameter(const std::string &key, const std::string &text, unsigned char id) override;
    void spareTextHook(const std::string &) override {}
    bool spareQueryHook() override { return true; }
    void spareHook() override {}
    bool storeToDevice(bool withHooks) override;
    void loadFromDevice() override;
    void loadStandard() override;

private:
    class WithoutStatus;

    int byteOrder() const;
    void releaseBorrowed();
    // Kind 32 or 64, then the result into the device's actual data set.
    void announce(std::uint32_t kind);

    CfgQuilbyDevice *m_currentDevice = nullptr;
};
