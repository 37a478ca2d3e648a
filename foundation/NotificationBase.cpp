/*
 * Hands messages to the registered registry and lists the names of its items. The static post()
 * functions find the registry through KelSingleInstance, and the derived class's notify() does the
 * delivery.
 */
#include "NotificationBase.h"

#include "NotificationMsgQuilby.h"

NotificationBase::EX_NotificationRegisterFailed::EX_NotificationRegisterFailed()
    : EX_Base("Notification register error")
{
    stream() << "This functin is allready registred";
}

NotificationBase::EX_NotificationUnregisterFailed::EX_NotificationUnregisterFailed()
    : EX_Base("Notification unregister error")
{
    stream() << "This functin is not registred";
}

NotificationBase::NotificationBase() = default;

NotificationBase::~NotificationBase() = default;

bool NotificationBase::post(std::unique_ptr<NotificationMsgBase> message)
{
    if (!KelSingleInstance<NotificationBase>::instanceExists())
        return false;
    try {
        // Holds the registry as a user until notify() returns. Only its absence is caught below;
        // other exceptions reach the poster.
        KelSingleInstance<NotificationBase>::User registry;
        registry->notify(std::move(message));
    } catch (const KelSingleInstanceExceptions::EX_InstanceNotExists &) {
        return false; // went away since the test above
    }
    return true;
}

bool NotificationBase::post(bool ok, std::uint32_t kind, std::int32_t number, const std::string &text)
{
    return post(std::make_unique<NotificationMsgQuilby>(ok, kind, number, text));
}

std::vector<std::string> NotificationBase::getItemNames() const
{
    // The names are copied under the lock, so the caller's list stays valid when items change
    // later.
    KelLockGuard guard(m_lock);
    std::vector<std::string> names;
    for (const NotificationItem &item : m_items)
        names.push_back(item.getName());
    return names;
}
