#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

// The two trace files of the telnet client: "telnet_client.log" (connection
// and locking steps) and "telnet.log" (the traffic, "PC:  " and "Quilby: "
// lines).
//
// One owner per file and module, never a truncation: the main program and
// every device-tool package link their own copy of this unit and write to the
// same two files in the trace folder (platform/TraceFolder.h), so each module opens them in append
// mode (once, at openTelnetLogs or at its first line) and writes every line
// with one write call. A module that starts thus never wipes the trace of
// another one that is running, and lines of two modules do not tear.
// A peer that sends without end must not fill the disk: a file that a line
// would take past the size limit is renamed to "<name>.1" (replacing the old
// one) and a new one is started.
//
// The sink is replaceable (tests capture the lines; null restores the files).
class PtkTelnetTrace {
public:
    enum class File { Client, Traffic };
    using Sink = std::function<void(File file, const std::string &line)>;

    // Writes one line (a line end is added) to the sink.
    static void write(File file, const std::string &line);

    static constexpr std::uint64_t defaultSizeLimit = 16 * 1024 * 1024;

    static void setSink(Sink sink);
    // The size limit of each file (tests set a small one).
    static void setSizeLimit(std::uint64_t bytes);
    // Folder of the two files; the trace folder unless set (tests).
    static void setFolder(const std::filesystem::path &folder);
    static const char *fileName(File file);

    // Opens both files now (append mode) / closes them; a later line opens
    // its file again.
    static void open();
    static void close();
};

// The module's start and end of tracing.
void openTelnetLogs();
void closeTelnetLogs();
