#include "NotificationItem.h"

NotificationItem::NotificationItem(const std::string &name, Callback callback)
    : m_name(name), m_callback(callback)
{
}

bool NotificationItem::call(NotificationMsgBase *message) const
{
    if (!m_callback)
        return true;
    try {
        m_callback(message);
    } catch (...) {
        // One listener's failure must not stop the others.
        return false;
    }
    return true;
}
