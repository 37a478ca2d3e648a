#pragma once

#include "TDeviceToolInitParameter.h"

#include <memory>
#include <string>

class TProtocolBase;
class TTerminalManager;
namespace gui {
class ImageList;
}

// What a package's device-tool manager does with its terminal.
namespace terminalpresets {

// SetMainFormEnvironment with the values of the package's init-parameter
// block, in the order the manager takes them.
void dock(TTerminalManager &manager, const TDeviceToolInitParameterBase &base,
          const TDeviceToolInitParameterTerminal &terminal);

// The command log of a package's presets: logging off, date, time and result
// flags on, no file.
std::shared_ptr<TProtocolBase> presetLog();

// Appends a preset that sends the command (after an information box when
// infoKey is set), shown with the caption and hint of its key in section
// TERMINAL, the image of the index and the spacing below its button. Index 6
// marks the user commands of the User Command File; presets take another.
void appendTransmit(TTerminalManager &manager, const std::shared_ptr<TProtocolBase> &log,
                    const std::string &key, const std::string &command, const std::string &infoKey,
                    const gui::ImageList *images, int imageIndex, int spacing);

// The same, with a Yes/No question first (the text of warningKey in section
// EXCEPTIONS): the command goes out only after Yes.
void appendAskedTransmit(TTerminalManager &manager, const std::shared_ptr<TProtocolBase> &log,
                         const std::string &key, const std::string &command, const std::string &warningKey,
                         const gui::ImageList *images, int imageIndex, int spacing);

} // namespace terminalpresets
