/*
 * Formats log entries and writes them to a file that must lie below a given folder. create splits
 * the relative path into components and opens the file once to empty it; append walks the same
 * components again for each piece of text, so no descriptor stays open between calls and every
 * write checks the path anew. openBelow does the walk for both and leaves the reason of a failure
 * in m_failure. formatEntry only builds text, which the caller hands to append.
 */
#include "CmdExecuteRunLog.h"

#include "SystemError.h"
#include "TraceFolder.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cmdexecute {

LogTime localLogTime(std::chrono::system_clock::time_point moment)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(moment);
    std::tm local{};
    ::localtime_r(&seconds, &local);
    // Before 1970 the remainder is negative; adding 1000 turns -1 into 999 and keeps the value
    // within 0 to 999.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(moment.time_since_epoch()).count() % 1000;
    // The system counts years from 1900 and months from 0: 124 and 2 stand for March 2024.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
            static_cast<int>(ms < 0 ? ms + 1000 : ms)};
}

LogTime nowLocal()
{
    return localLogTime(std::chrono::system_clock::now());
}

// Each entry brings its own line break at both ends, so two entries in a row are parted by a blank
// line. With both flags the text is followed by, for example, a tab, 05.03.2024, a tab and
// 09:07:02:045. A null status adds nothing, while an empty one still adds its tab.
std::string formatEntry(const std::string &text, const LogTime &moment, LogFlags flags, const std::string *status)
{
    std::string entry = "\r\n" + text;
    char buffer[40];
    if (flags.date) {
        std::snprintf(buffer, sizeof buffer, "\t%02d.%02d.%04d", moment.day, moment.month, moment.year);
        entry += buffer;
    }
    if (flags.time) {
        std::snprintf(buffer, sizeof buffer, "\t%02d:%02d:%02d:%03d", moment.hour, moment.minute, moment.second,
                      moment.millisecond);
        entry += buffer;
    }
    if (status)
        entry += "\t" + *status;
    return entry + "\r\n";
}

std::string RunLog::folderOf(const std::string &commandFile)
{
    const auto cut = commandFile.find_last_of("/\\");
    if (cut == std::string::npos)
        return ".";
    // For "/run.txt" the part before the separator would be empty, which no longer names the root.
    if (cut == 0)
        return "/";
    return commandFile.substr(0, cut);
}

// A path with ".." is refused as a whole rather than resolved, so "a/../b" gives nothing, while
// "logs\.\run.log" gives "logs" and "run.log".
std::vector<std::string> RunLog::components(const std::string &relativePath)
{
    if (relativePath.empty() || relativePath.front() == '/' || relativePath.front() == '\\')
        return {};
    // The system takes a name only up to a NUL: "..\0x" would open "..".
    if (relativePath.find('\0') != std::string::npos)
        return {};
    // "C:\log.txt" and "C:log.txt" name another drive, not a place below.
    if (relativePath.size() >= 2 && relativePath[1] == ':')
        return {};
    std::vector<std::string> parts;
    std::string part;
    // Closes the part collected so far and fails only on "..". Empty parts from doubled separators
    // and "." are dropped. The last part has no separator behind it, so it is taken after the
    // loop.
    const auto take = [&] {
        if (part == "..")
            return false;
        if (!part.empty() && part != ".")
            parts.push_back(part);
        part.clear();
        return true;
    };
    for (const char c : relativePath) {
        if (c == '/' || c == '\\') {
            if (!take())
                return {};
        } else {
            part += c;
        }
    }
    // A path that ends in a separator names a folder, not a log file.
    if (part.empty() || !take())
        return {};
    return parts;
}

platform::FdOwner RunLog::openBelow(bool truncate)
{
    // This folder itself may be reached through a symbolic link; links are refused only below it.
    platform::FdOwner folder(::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid()) {
        m_failure = {m_path, platform::errorText(errno)};
        return {};
    }
    // Handles all components but the last, which is the file. Each folder is opened relative to
    // the descriptor already held, so renaming a folder further up during the walk cannot lead it
    // elsewhere.
    for (std::size_t i = 0; i + 1 < m_components.size(); ++i) {
        platform::FdOwner next(
            ::openat(folder.get(), m_components[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.valid()) {
            m_failure = {m_path, platform::errorText(errno)};
            return {};
        }
        folder = std::move(next);
    }
    // O_NONBLOCK: a planted FIFO must not hang the run; it is refused below.
    const int mode = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | (truncate ? 0 : O_APPEND);
    // O_CREAT applies to appending as well, so a log deleted during the run is started anew. The
    // mode counts only for a new file and is reduced by the umask.
    platform::FdOwner file(::openat(folder.get(), m_components.back().c_str(), mode, 0644));
    if (!file.valid()) {
        m_failure = {m_path, platform::errorText(errno)};
        return {};
    }
    struct stat info {};
    // Asking the open descriptor instead of the name ensures that the file checked is the one
    // written to.
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        m_failure = {m_path, "not a regular file"};
        return {};
    }
    // Truncated only once it is known to be a regular file of ours.
    if (truncate && ::ftruncate(file.get(), 0) != 0) {
        m_failure = {m_path, platform::errorText(errno)};
        return {};
    }
    return file;
}

bool RunLog::create(const std::string &folder, const std::string &relativePath)
{
    // Cleared first, so that every early return leaves the log closed.
    m_open = false;
    m_folder = folder;
    m_failure = {};
    m_components = components(relativePath);
    if (m_components.empty()) {
        // Names the path as it was given, since m_path is built only from accepted components.
        m_failure = {relativePath, "the path does not lie below the command file's folder"};
        return false;
    }
    // Shown to the user as the path it is here, "logs\run.log" as "logs/run.log".
    m_path = folder;
    for (const std::string &part : m_components)
        m_path += "/" + part;
    // Only the success is kept; append opens the file again for itself.
    m_open = openBelow(true).valid();
    return m_open;
}

bool RunLog::append(const std::string &text)
{
    // A closed log leaves m_failure as it was, so false here comes without a new reason.
    if (!m_open)
        return false;
    const platform::FdOwner file = openBelow(false);
    if (!file.valid())
        return false;
    // A failed write or open does not close the log: m_open stays set and the next append tries
    // again.
    if (!platform::writeAll(file.get(), text)) {
        m_failure = {m_path, platform::errorText(errno)};
        return false;
    }
    return true;
}

} // namespace cmdexecute
