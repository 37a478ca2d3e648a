#pragma once

// The boot engine of the Quilby 8, the Tarnel 8 and the Korvel 7 (device
// codes 8, 108, 207): one 512 KiB image addressed from the application
// control block, a 24-bit and a 32-bit address map chosen by the file's
// header name, 256-byte blocks, no kernels. On a Tarnel 8 it changes one
// device parameter before a download and writes the remembered value back
// after every step list; its factory-default reset first switches the
// device's interface to mode "S".

#include "Boot.h"
#include "TSerialFrame.h"

#include <cstdint>
#include <string>
#include <vector>

namespace bootlib {

inline constexpr std::uint32_t quilby8ImageSize = 0x80000;
inline constexpr std::uint32_t quilby8BlockSize = 256;

// The memory map an application control-block address selects.
struct Quilby8Map {
    std::uint32_t windowEnd;
    const char *eraseCommand;
    char versionDigit;        // "UD" + digit, the first version query
    char tarnel8VersionDigit; // the same query on a Tarnel 8
};
const Quilby8Map &quilby8MapOf(std::uint32_t controlBlock);

class QUILBY_8_BOOT_DATA_SET : public BOOT_DATA_SET {
public:
    enum Kind : std::uint8_t { NoKind = 0, Quilby8 = 1, Korvel7 = 2, Tarnel8 = 3 };

    QUILBY_8_BOOT_DATA_SET();
    QUILBY_8_BOOT_DATA_SET(std::uint8_t deviceCode, const BOOT_COMM_PARAMETER &comm,
                           const BOOT_PARAMETER &boot);
    QUILBY_8_BOOT_DATA_SET(const QUILBY_8_BOOT_DATA_SET &) = delete;
    // Copies every member but the image (each set keeps its own) and the
    // application range.
    QUILBY_8_BOOT_DATA_SET &operator=(const QUILBY_8_BOOT_DATA_SET &other);

    std::uint8_t state = 0;
    TSERIALFRAME frame;
    std::uint8_t kind = NoKind;
    std::uint8_t fillByte = 0xFF;
    std::uint32_t flags = 0xFFE;
    std::uint32_t bootBaudRate = 9600;
    std::uint32_t applicationControlBlock = 0xF80000;
    std::uint32_t applicationControlBlockEnd = 0xF80080;
    std::uint32_t applicationStart = 0;
    std::uint32_t applicationEnd = 0;
    std::uint32_t bootLoaderControlBlock = 0xFFC000;
    std::uint32_t bootLoaderControlBlockEnd = 0xFFC080;
    std::string portName = "COM1";
    std::string applicationFile = "quilby8.mot";
    BOOT_CALLBACK callback = nullptr;
    std::vector<std::uint8_t> image;
};

// The device kind of a device code (8 -> 1, 207 -> 2, 108 -> 3, else 0).
std::uint8_t quilby8KindOf(std::uint8_t deviceCode);
// The S0 names of a device kind for the 24-bit and the 32-bit map (empty: none).
std::string quilby8NameOf(std::uint8_t kind, bool map32);

class QUILBY_8_BOOT : public BOOT {
public:
    QUILBY_8_BOOT() = default;
    ~QUILBY_8_BOOT() override = default;
    void ReadDeviceState() override;
    void Boot(std::int32_t mode) override;
    void Reserved() override {}
    void SetDataSet(const BOOT_DATA_SET &set) override;
    bool SetFactoryDefault() override;
    // Tarnel 8: writes the remembered parameter value back to the device.
    virtual void RestoreDeviceParameter();

    const QUILBY_8_BOOT_DATA_SET &dataSet() const { return m_set; }

    // The step lists by number (0, 1, 8, 10); exposed for the tests.
    void RunList(int list);

    // The parameter value the Tarnel 8 exchange remembered, one for the
    // library (0, 1 or 2).
    static std::uint8_t rememberedValue();
    static void setRememberedValue(std::uint8_t value);

private:
    void readFile();
    void readControlBlock();
    void boot(std::int32_t mode);
    void runList(int list);

    QUILBY_8_BOOT_DATA_SET m_set;
    // The rate the boot loader listens at once a list's rate command was
    // accepted (0: the set frame's): where a cancel's "UQ" must go.
    std::uint32_t m_bootLoaderRate = 0;
};

} // namespace bootlib
