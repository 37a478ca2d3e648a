#pragma once

#include "KommControls.h"
#include "PtkQuilbyFrame.h"

#include "ComWinNTSerialParameter.h"

#include <optional>

class CfgBaseDevice;

// The communication settings of a device object: its channel type, the
// channel text (serial settings, or "{" and the IPv4 address in hexadecimal
// and "}") and the framing text, to and from the controls. Every operation
// does nothing without a device. A get operation whose text does not read
// raises the reader's error and leaves the controls as they were; a set
// operation that raises leaves the device's text unchanged.
namespace komm {

// A framing text that does not read.
class EX_FramingTextInvalid : public EX_Base {
public:
    EX_FramingTextInvalid();
};

void deviceGetSerialOptions(const CfgBaseDevice *device, KommControls &controls);
// ComWinNTSerialParameter::EX_IllegalParameter for settings out of range.
void deviceSetSerialOptions(CfgBaseDevice *device, const KommControls &controls);
void deviceGetEthernetOptions(const CfgBaseDevice *device, KommControls &controls);
// EX_KommConversionError for an octet that is empty, not a number or
// outside 0..255.
void deviceSetEthernetOptions(CfgBaseDevice *device, const KommControls &controls);
void deviceGetProtocolFramingOptions(const CfgBaseDevice *device, KommControls &controls);
void deviceSetProtocolFramingOptions(CfgBaseDevice *device, const KommControls &controls);
// Chooses the channel and its page from the device, then fills the
// controls from its texts.
void deviceDisplayOptions(const CfgBaseDevice *device, KommControls &controls);
// The channel index of the device's channel, its texts into the controls:
// what re-opening its last channel builds from.
void deviceGetLastCommunication(const CfgBaseDevice *device, KommControls &controls);

// The settings the stack is built from. Incomplete (none) when the port or
// the baud-rate text is empty; EX_KommConversionError for a text that is
// not a number, ComWinNTSerialParameter::EX_IllegalParameter out of range.
std::optional<ComWinNTSerialParameter> serialParametersOf(const KommControls &controls);
PtkQuilbyFrame::FramingParameter framingParametersOf(const KommControls &controls);

} // namespace komm
