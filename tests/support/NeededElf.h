#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// A small shared-library file of this machine (64-bit little-endian ELF)
// whose dynamic section names, as needed libraries, the strings at the given
// offsets of its string table; padded with zeros to at least minimumSize.
// Nothing loadable in it: for the readers of the needed list.
void writeNeededElf(const std::filesystem::path &path, const std::string &table,
                    const std::vector<std::uint64_t> &names, std::size_t minimumSize = 0);
// The table of the names, each ended by a zero, and their offsets.
void writeNeededElf(const std::filesystem::path &path, const std::vector<std::string> &names);
