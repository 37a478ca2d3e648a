// The text form of the Command Execute File: lines, settings lines and the
// key lookups; a file read whole or refused whole, a line never longer than
// the limit, and commands that the XML form can hold read back unchanged.
#include "CommandExecuteFile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

namespace {

// XML 1.0 holds no control character but tab, line feed and carriage return.
bool xmlCanHold(const std::string &text)
{
    return std::none_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 && c != '\t' && c != '\n' && c != '\r';
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    std::istringstream in(text);
    CommandExecuteFile file;
    const auto error = file.readText(in, "fuzz");
    if (error) {
        if (!file.CommandVector.empty() || !(file.settings() == CommandExecuteFile::Settings{}))
            __builtin_trap();
        return 0;
    }
    const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    if (file.CommandVector.size() > lines)
        __builtin_trap();
    bool representable = xmlCanHold(file.Protocol.FileName);
    for (const auto &command : file.CommandVector) {
        if (command->GetSend().size() > CommandExecuteFile::maxLineLength)
            __builtin_trap();
        representable = representable && xmlCanHold(command->GetSend()) && xmlCanHold(command->GetReceive());
    }
    if (!representable)
        return 0;
    std::istringstream written(file.xmlText());
    CommandExecuteFile back;
    if (back.readXml(written, "back") || !(back.settings() == file.settings()) ||
        back.CommandVector.size() != file.CommandVector.size())
        __builtin_trap();
    for (std::size_t i = 0; i < file.CommandVector.size(); ++i)
        if (!(*back.CommandVector[i] == *file.CommandVector[i]))
            __builtin_trap();
    return 0;
}
