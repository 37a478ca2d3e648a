#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The libraries a shared library names as needed (its DT_NEEDED entries),
// read from the file without loading it: a 64-bit little-endian ELF file of
// this machine. False, with error, when the file is no such library or is
// cut off.
bool elfNeededLibraries(const std::filesystem::path &path, std::vector<std::string> &needed, std::string &error);

// A sanitizer runtime that must be the first library of the process (the
// address, thread and hardware-address sanitizers): loaded later by dlopen,
// it ends the process. Empty when the library needs none that this process
// lacks; else the runtime's name.
std::string missingFirstRuntime(const std::vector<std::string> &needed);
