/*
 * Produces S-record firmware files together with the memory image they describe, so that a test
 * can compare a device's flash with what was sent. The make functions fill an image with a pattern
 * and add control blocks with range and CRC; the line functions cut such an image into records
 * through record(), which does the counting and the checksum. Lines stay in vectors until
 * writeLines(), so parts can be trimmed with withoutEnd() and put together with joined() first.
 */
#include "SRecordWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace srec {

namespace {

// Types 2 and 8 have 24-bit addresses, 3 and 7 have 32-bit ones; the others used here, such as the
// S0 header, get 16 bits.
std::size_t addressBytes(int type)
{
    return (type == 2 || type == 8) ? 3 : (type == 3 || type == 7) ? 4 : 2;
}

// The position serves both as index into the image and as record address, so this suits images
// that start at address 0. The last record is shorter when the range is no multiple of 32: 0 to
// 0x28 gives records of 32 and 8 bytes.
void appendRecords(std::vector<std::string> &lines, const std::vector<std::uint8_t> &image,
                   std::uint32_t start, std::uint32_t end)
{
    for (std::uint32_t at = start; at < end; at += 32) {
        const std::uint32_t stop = std::min<std::uint32_t>(at + 32, end);
        lines.push_back(record(3, at, std::vector<std::uint8_t>(image.begin() + at, image.begin() + stop)));
    }
}

} // namespace

std::string record(int type, std::uint32_t address, const std::vector<std::uint8_t> &data)
{
    const std::size_t width = addressBytes(type);
    // The count covers address, data and the checksum byte, and has to fit two hex digits. A full
    // S3 record has 4 + 32 + 1 = 37, written as 25.
    const std::size_t count = width + data.size() + 1;
    char digits[8];
    std::string line = "S" + std::to_string(type);
    std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned>(count));
    line += digits;
    unsigned sum = static_cast<unsigned>(count);
    for (std::size_t i = width; i-- > 0;) {
        const unsigned byte = (address >> (8 * i)) & 0xFF;
        std::snprintf(digits, sizeof digits, "%02X", byte);
        line += digits;
        sum += byte;
    }
    for (const std::uint8_t byte : data) {
        std::snprintf(digits, sizeof digits, "%02X", byte);
        line += digits;
        sum += byte;
    }
    // The checksum is the complement of the sum's low byte. An S7 record for address 0 has count 5
    // and no other non-zero byte, so it ends in FA: S70500000000FA.
    std::snprintf(digits, sizeof digits, "%02X", ~sum & 0xFF);
    return line + digits;
}

std::string header(const std::string &name)
{
    return record(0, 0, std::vector<std::uint8_t>(name.begin(), name.end()));
}

std::uint16_t kermitSwapped(const std::vector<std::uint8_t> &image, std::uint32_t start, std::uint32_t end)
{
    // Each word's second byte first, the first byte second.
    std::vector<std::uint8_t> stream;
    // Words are counted from start, not from even addresses. When the range has an odd length, the
    // byte at end is drawn in too, or a 0 if the image stops there.
    for (std::uint32_t pos = start; pos < end; pos += 2) {
        stream.push_back(pos + 1 < image.size() ? image[pos + 1] : 0);
        stream.push_back(image[pos]);
    }
    std::uint16_t crc = 0;
    for (const std::uint8_t byte : stream) {
        crc ^= byte;
        // KERMIT works from the lowest bit up, hence the right shift and the mirrored polynomial
        // 0x8408.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0x8408)
                            : static_cast<std::uint16_t>(crc >> 1);
    }
    return crc;
}

