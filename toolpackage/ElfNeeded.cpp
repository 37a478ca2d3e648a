#include "ElfNeeded.h"

#include <elf.h>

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
        if (offset > size || size - offset < count)
            return false;
        in.clear();
        in.seekg(std::streamoff(offset));
        return bool(in.read(static_cast<char *>(to), std::streamsize(count)));
    }
    template <class T> bool readAt(std::uint64_t offset, T &value) { return readAt(offset, &value, sizeof(T)); }
    // The zero-ended text at offset; false when the file ends first.
    bool textAt(std::uint64_t offset, std::string &text)
    {
        text.clear();
        for (char c = 0;; text.push_back(c)) {
            if (!readAt(offset++, c))
                return false;
            if (c == 0)
                return true;
        }
    }
};

// The file offset of a virtual address, through the loadable segments.
bool fileOffset(File &file, const Elf64_Ehdr &header, std::uint64_t address, std::uint64_t &offset)
{
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment;
        if (!file.readAt(header.e_phoff + std::uint64_t(i) * header.e_phentsize, segment))
            return false;
        if (segment.p_type == PT_LOAD && address >= segment.p_vaddr &&
            address - segment.p_vaddr < segment.p_filesz) {
            offset = segment.p_offset + (address - segment.p_vaddr);
            return true;
        }
    }
    return false;
}

} // namespace

bool elfNeededLibraries(const std::filesystem::path &path, std::vector<std::string> &needed, std::string &error)
{
    needed.clear();
    File file{std::ifstream(path, std::ios::binary)};
    if (!file.in) {
        error = "cannot read " + path.string() + ": " + std::strerror(errno);
        return false;
    }
    file.in.seekg(0, std::ios::end);
    file.size = std::uint64_t(file.in.tellg());
    const std::string cutOff = path.string() + " is cut off";
    Elf64_Ehdr header;
    if (!file.readAt(0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB ||
        header.e_phentsize != sizeof(Elf64_Phdr)) {
        error = path.string() + " is no 64-bit shared library of this machine";
        return false;
    }
    Elf64_Phdr dynamic{};
    bool found = false;
    for (unsigned i = 0; i < header.e_phnum && !found; ++i) {
        if (!file.readAt(header.e_phoff + std::uint64_t(i) * header.e_phentsize, dynamic)) {
            error = cutOff;
            return false;
        }
        found = dynamic.p_type == PT_DYNAMIC;
    }
    if (!found)
        return true; // nothing needed
    std::vector<std::uint64_t> names;
    std::uint64_t stringTable = 0;
    for (std::uint64_t at = dynamic.p_offset; at < dynamic.p_offset + dynamic.p_filesz; at += sizeof(Elf64_Dyn)) {
        Elf64_Dyn entry;
        if (!file.readAt(at, entry)) {
            error = cutOff;
            return false;
        }
        if (entry.d_tag == DT_NULL)
            break;
        if (entry.d_tag == DT_NEEDED)
            names.push_back(entry.d_un.d_val);
        else if (entry.d_tag == DT_STRTAB)
            stringTable = entry.d_un.d_ptr;
    }
    std::uint64_t strings = 0;
    if (!names.empty() && !fileOffset(file, header, stringTable, strings)) {
        error = cutOff;
        return false;
    }
    for (std::uint64_t name : names) {
        std::string text;
        if (!file.textAt(strings + name, text)) {
            error = cutOff;
            return false;
        }
        needed.push_back(std::move(text));
    }
    return true;
}

std::string missingFirstRuntime(const std::vector<std::string> &needed)
{
    static constexpr const char *firstRuntimes[] = {"libasan.so", "libtsan.so", "libhwasan.so"};
    std::string maps;
    for (const std::string &library : needed) {
        for (const char *runtime : firstRuntimes) {
            if (library.rfind(runtime, 0) != 0)
                continue;
            if (maps.empty()) {
                std::ifstream in("/proc/self/maps");
                maps.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
            if (maps.find("/" + library) == std::string::npos)
                return library;
        }
    }
    return {};
}
