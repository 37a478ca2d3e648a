#pragma once

#include "KelBase.h"

#include <cstddef>
#include <cstdint>

// CRC-16, polynomial 0x1021, most significant bit first, no reflection and no
// final XOR; with start value 0 this is CRC-16/XMODEM ("123456789" -> 0x31C3).
// Blocks chain by passing the previous result as the next start value.
class KelCRC : public KelBase {
public:
    KelCRC() = default;
    KelCRC(const KelCRC &other) : KelBase(other), m_polynomial(other.m_polynomial) {}
    // Takes the other's polynomial only; the stored buffer is cleared.
    KelCRC &operator=(const KelCRC &other);

    // 0 for a null or empty buffer, whatever the start value.
    std::uint16_t compute(const void *data, std::size_t length, std::uint16_t start) const;

    void setData(const void *data, std::size_t length);
    // CRC of the stored buffer with start value 0; 0 without a buffer.
    std::uint16_t computeData() const;

    std::uint16_t polynomial() const { return m_polynomial; }

private:
    std::uint16_t m_polynomial = 0x1021;
    const void *m_data = nullptr;
    std::size_t m_length = 0;
};
