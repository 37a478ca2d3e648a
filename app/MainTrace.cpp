/*
 * Keeps one process-wide trace target, a file or a sink, behind a mutex, so that threads can write
 * lines while others open, close or redirect it.
 */
#include "MainTrace.h"

#include "TraceFolder.h"

#include <memory>
#include <mutex>

namespace MainTrace {

namespace {

struct State {
    std::mutex mutex;
    std::unique_ptr<platform::TraceFile> file;
    std::function<void(const std::string &)> sink;
};

State &state()
{
    static State s;
    return s;
}

} // namespace

void open()
{
    State &s = state();
    std::lock_guard lock(s.mutex);
    s.file = std::make_unique<platform::TraceFile>(fileName, platform::TraceOpen::Truncate);
}

void close()
{
    State &s = state();
    std::lock_guard lock(s.mutex);
    s.file.reset();
}

void line(const std::string &text)
{
    State &s = state();
    std::lock_guard lock(s.mutex);
    // The sink runs with the mutex held, so it must not call line or another function of this
    // namespace.
    if (s.sink)
        s.sink(text);
    else if (s.file)
        s.file->line(text);
}

void setSink(std::function<void(const std::string &)> sink)
{
    State &s = state();
    std::lock_guard lock(s.mutex);
    s.sink = std::move(sink);
}

} // namespace MainTrace
