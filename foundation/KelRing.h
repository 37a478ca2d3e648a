#pragma once

#include <cstddef>
#include <stdexcept>
#include <utility>
#include <vector>

// Fixed-size ring that keeps the newest entries: a put into a full ring drops
// the oldest one. No lock of its own; its users lock around it. Entries may be
// move-only: a ring of std::unique_ptr frees the entry a put drops.
template <typename T> class KelRing {
public:
    explicit KelRing(std::size_t size) : m_slots(size)
    {
        if (size == 0)
            throw std::invalid_argument("a ring needs at least one slot");
    }

    void put(const T &entry) { slotForPut() = entry; }
    void put(T &&entry) { slotForPut() = std::move(entry); }

    // The oldest entry, which leaves the ring.
    T &get()
    {
        if (m_write == m_read && !m_full)
            throw std::runtime_error("no new contents in ring");
        m_full = false;
        m_read = next(m_read);
        return m_slots[m_read];
    }

    std::size_t count() const
    {
        if (m_write > m_read)
            return m_write - m_read;
        if (m_write < m_read)
            return m_slots.size() + m_write - m_read;
        return m_full ? m_slots.size() : 0;
    }

    std::size_t size() const { return m_slots.size(); }
    bool isFull() const { return m_full; }

    void clear()
    {
        for (T &slot : m_slots)
            slot = T{};
        m_write = m_read = 0;
        m_full = false;
    }

private:
    // The slot of the next entry, the oldest one given up when the ring is full.
    T &slotForPut()
    {
        if (m_write == m_read && m_full)
            m_read = next(m_read);
        m_write = next(m_write);
        if (m_write == m_read)
            m_full = true;
        return m_slots[m_write];
    }

    std::size_t next(std::size_t index) const { return index + 1 == m_slots.size() ? 0 : index + 1; }

    std::vector<T> m_slots;
    std::size_t m_write = 0;
    std::size_t m_read = 0;
    bool m_full = false;
};
