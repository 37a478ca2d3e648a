#include "AppOptions.h"

#include "DataFolder.h"
#include "KelRegistry.h"

#include <cstdlib>
#include <filesystem>

AppOptions AppOptions::parse(const std::vector<std::string> &arguments)
{
    AppOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string &arg = arguments[i];
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--data-folder") {
            if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
                options.error = "--data-folder needs a folder";
                return options;
            }
            options.dataFolder = arguments[++i];
        } else if (arg.rfind("--data-folder=", 0) == 0) {
            options.dataFolder = arg.substr(14);
            if (options.dataFolder->empty()) {
                options.error = "--data-folder needs a folder";
                return options;
            }
        }
    }
    return options;
}

const char *AppOptions::usage()
{
    return "Usage: tarnelconfigurationtool [--data-folder DIR] [--help] [Qt options]\n"
           "  --data-folder DIR  the folder of cfg_data, parastd and language (default: the\n"
           "                     setting DataFolder, else share/tarnelconfigurationtool beside\n"
           "                     the program, else the working folder)\n"
           "  --help             this text\n"
           "Settings: $XDG_CONFIG_HOME/Varnholt/<edition>.ini (default ~/.config);\n"
           "traces: $XDG_STATE_HOME/tarnelconfigurationtool/ (default ~/.local/state).\n";
}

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
