/*
 * Translates between the texts a device object stores and the values the dialog's controls hold.
 * Get functions parse a text and replace values the lists cannot show; set functions build the
 * complete text first and hand it to the device as their last step. Two functions combine the
 * getters: they choose the channel first, since that decides how the channel text is read, and
 * read the framing last. The remaining ones build parameter objects straight from the controls.
 */
#include "KommDeviceOptions.h"

#include "CfgBaseDevice.h"
#include "KelAsciiTable.h"

#include <sstream>

namespace komm {

EX_FramingTextInvalid::EX_FramingTextInvalid() : EX_Base("EX_FramingTextInvalid")
{
    stream() << "the framing text does not read";
}

void deviceGetSerialOptions(const CfgBaseDevice *device, KommControls &controls)
{
    if (device == nullptr || device->getChannelText().empty())
        return;
    // Starting values that the extraction replaces. No control is touched until the text has been
    // read.
    ComWinNTSerialParameter settings(1, 57600, 0, 1, 8, true, true);
    std::istringstream text(device->getChannelText());
    text >> settings;
    controls.selectPort(settings.getPort());
    // A rate without a list entry leaves the list unselected; baudText is then empty, and storing
    // such controls writes 9600.
    controls.baudIndex = KommControls::baudIndexOf(settings.getBaudRate());
    const unsigned dataBits = settings.getDataBits();
    // Sizes other than 7 and 8 clear the selection, which the set function treats as 8.
    controls.dataBitIndex = dataBits == 7 ? 1 : dataBits == 8 ? 0 : -1;
    controls.parityIndex = settings.getParity() <= 2 ? settings.getParity() : 0;
    controls.stopBitIndex = settings.getStopBits() == 2 ? 1 : 0;
}

void deviceSetSerialOptions(CfgBaseDevice *device, const KommControls &controls)
{
    if (device == nullptr)
        return;
    // A port text without a number stores port 1.
    std::uint32_t port = 1;
    std::uint32_t baud = 9600;
    try {
        const std::int32_t number = portNumber(controls.portText);
        // The port is taken over before the baud text is converted, so "COM7" without a baud
        // selection still stores port 7, at 9600. When the port text itself fails, the baud text
        // is not reached and the result is port 1 at 9600.
        port = static_cast<std::uint32_t>(number);
        baud = static_cast<std::uint32_t>(toNumber(controls.baudText()));
    } catch (const EX_KommConversionError &) {
        baud = 9600;
    }
    const std::uint8_t dataBits = controls.dataBitIndex == 1 ? 7 : 8;
    const std::uint8_t parity = (controls.parityIndex == 1 || controls.parityIndex == 2)
                                    ? static_cast<std::uint8_t>(controls.parityIndex)
                                    : 0;
    const auto stopBits = static_cast<std::uint8_t>(controls.stopBitIndex + 1);
    // Settings out of range raise here, before the device's text is replaced.
    const ComWinNTSerialParameter settings(port, baud, parity, stopBits, dataBits, true, true);
    std::ostringstream text;
    text << settings;
    device->setChannelText(text.str());
}

void deviceGetEthernetOptions(const CfgBaseDevice *device, KommControls &controls)
{
    if (device == nullptr)
        return;
    const std::string text = device->getChannelText();
    const auto brace = text.find('{');
    if (brace == std::string::npos)
        return;
    // Hexadecimal reading stops at the closing brace. A text without a brace or without a readable
    // number leaves the octets as they were.
    std::istringstream in(text.substr(brace + 1));
    std::uint32_t address = 0;
    if (!(in >> std::hex >> address))
        return;
    // The first octet is in the top byte: "{c0a83d64}" gives 192, 168, 61 and 100.
    for (int i = 0; i < 4; ++i)
        controls.octets[static_cast<std::size_t>(i)] = std::to_string((address >> (24 - 8 * i)) & 0xFF);
}

void deviceSetEthernetOptions(CfgBaseDevice *device, const KommControls &controls)
{
    if (device == nullptr)
        return;
    std::string text = "{";
    for (const std::string &octet : controls.octets) {
        const std::int32_t value = toNumber(octet);
        // An octet above 255 would shift the others out of their bytes.
        if (value < 0 || value > 255)
            throw EX_KommConversionError(octet);
        // Two digits for each octet keep the positions fixed: 5 must become "05", or the octets
        // after it would be read from the wrong bits.
        text += hexNumber(static_cast<std::uint64_t>(value), 2, HexCase::lower);
    }
    text += "}";
    device->setChannelText(text);
}

void deviceGetProtocolFramingOptions(const CfgBaseDevice *device, KommControls &controls)
{
    // Done before the early return, so the protocol selection is reset even without a device or a
    // framing text.
    controls.protocolIndex = 0;
    if (device == nullptr || device->getFramingText().empty())
        return;
    PtkQuilbyFrame::FramingParameter framing;
    std::istringstream text(device->getFramingText());
    if (!framing.readFrom(text))
        throw EX_FramingTextInvalid();

    // The changes are made on a copy and assigned in one step at the end, so an exception on the
    // way leaves the controls untouched.
    KommControls c = controls;
    c.prefix = listsOf(framing.getPrefix());
    c.suffix = listsOf(framing.getSuffix());
    c.netIndex = framing.getAddressMode() < 3 ? framing.getAddressMode() : 0;
    c.ethernetNetIndex = c.netIndex;
    c.bccIndex = framing.getBccMode() < 4 ? framing.getBccMode() : 0;
    // Which addresses are kept depends on the net mode: none in mode 0, up to 32 and also 99 in
    // mode 1, up to 9 in mode 2. In mode 1 address 32 stays and 40 becomes 0.
    int address = framing.getAddress();
    if (c.netIndex == 0)
        address = 0;
    else if (c.netIndex == 1 && !(address < 33 || address == 99))
        address = 0;
    else if (c.netIndex == 2 && address > 9)
        address = 0;
    c.addressText = std::to_string(address);
    // Both sets of controls get the same values, so the framing reads the same whichever channel
    // is chosen later.
    c.ethernetAddressText = c.addressText;
    c.addressFormatIndex = framing.getAddressFormat() < 3 ? framing.getAddressFormat() : 0;
    c.ethernetAddressModeIndex = c.addressFormatIndex;
    controls = c;
}

PtkQuilbyFrame::FramingParameter framingParametersOf(const KommControls &controls)
{
    const int bcc = controls.bccIndex;
    const int net = controls.framingNetIndex();
    const int format = controls.framingAddressFormatIndex();
    // An empty address counts as 0, but one of blanks alone raises EX_KommConversionError.
    const std::int32_t address = toNumberOrZero(controls.framingAddressText());
    return PtkQuilbyFrame::FramingParameter(
        charactersOf(controls.prefix), charactersOf(controls.suffix),
        static_cast<std::uint8_t>(bcc >= 1 && bcc <= 3 ? bcc : 0), 0,
        static_cast<std::uint8_t>(net == 1 || net == 2 ? net : 0),
        static_cast<std::uint8_t>(format == 1 || format == 2 ? format : 0),
        static_cast<std::uint8_t>(address));
}

void deviceSetProtocolFramingOptions(CfgBaseDevice *device, const KommControls &controls)
{
    if (device == nullptr)
        return;
    std::ostringstream text;
    // An address text that is no number raises here, before the device's framing text is replaced.
    framingParametersOf(controls).writeTo(text);
    device->setFramingText(text.str());
}

void deviceDisplayOptions(const CfgBaseDevice *device, KommControls &controls)
{
    if (device == nullptr)
        return;
    // Set before ethernetChosen, which reads it. In mode 2 the index stays 0 even for a network
    // device, and the mode alone makes the choice Ethernet.
    controls.channelIndex =
        (device->getChannelType() == CfgBaseDevice::networkChannel && controls.mode != 2) ? 1 : 0;
    if (controls.ethernetChosen()) {
        controls.ethernetPagesVisible = true;
        controls.serialPagesVisible = false;
        deviceGetEthernetOptions(device, controls);
    } else {
        controls.serialPagesVisible = true;
        controls.ethernetPagesVisible = false;
        deviceGetSerialOptions(device, controls);
        controls.protocolIndex = 0;
    }
    // Comes last, so when the framing text does not read, the channel controls already show the
    // device's values.
    deviceGetProtocolFramingOptions(device, controls);
}

void deviceGetLastCommunication(const CfgBaseDevice *device, KommControls &controls)
{
    if (device == nullptr)
        return;
    // The device's own channel type decides here, whereas the display function also follows the
    // mode: a serial device in mode 2 has its serial text read. The page flags are left alone.
    if (device->getChannelType() == CfgBaseDevice::networkChannel) {
        controls.channelIndex = controls.mode == 2 ? 0 : 1;
        deviceGetEthernetOptions(device, controls);
    } else {
        controls.channelIndex = 0;
        deviceGetSerialOptions(device, controls);
    }
    deviceGetProtocolFramingOptions(device, controls);
}

std::optional<ComWinNTSerialParameter> serialParametersOf(const KommControls &c)
{
    const std::string baud = c.baudText();
    // Missing texts give no settings, but a port text such as "COM" is not empty and raises in
    // portNumber. The set function for serial options falls back to defaults instead.
    if (c.portText.empty() || baud.empty())
        return std::nullopt;
    const std::uint8_t parity =
        (c.parityIndex == 1 || c.parityIndex == 2) ? static_cast<std::uint8_t>(c.parityIndex) : 0;
    return ComWinNTSerialParameter(
        static_cast<std::uint32_t>(portNumber(c.portText)), static_cast<std::uint32_t>(toNumber(baud)),
        parity, static_cast<std::uint8_t>(c.stopBitIndex + 1), c.dataBitIndex == 1 ? 7 : 8, true, true);
}

} // namespace komm
