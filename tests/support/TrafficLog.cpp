/*
 * Collects notification messages for tests. The registered callback is a plain function, so the
 * entries live in file-wide state shared by all TrafficLog objects, guarded by s_mutex; each new
 * entry wakes waitFor.
 */
#include "TrafficLog.h"

#include "NotificationItem.h"
#include "NotificationMsgQuilby.h"

#include <condition_variable>
#include <mutex>

namespace {
std::mutex s_mutex;
std::condition_variable s_changed;
std::vector<TrafficLog::Entry> s_entries;

void record(NotificationMsgBase *message)
{
    const auto *quilby = dynamic_cast<const NotificationMsgQuilby *>(message);
    std::lock_guard lock(s_mutex);
    // Messages of other types carry no result here and count as ok.
    s_entries.push_back({message->getKind(), message->getMessageText(), !quilby || quilby->isOk()});
    s_changed.notify_all();
}
} // namespace

TrafficLog::TrafficLog() : m_registry(std::make_unique<NotificationQuilby>())
{
    // Entries left by an earlier log go before the callback is registered, so none of its new ones
    // are lost.
    clear();
    m_registry->registerItem(NotificationItem("TrafficLog", &record));
}

TrafficLog::~TrafficLog() = default;

std::vector<TrafficLog::Entry> TrafficLog::entries() const
{
    std::lock_guard lock(s_mutex);
    return s_entries;
}

std::vector<std::string> TrafficLog::texts(std::uint32_t kind) const
{
    std::vector<std::string> result;
    // entries returns a copy, so the loop runs without the lock.
    for (const auto &e : entries())
        if (e.kind == kind)
            result.push_back(e.text);
    return result;
}

bool TrafficLog::waitFor(std::size_t count, std::chrono::milliseconds wait) const
{
    std::unique_lock lock(s_mutex);
    // Counts entries of every kind since the last clear.
    return s_changed.wait_for(lock, wait, [&] { return s_entries.size() >= count; });
}

void TrafficLog::clear()
{
    std::lock_guard lock(s_mutex);
    s_entries.clear();
}
