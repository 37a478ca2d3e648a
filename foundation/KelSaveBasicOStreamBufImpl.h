#pragma once

#include "KelCRC.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// Core of the save-stream writer: header, payload blocks with running CRC and
// byte count, trailer. The stream buffer supplies the file access.
class KelSaveBasicOStreamBufImpl {
public:
    static constexpr std::size_t bufferSize = 1024;

    explicit KelSaveBasicOStreamBufImpl(bool scramble) : m_scramble(scramble) {}
    KelSaveBasicOStreamBufImpl(const KelSaveBasicOStreamBufImpl &) = delete;
    KelSaveBasicOStreamBufImpl &operator=(const KelSaveBasicOStreamBufImpl &) = delete;
    virtual ~KelSaveBasicOStreamBufImpl() = default;

    virtual bool isFailed() const = 0;
    // Writes n bytes of the block buffer and starts the buffer afresh.
    virtual void writeData(const char *data, std::size_t n) = 0;
    // Flushes pending payload, then writes the text unscrambled and uncounted.
    virtual void writeText(const std::string &text) = 0;

    // User name, time and the opening of the data element.
    void writeHeader();
    // Closing of the data element, size and checksum.
    void writeTrailer();
    // Scrambles, writes and counts the first n bytes of the block buffer; false
    // when the file failed (the block then counts for nothing).
    bool writeBlock(std::size_t n);

protected:
    char *buffer() { return m_buffer.data(); }

private:
    KelCRC m_crcEngine;
    std::uint16_t m_crc = 0;
    std::array<char, bufferSize> m_buffer{};
    bool m_scramble;
    std::uint32_t m_byteTotal = 0;
};
