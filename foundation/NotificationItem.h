#pragma once

#include "KelBase.h"

#include <string>

class NotificationMsgBase;

// A named listener. The callback runs on the posting thread and only borrows
// the message; listeners that touch windows hand it over to the window thread
// themselves.
class NotificationItem : public KelBase {
public:
    using Callback = void (*)(NotificationMsgBase *message);

    NotificationItem(const std::string &name, Callback callback);

    const std::string &getName() const { return m_name; }
    Callback getCallback() const { return m_callback; }

    // Calls the callback; false when it threw (the exception is swallowed).
    bool call(NotificationMsgBase *message) const;

private:
    std::string m_name;
    Callback m_callback;
};
