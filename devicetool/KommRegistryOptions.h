#pragma once

#include "KommControls.h"

#include <string>

// The communication settings of a package without a device object, kept
// below four settings keys (the tool's base key followed by "Communication",
// "Communication\SerialDevice", "Protocol" and "Protocol\Framing"). Each get
// operation shows the stored values in the controls and writes every
// missing value with its default at once; a value that does not read (of
// another type) gives the operation's fallback values. A set operation stops
// at the first value that cannot be written; what it wrote stays. A key
// that cannot be opened changes nothing.
struct KommRegistryKeys {
    std::string communicationKey;
    std::string serialDeviceKey;
    std::string protocolKey;
    std::string framingKey;

    // The four paths below a tool's base key.
    static KommRegistryKeys below(const std::string &baseKey);
};

namespace komm {

void getRegistryCommunicationChannel(const KommRegistryKeys &keys, KommControls &controls);
void setRegistryCommunicationChannel(const KommRegistryKeys &keys, const KommControls &controls);
void getRegistrySerialDeviceParameter(const KommRegistryKeys &keys, KommControls &controls);
void setRegistrySerialDeviceParameter(const KommRegistryKeys &keys, const KommControls &controls);
void getRegistrySerialDeviceProtocol(const KommRegistryKeys &keys, KommControls &controls);
void setRegistrySerialDeviceProtocol(const KommRegistryKeys &keys, const KommControls &controls);
void getRegistrySerialDeviceProtocolFraming(const KommRegistryKeys &keys, KommControls &controls);
void setRegistrySerialDeviceProtocolFraming(const KommRegistryKeys &keys, const KommControls &controls);

// Channel; serial device when the channel index is 0 and the mode is not
// 2; protocol; framing when the protocol index is 0.
void getRegistryCommunicationOptions(const KommRegistryKeys &keys, KommControls &controls);
// Serial device and framing under the same conditions; channel and
// protocol are not written.
void setRegistryCommunicationOptions(const KommRegistryKeys &keys, const KommControls &controls);

} // namespace komm
