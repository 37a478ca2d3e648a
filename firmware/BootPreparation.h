#pragma once

#include "KommControls.h"

#include <array>
#include <cstdint>
#include <string>

// The two records the boot library's _InitBootBuffer takes, built from the
// firmware download dialog and from the serial and framing settings of the
// package's communication dialog, as the library's packed layouts (bytes,
// little-endian). Qt-free.
namespace boot {

inline constexpr std::size_t commRecordSize = 38;
inline constexpr std::size_t parameterRecordSize = 1837;
using CommRecord = std::array<std::uint8_t, commRecordSize>;
using ParameterRecord = std::array<std::uint8_t, parameterRecordSize>;

// Field offsets the tests and the library adapter share.
namespace commfield {
inline constexpr std::size_t prefix = 0;  // three bytes
inline constexpr std::size_t postfix = 3; // three bytes
inline constexpr std::size_t address = 6;
inline constexpr std::size_t addressMode = 7;
inline constexpr std::size_t bccMode = 8;
inline constexpr std::size_t dataBits = 9;
inline constexpr std::size_t parity = 10;
inline constexpr std::size_t stopBits = 11;
inline constexpr std::size_t receiveQueue = 12;
inline constexpr std::size_t transmitQueue = 14;
inline constexpr std::size_t timeout = 16;
inline constexpr std::size_t baudRate = 18;
inline constexpr std::size_t port = 22;
inline constexpr std::size_t portSize = 16;
} // namespace commfield

namespace parameterfield {
inline constexpr std::size_t fill = 0;
inline constexpr std::size_t bootMode = 1;
inline constexpr std::size_t flags = 2;
inline constexpr std::size_t bootBaudRate = 6;
inline constexpr std::size_t applicationControlBlock = 10;
inline constexpr std::size_t bootLoaderControlBlock = 14;
// Info, read, write, erase, config and boot kernel start, four bytes each.
inline constexpr std::size_t kernelStarts = 18;
inline constexpr std::size_t portName = 42;
inline constexpr std::size_t portNameSize = 6;
// Application, info, read, write, erase, config and boot kernel file.
inline constexpr std::size_t files = 48;
inline constexpr std::size_t fileSize = 255;
inline constexpr std::size_t callback = 1833;
} // namespace parameterfield

// What the dialog holds for a preparation. The texts are those of its edits;
// the files are the files in use of the path edits.
struct BootDialogValues {
    std::int16_t typeCode = 0;
    int deviceItem = -1;
    int baudItem = -1;
    int bootModeItem = 0;
    int selectionItem = 0;
    std::string fillCharacter = "FF";
    std::string applicationControlBlock = "0003FF80";
    std::string bootLoaderControlBlock = "00007F80";
    // Info, read, write, erase, config, boot kernel.
    std::array<std::string, 6> kernelStarts{"FFFFF800", "FFFFF800", "FFFFF800",
                                            "FFFFF800", "FFFFF800", "FFFFF000"};
    std::string applicationFile;
    // Info, read, write, erase, config, boot kernel.
    std::array<std::string, 6> kernelFiles{"b_info.mot",  "b_read.mot",   "b_write.mot",
                                           "b_erase.mot", "b_config.mot", "b_kernel.mot"};
};

// A prepared call, or the result code of a text that does not fit its field
// (then the library is not called and the code's box is shown).
struct Preparation {
    std::uint8_t refusal = 0;
    std::uint8_t deviceCode = 0;
    CommRecord comm{};
    ParameterRecord parameter{};
};

// argument 1 prepares the boot loader (its control block takes the
// application's place), anything else the application. portPath is the
// device path the library opens (bootPortPath).
Preparation prepare(const BootDialogValues &values, const KommControls &comm, const std::string &portPath,
                    int argument);

// The device path of the port the communication dialog names ("COM3" through
// the package's COM mapping), its symbolic links resolved, so that a
// /dev/serial/by-id/ name fits the record as /dev/ttyUSB0.
std::string bootPortPath(const std::string &portText);

// The device path a prepared communication record names.
std::string portPathOf(const CommRecord &comm);

// An address or fill text as a number: up to eight hexadecimal digits; empty
// (or not a hexadecimal number) is 0, which for the two control blocks is the
// library's default.
std::uint32_t hexNumber(const std::string &text);

// Result codes of a file that cannot be opened: application, then info,
// read, write, erase, config and boot kernel.
inline constexpr std::uint8_t applicationFileCode = 23;
inline constexpr std::array<std::uint8_t, 6> kernelFileCodes{28, 27, 26, 25, 24, 22};
inline constexpr std::uint8_t portNameCode = 1;

} // namespace boot
