#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// The tables of the firmware download dialog that depend on the device: its
// type code (the low 16 bits of the device type, read as a signed 16-bit
// value) and its version text. Qt-free.
namespace boot {

// Device type codes the dialog tells apart.
namespace typecode {
inline constexpr std::int16_t quilby8 = 128;
inline constexpr std::int16_t tarnel8 = 129;
inline constexpr std::int16_t quilby21 = 528;
inline constexpr std::int16_t quilby22 = 544;
inline constexpr std::int16_t quilby31 = 784;
inline constexpr std::int16_t quilby32 = 800;
inline constexpr std::int16_t quilby34 = 832;
inline constexpr std::int16_t tarnel34 = 833;
inline constexpr std::int16_t tarnel37 = 881;
inline constexpr std::int16_t gimsa90Ssi = 6401;
inline constexpr std::int16_t gimsa90Pb = 6402;
inline constexpr std::int16_t korvel7 = 8304;
inline constexpr std::int16_t dremo200 = 12800;
} // namespace typecode

// The type code of a 32-bit device type.
inline std::int16_t typeCodeOf(std::uint32_t deviceType)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(deviceType & 0xFFFFu));
}

// Items of the device list; the item decides the boot library's device code.
inline constexpr int deviceItemQuilby8 = 0;
inline constexpr int deviceItemDremo200 = 10;
inline constexpr int deviceItemTarnel8 = 11;
const std::array<const char *, 12> &deviceListItems();

// The baud list of the dialog; item 6 ("57600") is the default.
const std::array<const char *, 8> &baudListItems();
inline constexpr int defaultBaudItem = 6;

// The device-list item of a type code, -1 for a code without one.
int deviceListItem(std::int16_t typeCode);

// The registry value of the last application file: "Path" and the device
// word of the code ("Path" alone for the Tarnel 8, other codes and no device).
std::string pathValueName(std::optional<std::int16_t> typeCode);

// The control-block addresses the dialog starts with; none where the design
// values ("0003FF80", "00007F80") stay. The DSP block is the Dremo 200's.
struct ControlBlocks {
    std::string application;
    std::string bootLoader;
    std::optional<std::string> dsp;
};
std::optional<ControlBlocks> controlBlocks(std::int16_t typeCode, const std::string &versionText);

// The main firmware version: the two characters after the first "V" or "v"
// as a decimal number; none without them.
std::optional<int> mainFirmwareVersion(const std::string &versionText);

// The boot library's device code of a device-list item (-1: none selected).
std::uint8_t deviceCode(int deviceItem, std::int16_t typeCode);
// The boot baud rate of a baud-list item (-1: none selected).
std::uint32_t bootBaudRate(std::uint8_t deviceCode, int baudItem);
// The image the next run writes after a change: 1 (the boot loader) for the
// Boot Selection items 1 and 2, else 0 (the application).
int selectionArgument(int selectionItem);
// The Boot Selection ("Application", "Boot loader", "Boot loader +
// Application") shows for these devices.
bool hasBootSelection(std::int16_t typeCode);

// A file name in one of the dialog's path edits: a path of up to 30
// characters is shown whole with an empty hint; a longer one is shown as
// "..." and its last 31 characters, the hint holding the path and "|".
struct FileNameDisplay {
    std::string text;
    std::string hint;
};
inline constexpr std::size_t fileNameShownWhole = 30;
FileNameDisplay showFileName(const std::string &path);
// The value stored in the registry shown in the file edit: up to 30
// characters as it is; a longer one as "..." and the 30 characters before
// its last (the "|"), the hint the path and "|".
FileNameDisplay showStoredFileName(const std::string &stored);
// The path a stored value names: without one trailing "|".
std::string storedPath(const std::string &stored);
// The value stored for the edit: the hint when it is not empty, else the text.
std::string storedValue(const FileNameDisplay &shown);
// The file an edit stands for: the hint without its last character, else
// the text.
std::string fileInUse(const FileNameDisplay &shown);

} // namespace boot
