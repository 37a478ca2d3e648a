/*
 * Reads the needed-library names out of an ELF file without running any of its code, and tells
 * whether a sanitizer runtime among them is absent from this process. The path leads from the ELF
 * header over the program headers to the dynamic section, whose entries give offsets into a string
 * table. That table is known by its virtual address, so it is first turned into a file offset.
 * Offsets and sizes from the file are checked against its real size before they are used, and the
 * limits of the header bound the names.
 */
#include "ElfNeeded.h"

#include <elf.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// Reads only the pieces asked for: a package of a debug build is large.
struct File {
    std::ifstream in;
    std::uint64_t size = 0;

    bool readAt(std::uint64_t offset, void *to, std::uint64_t count)
    {
        // Written as a subtraction because offset + count could wrap. With size 100, offset 90 and
        // count 20, only 10 bytes remain and the read is refused.
        if (offset > size || size - offset < count)
            return false;
        // An earlier failed read leaves its error bits set, and the next one would then fail too.
        in.clear();
        in.seekg(std::streamoff(offset));
        return bool(in.read(static_cast<char *>(to), std::streamsize(count)));
    }
    template <class T> bool readAt(std::uint64_t offset, T &value) { return readAt(offset, &value, sizeof(T)); }
};

// The file offset of a virtual address, through the loadable segments.
bool fileOffset(File &file, const Elf64_Ehdr &header, std::uint64_t address, std::uint64_t &offset)
{
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment;
        if (!file.readAt(header.e_phoff + std::uint64_t(i) * header.e_phentsize, segment))
            return false;
        // Tested against p_filesz, not the size in memory: the zero-filled rest of a segment has
        // no bytes in the file.
        if (segment.p_type == PT_LOAD && address >= segment.p_vaddr &&
            address - segment.p_vaddr < segment.p_filesz) {
            // A segment at address 0x2000 and offset 0x1000 puts address 0x2345 at 0x1345.
            offset = segment.p_offset + (address - segment.p_vaddr);
            return true;
        }
    }
    return false;
}

ElfNeededResult fail(ElfNeededResult result, std::string &error, std::string text)
{
    error = std::move(text);
    return result;
}

} // namespace

