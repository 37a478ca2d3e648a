/*
 * Gathers notifications for tests: constructing a collector empties a list and registers a
 * callback that copies accepted messages into it, and a test then takes a copy with messages() or
 * blocks in waitFor(). The list, its mutex and its condition variable are function-local statics,
 * since the static callback has no object to reach. Two collectors therefore share one list, and
 * constructing the second empties what the first gathered.
 */
#pragma once

#include "NotificationBase.h"
#include "NotificationItem.h"
#include "NotificationMsgQuilby.h"
#include "NotificationQuilby.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// A notification registry with one item that keeps every message except
// the traffic, for the life of the object.
class NotificationCollector {
public:
    struct Message {
        bool ok;
        std::uint32_t kind;
        std::int32_t number;
        std::string text;
    };

    NotificationCollector()
    {
        clear();
        m_registry.registerItem(NotificationItem("Collector", &NotificationCollector::collect));
    }

    static std::vector<Message> messages()
    {
        std::lock_guard guard(mutex());
        return store();
    }
    static void clear()
    {
        std::lock_guard guard(mutex());
        store().clear();
    }
    // Returns at once if enough messages are already stored, and false if the timeout passes with
    // fewer.
    static bool waitFor(std::size_t count, std::chrono::milliseconds timeout)
    {
        std::unique_lock lock(mutex());
        return changed().wait_for(lock, timeout, [count] { return store().size() >= count; });
    }

private:
    static void collect(NotificationMsgBase *message)
    {
        const auto *msg = dynamic_cast<NotificationMsgQuilby *>(message);
        if (!msg || msg->isKind(NotificationMsgBase::KindTraffic))
            return;
        {
            std::lock_guard guard(mutex());
            store().push_back({msg->isOk(), msg->getKind(), msg->getNumber(), msg->getMessageText()});
        }
        // Notifying after the guard's scope lets a woken waiter take the mutex at once.
        changed().notify_all();
    }
    static std::mutex &mutex()
    {
        static std::mutex m;
        return m;
    }
    static std::condition_variable &changed()
    {
        static std::condition_variable c;
        return c;
    }
    static std::vector<Message> &store()
    {
        static std::vector<Message> s;
        return s;
    }

    NotificationQuilby m_registry;
};