// The image must reach at least 44 bytes past address; nothing here enlarges it.
void writeControlBlock(std::vector<std::uint8_t> &image, std::uint32_t address, Range range,
                       std::uint32_t crc)
{
    const char *name = address == 0x7F80 ? "BOOT" : "QUILBY 20";
    // Clearing first leaves the name padded with zeros up to the version at offset 12.
    std::memset(image.data() + address, 0, 44);
    std::memcpy(image.data() + address, name, std::strlen(name));
    std::memcpy(image.data() + address + 12, "V 01.02 ", 8);
    std::memcpy(image.data() + address + 20, "27.12.2026  ", 12);
    auto be32 = [&](std::uint32_t at, std::uint32_t value) {
        // Highest byte first: 0x0003FF80 is stored as 00 03 FF 80.
        for (int i = 0; i < 4; ++i)
            image[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    };
    be32(address + 32, range.start);
    be32(address + 36, range.end);
    be32(address + 40, crc);
}

Application makeApplication(Range application, Range bootLoader, std::uint8_t fill,
                            std::uint32_t applicationBlock, std::uint32_t bootLoaderBlock)
{
    // The shifted term in the pattern below keeps neighbouring 256-byte pages from being equal:
    // position 0 gives 0x00, position 0x100 gives 0x01. Swapped or misplaced blocks therefore show
    // up in a comparison.
    Application app{std::vector<std::uint8_t>(0x40000, fill), application, bootLoader};
    for (const Range &range : {application, bootLoader})
        for (std::uint32_t at = range.start; at < range.end; ++at)
            app.image[at] = static_cast<std::uint8_t>((at * 7 + (at >> 8)) & 0xFF);
    // The boot loader's block first: an application range may hold it.
    writeControlBlock(app.image, bootLoaderBlock, bootLoader,
                      kermitSwapped(app.image, bootLoader.start, bootLoader.end));
    // The CRC argument is worked out before the call writes the application's block, over an image
    // that already holds the boot loader's.
    writeControlBlock(app.image, applicationBlock, application,
                      kermitSwapped(app.image, application.start, application.end));
    return app;
}

std::vector<std::string> applicationLines(const std::string &name, const Application &app,
                                          std::uint32_t applicationBlock, std::uint32_t bootLoaderBlock)
{
    std::vector<std::string> lines{header(name)};
    appendRecords(lines, app.image, app.bootLoader.start, app.bootLoader.end);
    appendRecords(lines, app.image, bootLoaderBlock, bootLoaderBlock + 0x80);
    appendRecords(lines, app.image, app.application.start, app.application.end);
    // The default block ends exactly at 0x40000; one placed higher is cut there so that no record
    // reads past the image.
    appendRecords(lines, app.image, applicationBlock,
                  std::min<std::uint32_t>(applicationBlock + 0x80, 0x40000));
    lines.push_back(record(7, 0, {}));
    return lines;
}

std::vector<std::string> kernelLines(const std::string &name, std::uint32_t start,
                                     const std::vector<std::uint8_t> &bytes)
{
    std::vector<std::string> lines{header(name)};
    for (std::size_t at = 0; at < bytes.size(); at += 32) {
        const std::size_t stop = std::min(at + 32, bytes.size());
        // The bytes are indexed from 0 while the records carry start plus that index.
        lines.push_back(record(3, start + static_cast<std::uint32_t>(at),
                               std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                                         bytes.begin() + static_cast<std::ptrdiff_t>(stop))));
    }
    // A kernel's end record names its start address, where the application files have 0.
    lines.push_back(record(7, start, {}));
    return lines;
}

void writeLines(const std::filesystem::path &file, const std::vector<std::string> &lines)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
    for (const std::string &line : lines)
        out << line << '\n';
}

std::vector<std::string> withoutEnd(std::vector<std::string> lines)
{
    // Looks at the last line alone; rfind with position 0 is a test for the prefix.
    if (!lines.empty() && lines.back().rfind("S7", 0) == 0)
        lines.pop_back();
    return lines;
}

// Neither part loses its own S7 record here, so both should come through withoutEnd() or have
// none.
std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    a.push_back(srec::record(7, 0, {}));
    return a;
}

