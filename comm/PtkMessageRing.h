#pragma once

#include "KelRing.h"
#include "PtkMessage.h"

#include <cstddef>
#include <memory>

// The received messages waiting for a reader of the protocol interface and of
// its telnet twin: a ring that owns its entries and keeps the newest, so a
// message put into a full ring frees the oldest. No lock of its own: its user
// holds its message-buffer lock around every call.
class PtkMessageRing {
public:
    explicit PtkMessageRing(std::size_t size) : m_ring(size) {}

    void put(std::unique_ptr<PtkMessage> message) { m_ring.put(std::move(message)); }
    // The oldest message, which leaves the ring; null when it is empty.
    std::unique_ptr<PtkMessage> take() { return m_ring.count() > 0 ? std::move(m_ring.get()) : nullptr; }
    std::size_t count() const { return m_ring.count(); }
    // Frees every message.
    void clear() { m_ring.clear(); }

private:
    KelRing<std::unique_ptr<PtkMessage>> m_ring;
};