ElfNeededResult elfNeededLibraries(const std::filesystem::path &path, std::vector<std::string> &needed,
                                   std::string &error)
{
    using R = ElfNeededResult;
    // The names are gathered in a local vector and moved here only at the end, so every failure
    // leaves this empty.
    needed.clear();
    File file{std::ifstream(path, std::ios::binary)};
    if (!file.in)
        return fail(R::Unreadable, error, "cannot read " + path.string() + ": " + std::strerror(errno));
    file.in.seekg(0, std::ios::end);
    file.size = std::uint64_t(file.in.tellg());
    const std::string cutOff = path.string() + " is cut off";
    Elf64_Ehdr header;
    // The entry size must match because each program header is read as a whole Elf64_Phdr.
    if (!file.readAt(0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB ||
        header.e_phentsize != sizeof(Elf64_Phdr))
        return fail(R::Unreadable, error, path.string() + " is no 64-bit shared library of this machine");
    Elf64_Phdr dynamic{};
    bool found = false;
    // Stops at the first match, which leaves that header in dynamic.
    for (unsigned i = 0; i < header.e_phnum && !found; ++i) {
        if (!file.readAt(header.e_phoff + std::uint64_t(i) * header.e_phentsize, dynamic))
            return fail(R::Unreadable, error, cutOff);
        found = dynamic.p_type == PT_DYNAMIC;
    }
    if (!found)
        return R::Read; // nothing needed

    // The dynamic section in one read: it lies inside the file, so the file
    // bounds it.
    if (dynamic.p_offset > file.size || file.size - dynamic.p_offset < dynamic.p_filesz)
        return fail(R::Unreadable, error, cutOff);
    // The division rounds down, so a partial entry at the end is left out.
    std::vector<Elf64_Dyn> entries(dynamic.p_filesz / sizeof(Elf64_Dyn));
    if (!file.readAt(dynamic.p_offset, entries.data(), entries.size() * sizeof(Elf64_Dyn)))
        return fail(R::Unreadable, error, cutOff);
    // Only offsets for now: the string table's entry may come after the names that use it.
    std::vector<std::uint64_t> names;
    std::uint64_t stringTable = 0;
    std::uint64_t stringTableSize = 0;
    bool sized = false;
    for (const Elf64_Dyn &entry : entries) {
        if (entry.d_tag == DT_NULL)
            break;
        if (entry.d_tag == DT_NEEDED) {
            // Tested before adding, so 256 names pass and the 257th is refused.
            if (names.size() == maxNeededLibraries)
                return fail(R::Refused, error,
                            path.string() + " names more than " + std::to_string(maxNeededLibraries) +
                                " needed libraries");
            names.push_back(entry.d_un.d_val);
        } else if (entry.d_tag == DT_STRTAB) {
            stringTable = entry.d_un.d_ptr;
        } else if (entry.d_tag == DT_STRSZ) {
            stringTableSize = entry.d_un.d_val;
            sized = true;
        }
    }
    if (names.empty())
        return R::Read;
    std::uint64_t strings = 0;
    if (!sized || !fileOffset(file, header, stringTable, strings) || strings > file.size ||
        file.size - strings < stringTableSize)
        return fail(R::Unreadable, error, cutOff);

    // One read of the string table, from the first name to the end of the
    // last one at its longest.
    const auto [first, last] = std::minmax_element(names.begin(), names.end());
    // If the largest offset lies inside the table, all do. It also keeps the sum below from
    // wrapping, since the table fits in the file.
    if (*last >= stringTableSize)
        return fail(R::Unreadable, error, cutOff);
    // The extra byte is for the closing zero: a last name of exactly 1024 characters is still
    // found complete.
    const std::uint64_t end = std::min<std::uint64_t>(stringTableSize, *last + maxNeededNameLength + 1);
    std::string table(std::size_t(end - *first), '\0');
    if (!file.readAt(strings + *first, table.data(), table.size()))
        return fail(R::Unreadable, error, cutOff);
    std::size_t total = 0;
    std::vector<std::string> read;
    read.reserve(names.size());
    for (const std::uint64_t name : names) {
        // The buffer starts at the smallest offset, so each name is shifted by it.
        const std::size_t from = std::size_t(name - *first);
        const std::size_t zero = table.find('\0', from);
        const std::size_t length = (zero == std::string::npos ? table.size() : zero) - from;
        // Comes before the test for a missing zero, so an overlong name is Refused even if its end
        // was not read.
        if (length > maxNeededNameLength)
            return fail(R::Refused, error,
                        path.string() + " names a needed library longer than " +
                            std::to_string(maxNeededNameLength) + " characters");
        if (zero == std::string::npos)
            return fail(R::Unreadable, error, cutOff); // the table ends inside the name
        total += length;
        // Entries that share an offset count each time, which also bounds the copies made.
        if (total > maxNeededTotalLength)
            return fail(R::Refused, error,
                        path.string() + " names needed libraries of more than " +
                            std::to_string(maxNeededTotalLength) + " characters in all");
        read.emplace_back(table, from, length);
    }
    needed = std::move(read);
    return R::Read;
}

std::string missingFirstRuntime(const std::vector<std::string> &needed)
{
    static constexpr const char *firstRuntimes[] = {"libasan.so", "libtsan.so", "libhwasan.so"};
    std::string maps;
    for (const std::string &library : needed) {
        for (const char *runtime : firstRuntimes) {
            // rfind at position 0 is a prefix test, so "libasan.so.8" matches "libasan.so".
            if (library.rfind(runtime, 0) != 0)
                continue;
            // Read at the first match only; a library without such a runtime never needs the map.
            if (maps.empty()) {
                std::ifstream in("/proc/self/maps");
                maps.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
            // The slash ties the match to the start of a file name, and the version counts: a
            // loaded libasan.so.6 does not serve a package that needs libasan.so.8. An unreadable
            // map makes the runtime count as missing.
            if (maps.find("/" + library) == std::string::npos)
                return library;
        }
    }
    return {};
}
