#pragma once

#include "EX_Base.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// What the controls of the communication settings dialog hold, without the
// window: the registry, device and stack operations read and change this,
// and the dialog copies it from and into its controls around each of them.
// A list index of -1 is a list without selection.
struct KommControls {
    // The dialog mode (the form's Tag): 0 registry, 1 serial, 2 Ethernet,
    // 3 serial and Ethernet.
    int mode = 0;
    int channelIndex = 0;

    // The free ports ("COMn") of the port list, and the port text, which
    // may name a port outside the list.
    std::vector<std::string> freePorts;
    std::string portText;
    bool okEnabled = true;

    int baudIndex = 3;
    std::string timeoutText = "100";
    int dataBitIndex = 0; // 0 = 8 bit, 1 = 7 bit
    int stopBitIndex = 0; // 0 = 1 bit, 1 = 2 bit
    int parityIndex = 0;  // 0 none, 1 odd, 2 even

    int protocolIndex = 0;
    int netIndex = 0;           // single device, Loomnet, daisy chain
    int bccIndex = 0;           // none, mode 1..3
    int addressFormatIndex = 0; // none, ASCII, binary
    std::string addressText = "0";
    // Character codes of the prefix and suffix lists; 0 is no character.
    std::array<int, 3> prefix{2, 0, 0};
    std::array<int, 3> suffix{13, 10, 0};

    // Oct3 (the first octet) first.
    std::array<std::string, 4> octets{"192", "168", "61", "100"};
    std::string ethernetProtocolText = "Telnet";
    std::string ethernetPortText = "23";
    int ethernetNetIndex = 0;
    int ethernetAddressModeIndex = 0;
    std::string ethernetAddressText = "0";

    // Which page control shows.
    bool serialPagesVisible = true;
    bool ethernetPagesVisible = false;

    // The entries of the baud-rate list.
    static const std::array<const char *, 8> &baudRates();
    // The baud-rate text of the selection, empty without one.
    std::string baudText() const;
    // The index of the baud entry of that rate, -1 when no entry has it.
    static int baudIndexOf(std::int64_t rate);

    // The Ethernet channel is chosen: mode 2, or channel index 1.
    bool ethernetChosen() const { return mode == 2 || channelIndex == 1; }
    // The net, address-format and address controls the framing comes from:
    // the Ethernet twins on channel index 1, else the serial ones.
    int framingNetIndex() const { return channelIndex == 1 ? ethernetNetIndex : netIndex; }
    int framingAddressFormatIndex() const
    {
        return channelIndex == 1 ? ethernetAddressModeIndex : addressFormatIndex;
    }
    const std::string &framingAddressText() const
    {
        return channelIndex == 1 ? ethernetAddressText : addressText;
    }

    // Selects "COMn" in the port list, or makes it the port text when the
    // list lacks it.
    void selectPort(std::uint32_t number);
    // The factory defaults; the port stays as it is.
    void setFactoryDefaults();
    // Shows the page control of the chosen channel.
    void showChannelPages();
};

// A control text that should be a number and is not.
class EX_KommConversionError : public EX_Base {
public:
    explicit EX_KommConversionError(const std::string &text);
};

namespace komm {

// The decimal number of the whole text (blanks around it allowed);
// EX_KommConversionError otherwise, also outside the 32-bit range.
std::int32_t toNumber(const std::string &text);
// The same, with 0 for an empty text.
std::int32_t toNumberOrZero(const std::string &text);
// The number in a port text from its fourth character on ("COM7" gives 7).
std::int32_t portNumber(const std::string &portText);
// The characters of the lists whose index is above 0, in list order.
std::string charactersOf(const std::array<int, 3> &lists);
// The lists selected by a text of one to three characters (others all 0); a
// character above 127 selects nothing in its list.
std::array<int, 3> listsOf(const std::string &characters);

} // namespace komm
