/*
 * Frames the payload as tagged text and keeps the totals that the trailer records. writeHeader()
 * comes first, writeBlock() then adds each block to the CRC and byte count, and writeTrailer()
 * ends the container. The derived class does the file output.
 */
#include "KelSaveBasicOStreamBufImpl.h"

#include "KelSaveStreamFormat.h"
#include "KelSystemInfo.h"

#include <iomanip>
#include <sstream>

void KelSaveBasicOStreamBufImpl::writeHeader()
{
    using F = KelSaveStreamFormat;
    std::ostringstream text;
    text << F::openTag(F::nameElement) << KelSystemInfo::getUserName() << F::closeTag(F::nameElement) << '\n'
         << F::openTag(F::timeElement) << KelSystemInfo::now() << F::closeTag(F::timeElement) << '\n'
         << F::openTag(F::dataElement);
    writeText(text.str());
}

// The totals are formatted before writeText() flushes, so pending payload must be flushed
// beforehand, as KelSaveBasicOFStream<char>::close() does with pubsync().
void KelSaveBasicOStreamBufImpl::writeTrailer()
{
    using F = KelSaveStreamFormat;
    std::ostringstream text;
    // std::hex also holds for the checksum: 1500 bytes give 5dc, a CRC of 0x2f gives 002f.
    text << F::closeTag(F::dataElement) << '\n'
         << F::openTag(F::sizeElement) << std::hex << std::nouppercase << m_byteTotal
         << F::closeTag(F::sizeElement) << '\n'
         << F::openTag(F::checksumElement) << std::setw(4) << std::setfill('0') << m_crc
         << F::closeTag(F::checksumElement);
    writeText(text.str());
}

bool KelSaveBasicOStreamBufImpl::writeBlock(std::size_t n)
{
    if (n == 0)
        return true;
    if (m_scramble) {
        for (std::size_t i = 0; i < n; ++i)
            m_buffer[i] = KelSaveStreamFormat::scramble(m_buffer[i]);
    }
    writeData(m_buffer.data(), n);
    if (isFailed())
        return false;
    // The CRC covers the bytes as they stand in the file, after scrambling.
    m_crc = m_crcEngine.compute(m_buffer.data(), n, m_crc);
    m_byteTotal += static_cast<std::uint32_t>(n);
    return true;
}
