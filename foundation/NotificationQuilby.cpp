/*
 * Keeps the listeners in registration order under a lock, with the name as their only identity,
 * and hands each posted message to a snapshot of them.
 */
#include "NotificationQuilby.h"

#include <algorithm>

NotificationQuilby::NotificationQuilby()
{
    m_registration = std::make_unique<KelSingleInstance<NotificationBase>>(this);
}

NotificationQuilby::~NotificationQuilby()
{
    // Ends the registration while this is still a complete NotificationQuilby; left to the base
    // class, it would end only after this part is gone.
    m_registration.reset();
}

void NotificationQuilby::registerItem(const NotificationItem &item)
{
    KelLockGuard guard(m_lock);
    for (const NotificationItem &registered : m_items)
        if (registered.getName() == item.getName())
            throw EX_NotificationRegisterFailed();
    m_items.push_back(item);
}

void NotificationQuilby::unregisterItem(const NotificationItem &item)
{
    KelLockGuard guard(m_lock);
    auto found = std::find_if(m_items.begin(), m_items.end(), [&item](const NotificationItem &registered) {
        return registered.getName() == item.getName();
    });
    if (found == m_items.end())
        throw EX_NotificationUnregisterFailed();
    m_items.erase(found);
}

void NotificationQuilby::notify(std::unique_ptr<NotificationMsgBase> message)
{
    if (!message)
        return;
    // Callbacks run on this copy with the lock released, so a listener unregistered during a
    // dispatch can still get that message.
    std::vector<NotificationItem> items;
    {
        KelLockGuard guard(m_lock);
        try {
            items = m_items;
        } catch (...) {
            // Out of memory: this message reaches nobody.
        }
    }
    for (const NotificationItem &item : items)
        item.call(message.get());
}
