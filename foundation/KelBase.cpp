/*
 * Numbers and counts objects with two atomic counters, so construction and destruction on several
 * threads stay consistent.
 */
#include "KelBase.h"

#include <atomic>

namespace {
std::atomic<std::int32_t> g_nextSerial{0};
std::atomic<std::int32_t> g_liveObjects{0};

std::int32_t takeSerial()
{
    ++g_liveObjects;
    // Post-increment: the first object gets 0, and the counter then reads 1.
    return g_nextSerial++;
}
} // namespace

KelBase::KelBase() : m_serial(takeSerial()) {}

KelBase::KelBase(const KelBase &) : m_serial(takeSerial()) {}

KelBase::~KelBase()
{
    // Balances the increment in takeSerial(), which the copy constructor also calls.
    --g_liveObjects;
}

std::int32_t KelBase::constructedCount()
{
    return g_nextSerial.load();
}

std::int32_t KelBase::liveCount()
{
    return g_liveObjects.load();
}
