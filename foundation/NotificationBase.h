#pragma once

#include "EX_Base.h"
#include "KelBase.h"
#include "KelLockable.h"
#include "KelSingleInstance.h"
#include "NotificationItem.h"
#include "NotificationMsgBase.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The notification registry of a deliverable, registered as the single
// instance of NotificationBase (the class made is NotificationQuilby).
//
// Posting, from any thread:
//     NotificationBase::post(true, NotificationMsgBase::KindSentTraffic, 0, frameText);
// or, for a message of another class,
//     NotificationBase::post(std::make_unique<MyMsg>(...));
// Without a registry the message is dropped (result false). Every registered
// callback is called on the posting thread, in registration order, outside
// "notify-lock", so a callback may register or unregister items; it receives
// only messages posted after its registration.
class NotificationBase : public KelBase {
public:
    class EX_NotificationRegisterFailed : public EX_Base {
    public:
        EX_NotificationRegisterFailed();
    };
    class EX_NotificationUnregisterFailed : public EX_Base {
    public:
        EX_NotificationUnregisterFailed();
    };

    ~NotificationBase() override;
    NotificationBase(const NotificationBase &) = delete;
    NotificationBase &operator=(const NotificationBase &) = delete;

    // Appends a copy; EX_NotificationRegisterFailed when the name is taken.
    virtual void registerItem(const NotificationItem &item) = 0;
    // Removes the item of that name (the callback is not compared);
    // EX_NotificationUnregisterFailed when none has it.
    virtual void unregisterItem(const NotificationItem &item) = 0;
    // Calls every item with the message, then frees it. Null does nothing.
    virtual void notify(std::unique_ptr<NotificationMsgBase> message) = 0;

    // Hands the message to this deliverable's registry; false (and the message
    // freed) when none exists.
    static bool post(std::unique_ptr<NotificationMsgBase> message);
    // Posts a NotificationMsgQuilby.
    static bool post(bool ok, std::uint32_t kind, std::int32_t number, const std::string &text);

    // The names registered, in order.
    std::vector<std::string> getItemNames() const;

protected:
    NotificationBase();

    std::unique_ptr<KelSingleInstance<NotificationBase>> m_registration;
    std::vector<NotificationItem> m_items; // under m_lock
    mutable KelLockable m_lock{"notify-lock"};
};
