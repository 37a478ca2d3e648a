#pragma once

#include "NotificationItem.h"
#include "NotificationMsgQuilby.h"
#include "NotificationQuilby.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// The module's notification registry with one item that records the traffic
// notifications, for the lifetime of a test.
class TrafficRecorder {
public:
    struct Entry {
        bool ok;
        std::uint32_t kind;
        std::string text;
    };

    TrafficRecorder() { m_registry.registerItem(NotificationItem("Traffic", &TrafficRecorder::record)); }
    ~TrafficRecorder()
    {
        std::lock_guard guard(mutex());
        entries().clear();
    }

    static std::vector<Entry> taken()
    {
        std::lock_guard guard(mutex());
        return entries();
    }

private:
    static void record(NotificationMsgBase *message)
    {
        const auto *msg = dynamic_cast<NotificationMsgQuilby *>(message);
        if (!msg)
            return;
        std::lock_guard guard(mutex());
        entries().push_back({msg->isOk(), msg->getKind(), msg->getMessageText()});
    }
    static std::mutex &mutex()
    {
        static std::mutex m;
        return m;
    }
    static std::vector<Entry> &entries()
    {
        static std::vector<Entry> e;
        return e;
    }

    NotificationQuilby m_registry;
};
