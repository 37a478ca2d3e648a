#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Firmware image files written for the tests: S-records with their
// checksums, application images with both control blocks and their CRC, and
// kernels. The CRC here is computed independently of the library's (KERMIT
// over byte-swapped words, as a table-free loop).
namespace srec {

// One record line (upper-case digits, no line end).
std::string record(int type, std::uint32_t address, const std::vector<std::uint8_t> &data);
// The S0 header naming the file.
std::string header(const std::string &name);

std::uint16_t kermitSwapped(const std::vector<std::uint8_t> &image, std::uint32_t start, std::uint32_t end);

struct Range {
    std::uint32_t start;
    std::uint32_t end; // exclusive
};

struct Application {
    std::vector<std::uint8_t> image; // 0x40000 bytes
    Range application;
    Range bootLoader;
};

// An image with patterned bytes in both ranges, filled elsewhere, and its
// two control blocks (at 0x3FF80 and 0x7F80 unless given) with their CRC.
Application makeApplication(Range application, Range bootLoader, std::uint8_t fill = 0xFF,
                            std::uint32_t applicationBlock = 0x3FF80, std::uint32_t bootLoaderBlock = 0x7F80);
// Writes the control block at address: name, version, date, range, CRC.
void writeControlBlock(std::vector<std::uint8_t> &image, std::uint32_t address, Range range,
                       std::uint32_t crc);

// The file's lines: header, S3 records of 32 bytes over the ranges and the
// control blocks, S7 end.
std::vector<std::string> applicationLines(const std::string &name, const Application &app,
                                          std::uint32_t applicationBlock = 0x3FF80,
                                          std::uint32_t bootLoaderBlock = 0x7F80);
// A kernel file: header, S3 records from start, S7.
std::vector<std::string> kernelLines(const std::string &name, std::uint32_t start,
                                     const std::vector<std::uint8_t> &bytes);

void writeLines(const std::filesystem::path &file, const std::vector<std::string> &lines);

// The lines without their S7 end, and two parts joined under one S7 end.
std::vector<std::string> withoutEnd(std::vector<std::string> lines);
std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string> &b);

// A firmware file of the Quilby 8 engine's families: its control block at cb
// (name, version, date, the range big-endian at 32 and 36), patterned bytes
// over the range, and the image as the device's flash must hold it (index =
// address - cb).
struct Quilby8File {
    std::uint32_t cb;
    std::uint32_t start;
    std::uint32_t end;
    std::vector<std::uint8_t> image;
    std::vector<std::string> lines;
};
Quilby8File quilby8File(const std::string &headerName, std::uint32_t cb, std::uint32_t length,
                        std::uint32_t offset = 0x100,
                        const std::string &blockText = "TARNEL8 APP V 01.02 27.12.2026  ");

// The Dremo 200's second processor: words from its base, its control block
// in words 0 to 63 (text, start and end inclusive, CRC), patterned words over
// its range.
inline constexpr std::uint32_t dremoSecondBase = 0x3E8000;
struct SecondPart {
    std::vector<std::uint16_t> words;
    std::uint32_t first; // word indexes, inclusive
    std::uint32_t last;
};
SecondPart dremoSecond(std::uint32_t first, std::uint32_t last, bool wrongCrc = false);
// Its part of the file: header "dremo200.mot", the control block, the range.
std::vector<std::string> dremoSecondLines(const SecondPart &part, std::uint32_t shift = 0);

} // namespace srec
