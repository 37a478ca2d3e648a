/*
 * Gathers trace text in memory and writes it to a file in pieces, the rest on destruction; without
 * an open file it does nothing.
 */
#include "BootTrace.h"

#include "TraceFolder.h"

#include <unistd.h>

namespace bootlib {

namespace {
constexpr std::size_t kChunk = 64 * 1024;
}

BootTrace::BootTrace(const char *name, platform::TraceOpen mode) : m_fd(platform::openTraceFile(name, mode))
{
}

BootTrace::~BootTrace()
{
    flush();
    if (m_fd >= 0)
        ::close(m_fd);
}

void BootTrace::line(std::string_view text)
{
    if (m_fd < 0)
        return;
    m_pending.append(text);
    m_pending.push_back('\n');
    if (m_pending.size() >= kChunk)
        flush();
}

void BootTrace::raw(std::string_view bytes)
{
    if (m_fd < 0)
        return;
    m_pending.append(bytes);
    if (m_pending.size() >= kChunk)
        flush();
}

void BootTrace::flush()
{
    if (m_fd >= 0 && !m_pending.empty())
        platform::writeAll(m_fd, m_pending);
    // Emptied here so that the next flush does not write the same text again.
    m_pending.clear();
}

} // namespace bootlib
