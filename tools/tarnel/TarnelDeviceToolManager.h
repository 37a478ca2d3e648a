#pragma once

#include "TDeviceToolInitParameter.h"
#include "TDeviceToolManagerBase.h"

#include <functional>
#include <memory>
#include <string>

class TBootManager;
class TTerminalManager;
class TViewerManager;
class ToolTabClickMark;
class TTreeConfigManager;

namespace tarnel {

class GrConfigManager;

// The device-tool manager of a positioning device: five tools as tab pages
// of the main window (terminal, parameter tree, graphic configuration,
// firmware download, value viewer), the terminal's command presets, the
// tools opened at start as the start flags below the root key + startKey
// say, and the main program's resize, language, start-options and delete
// calls. The packages differ in the key, the start-options row and the
// graphic tool manager they hand in. A tool not made
// stays null and every step skips it.
// Every step after the constructors catches and ignores all exceptions.
class DeviceToolManager : public TDeviceToolManagerBase {
public:
    struct Package {
        std::string startKey;   // "DeviceTools\Tarnel8", below the root key
        std::string optionsRow; // the start-options dialog's row, "tarnel8"
        std::function<std::unique_ptr<GrConfigManager>()> makeGraphic;
    };

    DeviceToolManager(TDeviceToolInitParameterBase *block, const TDeviceToolInitParameterTerminal &terminal,
                      const TDeviceToolInitParameterPlacement &placement,
                      const TDeviceToolInitParameterExtra &extra, Package package);
    ~DeviceToolManager() override;

    void Resize(int height, int width) override;
    void SetEnabledFlag(bool enabled) override;
    void ReinitLanguage(LangReader *reader, std::string languageFile) override;
    void SetDeviceToolStartOptions() override;

    // --- for the tests ---
    TTerminalManager *terminal() const { return m_terminal.get(); }
    TTreeConfigManager *tree() const { return m_tree.get(); }
    GrConfigManager *graphic() const { return m_graphic.get(); }
    TBootManager *boot() const { return m_boot.get(); }
    TViewerManager *viewer() const { return m_viewer.get(); }
    // The full key path of the start flags.
    std::string startKeyPath() const;

private:
    void InitTools();
    void CreateTerminalCommands();
    void StartToolsFromRegistry();
    // Deletes one tool in a guard of its own, so that one failing tool
    // leaves the others to go.
    template <class Tool> static void release(std::unique_ptr<Tool> &tool);

    const TDeviceToolInitParameterTerminal &m_terminalBlock;
    const TDeviceToolInitParameterPlacement &m_placement;
    const TDeviceToolInitParameterExtra &m_extra;
    Package m_package;
    std::unique_ptr<TTerminalManager> m_terminal;
    std::unique_ptr<TTreeConfigManager> m_tree;
    std::unique_ptr<GrConfigManager> m_graphic;
    std::unique_ptr<TBootManager> m_boot;
    std::unique_ptr<TViewerManager> m_viewer;
    std::unique_ptr<ToolTabClickMark> m_clickMark;
};

} // namespace tarnel
