// The data folder of the options or the settings; apart from the option
// parser, which reads outside input without the window layer.
#include "AppOptions.h"

#include "DataFolder.h"
#include "KelRegistry.h"

#include <cstdlib>
#include <filesystem>

std::string applyDataFolder(const AppOptions &options, const std::string &registryRoot)
{
    std::string folder;
    if (options.dataFolder) {
        folder = *options.dataFolder;
    } else {
        try {
            KelRegistry reg;
            if (reg.openKey(registryRoot, false) && reg.valueExists("DataFolder"))
                folder = reg.readString("DataFolder");
        } catch (...) {
        }
    }
    if (folder.empty())
        return {};
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        return "the data folder \"" + folder + "\" does not exist";
    const std::filesystem::path absolute = std::filesystem::absolute(folder, ec);
    platform::setDataFolder(absolute);
    // Every device-tool package has its own copy of the data-folder lookup,
    // which reads the folder from the environment: so the packages choose
    // their layouts from the folder the program uses. Set before any thread.
    ::setenv("KEL_DATA_DIR", absolute.c_str(), 1);
    return {};
}
