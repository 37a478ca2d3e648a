// The User Command File reader and the decoding of its stored texts, as the
// terminal's function keys use them: every key of the section, its value, the
// decoded command.
#include "UserCommandFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    const auto ini = usercommands::IniFile::parse(text);
    if (!ini.hasSection(usercommands::sectionName))
        return 0;
    for (const std::string &key : ini.keys(usercommands::sectionName)) {
        const auto value = ini.value(usercommands::sectionName, key);
        if (!value)
            __builtin_trap(); // a listed key always has a value
        for (char c : usercommands::decodeStoredText(*value))
            if (static_cast<unsigned char>(c) >= 0x80)
                __builtin_trap();
    }
    return 0;
}
