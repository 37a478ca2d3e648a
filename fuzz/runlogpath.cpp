// The run log's path from a command file (PROTOCOL FileName): whatever the
// path, a log is made only below the command file's folder, and nothing is
// written anywhere else.
#include "CmdExecuteRunLog.h"
#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

// The regular files below the folder, without following links.
int filesBelow(const std::filesystem::path &folder)
{
    int count = 0;
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error))
        if (it->is_regular_file(error) && !it->is_symlink(error))
            ++count;
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The command file's folder inside a scratch folder: a log that escaped
    // would land beside it, in the scratch folder's other child.
    const std::filesystem::path scratch = fuzzFolder() / "runlog";
    const std::filesystem::path commands = scratch / "commands";
    const std::filesystem::path outside = scratch / "outside";
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
    std::filesystem::create_directories(commands / "sub", ignored);
    std::filesystem::create_directories(outside, ignored);

    const std::string path(reinterpret_cast<const char *>(data), size);
    cmdexecute::RunLog log;
    const bool made = log.create(commands.string(), path);
    if (made && cmdexecute::RunLog::components(path).empty())
        __builtin_trap(); // a refused path made a log
    if (made)
        log.append("entry");
    if (filesBelow(outside) != 0 || filesBelow(commands) != (made ? 1 : 0))
        __builtin_trap();
    for (const auto &entry : std::filesystem::directory_iterator(scratch, ignored))
        if (entry.path() != commands && entry.path() != outside)
            __builtin_trap();
    return 0;
}
