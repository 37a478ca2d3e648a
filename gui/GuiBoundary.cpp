/*
 * Stops exceptions at the edge of an event handler and ties event processing to the application's
 * thread. guarded runs the handler and, on an exception, passes one line through trace to the sink
 * set by setBoundaryTrace. The sink is shared between threads under a mutex.
 */
#include "GuiBoundary.h"

#include "EX_Base.h"

#include <QCoreApplication>
#include <QThread>

#include <exception>
#include <mutex>

namespace gui {

namespace {

std::mutex g_mutex;
TraceSink g_sink;

void trace(const std::string &line)
{
    // The sink is copied under the lock and called after its release, so a sink that calls
    // setBoundaryTrace itself does not deadlock.
    TraceSink sink;
    {
        std::lock_guard lock(g_mutex);
        sink = g_sink;
    }
    if (sink)
        sink(line);
}

} // namespace

void setBoundaryTrace(TraceSink sink)
{
    std::lock_guard lock(g_mutex);
    g_sink = std::move(sink);
}

std::string currentExceptionText()
{
    try {
        // Rethrows the exception being handled to sort it by type; with none active this ends the
        // program through std::terminate.
        throw;
    } catch (const EX_Base &error) {
        return error.getText();
    } catch (const std::exception &error) {
        return error.what();
    } catch (...) {
        return "unknown exception";
    }
}

bool guarded(const char *handler, const std::function<void()> &body)
{
    try {
        body();
        return true;
    } catch (...) {
        std::string text;
        // Getting the text or tracing it may throw as well. Both are caught, so the caller still
        // gets false.
        try {
            text = currentExceptionText();
        } catch (...) {
        }
        try {
            trace(std::string("exception in ") + handler + ": " + text);
        } catch (...) {
        }
        return false;
    }
}

bool onWindowThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

void processPendingEvents()
{
    if (onWindowThread())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace gui
