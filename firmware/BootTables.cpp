/*
 * Turns a device's type code, its version text and the list selections into names, addresses and
 * numbers, and shortens file paths for display. The functions keep no changing state, so an answer
 * depends on the arguments alone. A device goes from type code to list item in deviceListItem and
 * from item to library code in deviceCode, which ties both to the order of deviceListItems. The
 * file-name functions form a round trip: showFileName splits a path into text and hint,
 * storedValue picks what is saved, and fileInUse gives the path back.
 */
#include "BootTables.h"

#include <algorithm>
#include <cctype>

namespace boot {

// The positions are a contract: deviceListItem and deviceCode address entries by index, such as 10
// for the Dremo 200, so reordering the list means changing them too.
const std::array<const char *, 12> &deviceListItems()
{
    static const std::array<const char *, 12> items = {
        "Quilby  8", "Quilby 21", "Quilby 22",   "Quilby 31",  "Quilby 32", "Quilby 34",
        "Tarnel 34", "Tarnel 37", "Gimsa90 SSI", "Gimsa90 PB", "Dremo 200", "Tarnel 8",
    };
    return items;
}

// Runs parallel to the rates in bootBaudRate: item 7 shows "115200" there and yields 115200.
const std::array<const char *, 8> &baudListItems()
{
    static const std::array<const char *, 8> items = {"1200",  "2400",  "4800",  "9600",
                                                      "19200", "38400", "57600", "115200"};
    return items;
}

int deviceListItem(std::int16_t typeCode)
{
    using namespace typecode;
    switch (typeCode) {
    case quilby8:
    // Shares item 0 with the Quilby 8; deviceCode separates them again by type code, 207 against
    // 8.
    case korvel7:
        return 0;
    case quilby21:
        return 1;
    case quilby22:
        return 2;
    case quilby31:
        return 3;
    case quilby32:
        return 4;
    case quilby34:
        return 5;
    case tarnel34:
        return 6;
    case tarnel37:
        return 7;
    case gimsa90Ssi:
        return 8;
    case gimsa90Pb:
        return 9;
    case dremo200:
        return deviceItemDremo200;
    case tarnel8:
        return deviceItemTarnel8;
    default:
        return -1;
    }
}

// Code 800 gives "PathQuilby32", so each device type with a word of its own remembers its own
// file.
std::string pathValueName(std::optional<std::int16_t> typeCode)
{
    std::string word;
    if (typeCode) {
        using namespace typecode;
        switch (*typeCode) {
        case quilby8:
            word = "Quilby8";
            break;
        case quilby21:
            word = "Quilby21";
            break;
        case quilby22:
            word = "Quilby22";
            break;
        case quilby31:
            word = "Quilby31";
            break;
        case quilby32:
            word = "Quilby32";
            break;
        case quilby34:
            word = "Quilby34";
            break;
        case tarnel34:
            word = "Tarnel34";
            break;
        case tarnel37:
            word = "Tarnel37";
            break;
        case gimsa90Ssi:
            word = "Gimsa90SSI";
            break;
        case gimsa90Pb:
            word = "Gimsa90PB";
            break;
        case korvel7:
            word = "Korvel7";
            break;
        case dremo200:
            word = "Dremo200";
            break;
        default:
            break;
        }
    }
    return "Path" + word;
}

std::optional<int> mainFirmwareVersion(const std::string &versionText)
{
    const auto v = versionText.find_first_of("Vv");
    // Two characters must follow the V: "V1" has size 2 and is refused, "V12" has size 3 and goes
    // on to give 12.
    if (v == std::string::npos || v + 2 >= versionText.size())
        return std::nullopt;
    const unsigned char first = static_cast<unsigned char>(versionText[v + 1]);
    const unsigned char second = static_cast<unsigned char>(versionText[v + 2]);
    if (!std::isdigit(first) || !std::isdigit(second))
        return std::nullopt;
    return (first - '0') * 10 + (second - '0');
}

std::optional<ControlBlocks> controlBlocks(std::int16_t typeCode, const std::string &versionText)
{
    using namespace typecode;
    switch (typeCode) {
    case quilby8:
    case tarnel8:
    case korvel7: {
        const std::optional<int> version = mainFirmwareVersion(versionText);
        if (!version)
            return std::nullopt;
        // "V01" reads as 1 and takes the first pair, "V02" as 2 and takes the second. An
        // unreadable version gives no blocks, and the dialog then keeps the addresses in its
        // fields.
        if (*version < 2)
            return ControlBlocks{"00F80000", "00FFC000", std::nullopt};
        return ControlBlocks{"FFF80000", "FFFF8000", std::nullopt};
    }
    case quilby21:
    case quilby22:
    case quilby31:
    case quilby32:
    case quilby34:
    case tarnel34:
    case tarnel37:
    case gimsa90Ssi:
    case gimsa90Pb:
        return ControlBlocks{"0003FF80", "00007F80", std::nullopt};
    case dremo200:
        return ControlBlocks{"0003FF80", "00007F80", std::string("003F8000")};
    default:
        return std::nullopt;
    }
}

// The list item decides, so a device type chosen by hand takes effect; typeCode is consulted only
// for item 0.
std::uint8_t deviceCode(int deviceItem, std::int16_t typeCode)
{
    switch (deviceItem) {
    case 0:
        return typeCode == typecode::korvel7 ? 207 : 8;
    case 1:
    case 2:
        return 20;
    case 3:
    case 4:
        return 30;
    case 5:
        return 34;
    case 6:
    case 7:
        return 130;
    case 8:
        return 191;
    case 9:
        return 192;
    case 10:
        return 200;
    case 11:
        return 108;
    default:
        return 0;
    }
}

std::uint32_t bootBaudRate(std::uint8_t code, int baudItem)
{
    // For this code item 6 gives 57600 and any other item, -1 included, 115200. For other codes an
    // item outside 0 to 7 falls back to 57600.
    if (code == 200)
        return baudItem == 6 ? 57600 : 115200;
    static const std::array<std::uint32_t, 8> rates = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
    if (baudItem < 0 || baudItem >= static_cast<int>(rates.size()))
        return 57600;
    return rates[static_cast<std::size_t>(baudItem)];
}

int selectionArgument(int selectionItem)
{
    return selectionItem == 1 || selectionItem == 2 ? 1 : 0;
}

bool hasBootSelection(std::int16_t typeCode)
{
    return typeCode == typecode::tarnel8 || typeCode == typecode::quilby8;
}

FileNameDisplay showFileName(const std::string &path)
{
    if (path.size() <= fileNameShownWhole)
        return {path, {}};
    // At least 31 characters are present here, so the subtraction cannot wrap. A path of 40 starts
    // at index 40 - 31 = 9.
    return {"..." + path.substr(path.size() - (fileNameShownWhole + 1)), path + "|"};
}

std::string storedPath(const std::string &stored)
{
    // back() needs a non-empty string, so the empty case is tested first.
    if (!stored.empty() && stored.back() == '|')
        return stored.substr(0, stored.size() - 1);
    return stored;
}

FileNameDisplay showStoredFileName(const std::string &stored)
{
    if (stored.size() <= fileNameShownWhole)
        return {stored, {}};
    // The text and the hint come from the path, also for a value that was
    // stored without its "|": the 30 characters before the "|".
    const std::string path = storedPath(stored);
    // The stored value has at least 31 characters, so the path has 30 or more. With 41 stored, "|"
    // included, the path has 40 and is shown from index 10.
    const std::size_t shown = std::min(path.size(), fileNameShownWhole);
    return {"..." + path.substr(path.size() - shown), path + "|"};
}

std::string storedValue(const FileNameDisplay &shown)
{
    return shown.hint.empty() ? shown.text : shown.hint;
}

std::string fileInUse(const FileNameDisplay &shown)
{
    // The hint comes first because the text of a long path is shortened and names no file.
    if (!shown.hint.empty())
        return shown.hint.substr(0, shown.hint.size() - 1);
    return shown.text;
}

} // namespace boot
