/*
 * Copies the dialog's controls from and to four settings keys, with one get and one set function
 * for each key. A get function hands a reader and a fallback to readKey, a set function hands a
 * writer to writeKey, and both open the key through withKey. The combined get must read the
 * channel and the protocol first, because the indexes they leave in the controls decide whether
 * the serial device and the framing are read. A number out of range is replaced in the controls
 * only; the stored value stays as it is.
 */
#include "KommRegistryOptions.h"

#include "KelRegistry.h"

#include <functional>

namespace {

const char *const kChannel = "Channel";
const char *const kId = "ID";
const char *const kBaudrate = "Baudrate";
const char *const kDatabits = "Databits";
const char *const kParity = "Parity";
const char *const kStartStop = "StartStop";
const char *const kTimeout = "Timeout";
const char *const kProtocol = "Protocol";
const char *const kNet = "Net";
const char *const kBcc = "BCC";
const char *const kAddress = "Address";
const char *const kAddressMode = "AddressMode";
const char *const kPrefix = "Prefix";
const char *const kPostfix = "Postfix";

// Opens the key with creation allowed and runs body on it; false when the
// key does not open. The key is closed in every case.
bool withKey(const std::string &keyPath, const std::function<void(KelRegistry &)> &body)
{
    KelRegistry registry;
    try {
        if (!registry.openKey(keyPath, true))
            return false;
    } catch (...) {
        return false;
    }
    // Runs outside the try block, so an exception from body would leave withKey. That is why
    // readKey and writeKey catch inside the body they pass.
    body(registry);
    return true;
}

// A get operation: on any failure inside, the fallback values.
void readKey(const std::string &keyPath, KommControls &controls,
             const std::function<void(KelRegistry &, KommControls &)> &read,
             const std::function<void(KommControls &)> &fallback)
{
    withKey(keyPath, [&](KelRegistry &registry) {
        try {
            read(registry, controls);
        } catch (...) {
            // The read may have filled some controls before it threw. The fallback overwrites the
            // ones it names; the others keep what the read gave them.
            fallback(controls);
        }
    });
}

// A set operation: stops at the first failure, keeping what was written.
void writeKey(const std::string &keyPath, const std::function<void(KelRegistry &)> &write)
{
    withKey(keyPath, [&](KelRegistry &registry) {
        try {
            write(registry);
        } catch (...) {
        }
    });
}

// A value outside 0 to highest becomes 0, the first list entry, not the nearest limit: with
// highest 2, both 3 and -1 give 0.
int inRange(std::int32_t value, int highest)
{
    return value >= 0 && value <= highest ? value : 0;
}

} // namespace

KommRegistryKeys KommRegistryKeys::below(const std::string &baseKey)
{
    // The separator is added only where it is needed, so a base with or without a final backslash
    // gives the same four paths. An empty base gets none, and the paths then start with their own
    // names.
    std::string base = baseKey;
    if (!base.empty() && base.back() != '\\')
        base += '\\';
    return {base + "Communication", base + "Communication\\SerialDevice", base + "Protocol",
            base + "Protocol\\Framing"};
}

