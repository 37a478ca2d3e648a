#pragma once

#include "TDeviceToolInitParameter.h"
#include "TDeviceToolManagerBase.h"

#include <memory>
#include <string>

class TBootManager;
class TTerminalManager;
class ToolTabClickMark;

// The device-tool manager of the Dremo 200: two tools as tab pages of the
// main window, the terminal with the device's three presets and the
// firmware download, opened at start as the start flags below the root key
// + "DeviceTools\Dremo200" say. Every step after the constructors catches
// and ignores all exceptions. Window thread only.
class TDeviceToolManagerDremo200 : public TDeviceToolManagerBase {
public:
    explicit TDeviceToolManagerDremo200(TDeviceToolInitParameterDremo200 *block);
    ~TDeviceToolManagerDremo200() override;

    void Resize(int height, int width) override;
    void SetEnabledFlag(bool enabled) override;
    void ReinitLanguage(LangReader *reader, std::string languageFile) override;
    void SetDeviceToolStartOptions() override;

    // --- for the tests ---
    TTerminalManager *terminal() const { return m_terminal.get(); }
    TBootManager *boot() const { return m_boot.get(); }

private:
    void InitTools();
    void CreateTerminalCommands();
    void StartToolsFromRegistry();

    TDeviceToolInitParameterDremo200 &m_block;
    std::unique_ptr<TTerminalManager> m_terminal;
    std::unique_ptr<TBootManager> m_boot;
    std::unique_ptr<ToolTabClickMark> m_clickMark;
};
