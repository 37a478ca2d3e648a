/*
 * Builds a minimal 64-bit ELF shared object in memory and writes it in one pass. The overload that
 * takes names lays out the string table and its offsets, then hands both to the other one, which
 * computes the file positions first because the headers have to quote them.
 */
#include "NeededElf.h"

#include <elf.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <stdexcept>

void writeNeededElf(const std::filesystem::path &path, const std::string &table,
                    const std::vector<std::uint64_t> &names, std::size_t minimumSize)
{
    // Header, a loadable segment over the whole file, the dynamic segment,
    // then the string table; addresses equal file offsets.
    const std::uint64_t dynamicAt = sizeof(Elf64_Ehdr) + 2 * sizeof(Elf64_Phdr);
    std::vector<Elf64_Dyn> entries;
    for (const std::uint64_t name : names) {
        Elf64_Dyn entry{};
        entry.d_tag = DT_NEEDED;
        // The offset is taken as given and not compared with the table's size, so an entry may
        // point outside the table.
        entry.d_un.d_val = name;
        entries.push_back(entry);
    }
    // The 3 counts the string table's address, its size and the ending null entry. With one name
    // the dynamic section starts at 64 + 2 * 56 = 176 and the table at 176 + 4 * 16 = 240.
    const std::uint64_t tableAt = dynamicAt + (entries.size() + 3) * sizeof(Elf64_Dyn);
    Elf64_Dyn strtab{};
    strtab.d_tag = DT_STRTAB;
    strtab.d_un.d_ptr = tableAt;
    Elf64_Dyn strsz{};
    strsz.d_tag = DT_STRSZ;
    strsz.d_un.d_val = table.size();
    entries.push_back(strtab);
    entries.push_back(strsz);
    entries.push_back(Elf64_Dyn{}); // DT_NULL
    const std::uint64_t size = std::max<std::uint64_t>(tableAt + table.size(), minimumSize);

    Elf64_Ehdr header{};
    std::memcpy(header.e_ident, ELFMAG, SELFMAG);
    header.e_ident[EI_CLASS] = ELFCLASS64;
    header.e_ident[EI_DATA] = ELFDATA2LSB;
    header.e_ident[EI_VERSION] = EV_CURRENT;
    header.e_type = ET_DYN;
    header.e_machine = EM_X86_64;
    header.e_version = EV_CURRENT;
    header.e_phoff = sizeof(Elf64_Ehdr);
    header.e_ehsize = sizeof(Elf64_Ehdr);
    header.e_phentsize = sizeof(Elf64_Phdr);
    header.e_phnum = 2;
    Elf64_Phdr load{};
    load.p_type = PT_LOAD;
    load.p_flags = PF_R;
    // Offset and address stay 0 from the initialisation, so the segment runs from the header to
    // the end of the padding.
    load.p_filesz = load.p_memsz = size;
    load.p_align = 0x1000;
    Elf64_Phdr dynamic{};
    dynamic.p_type = PT_DYNAMIC;
    dynamic.p_flags = PF_R;
    dynamic.p_offset = dynamic.p_vaddr = dynamicAt;
    dynamic.p_filesz = dynamic.p_memsz = entries.size() * sizeof(Elf64_Dyn);
    dynamic.p_align = 8;

    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(&header), sizeof header);
    out.write(reinterpret_cast<const char *>(&load), sizeof load);
    out.write(reinterpret_cast<const char *>(&dynamic), sizeof dynamic);
    out.write(reinterpret_cast<const char *>(entries.data()), std::streamsize(entries.size() * sizeof(Elf64_Dyn)));
    out.write(table.data(), std::streamsize(table.size()));
    out.write(std::string(size - tableAt - table.size(), '\0').data(), std::streamsize(size - tableAt - table.size()));
    // Flushing here brings a late write error to light, which the destructor would swallow.
    if (!out.flush())
        throw std::runtime_error("cannot write " + path.string());
}

void writeNeededElf(const std::filesystem::path &path, const std::vector<std::string> &names)
{
    // The leading zero makes offset 0 the empty string, as ELF expects. The names "a.so" and
    // "b.so" then get the offsets 1 and 6.
    std::string table(1, '\0');
    std::vector<std::uint64_t> offsets;
    for (const std::string &name : names) {
        offsets.push_back(table.size());
        table += name;
        table.push_back('\0');
    }
    writeNeededElf(path, table, offsets);
}
