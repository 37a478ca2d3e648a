#pragma once

#include "Edition.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The main window's stored settings (key "Project" below the edition's
// root), the layout decision, the caption shortening and the button-state
// tables. Qt-free apart from the settings layer; the window applies what it
// decides to its controls.
class MainSettings {
public:
    explicit MainSettings(const Edition &edition);

    std::string projectKey() const { return m_edition.registryRoot + "Project"; }

    // GetRegistryValuesExecute: "Path" written with the default project path
    // when missing; each integer read, or 1 written; the captions setting is
    // then forced to 0. A failure gives the fallbacks (and an empty path).
    void getRegistryValues(std::string &projectFilePath);
    // SetRegistryValuesExecute: "Path" and the five integers; failures dropped.
    void setRegistryValues(const std::string &projectFilePath);
    // SaveLastRegistryProjectExecute: "Path" only.
    void saveLastRegistryProject(const std::string &projectFilePath);
    // LoadLastProjectFileExecute step 1: the stored "Path", or the default
    // project path, which is then written.
    std::string lastProjectCandidate();
    // setUnsafeMode: the bool "ParameterMode" under "DeviceTools"; failures dropped.
    void setUnsafeMode(bool mode);

    std::uint8_t largeToolbarButtons = 1;
    std::int32_t toolbarToolTips = 1;
    std::int32_t toolbarFlatButtons = 1;
    std::int32_t toolbarShowCaptions = 0;
    std::int32_t toolsTerminal = 1;

private:
    Edition m_edition;
};

// The project file start-up opens: the candidate when it exists, else the
// default project path when that exists, else none. Paths are the user's:
// ".\DEFAULT.TCT" is "./DEFAULT.TCT" in the working folder.
std::optional<std::string> chooseProjectFile(const std::string &candidate, const std::string &defaultPath,
                                             const std::function<bool(const std::string &)> &exists);
// A project path as the file system takes it (backslashes become slashes).
std::string userPath(const std::string &path);

// The tool-bar geometry of InitGUIExecute for a layout mode.
struct ToolbarLayout {
    int mode = 0; // 0 small buttons, 1 large ones, anything else: keep the design sizes
    int mainButtonHeight = 0;
    int mainButtonWidth = 0;
    int mainHeight = 0;
    int panelHeight = 0;
    int panelWidth = 0;
    int barButtonHeight = 0;
    int barButtonWidth = 0;
    int barHeight = 0;
    int barWidth = 0;
    int applicationTop = 0;
    int projectTop = 0;
    bool largeImages = false;
    bool captions = false;
};
// The mode: the setting, but 0 on a screen narrower than 1024 or lower than 768.
int layoutMode(int largeToolbarButtons, int screenWidth, int screenHeight);
ToolbarLayout toolbarLayout(int mode, bool showCaptions);

// The project path of the caption, shortened to "..." and its tail when the
// window is too narrow: widths in pixels of the window, of the "MAIN_FORM"
// headline and of the path.
std::string captionPath(const std::string &path, int windowWidth, int headlineWidth, int pathWidth,
                        int pointSize);

// One control's state in a button-state table: unset fields stay unchanged.
struct ControlState {
    std::string name;
    std::optional<bool> enabled;
    std::optional<bool> visible;
    bool operator==(const ControlState &) const = default;
};

enum class ProjectState { Close, Open, Changed, Saved };
enum class NodeState { DeviceClose, DeviceSelect, LoomnetSelect, DaisyChainSelect };

std::vector<ControlState> projectStateTable(ProjectState state);
// The node table: its controls in table order for the state. Actions and
// their menu items are separate entries (an item's visibility is its own).
std::vector<ControlState> nodeStateTable(NodeState state, const Edition &edition, bool deviceCopied);
