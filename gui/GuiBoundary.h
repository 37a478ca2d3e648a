#pragma once

#include <functional>
#include <string>

// What every window of the program and of the packages needs around its
// event handlers.
namespace gui {

// Where the boundary writes its line; each module (the program, each
// package) sets its own trace. Null: the line is dropped.
using TraceSink = std::function<void(const std::string &line)>;
void setBoundaryTrace(TraceSink sink);

// Runs an action handler. Qt lets no exception pass through its event loop,
// so an exception that leaves the handler is dropped here, after one trace
// line naming the handler and the exception's text:
//     "exception in <handler>: <text>"
// True when the handler ended normally.
bool guarded(const char *handler, const std::function<void()> &body);

// The exception's text for any exception (EX_Base, std::exception, other),
// inside a catch block only.
std::string currentExceptionText();

// Processes the pending events once, without user input, so that no command
// starts inside another; repaints and queued calls still run. Does nothing on
// any thread but the window thread (and without an application).
void processPendingEvents();

// True on the thread of the application object (the window thread).
bool onWindowThread();

} // namespace gui