namespace komm {

void getRegistryCommunicationChannel(const KommRegistryKeys &keys, KommControls &controls)
{
    readKey(
        keys.communicationKey, controls,
        [](KelRegistry &registry, KommControls &c) {
            // Cleared before the read because the index is also the default passed to integerOr: a
            // missing value is stored as 0, not as the selection the controls held before.
            c.channelIndex = 0;
            const std::int32_t channel = registry.integerOr(kChannel, c.channelIndex);
            // In mode 2 a stored 1 is shown as 0, while the stored value itself is left alone.
            c.channelIndex = (channel == 1 && c.mode != 2) ? 1 : 0;
        },
        [](KommControls &c) { c.channelIndex = 0; });
}

void setRegistryCommunicationChannel(const KommRegistryKeys &keys, const KommControls &controls)
{
    writeKey(keys.communicationKey,
             [&](KelRegistry &registry) { registry.writeInteger(kChannel, controls.channelIndex); });
}

void getRegistrySerialDeviceParameter(const KommRegistryKeys &keys, KommControls &controls)
{
    readKey(
        keys.serialDeviceKey, controls,
        [](KelRegistry &registry, KommControls &c) {
            // Read even when there is no free port to select, so that a missing ID is still stored
            // as 1.
            const std::int32_t port = registry.integerOr(kId, 1);
            if (c.freePorts.empty()) {
                c.portText.clear();
                c.okEnabled = false;
            } else {
                c.selectPort(static_cast<std::uint32_t>(port));
                c.okEnabled = true;
            }
            const std::int32_t timeout = registry.integerOr(kTimeout, 100);
            // A timeout outside 0 to 100 becomes 100 on either side: 250 gives 100, and so does
            // -5.
            c.timeoutText = std::to_string(timeout >= 0 && timeout <= 100 ? timeout : 100);
            c.baudIndex = KommControls::baudIndexOf(registry.integerOr(kBaudrate, 9600));
            const std::int32_t dataBits = registry.integerOr(kDatabits, 8);
            // The list runs from 8 down to 7, so 8 bits is index 0 and 7 bits is index 1. Another
            // stored number gives -1, no selection, which the set function does not write back.
            c.dataBitIndex = dataBits == 7 ? 1 : dataBits == 8 ? 0 : -1;
            c.parityIndex = inRange(registry.integerOr(kParity, 0), 2);
            c.stopBitIndex = registry.integerOr(kStartStop, 1) == 2 ? 1 : 0;
        },
        [](KommControls &c) {
            c.portText.clear();
            c.baudIndex = 3;
            c.dataBitIndex = 0;
            c.parityIndex = 0;
            c.stopBitIndex = 0;
            c.timeoutText = "100";
        });
}

void setRegistrySerialDeviceParameter(const KommRegistryKeys &keys, const KommControls &c)
{
    writeKey(keys.serialDeviceKey, [&](KelRegistry &registry) {
        // Each text is converted just before its own write. A text that does not convert ends the
        // operation there: with a bad timeout the new ID is already stored, while the baud rate
        // and everything after it keep their old values.
        registry.writeInteger(kId, c.portText.empty() ? 1 : portNumber(c.portText));
        registry.writeInteger(kTimeout, c.timeoutText.empty() ? 100 : toNumber(c.timeoutText));
        registry.writeInteger(kBaudrate, toNumber(c.baudText()));
        if (c.dataBitIndex == 0 || c.dataBitIndex == 1)
            registry.writeInteger(kDatabits, c.dataBitIndex == 1 ? 7 : 8);
        registry.writeInteger(kParity, c.parityIndex);
        // Index 0 stores 1 and index 1 stores 2, the reverse of the get function; another index
        // leaves the stored value untouched.
        if (c.stopBitIndex == 0 || c.stopBitIndex == 1)
            registry.writeInteger(kStartStop, c.stopBitIndex + 1);
    });
}

void getRegistrySerialDeviceProtocol(const KommRegistryKeys &keys, KommControls &controls)
{
    readKey(
        keys.protocolKey, controls,
        [](KelRegistry &registry, KommControls &c) {
            // The result is dropped. The call matters for what it does to the settings: a missing
            // value is stored as 0.
            registry.integerOr(kProtocol, 0);
            c.protocolIndex = 0;
        },
        [](KommControls &c) { c.protocolIndex = 0; });
}

void setRegistrySerialDeviceProtocol(const KommRegistryKeys &keys, const KommControls &controls)
{
    writeKey(keys.protocolKey,
             [&](KelRegistry &registry) { registry.writeInteger(kProtocol, controls.protocolIndex); });
}

void getRegistrySerialDeviceProtocolFraming(const KommRegistryKeys &keys, KommControls &controls)
{
    readKey(
        keys.framingKey, controls,
        [](KelRegistry &registry, KommControls &c) {
            // Has to be read before the address, whose permitted range depends on the net index.
            c.netIndex = inRange(registry.integerOr(kNet, 0), 2);
            c.ethernetNetIndex = c.netIndex;
            c.bccIndex = inRange(registry.integerOr(kBcc, 0), 3);
            // Tested separately instead of using integerOr, because a missing address is shown as
            // an empty text while 0 is stored. The next read then finds the value and shows "0".
            if (registry.valueExists(kAddress)) {
                std::int32_t address = registry.readInteger(kAddress);
                // The range follows the net index: 0 permits only address 0, 1 permits 0 to 32 and
                // also 99, 2 permits 0 to 9. So 33 becomes 0 on net 1, and 10 becomes 0 on net 2,
                // while 99 survives on net 1 alone.
                if (c.netIndex == 0)
                    address = 0;
                else if (c.netIndex == 1 && !((address >= 0 && address <= 32) || address == 99))
                    address = 0;
                else if (c.netIndex == 2 && !(address >= 0 && address <= 9))
                    address = 0;
                c.addressText = std::to_string(address);
            } else {
                c.addressText.clear();
                registry.writeInteger(kAddress, 0);
            }
            // The Ethernet controls get the same address as the serial ones, since both are filled
            // from the one stored framing.
            c.ethernetAddressText = c.addressText;
            c.addressFormatIndex = inRange(registry.integerOr(kAddressMode, 0), 2);
            c.ethernetAddressModeIndex = c.addressFormatIndex;

            // The default lists (STX; CR LF) are written as their characters.
            const std::array<int, 3> defaultPrefix{2, 0, 0};
            const std::array<int, 3> defaultSuffix{13, 10, 0};
            c.prefix = listsOf(registry.stringOr(kPrefix, charactersOf(defaultPrefix)));
            c.suffix = listsOf(registry.stringOr(kPostfix, charactersOf(defaultSuffix)));
        },
        [](KommControls &c) {
            c.netIndex = 0;
            c.bccIndex = 0;
            c.addressText = "0";
            c.addressFormatIndex = 0;
            c.prefix = {2, 0, 0};
            c.suffix = {13, 10, 0};
        });
}

void setRegistrySerialDeviceProtocolFraming(const KommRegistryKeys &keys, const KommControls &c)
{
    writeKey(keys.framingKey, [&](KelRegistry &registry) {
        registry.writeInteger(kNet, c.framingNetIndex());
        registry.writeInteger(kBcc, c.bccIndex);
        registry.writeInteger(kAddress, toNumberOrZero(c.framingAddressText()));
        registry.writeInteger(kAddressMode, c.framingAddressFormatIndex());
        registry.writeString(kPrefix, charactersOf(c.prefix));
        registry.writeString(kPostfix, charactersOf(c.suffix));
    });
}

void getRegistryCommunicationOptions(const KommRegistryKeys &keys, KommControls &controls)
{
    getRegistryCommunicationChannel(keys, controls);
    // On channel 1 or in mode 2 the serial device key is not opened at all: its missing values are
    // not created, and the serial controls keep what they hold.
    if (controls.channelIndex == 0 && controls.mode != 2)
        getRegistrySerialDeviceParameter(keys, controls);
    getRegistrySerialDeviceProtocol(keys, controls);
    // The protocol read leaves index 0 whenever its key opened, so the framing is left out only if
    // that key did not open and the controls held another index before.
    if (controls.protocolIndex == 0)
        getRegistrySerialDeviceProtocolFraming(keys, controls);
}

void setRegistryCommunicationOptions(const KommRegistryKeys &keys, const KommControls &controls)
{
    // Decided by the controls as they stand, without reading the stored channel. On channel 1 the
    // stored serial settings therefore survive.
    if (controls.channelIndex == 0 && controls.mode != 2)
        setRegistrySerialDeviceParameter(keys, controls);
    if (controls.protocolIndex == 0)
        setRegistrySerialDeviceProtocolFraming(keys, controls);
}

} // namespace komm
