#pragma once

#include "KelBase.h"
#include "KelLockable.h"
#include "KelSignal.h"
#include "KelSingleInstance.h"
#include "PtkMessageRing.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

class PtkMsgQuilbyFrame;
namespace platform {
class TcpLineClient;
}

// The Ethernet counterpart of the protocol interface: sends device commands
// over a telnet connection and turns every reply line into a message, with
// the same queue and callback modes, system lock and traffic notifications.
// One per module, reached through KelSingleInstance<PtkTelnetClient>::User.
//
// Threads: received lines arrive on the connection's reader thread; every
// other operation runs on the caller's thread. Lock order: "telnet-lock",
// "telnet-wait-lock", "telnet-message-buffer". "telnet-system-lock" is taken
// only by users, around a whole command/reply dialogue:
//     lockSystem(); setQueueMode(); SetReceiveTimeOut(ms); send(msg);
//     getMessage() until the reply came (others to forwardMessage);
//     setCallbackMode(); unlockSystem();
class PtkTelnetClient : public KelBase {
public:
    static constexpr std::size_t ringSize = 1000;

    // Registers the single instance (EX_InstanceExists when one exists).
    PtkTelnetClient();
    ~PtkTelnetClient() override;
    PtkTelnetClient(const PtkTelnetClient &) = delete;
    PtkTelnetClient &operator=(const PtkTelnetClient &) = delete;

    // UDP presence probe: true when the host (dotted IPv4) answers the probe
    // datagram from the probed port within the probe wait.
    bool isHostPresent(const std::string &host);
    // Sets a new host (disconnecting first); an empty text keeps the current
    // one, a text that is no dotted IPv4 address clears it. Returns the host.
    std::string hostIp(const std::string &host);
    bool isConnected();
    // Sets the host, then connects when the host given answers the probe.
    // An empty text connects nothing. Never throws.
    bool connect(const std::string &host);
    // True when not connected afterwards. Never throws.
    bool disconnect();
    // Sends the command and CR LF over an existing connection; false when not
    // connected or on any error.
    bool sendCmd(const std::string &command);
    // The message's text with the device address in front, then sendCmd.
    bool send(const PtkMsgQuilbyFrame &message);
    // Queue mode only: the oldest received message, waiting up to the
    // receive time-out for one; null in callback mode or when none came.
    std::unique_ptr<PtkMsgQuilbyFrame> getMessage();
    // An unwanted message taken with getMessage: posted again as received
    // traffic in queue mode, dropped in callback mode.
    void forwardMessage(std::unique_ptr<PtkMsgQuilbyFrame> message);
    void setQueueMode();
    // Ends queue mode: queued messages are posted as received traffic, oldest
    // first, and dropped.
    void setCallbackMode();
    void SetReceiveTimeOut(std::uint32_t ms);
    void lockSystem();
    void unlockSystem();

    // The device address of the current framed protocol's framing, in front
    // of the text; nothing without a protocol interface.
    std::string addAddress(const std::string &text) const;
    // Strips the framing's address (false when it is not there), then every
    // leading LF, CR and ">".
    bool checkAddress(std::string &text) const;
    // Posts a NotificationMsgQuilby (ok, kind, 0, text) when a notification
    // registry exists and the text is not empty; a received text loses a
    // leading ">" LF (the device's prompt) first.
    void notifyTraffic(std::string text, std::uint32_t kind) const;

    const std::string &lastCommand() const { return m_lastCommand; }
    std::size_t queuedCount();

    // Settings; the defaults are the device's.
    void setPort(std::uint16_t port);             // telnet, 23
    void setProbePort(std::uint16_t port);        // presence probe, 7000
    void setProbeWait(std::chrono::milliseconds); // 500 ms
    void setConnectTimeOut(std::uint32_t ms);     // 500 ms
    // Pause after the command's characters and after CR LF (25 and 10 ms).
    void setSendPauses(std::chrono::milliseconds beforeLineEnd, std::chrono::milliseconds afterLineEnd);

private:
    void telnetDataAvailable(std::string line); // reader thread
    void dropQueued(bool notify);

    std::unique_ptr<KelSingleInstance<PtkTelnetClient>> m_registration;
    std::string m_lastCommand;
    std::uint32_t m_connectTimeOut = 500;
    KelLockable m_telnetLock{"telnet-lock"};
    PtkMessageRing m_ring{ringSize}; // frames only; under m_ringLock
    KelLockable m_ringLock{"telnet-message-buffer"};
    std::atomic<bool> m_callbackMode{true};
    KelLockable m_waitLock{"telnet-wait-lock"};
    KelSignal m_messageSignal{""};
    std::atomic<std::uint32_t> m_receiveTimeOut{500};
    KelLockable m_systemLock{"telnet-system-lock"};
    std::uint16_t m_probePort = 7000;
    std::chrono::milliseconds m_probeWait{500};
    std::chrono::milliseconds m_pauseBeforeLineEnd{25};
    std::chrono::milliseconds m_pauseAfterLineEnd{10};
    std::unique_ptr<platform::TcpLineClient> m_telnet; // last: its reader is gone before the rest
};
