#pragma once

// The boot engine of the Dremo 200 (device code 200): its main processor is
// written as the Quilby 2x devices are, after the device's rate parameter
// was moved to the boot rate; its second processor's word image, read from
// the same file, is written and read back through the device's application
// in blocks of up to 16 words. Each list that ends with a reset waits for
// the device's start message. No trace files.

#include "Quilby2xBoot.h"

#include <cstdint>
#include <vector>

namespace bootlib {

inline constexpr std::uint32_t secondImageWords = 0x20000;
inline constexpr std::uint32_t secondBase = 0x3E8000;

class DREMO_200_BOOT_DATA_SET : public QUILBY_2X_BOOT_DATA_SET {
public:
    DREMO_200_BOOT_DATA_SET();
    DREMO_200_BOOT_DATA_SET(std::uint8_t deviceCode, const BOOT_COMM_PARAMETER &comm,
                            const BOOT_PARAMETER &boot);
    DREMO_200_BOOT_DATA_SET(const DREMO_200_BOOT_DATA_SET &) = delete;
    // Copies every member but the buffers, the second processor's base and
    // control-block end, and the ranges the checks set.
    DREMO_200_BOOT_DATA_SET &operator=(const DREMO_200_BOOT_DATA_SET &other);

    std::uint8_t kind = 0; // 1 for the device code 200
    std::uint16_t fillWord = 0xFFFF;
    std::uint32_t secondBaseAddress = secondBase;
    std::uint32_t secondControlBlockEnd = secondBase + 0x3F;
    std::uint32_t secondStart = 0;
    std::uint32_t secondEnd = 0; // inclusive
    std::vector<std::uint16_t> secondImage;
};

// The rate parameter's code of a rate: "04" for 1200 ... "0A" for 57600,
// "0B" for any other.
std::string dremoRateCode(std::uint32_t rate);
// The CRC of the second image over the words [from, to], each fed as a
// 16-bit value, least significant bit first, into 0x8408 from 0.
std::uint16_t wordCrc16(const std::vector<std::uint16_t> &words, std::uint32_t from, std::uint32_t to);

class DREMO_200_BOOT : public BOOT {
public:
    DREMO_200_BOOT() = default;
    ~DREMO_200_BOOT() override = default;
    void ReadDeviceState() override;
    void Boot(std::int32_t mode) override;
    void Reserved() override {}
    void SetDataSet(const BOOT_DATA_SET &set) override;
    bool SetFactoryDefault() override;

    const DREMO_200_BOOT_DATA_SET &dataSet() const { return m_set; }

    // The step lists by number (0 to 5, 8, 9, 11); exposed for the tests.
    void RunList(int list);

private:
    void readMainPart();
    void readSecondPart();
    void checkSecondControlBlock();
    void boot(std::int32_t mode);

    DREMO_200_BOOT_DATA_SET m_set;
};

} // namespace bootlib
