/*
 * Reads S-record text line by line into a byte image and, apart from that, checks the CRC of an
 * image already filled. The read calls end in one loop, where parseSRecord verifies a line's
 * checksum before the record type decides what happens. Order matters there: an accepted S0 header
 * opens the target for storing, data counts from then on, and an end record counts once data was
 * seen. A file that lacks one of the three is refused. Failures go to a raise callback that must
 * not return, since the code after it relies on the condition just checked.
 */
#include "SRecordReader.h"

#include "BootTrace.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <optional>

namespace bootlib {

namespace {

// Rows stand in the order of FileKind, because fileKindInfo indexes by the enumerator's value: a
// new kind needs its row at the matching place. Slot offsets follow an order of their own, so the
// config kernel at 4096 lies before the erase kernel at 8192. The application row carries no name,
// because the caller supplies the one to expect.
constexpr FileKindInfo kKinds[] = {
    {enginecode::ApplicationFileNotOpened, enginecode::WrongApplicationFile, 0, "", 0},
    {enginecode::BootKernelFileNotOpened, enginecode::WrongBootKernelFile, bootevent::BootKernelHeader,
     "b_kernel.mot", 0},
    {enginecode::EraseKernelFileNotOpened, enginecode::WrongEraseKernelFile, bootevent::EraseKernelHeader,
     "b_erase.mot", 8192},
    {enginecode::ConfigKernelFileNotOpened, enginecode::WrongConfigKernelFile, bootevent::ConfigKernelHeader,
     "b_config.mot", 4096},
    {enginecode::WriteKernelFileNotOpened, enginecode::WrongWriteKernelFile, bootevent::WriteKernelHeader,
     "b_write.mot", 12288},
    {enginecode::ReadKernelFileNotOpened, enginecode::WrongReadKernelFile, bootevent::ReadKernelHeader,
     "b_read.mot", 16384},
    {enginecode::InfoKernelFileNotOpened, enginecode::WrongInfoKernelFile, bootevent::InfoKernelHeader,
     "b_info.mot", 20480},
};

// Digit values by character, -1 for a character that is none.
constexpr std::array<signed char, 256> kHexDigits = [] {
    std::array<signed char, 256> table{};
    // The array starts as zeros, which would make a character that is no digit read as the digit
    // 0.
    table.fill(-1);
    for (int c = '0'; c <= '9'; ++c)
        table[static_cast<std::size_t>(c)] = static_cast<signed char>(c - '0');
    // One pass serves both cases: 'b' and 'B' each get 1 + 10 = 11.
    for (int c = 'a'; c <= 'f'; ++c) {
        table[static_cast<std::size_t>(c)] = static_cast<signed char>(c - 'a' + 10);
        table[static_cast<std::size_t>(c - 'a' + 'A')] = static_cast<signed char>(c - 'a' + 10);
    }
    return table;
}();

// The byte of the two digits at pos, or -1.
int pairAt(std::string_view line, std::size_t pos)
{
    // A line that ends after the first digit of a pair counts as a bad pair, so callers need no
    // length check of their own.
    if (pos + 1 >= line.size())
        return -1;
    // A plain char may be signed; without the cast a byte above 127 could index before the table.
    const int high = kHexDigits[static_cast<unsigned char>(line[pos])];
    const int low = kHexDigits[static_cast<unsigned char>(line[pos + 1])];
    return (high < 0 || low < 0) ? -1 : high * 16 + low;
}

// S0 and S1 take the default of two bytes, S2 has three and S3 four.
std::size_t addressBytes(int type)
{
    switch (type) {
    case 2:
    case 8:
        return 3;
    case 3:
    case 7:
        return 4;
    default:
        return 2;
    }
}

// The casts are needed because std::tolower is undefined for negative values other than EOF, and a
// header may hold bytes above 127.
bool equalNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

const FileKindInfo &fileKindInfo(FileKind kind)
{
    return kKinds[static_cast<std::size_t>(kind)];
}

// Characters after the checksum pair are not looked at, so a carriage return left at the line's
// end does not disturb the parse. A record of type -1 or 4 to 9 returns true with address 0 and no
// data. After false, record may still hold the previous line's values or half of this one's.
bool parseSRecord(std::string_view line, SRecord &record)
{
    const int count = pairAt(line, 2);
    if (count < 0)
        return false;
    // The count covers what follows it, checksum included. With count 3 the limit is 6: pairs at
    // 2, 4 and 6 are the count and two more bytes, and the checksum stands at 8. Count 255 gives
    // 255 bytes, which fit the array.
    const std::size_t n = 2 * static_cast<std::size_t>(count);
    // The count, the address and the data, the checksum apart.
    std::array<std::uint8_t, 256> bytes;
    unsigned sum = 0;
    std::size_t size = 0;
    for (std::size_t pos = 2; pos <= n; pos += 2) {
        const int value = pairAt(line, pos);
        if (value < 0)
            return false;
        sum += static_cast<unsigned>(value);
        bytes[size++] = static_cast<std::uint8_t>(value);
    }
    const int checksum = pairAt(line, n + 2);
    // The checksum is the ones' complement of the sum's low byte: S9030000FC sums to 3, and 3 +
    // 0xFC = 0xFF. Count 0 fails here, because its own pair is then taken as the checksum and 0 +
    // 0 is not 0xFF.
    if (checksum < 0 || ((sum + static_cast<unsigned>(checksum)) & 0xFF) != 0xFF)
        return false;

    record.type = (line.size() >= 2 && (line[0] == 'S' || line[0] == 's') && line[1] >= '0' && line[1] <= '9')
                      ? line[1] - '0'
                      : -1;
    record.address = 0;
    record.data.clear();
    if (record.type < 0 || record.type > 3)
        return true;
    const std::size_t width = addressBytes(record.type);
    if (size < 1 + width)
        return false; // a count too small for its own address
    // bytes[0] is the count, so the address starts at 1, most significant byte first: 0x01, 0x20
    // gives 0x0120.
    for (std::size_t i = 0; i < width; ++i)
        record.address = (record.address << 8) | bytes[1 + i];
    record.data.assign(bytes.begin() + static_cast<std::ptrdiff_t>(1 + width),
                       bytes.begin() + static_cast<std::ptrdiff_t>(size));
    return true;
}

SRecordReader::SRecordReader(BOOT_CALLBACK callback, RaiseEngineCode raise, std::uint8_t fillByte, bool trace)
    : m_callback(callback), m_raise(raise), m_fill(fillByte), m_trace(trace)
{
}

// The null end pointer is fine here, because the application branch of readLines does not write
// through it.
void SRecordReader::readApplication(const std::string &path, const std::string &expectedName,
                                    std::span<std::uint8_t> image)
{
    read(path, FileKind::Application, expectedName, image, 0, nullptr);
}

void SRecordReader::readKernel(const std::string &path, FileKind kind, std::span<std::uint8_t> slot,
                               std::uint32_t start, std::uint32_t &end)
{
    read(path, kind, fileKindInfo(kind).kernelName, slot, start, &end);
}

void SRecordReader::read(const std::string &path, FileKind kind, const std::string &expectedName,
                         std::span<std::uint8_t> target, std::uint32_t kernelStart, std::uint32_t *kernelEnd)
{
    // The trace lives as long as this call, which is why readLines gets a plain pointer to it, or
    // null when tracing is off.
    std::optional<BootTrace> trace;
    if (m_trace)
        trace.emplace("boot.txt");
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open())
        m_raise(fileKindInfo(kind).cannotOpenCode);
    readLines(file, kind, expectedName, target, kernelStart, kernelEnd, trace ? &*trace : nullptr);
}

// For a kernel kind kernelEnd must not be null, since it is written with each stored byte.
void SRecordReader::readStream(std::istream &in, FileKind kind, const std::string &expectedName,
                               std::span<std::uint8_t> target, std::uint32_t kernelStart,
                               std::uint32_t *kernelEnd)
{
    readLines(in, kind, expectedName, target, kernelStart, kernelEnd, nullptr);
}

void SRecordReader::readLines(std::istream &file, FileKind kind, const std::string &expectedName,
                              std::span<std::uint8_t> target, std::uint32_t kernelStart,
                              std::uint32_t *kernelEnd, BootTrace *trace)
{
    const FileKindInfo &info = fileKindInfo(kind);
    const bool application = kind == FileKind::Application;
    bool headerAccepted = false;
    bool dataSeen = false;
    bool endSeen = false;
    std::uint32_t lastStored = 0;
    std::string line;
    SRecord record;
    while (std::getline(file, line)) {
        if (trace)
            trace->line(line);
        if (line.size() > maxLineLength)
            m_raise(enginecode::LineChecksumWrong);
        // This applies after the end record too, so a blank line at the tail refuses the file. A
        // newline that closes the last line yields no further line.
        if (!parseSRecord(line, record))
            m_raise(enginecode::LineChecksumWrong);
        switch (record.type) {
        case 0:
            // The first accepted header counts; a later S0 neither changes the name nor fills the
            // target again, which would wipe data already stored.
            if (headerAccepted)
                break;
            {
                const std::string name(record.data.begin(), record.data.end());
                if (expectedName.empty() || !equalNoCase(name, expectedName))
                    m_raise(info.wrongFileCode);
                headerAccepted = true;
                // Filling waits until the name is accepted, so a file refused by its header leaves
                // the target untouched. Addresses that the records skip keep the fill byte.
                std::fill(target.begin(), target.end(), m_fill);
                if (!application)
                    report(m_callback, m_raise, info.headerEvent, name);
            }
            break;
        case 1:
        case 2:
        case 3:
            // Data ahead of the header is dropped and does not count as data, but its line is
            // still reported below.
            if (headerAccepted) {
                dataSeen = true;
                bool stored = false;
                std::uint32_t address = record.address;
                for (const std::uint8_t byte : record.data) {
                    if (application) {
                        // Bytes beyond the image are skipped one by one, so a record that
                        // straddles the end keeps its front part. The target must hold imageSize
                        // bytes, as its own size is not checked here.
                        if (address < imageSize) {
                            target[address] = byte;
                            stored = true;
                        }
                    } else if (address > imageSize) {
                        // A kernel byte outside its slot would land in another kernel.
                        if (address < kernelStart || address - kernelStart >= target.size())
                            m_raise(info.wrongFileCode);
                        // With a kernel start of 0x50000, the byte for 0x50010 lands at slot
                        // offset 16.
                        target[address - kernelStart] = byte;
                        *kernelEnd = address + 1;
                        stored = true;
                    }
                    ++address;
                }
                // A dropped record reports where the image stands, not an
                // address beyond it.
                if (stored)
                    lastStored = record.address;
            }
            report(m_callback, m_raise, bootevent::DataLineRead, {}, lastStored, imageSize);
            break;
        case 7:
        case 8:
        case 9:
            // An end record ahead of the data does not complete the file.
            if (dataSeen)
                endSeen = true;
            break;
        default:
            // Types -1 and 4 to 6 raise until header, data and end were seen; after that, such
            // lines pass if their checksum holds.
            if (!(headerAccepted && dataSeen && endSeen))
                m_raise(enginecode::LineTypeNotAllowed);
            break;
        }
    }
    // A file cut short, or one without a header or data, is no image to write.
    if (!(headerAccepted && dataSeen && endSeen))
        m_raise(info.wrongFileCode);
}

std::uint16_t imageCrc16(std::span<const std::uint8_t> image, std::uint32_t start, std::uint32_t end)
{
    // A word fed least significant bit first is its low byte, then its high
    // byte, each fed so: one table step per byte.
    static const std::array<std::uint16_t, 256> table = [] {
        // Each entry is the effect of eight single-bit steps on one byte, worked out once on the
        // first call.
        std::array<std::uint16_t, 256> t{};
        for (unsigned byte = 0; byte < 256; ++byte) {
            unsigned crc = byte;
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc & 1) ? (crc >> 1) ^ 0x8408 : crc >> 1;
            t[byte] = static_cast<std::uint16_t>(crc);
        }
        return t;
    }();
    // The position is 64 bits wide, so adding 1 or 2 near the top of the 32-bit range does not
    // wrap back into the image.
    auto byteAt = [&](std::uint64_t pos) -> unsigned { return pos < image.size() ? image[pos] : 0u; };
    unsigned crc = 0;
    std::uint64_t pos = start;
    // Words inside the image, then any that reach past it.
    for (; pos < end && pos + 1 < image.size(); pos += 2) {
        // The low byte of a big-endian word is the second in memory: for 12 34 the CRC takes 0x34,
        // then 0x12.
        crc = (crc >> 8) ^ table[(crc ^ image[pos + 1]) & 0xFF];
        crc = (crc >> 8) ^ table[(crc ^ image[pos]) & 0xFF];
    }
    for (; pos < end; pos += 2) {
        crc = (crc >> 8) ^ table[(crc ^ byteAt(pos + 1)) & 0xFF];
        crc = (crc >> 8) ^ table[(crc ^ byteAt(pos)) & 0xFF];
    }
    return static_cast<std::uint16_t>(crc);
}

ImageRange checkControlBlock(std::span<const std::uint8_t> image, std::uint32_t address, std::uint8_t code,
                             RaiseEngineCode raise)
{
    // The block needs 44 bytes, as its last field begins at 40 and has four. The sum is made in 64
    // bits, because 0xFFFFFFF0 + 44 would wrap to 28 and seem to fit.
    if (static_cast<std::uint64_t>(address) + 44 > image.size())
        raise(code);
    auto be32 = [&](std::uint32_t at) {
        return (static_cast<std::uint32_t>(image[at]) << 24) |
               (static_cast<std::uint32_t>(image[at + 1]) << 16) |
               (static_cast<std::uint32_t>(image[at + 2]) << 8) | image[at + 3];
    };
    const ImageRange range{be32(address + 32), be32(address + 36)};
    const std::uint32_t stored = be32(address + 40);
    if (range.start > range.end || range.end > imageSize)
        raise(code);
    // The computed CRC has 16 bits, so the upper half of the stored word must be 0. An empty range
    // has CRC 0.
    if (stored != imageCrc16(image, range.start, range.end))
        raise(code);
    return range;
}

} // namespace bootlib
