/*
 * Loads and stores the main window's settings in the registry and works out, in plain functions,
 * what the window should show. The members are filled by getRegistryValues and written back by
 * setRegistryValues, both on the key from projectKey. The free functions keep no state: they pick
 * the project file, turn setting and screen size into a layout mode and that into sizes, shorten
 * the caption path and list control states for the caller to apply.
 */
#include "MainSettings.h"

#include "KelRegistry.h"

#include <algorithm>

MainSettings::MainSettings(const Edition &edition) : m_edition(edition) {}

// The path argument is changed only on failure, when it is cleared. On success it keeps the
// caller's value; the stored path is to be had from lastProjectCandidate.
void MainSettings::getRegistryValues(std::string &projectFilePath)
{
    try {
        KelRegistry reg;
        reg.openKey(projectKey(), true);
        if (!reg.valueExists("Path"))
            reg.writeString("Path", m_edition.defaultProjectPath);
        largeToolbarButtons = static_cast<std::uint8_t>(reg.integerOr("ApplicationResolution", 1));
        toolbarToolTips = reg.integerOr("ApplicationToolbarToolTips", 1);
        toolbarFlatButtons = reg.integerOr("ApplicationToolbarFlatButtons", 1);
        // The value name must be spelled exactly as in setRegistryValues, or the stored setting is
        // no longer found.
        toolbarShowCaptions = reg.integerOr("ApplicationToolbarShoeCaptions", 1);
        // Button captions are off after every start, whatever was stored.
        toolbarShowCaptions = 0;
        toolsTerminal = reg.integerOr("ApplicationToolsTerminal", 1);
    } catch (...) {
        projectFilePath.clear();
        largeToolbarButtons = 1;
        toolbarToolTips = 1;
        toolbarFlatButtons = 1;
        toolsTerminal = 1;
    }
}

void MainSettings::setRegistryValues(const std::string &projectFilePath)
{
    try {
        KelRegistry reg;
        reg.openKey(projectKey(), true);
        reg.writeString("Path", projectFilePath);
        reg.writeInteger("ApplicationResolution", largeToolbarButtons);
        reg.writeInteger("ApplicationToolbarToolTips", toolbarToolTips);
        reg.writeInteger("ApplicationToolbarFlatButtons", toolbarFlatButtons);
        reg.writeInteger("ApplicationToolbarShoeCaptions", toolbarShowCaptions);
        reg.writeInteger("ApplicationToolsTerminal", toolsTerminal);
    } catch (...) {
    }
}

void MainSettings::saveLastRegistryProject(const std::string &projectFilePath)
{
    try {
        KelRegistry reg;
        reg.openKey(projectKey(), true);
        reg.writeString("Path", projectFilePath);
    } catch (...) {
    }
}

std::string MainSettings::lastProjectCandidate()
{
    // There is no try block here, unlike in the neighbouring methods: a registry failure reaches
    // the caller.
    KelRegistry reg;
    reg.openKey(projectKey(), true);
    return reg.stringOr("Path", m_edition.defaultProjectPath);
}

void MainSettings::setUnsafeMode(bool mode)
{
    try {
        KelRegistry reg;
        reg.openKey(m_edition.registryRoot + "DeviceTools", true);
        reg.writeBool("ParameterMode", mode);
    } catch (...) {
    }
}

std::string userPath(const std::string &path)
{
    std::string result = path;
    std::replace(result.begin(), result.end(), '\\', '/');
    return result;
}

std::optional<std::string> chooseProjectFile(const std::string &candidate, const std::string &defaultPath,
                                             const std::function<bool(const std::string &)> &exists)
{
    // The candidate goes before the default, and an empty one is not passed to the callback. The
    // callback sees the path with forward slashes, the same form that is returned, so the caller
    // can open exactly what was tested.
    if (!candidate.empty() && exists(userPath(candidate)))
        return userPath(candidate);
    if (exists(userPath(defaultPath)))
        return userPath(defaultPath);
    return std::nullopt;
}

int layoutMode(int largeToolbarButtons, int screenWidth, int screenHeight)
{
    // Both limits are exclusive: 1024 by 768 keeps the setting, while 1920 by 700 gives 0.
    return screenWidth < 1024 || screenHeight < 768 ? 0 : largeToolbarButtons;
}

ToolbarLayout toolbarLayout(int mode, bool showCaptions)
{
    ToolbarLayout l;
    l.mode = mode;
    if (mode == 0) {
        l.mainButtonHeight = 57;
        l.mainButtonWidth = 23;
        l.mainHeight = 57;
        l.panelHeight = 57;
        l.panelWidth = 174;
        l.barButtonHeight = 22;
        l.barButtonWidth = 23;
        l.barHeight = 26;
        l.barWidth = 175;
        l.applicationTop = 1;
        l.projectTop = 27;
    } else if (mode == 1) {
        // The sizes below derive from one button. Without captions they give a main button height
        // of 2 * 38 + 11 = 87, a panel width of 6 * 39 + 36 = 270, a bar height of 42 and a
        // project bar top of 44; with captions 127, 516, 62 and 64.
        const int h = showCaptions ? 58 : 38;
        const int w = showCaptions ? 80 : 39;
        l.mainButtonHeight = 2 * h + 11;
        l.mainButtonWidth = w;
        l.mainHeight = l.mainButtonHeight + 6;
        l.panelHeight = l.mainButtonHeight;
        l.panelWidth = 6 * w + 36;
        l.barButtonHeight = h;
        l.barButtonWidth = w;
        l.barHeight = h + 4;
        l.barWidth = l.panelWidth - 2;
        l.applicationTop = 1;
        l.projectTop = l.applicationTop + l.barHeight + 1;
        l.largeImages = true;
        l.captions = showCaptions;
    }
    return l;
}

