#include "KelCRC.h"

#include <array>

namespace {
using Table = std::array<std::uint16_t, 256>;
// Table k gives what a byte contributes when k more bytes follow it, so eight
// bytes take eight independent look-ups instead of a chain of eight.
using Tables = std::array<Table, 8>;

constexpr Tables makeTables(std::uint16_t polynomial)
{
    Tables tables{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        std::uint16_t reg = static_cast<std::uint16_t>(byte << 8);
        for (int bit = 0; bit < 8; ++bit)
            reg = static_cast<std::uint16_t>((reg & 0x8000) ? (reg << 1) ^ polynomial : reg << 1);
        tables[0][byte] = reg;
    }
    for (std::size_t k = 1; k < tables.size(); ++k)
        for (unsigned byte = 0; byte < 256; ++byte) {
            const std::uint16_t previous = tables[k - 1][byte];
            tables[k][byte] = static_cast<std::uint16_t>((previous << 8) ^ tables[0][previous >> 8]);
        }
    return tables;
}

// The polynomial is fixed at 0x1021 (assignment only copies it), so one set serves.
constexpr Tables kTables = makeTables(0x1021);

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
    const auto *const end = p + length;
    const auto &t = kTables;
    std::uint16_t reg = start;
    for (; end - p >= 8; p += 8)
        reg = static_cast<std::uint16_t>(t[7][p[0] ^ (reg >> 8)] ^ t[6][p[1] ^ (reg & 0xFF)] ^ t[5][p[2]] ^
                                         t[4][p[3]] ^ t[3][p[4]] ^ t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]]);
    for (; p < end; ++p)
        reg = static_cast<std::uint16_t>((reg << 8) ^ t[0][((reg >> 8) ^ *p) & 0xFF]);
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
