#pragma once

#include "KelBase.h"

#include <cstdint>
#include <iosfwd>
#include <string>

// A notification: a set of kind bits and whatever the derived class carries.
// Senders build one on the heap and hand it over to the registry (see
// NotificationBase::post), which frees it after the dispatch.
class NotificationMsgBase : public KelBase {
public:
    // Kind bits. Traffic (1) always comes with received (2) or sent (4).
    enum Kind : std::uint32_t {
        KindTraffic = 1,
        KindReceived = 2,
        KindSent = 4,
        KindParameterChanged = 16, // text: the parameter's key
        KindStored = 32,           // parameter memory stored to the device
        KindLoaded = 64,           // parameter memory loaded from the device or reset to standard
        KindUserMessage = 128,     // text: a key of the language panel "EXCEPTIONS"
        KindRequest = 256,         // request to the main program, e.g. "SHOW_COMMUNICATION_DIALOG"
        KindReceivedTraffic = KindTraffic | KindReceived,
        KindSentTraffic = KindTraffic | KindSent,
    };

    explicit NotificationMsgBase(std::uint32_t kind) : m_kind(kind) {}

    std::uint32_t getKind() const { return m_kind; }
    // True when any bit of the mask is set in the kind.
    bool isKind(std::uint32_t mask) const { return (m_kind & mask) != 0; }

    virtual void print(std::ostream &os) const = 0;
    // The message's text; empty for messages that carry none.
    virtual std::string getMessageText() const { return {}; }

private:
    std::uint32_t m_kind;
};
