#pragma once

#include <filesystem>
#include <string>

// The one folder below which every data file of the system lies (cfg_data,
// parastd, language). Callers write data paths as relative paths with either
// separator (".\\cfg_data\\tarnel8\\", "parastd/quilby300/x.std");
// resolveDataPath turns them into paths below this folder.
namespace platform {

// Overrides every other source of the data folder; an empty path clears it.
void setDataFolder(const std::filesystem::path &folder);

// The folder given to setDataFolder, else the environment variable
// KEL_DATA_DIR, else share/tarnelconfigurationtool installed or built beside
// the program, else the working folder.
std::filesystem::path dataFolder();

// The data path below dataFolder(). Each component is taken as written when
// it exists, else the first entry that equals it without regard to ASCII case,
// else as written (a file about to be created). Throws std::invalid_argument
// for a path that could leave the data folder: absolute paths, drive letters
// and ".." components.
std::filesystem::path resolveDataPath(const std::string &partsPath);

} // namespace platform
