// The program's command-line options: the input's NUL-separated pieces as
// the arguments. A parse gives a folder only with a name, and an error only
// with the one text it has.
#include "AppOptions.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::vector<std::string> arguments(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            arguments.emplace_back();
        else
            arguments.back() += static_cast<char>(data[i]);
    }
    const AppOptions options = AppOptions::parse(arguments);
    if (!options.error.empty() && options.error != "--data-folder needs a folder")
        __builtin_trap();
    if (options.error.empty() && options.dataFolder && options.dataFolder->empty())
        __builtin_trap();
    return 0;
}
