#pragma once

#include "KommControls.h"

#include <array>
#include <string>

class CfgBaseDevice;

namespace komm {

// What the main window's status bar shows of the active channel: panels 1
// to 9 get these texts, and the widths that are not -1. Panel 3 is the
// channel lamp, which the main window paints.
struct StatusPanels {
    static constexpr int lampPanel = 3;
    std::array<std::string, 10> texts{};
    std::array<int, 10> widths{-1, 500, 83, 55, 55, 55, -1, -1, -1, -1};
};

// Serial: port, baud rate, data bits, parity letter and stop bits, the
// frame's layout in panel 1; Ethernet (a device on channel type 2): the IP
// address, protocol and port. Panel 2, unless the mode is 2, the address
// the frames carry. Texts come from the language reader when one exists.
// EX_KommConversionError for an address text that is not a number.
StatusPanels statusPanels(const KommControls &controls, const CfgBaseDevice *device);

// The section "ASCII" key of a character code: "ascii_" and the code in
// upper-case hexadecimal, at least three digits ("ascii_00D").
std::string characterKey(int code);

// The name of a character of the prefix and suffix lists in the status bar:
// the language text of characterKey by characterCodeText; the three digits
// when there is no such text.
std::string characterName(int code);

// What a character's language text ("02     02 Hex    STX") names: its
// non-blank characters after the first "Hex"; from the third character on
// when it holds none.
std::string characterCodeText(const std::string &text);

// The entry of the prefix and suffix lists for a character code 0..127:
// "02     02 Hex    STX".
std::string characterTableEntry(int code);

} // namespace komm
