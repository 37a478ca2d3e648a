#pragma once

#include <filesystem>
#include <mutex>
#include <string>

// The one folder of every trace file of the program and of its packages:
// $XDG_STATE_HOME/tarnelconfigurationtool/, else
// ~/.local/state/tarnelconfigurationtool/. Traces never go to the working
// folder, where a planted symbolic link would redirect a truncating open.
namespace platform {

// Overrides the folder (tests); an empty path restores the default.
void setTraceFolder(const std::filesystem::path &folder);

// The folder, created (mode 0700, missing parents too) when it does not exist.
// Throws std::runtime_error with the reason when it cannot be made.
std::filesystem::path traceFolder();

// The program's per-user data folder (files the user keeps, such as user
// command files): $XDG_DATA_HOME/tarnelconfigurationtool/, else
// ~/.local/share/tarnelconfigurationtool/, created as the trace folder is.
std::filesystem::path userDataFolder();

enum class TraceOpen { Truncate, Append };

// Opens the file of that name in the trace folder for writing, never
// following a symbolic link (mode 0600 when created). A descriptor, or -1
// with errno set; never throws.
int openTraceFile(const std::string &name, TraceOpen mode);

// One trace file written line by line: each line with one write call, so
// that lines of two writers do not tear, and without buffering, so that a
// crash loses nothing. Tracing never stops the caller: a file that cannot be
// opened makes every line a no-op.
class TraceFile {
public:
    TraceFile(const std::string &name, TraceOpen mode);
    ~TraceFile();
    TraceFile(const TraceFile &) = delete;
    TraceFile &operator=(const TraceFile &) = delete;

    // Writes the text and a line end.
    void line(const std::string &text);
    bool isOpen() const { return m_fd >= 0; }

private:
    std::mutex m_mutex;
    int m_fd;
};

// Writes all of text to the descriptor, retrying after EINTR; false when a
// write fails.
bool writeAll(int fd, const std::string &text);

} // namespace platform
