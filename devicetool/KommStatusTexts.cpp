/*
 * Turns the communication controls into status bar texts, and character codes into the names used
 * there and in the prefix and suffix lists. The function statusPanels chooses the serial or the
 * Ethernet layout by the device's channel type and fills the address panel for both through
 * addressText. A character name is found by way of its key, the language text and the part of that
 * text after "Hex". Without a language reader the name falls back to hexadecimal digits and the
 * frame layout stays empty.
 */
#include "KommStatusTexts.h"

#include "CfgBaseDevice.h"
#include "KelAsciiTable.h"
#include "KelSingleInstance.h"
#include "LangReader.h"

#include <cstdio>

namespace komm {

namespace {

bool languageReaderExists()
{
    return KelSingleInstance<LangReader>::instanceExists();
}

std::string addressFormatNone()
{
    return getLangText("CONFIGURATION", "communication.serial_0.framing.addressformat.none");
}

void appendCharacters(std::string &text, const std::array<int, 3> &lists)
{
    // An index of 0 marks an unused place, so {13, 10, 0} adds two names and {0, 0, 0} adds
    // nothing.
    for (const int index : lists)
        if (index > 0)
            text += "<" + characterName(index) + ">";
}

std::string addressText(int net, int format, const std::string &addressEdit)
{
    // The cast keeps the low eight bits, so at most three digits reach the buffer: 300 is shown as
    // 44.
    const auto address = static_cast<std::uint8_t>(toNumberOrZero(addressEdit));
    char buffer[16];
    if (net == 1) {
        if (format == 1) {
            // Padded to two digits: address 5 gives "05".
            std::snprintf(buffer, sizeof buffer, "%02u", unsigned(address));
            return buffer;
        }
        if (format == 2)
            return "0x" + hexNumber(address, 2);
        return addressFormatNone();
    }
    // The format does not matter on net 2: address 5 gives "S5".
    if (net == 2)
        return "S" + std::to_string(address);
    return languageReaderExists() ? addressFormatNone() : std::string();
}

} // namespace

std::string characterKey(int code)
{
    return "ascii_" + hexNumber(static_cast<std::uint64_t>(code), 3);
}

std::string characterName(int code)
{
    const std::string digits = hexNumber(static_cast<std::uint64_t>(code), 3);
    const std::string id = characterKey(code);
    // Without a reader the key itself stands in for the text. The test below takes an unchanged
    // key as a missing text, so both cases end in the digits, such as "00D" for code 13.
    std::string text = languageReaderExists() ? getLangText("ASCII", id) : id;
    if (text == id || text.empty())
        return digits;
    return characterCodeText(text);
}

std::string characterCodeText(const std::string &text)
{
    const auto hex = text.find("Hex");
    // Skips the three letters of "Hex", so the numbers before it never reach the result. A text
    // without "Hex" that has two characters or fewer gives an empty result.
    const std::size_t from = hex != std::string::npos ? hex + 3 : 2;
    std::string result;
    for (std::size_t i = from; i < text.size(); ++i)
        if (text[i] != ' ' && text[i] != '\t')
            result += text[i];
    return result;
}

std::string characterTableEntry(int code)
{
    // Indexed directly by the code, so the order must stay as it is and the 33 entries must cover
    // 0 to 32.
    static const char *const controlNames[] = {
        "NULL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT",  "LF",
        "VT",   "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
        "SYN",  "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US",  "SPACE"};
    std::string name;
    if (code >= 0 && code <= 32)
        name = controlNames[code];
    else if (code == 127)
        name = "DEL";
    else
        name = std::string(1, static_cast<char>(code));
    char buffer[64];
    // The decimal code is padded to seven columns so that the hexadecimal codes line up in the
    // list: 13 gives "13     0D Hex    CR".
    std::snprintf(buffer, sizeof buffer, "%-7s%02X Hex    %s",
                  (code < 10 ? "0" + std::to_string(code) : std::to_string(code)).c_str(), unsigned(code),
                  name.c_str());
    return buffer;
}

StatusPanels statusPanels(const KommControls &c, const CfgBaseDevice *device)
{
    StatusPanels panels;
    // No device counts as serial.
    const bool ethernet = device != nullptr && device->getChannelType() == CfgBaseDevice::networkChannel;
    if (!ethernet) {
        panels.texts[3] = c.portText;
        panels.texts[4] = c.baudText();
        panels.texts[5] = c.dataBitIndex == 1 ? "7" : "8";
        panels.texts[6] = c.parityIndex == 1 ? "O" : c.parityIndex == 2 ? "E" : "N";
        panels.texts[7] = std::to_string(c.stopBitIndex + 1);
        if (c.protocolIndex == 0 && languageReaderExists()) {
            std::string layout = getLangText("COMMUNICATION_DIALOG", "label_prot_framing_witout_ack") + " [ ";
            appendCharacters(layout, c.prefix);
            layout += "<Data>";
            if (c.bccIndex > 0)
                layout += "<" +
                          getLangText("CONFIGURATION", "communication.serial_0.framing.bcc_mode.mode" +
                                                           std::to_string(c.bccIndex)) +
                          ">";
            appendCharacters(layout, c.suffix);
            layout += " ] ";
            panels.texts[1] = layout;
        }
    } else {
        // Panel 3 gains the 100 that panel 1 gives up, making room for the IP address with the
        // same total: 500 + 55 equals 400 + 155.
        panels.widths[1] = 400;
        panels.widths[3] = 155;
        panels.texts[4] = c.ethernetProtocolText;
        panels.texts[3] = c.octets[0] + "." + c.octets[1] + "." + c.octets[2] + "." + c.octets[3];
        panels.texts[5] = "Port " + c.ethernetPortText;
    }
    if (c.mode != 2) {
        if (ethernet)
            panels.texts[2] =
                addressText(c.ethernetNetIndex, c.ethernetAddressModeIndex, c.ethernetAddressText);
        else
            panels.texts[2] = addressText(c.netIndex, c.addressFormatIndex, c.addressText);
    }
    return panels;
}

} // namespace komm
