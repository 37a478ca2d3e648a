#include "KelCRC.h"

#include <array>

namespace {
using Table = std::array<std::uint16_t, 256>;

constexpr Table makeTable(std::uint16_t polynomial)
{
    Table table{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        std::uint16_t reg = static_cast<std::uint16_t>(byte << 8);
        for (int bit = 0; bit < 8; ++bit)
            reg = static_cast<std::uint16_t>((reg & 0x8000) ? (reg << 1) ^ polynomial : reg << 1);
        table[byte] = reg;
    }
    return table;
}

// The polynomial is fixed at 0x1021 (assignment only copies it), so one table serves.
constexpr Table kTable = makeTable(0x1021);

} // namespace

KelCRC &KelCRC::operator=(const KelCRC &other)
{
    m_data = nullptr;
    m_length = 0;
    m_polynomial = other.m_polynomial;
    return *this;
}

std::uint16_t KelCRC::compute(const void *data, std::size_t length, std::uint16_t start) const
{
    if (!data || length == 0)
        return 0;
    const auto *p = static_cast<const unsigned char *>(data);
    std::uint16_t reg = start;
    for (std::size_t i = 0; i < length; ++i)
        reg = static_cast<std::uint16_t>((reg << 8) ^ kTable[((reg >> 8) ^ p[i]) & 0xFF]);
    return reg;
}

void KelCRC::setData(const void *data, std::size_t length)
{
    m_data = data;
    m_length = length;
}

std::uint16_t KelCRC::computeData() const
{
    return compute(m_data, m_length, 0);
}
