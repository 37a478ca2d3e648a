#pragma once

#include <functional>
#include <string>

// The main program's trace "main.log": free texts, one line each, flushed at
// once, without time stamp or level. The file lies in the trace folder and is
// truncated when opened, so it holds the last run only. Lines written while
// the file is not open go nowhere.
namespace MainTrace {

// Opens (truncating) / closes the file. The entry point opens it before the
// window is made and closes it after the message loop.
void open();
void close();

// Writes one line: to the sink when one is set, else to the file.
void line(const std::string &text);

// Tests capture the lines; null restores the file.
void setSink(std::function<void(const std::string &)> sink);

inline constexpr const char *fileName = "main.log";

} // namespace MainTrace
