#pragma once

#include <optional>
#include <string>
#include <vector>

// The program's own command-line options; anything else is left to Qt
// (-platform, -style, ...).
struct AppOptions {
    bool help = false;
    std::optional<std::string> dataFolder; // --data-folder DIR or --data-folder=DIR
    std::string error;                     // set when an option is malformed

    static AppOptions parse(const std::vector<std::string> &arguments);
    static const char *usage();
};

// The data folder the program uses: the option's folder, else the setting
// "DataFolder" of the edition's root key, else the default of
// platform::dataFolder. Applied before anything reads a file; returns the
// error text for a folder that does not exist (empty when fine).
std::string applyDataFolder(const AppOptions &options, const std::string &registryRoot);
