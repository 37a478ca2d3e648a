#pragma once

// Firmware image files: Motorola S-records read into the 256 KiB application
// image or into a 4096-byte kernel slot, with the checks that keep a broken
// or foreign file from being written into a device. Every failure raises the
// reading engine's code (RaiseEngineCode); what a refused file stored stays
// in the buffers, and the caller does not send it.

#include "Boot.h"

#include <cstdint>
#include <istream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bootlib {

class BootTrace;

inline constexpr std::uint32_t imageSize = 0x40000;
inline constexpr std::uint32_t kernelSlotSize = 4096;
inline constexpr std::size_t kernelCount = 6;
// The longest record the format allows: "S", type, count 255 as 2 + 2 * 255 digits.
inline constexpr std::size_t maxLineLength = 514;

enum class FileKind : std::uint8_t {
    Application,
    BootKernel,
    EraseKernel,
    ConfigKernel,
    WriteKernel,
    ReadKernel,
    InfoKernel
};

struct FileKindInfo {
    std::uint8_t cannotOpenCode;
    std::uint8_t wrongFileCode;
    BOOT_EVENT headerEvent; // kernels: the S0 header was accepted
    const char *kernelName; // the name in a kernel's S0 header
    std::uint32_t slotOffset;
};
const FileKindInfo &fileKindInfo(FileKind kind);

// One line's record, once its checksum passed: type -1 for a line that does
// not begin with "S" or "s" and a digit.
struct SRecord {
    int type = -1;
    std::uint32_t address = 0;
    std::vector<std::uint8_t> data;
};
// Parses and checks one line; false when its checksum (or its count) is
// wrong, a blank line included.
bool parseSRecord(std::string_view line, SRecord &record);

class SRecordReader {
public:
    // trace: every line read goes to "boot.txt".
    SRecordReader(BOOT_CALLBACK callback, RaiseEngineCode raise, std::uint8_t fillByte, bool trace = true);

    // The application file, whose S0 header must name expectedName (empty:
    // none fits), into the image (imageSize bytes).
    void readApplication(const std::string &path, const std::string &expectedName,
                         std::span<std::uint8_t> image);
    // A kernel file into its slot (kernelSlotSize bytes) for the kernel
    // start address; end becomes the last stored address + 1.
    void readKernel(const std::string &path, FileKind kind, std::span<std::uint8_t> slot, std::uint32_t start,
                    std::uint32_t &end);

    // The lines of an open stream, as a file of the kind (no trace).
    void readStream(std::istream &in, FileKind kind, const std::string &expectedName,
                    std::span<std::uint8_t> target, std::uint32_t kernelStart, std::uint32_t *kernelEnd);

private:
    void read(const std::string &path, FileKind kind, const std::string &expectedName,
              std::span<std::uint8_t> target, std::uint32_t kernelStart, std::uint32_t *kernelEnd);
    void readLines(std::istream &in, FileKind kind, const std::string &expectedName,
                   std::span<std::uint8_t> target, std::uint32_t kernelStart, std::uint32_t *kernelEnd,
                   BootTrace *trace);

    BOOT_CALLBACK m_callback;
    RaiseEngineCode m_raise;
    std::uint8_t m_fill;
    bool m_trace;
};

// The CRC-16 of the image range [start, end): big-endian 16-bit words fed
// least significant bit first into the reflected polynomial 0x8408 from 0.
// An odd range takes the byte at end as its last word's low byte; bytes
// beyond the image count as 0.
std::uint16_t imageCrc16(std::span<const std::uint8_t> image, std::uint32_t start, std::uint32_t end);

struct ImageRange {
    std::uint32_t start = 0;
    std::uint32_t end = 0;
};
// Reads the control block at address (start, end and CRC, big-endian at 32,
// 36 and 40) and checks the CRC over its range, all 32 bits. A block that
// does not lie inside the image, a range not start <= end <= imageSize, or
// another CRC raises code.
ImageRange checkControlBlock(std::span<const std::uint8_t> image, std::uint32_t address, std::uint8_t code,
                             RaiseEngineCode raise);

} // namespace bootlib
