/*
 * Picks the program's own options out of the argument list in one pass from left to right. An
 * argument it does not know is passed over without an error, and the first malformed option ends
 * the pass with error set, so a caller has to look at error before using the other fields.
 */
#include "AppOptions.h"

// When an option is repeated the last folder wins. An error keeps what was read before it.
AppOptions AppOptions::parse(const std::vector<std::string> &arguments)
{
    AppOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string &arg = arguments[i];
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--data-folder") {
            // The folder has to follow as a separate, non-empty argument. What follows is taken as
            // it stands, even if it begins with a dash.
            if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
                options.error = "--data-folder needs a folder";
                return options;
            }
            // Steps over the folder, so that it is not read as an option itself in the next round.
            options.dataFolder = arguments[++i];
        } else if (arg.rfind("--data-folder=", 0) == 0) {
            // "--data-folder=" has 14 characters: "--data-folder=/srv/x" leaves "/srv/x".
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
