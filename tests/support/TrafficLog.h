#pragma once

#include "NotificationQuilby.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Makes the module's notification registry for one test and records every
// message posted to it (kind, text and, for a frame, whether it was sound),
// from any thread.
class TrafficLog {
public:
    struct Entry {
        std::uint32_t kind;
        std::string text;
        bool ok = true;
        bool operator==(const Entry &) const = default;
    };

    TrafficLog();
    ~TrafficLog();
    TrafficLog(const TrafficLog &) = delete;
    TrafficLog &operator=(const TrafficLog &) = delete;

    std::vector<Entry> entries() const;
    // The texts of the entries of exactly this kind.
    std::vector<std::string> texts(std::uint32_t kind) const;
    bool waitFor(std::size_t count, std::chrono::milliseconds wait) const;
    void clear();

private:
    std::unique_ptr<NotificationQuilby> m_registry;
};
