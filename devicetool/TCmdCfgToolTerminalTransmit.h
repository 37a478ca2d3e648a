#pragma once

#include "TCmdBase.h"

#include <cstdint>
#include <string>

// The configuration manager's current device's channel type; 1 (serial)
// when there is no manager or device, or asking fails.
std::uint8_t currentCommunicationChannelType();

// Sends the text on the current device's channel: the telnet client for the
// network channel (type 2), the framed serial protocol otherwise. 0 when it
// went out, -1 when there is no protocol interface for the serial channel,
// -2 when the channel reports that it did not go out. A device on the
// network channel without a telnet client throws EX_InstanceNotExists.
int sendOnCurrentChannel(const std::string &text);

// Sends one text command to the device on its current channel: the telnet
// client for a device on the network channel (type 2), the framed serial
// protocol otherwise. No reply is awaited; replies reach the terminal through
// the protocol's notifications. With an info key, an information box (its
// text and description in section "TERMINAL") comes first.
class TCmdCfgToolTerminalTransmit : public TCmdBase {
public:
    TCmdCfgToolTerminalTransmit(std::shared_ptr<TProtocolBase> protocol,
                                std::unique_ptr<TPresentationBase> presentation, TCmdBase *nextOnSuccess,
                                TCmdBase *nextOnFailure, bool enabled, std::int32_t active,
                                std::uint32_t repeatCount, std::int32_t delayMs, std::string command,
                                std::string infoKey);

    // True when the command left for the device.
    bool Execute() override;

    // 0 when the channel took the command without reporting a failure, -1
    // when it did not or there is no channel. A device on the network channel
    // without a telnet client throws EX_InstanceNotExists.
    int transmit(const std::string &command);

    const std::string &command() const { return m_command; }
    const std::string &infoKey() const { return m_infoKey; }

private:
    std::string m_command;
    std::string m_infoKey;
};
