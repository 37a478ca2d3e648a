#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

// What the needed-library list of a real package stays far below: a few
// dozen names of a few dozen characters. A file beyond these is no package
// of ours, and reading it on would hold the window for as long as it likes.
inline constexpr std::size_t maxNeededLibraries = 256;
inline constexpr std::size_t maxNeededNameLength = 1024;
inline constexpr std::size_t maxNeededTotalLength = 8192;

enum class ElfNeededResult {
    Read,       // needed holds the names
    Unreadable, // no such library or cut off: error says why
    Refused,    // more or longer names than a package has: error says how many
};

// The libraries a shared library names as needed (its DT_NEEDED entries),
// read from the file without loading it: a 64-bit little-endian ELF file of
// this machine. Anything but Read leaves needed empty.
ElfNeededResult elfNeededLibraries(const std::filesystem::path &path, std::vector<std::string> &needed,
                                   std::string &error);

// A sanitizer runtime that must be the first library of the process (the
// address, thread and hardware-address sanitizers): loaded later by dlopen,
// it ends the process. Empty when the library needs none that this process
// lacks; else the runtime's name.
std::string missingFirstRuntime(const std::vector<std::string> &needed);