Quilby8File quilby8File(const std::string &headerName, std::uint32_t cb, std::uint32_t length,
                        std::uint32_t offset, const std::string &blockText)
{
    // The image begins at cb, so offset is an index into it while start and end are addresses.
    // With cb 0xF80000, length 0x1000 and offset 0x100 the range is 0xF80100 to 0xF81100, the end
    // exclusive.
    Quilby8File f{cb, cb + offset, cb + offset + length, std::vector<std::uint8_t>(0x80000, 0xFF), {}};
    // At most 32 characters are copied, since the range follows at 32; a shorter text leaves 0xFF
    // behind it.
    std::copy(blockText.begin(), blockText.begin() + std::min<std::size_t>(blockText.size(), 32), f.image.begin());
    for (int i = 0; i < 4; ++i) {
        f.image[32 + i] = static_cast<std::uint8_t>(f.start >> (24 - 8 * i));
        f.image[36 + i] = static_cast<std::uint8_t>(f.end >> (24 - 8 * i));
    }
    for (std::uint32_t i = 0; i < length; ++i)
        f.image[offset + i] = static_cast<std::uint8_t>(i * 7 + (i >> 8));
    f.lines.push_back(srec::header(headerName));
    auto records = [&](std::uint32_t from, std::uint32_t to) {
        for (std::uint32_t at = from; at < to; at += 32) {
            const std::uint32_t stop = std::min(at + 32, to);
            f.lines.push_back(srec::record(3, cb + at, {f.image.begin() + at, f.image.begin() + stop}));
        }
    };
    records(0, 128);
    records(offset, offset + length);
    f.lines.push_back(srec::record(7, 0, {}));
    return f;
}

SecondPart dremoSecond(std::uint32_t first, std::uint32_t last, bool wrongCrc)
{
    // The image is kept in 16-bit words, and first and last are word indexes with last included.
    SecondPart part{std::vector<std::uint16_t>(0x20000, 0xFFFF), first, last};
    const std::string head = "DREMO200 DSP V 02.01 27.12.2026 ";
    for (std::size_t i = 0; i < 16; ++i)
        part.words[i] = static_cast<std::uint16_t>(static_cast<unsigned char>(head[2 * i]) * 256 +
                                                   static_cast<unsigned char>(head[2 * i + 1]));
    // Words 0 to 21 are left out because they hold the text, the two addresses and the CRC.
    for (std::uint32_t i = first; i <= last && i < part.words.size(); ++i)
        if (i >= 22)
            part.words[i] = static_cast<std::uint16_t>(i * 0x0101 + 0x1234);
    auto put32 = [&](std::size_t at, std::uint32_t value) {
        part.words[at] = static_cast<std::uint16_t>(value >> 16);
        part.words[at + 1] = static_cast<std::uint16_t>(value);
    };
    // The addresses count words, not bytes: word 64 is at the base plus 64.
    put32(16, dremoSecondBase + first);
    put32(18, dremoSecondBase + last);
    if (last >= part.words.size())
        return part; // no CRC for a range the image cannot hold
    std::vector<std::uint8_t> bytes;
    for (const std::uint16_t w : part.words) {
        bytes.push_back(static_cast<std::uint8_t>(w >> 8));
        bytes.push_back(static_cast<std::uint8_t>(w));
    }
    // Word indexes become byte indexes, and the inclusive end an exclusive one: words 64 to 95 are
    // bytes 128 to 191, passed as 128 and 192.
    const std::uint16_t crc = srec::kermitSwapped(bytes, 2 * first, 2 * (last + 1));
    // The flipped lowest bit gives a CRC that is sure to differ from the right one.
    put32(20, crc ^ (wrongCrc ? 1u : 0u));
    return part;
}

std::vector<std::string> dremoSecondLines(const SecondPart &part, std::uint32_t shift)
{
    std::vector<std::string> lines{srec::header("dremo200.mot")};
    auto records = [&](std::uint32_t from, std::uint32_t to) { // inclusive
        // Sixteen words make the usual 32 data bytes, yet the record address rises by 16 because
        // the processor addresses words.
        for (std::uint32_t at = from; at <= to; at += 16) {
            std::vector<std::uint8_t> data;
            for (std::uint32_t i = at; i <= std::min(at + 15, to); ++i) {
                data.push_back(static_cast<std::uint8_t>(part.words[i] >> 8));
                data.push_back(static_cast<std::uint8_t>(part.words[i]));
            }
            lines.push_back(srec::record(3, dremoSecondBase + at + shift, data));
        }
    };
    records(0, 63);
    // The control block is already out, so the range resumes at word 64. Its end is clipped to the
    // image, as dremoSecond() accepts a last word beyond it.
    if (part.last > 63)
        records(std::max<std::uint32_t>(part.first, 64),
                std::min<std::uint32_t>(part.last, static_cast<std::uint32_t>(part.words.size() - 1)));
    // There is no S7 record here; joined() adds one after the last part.
    return lines;
}

} // namespace srec
