// The XML form of the Command Execute File: a file read whole or refused
// whole, and what was read written and read back unchanged.
#include "CommandExecuteFile.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char *>(data), size));
    CommandExecuteFile file;
    const auto error = file.readXml(in, "fuzz");
    if (error) {
        if (!file.CommandVector.empty() || !(file.settings() == CommandExecuteFile::Settings{}) || file.XmlValid)
            __builtin_trap(); // a refused file leaves nothing behind
        return 0;
    }
    std::istringstream written(file.xmlText());
    CommandExecuteFile back;
    if (back.readXml(written, "back"))
        __builtin_trap(); // our own output always reads
    if (!(back.settings() == file.settings()) || back.CommandVector.size() != file.CommandVector.size())
        __builtin_trap();
    for (std::size_t i = 0; i < file.CommandVector.size(); ++i)
        if (!(*back.CommandVector[i] == *file.CommandVector[i]))
            __builtin_trap();
    return 0;
}
