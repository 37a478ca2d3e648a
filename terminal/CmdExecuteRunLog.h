#pragma once

#include "Descriptor.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The run log of the command runner: one entry per sent or received message,
// each opened for appending and closed again, so that a log read meanwhile
// holds every finished entry.
//
// The log path comes from the command file, so it is confined to the command
// file's folder: a relative path (backslashes separate folders as well),
// without "..", whose folders are walked from there without following a
// symbolic link, naming a regular file or a new one. Anything else is refused.
// Qt-free; one thread at a time.
namespace cmdexecute {

// The local moment of an entry.
struct LogTime {
    int year = 0;
    int month = 0; // 1..12
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

// The local time of a system clock moment.
LogTime localLogTime(std::chrono::system_clock::time_point moment);

// Where the moment of an entry comes from (tests fix it).
using LogClock = std::function<LogTime()>;
// The system clock in local time.
LogTime nowLocal();

struct LogFlags {
    bool date = false;
    bool time = false;
};

// An entry: CR LF, the text, then a tab and "dd.mm.yyyy" with the date, a tab
// and "hh:mm:ss:mmm" with the time, a tab and the status word when one is
// given, and CR LF.
std::string formatEntry(const std::string &text, const LogTime &moment, LogFlags flags,
                        const std::string *status);

class RunLog {
public:
    // Why a path was refused or could not be opened, in words.
    struct Failure {
        std::string path;
        std::string reason;
    };

    RunLog() = default;

    // Creates the log empty (an existing regular file is truncated) at the
    // relative path below the folder. False with failure() set when the path
    // is refused or the file cannot be made; the log is then closed.
    bool create(const std::string &folder, const std::string &relativePath);
    // Appends one piece of text; false when the file does not open any more
    // (failure() set) or the write fails.
    bool append(const std::string &text);
    bool isOpen() const { return m_open; }
    void close() { m_open = false; }
    const Failure &failure() const { return m_failure; }

    // The folder of a command file: everything before its last separator
    // ('/' or '\\'); "." for a bare file name.
    static std::string folderOf(const std::string &commandFile);
    // The components of an acceptable relative path; empty when it is
    // refused (absolute, a drive letter, "..", or nothing but separators).
    static std::vector<std::string> components(const std::string &relativePath);

private:
    platform::FdOwner openBelow(bool truncate);

    std::string m_folder;
    std::vector<std::string> m_components;
    std::string m_path;
    bool m_open = false;
    Failure m_failure;
};

} // namespace cmdexecute