std::string captionPath(const std::string &path, int windowWidth, int headlineWidth, int pathWidth,
                        int pointSize)
{
    // Room is what the window leaves beside the headline and 400 pixels. With window 800, headline
    // 150, path 300 and point size 8 it is 250, so 50 pixels are too many: n is 50 / 8 + 10 = 16,
    // and the first 15 characters go.
    const int room = windowWidth - (headlineWidth + 400);
    if (room >= pathWidth || pointSize <= 0)
        return path;
    const int n = (pathWidth - room) / pointSize + 10;
    // From the n-th character on (1-based): the first n - 1 go.
    const std::size_t drop = static_cast<std::size_t>(std::max(0, n - 1));
    // A path no longer than the dropped part leaves just the dots; without the test, substr would
    // throw for a position past the end.
    return "..." + (drop < path.size() ? path.substr(drop) : std::string());
}

std::vector<ControlState> projectStateTable(ProjectState state)
{
    switch (state) {
    case ProjectState::Close:
        return {{"ProjectSave", false, {}}, {"ProjectSaveAs", false, {}}, {"ProjectView", false, {}}};
    case ProjectState::Open:
        return {{"ProjectSaveAs", true, {}}, {"ProjectView", true, {}}};
    case ProjectState::Changed:
        return {{"ProjectSave", true, {}}};
    case ProjectState::Saved:
        return {{"ProjectSave", false, {}}};
    }
    return {};
}

std::vector<ControlState> nodeStateTable(NodeState state, const Edition &edition, bool deviceCopied)
{
    const bool close = state == NodeState::DeviceClose;
    const bool single = state == NodeState::DeviceSelect;
    const bool group = !close && !single;
    const bool daisy = state == NodeState::DaisyChainSelect;
    const bool loomnetEdition = !edition.isTarnel();                    // L
    const bool daisyEdition = !edition.isTarnel() && !edition.isZirn(); // C
    std::vector<ControlState> t;
    // An action and its menu item get one entry each: the action's carries just enabled, the
    // item's just visible, so one flag drives both and leaves their other property unchanged.
    auto both = [&t](const std::string &action, const std::string &item, bool on) {
        t.push_back({action, on, {}});
        t.push_back({item, {}, on});
    };
    t.push_back({"ProjectPopupMenuActionListNewProject", close, {}});
    t.push_back({"ProjectPopupMenuNew", {}, !single});
    both("ProjectPopupMenuActionListNewDevice", "ProjectPopupMenuNewDevice", !single);
    both("ProjectPopupMenuActionListNewLoomnet", "ProjectPopupMenuNewLoomnet", close && loomnetEdition);
    both("ProjectPopupMenuActionListNewDaisyChain", "ProjectPopupMenuNewDaisyChain", close && daisyEdition);
    both("ProjectPopupMenuActionListNewSubProject", "ProjectPopupMenuNewSubProject", close);
    t.push_back({"N5", {}, !single});
    t.push_back({"ProjectPopupMenuActionListDeleteDevice", true, {}});
    for (const char *item : {"N21", "ProjectPopupMenuParameterLoad", "ProjectPopupMenuParameterSave", "N15",
                             "ProjectPopupMenuDeviceSetStandard", "ProjectPopupMenuDeviceOptions"})
        t.push_back({item, {}, single});
    t.push_back({"N6", {}, close || single});
    t.push_back({"ProjectPopupMenuProjectOptions", {}, close});
    t.push_back({"QuilbyNew", !single, {}});
    for (const char *action :
         {"SaveToDevice", "LoadFromDevice", "QuilbyInfo", "ProductInfo", "LoadStandardValues"})
        t.push_back({action, single, {}});
    // DeviceClose and DaisyChainSelect disable and hide the entry. DeviceSelect enables it and
    // LoomnetSelect disables it, both leaving its visibility as it was.
    if (close || daisy)
        t.push_back({"DataSheet", false, false});
    else
        t.push_back({"DataSheet", single, {}});
    for (const char *item : {"MainMenuHelpDeviceUHFNotes", "MainMenuHelpModbusRTUDescription"}) {
        if (close || daisy)
            t.push_back({item, false, false});
        else
            t.push_back({item, single, {}});
    }
    t.push_back({"KommunicationOptions", !single, {}});
    // For the two group nodes copy and paste are left out and keep their last state. Otherwise
    // copy follows the device selection, and paste depends solely on whether a device was copied.
    if (!group) {
        t.push_back({"ProjectPopupMenuActionListCopyDevice", single, {}});
        t.push_back({"ProjectPopupMenuActionListPasteDevice", deviceCopied, {}});
    }
    return t;
}
