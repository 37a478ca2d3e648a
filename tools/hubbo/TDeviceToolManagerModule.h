#pragma once

#include "TDeviceToolManagerBase.h"
#include "TDeviceToolStartOptionsForm.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TGrConfigManagerModule;
class TTerminalManager;
class TTreeConfigManager;
class ToolTabClickMark;
class TDeviceToolInitParameterTerminal;
class TDeviceToolInitParameterPlacement;

// The device-tool manager of a connection-module package: the terminal,
// the parameter tree and the graphic configuration as tab pages of the main
// window, the terminal's device presets, the tools opened at the start and
// the start options. The Hubbo 30, 21 and 208 packages differ in what
// ModuleTools holds. Window thread only.
class TDeviceToolManagerModule : public TDeviceToolManagerBase {
public:
    // One terminal preset: the caption and hint key (section TERMINAL), the
    // image, the space below its button, the command, and the key of the
    // question asked before it (section EXCEPTIONS; empty: none).
    struct Preset {
        const char *key;
        int imageIndex;
        int spacing;
        const char *command;
        const char *warningKey;
    };
    struct ModuleTools {
        const char *startOptionsPackage; // the row of DeviceToolStartOptions
        const char *startKey;            // below the root key, "DeviceTools\Hubbo30"
        std::vector<Preset> presets;
        std::function<std::unique_ptr<TGrConfigManagerModule>()> makeGraphicTool;
    };

    // The parts of the package's block (the three modules' blocks have the
    // same layout).
    TDeviceToolManagerModule(TDeviceToolInitParameterBase *block, const TDeviceToolInitParameterTerminal &terminal,
                             const TDeviceToolInitParameterPlacement &placement, ModuleTools tools);
    ~TDeviceToolManagerModule() override;

    void Resize(int height, int width) override;
    void SetEnabledFlag(bool enabled) override;
    void ReinitLanguage(LangReader *reader, std::string languageFile) override;
    void SetDeviceToolStartOptions() override;

    void InitTools();
    void CreateTerminalCommands();
    void StartToolsFromRegistry();
    // The click mark on the tool page control's tab bar.
    void ToolsPageControlChange();

    TTerminalManager *terminalManager() const { return m_terminal.get(); }
    TTreeConfigManager *treeConfigManager() const { return m_tree.get(); }
    TGrConfigManagerModule *grConfigManager() const { return m_graphic.get(); }

private:
    const DeviceToolStartOptions::Row *startRow() const;

    ModuleTools m_tools;
    const TDeviceToolInitParameterTerminal &m_terminalBlock;
    const TDeviceToolInitParameterPlacement &m_placementBlock;
    std::unique_ptr<TTerminalManager> m_terminal;
    std::unique_ptr<TTreeConfigManager> m_tree;
    std::unique_ptr<TGrConfigManagerModule> m_graphic;
    std::unique_ptr<ToolTabClickMark> m_clickMark;
};
