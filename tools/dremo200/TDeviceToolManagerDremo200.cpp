#include "TDeviceToolManagerDremo200.h"

#include "KelSingleInstance.h"
#include "LangReader.h"
#include "TBootManager.h"
#include "TDeviceToolStartOptionsForm.h"
#include "TTerminalManager.h"
#include "TerminalPresets.h"
#include "ToolTabClickMark.h"

#include <QTabWidget>

namespace {

constexpr const char *startKey = "DeviceTools\\Dremo200";

// Deletes one tool in a guard of its own, so that one failing tool leaves
// the other to go.
template <class Tool> void release(std::unique_ptr<Tool> &tool)
{
    try {
        tool.reset();
    } catch (...) {
        (void)tool.release(); // its destructor failed half-way: nothing more to free
    }
}

} // namespace

TDeviceToolManagerDremo200::TDeviceToolManagerDremo200(TDeviceToolInitParameterDremo200 *block)
    : TDeviceToolManagerBase(block), m_block(*block)
{
    m_terminal = std::make_unique<TTerminalManager>();
    m_boot = std::make_unique<TBootManager>();
    InitTools();
    CreateTerminalCommands();
    StartToolsFromRegistry();
}

TDeviceToolManagerDremo200::~TDeviceToolManagerDremo200()
{
    // The package is unloaded right after: a tool left behind would stay in
    // the main window with its code gone.
    release(m_terminal);
    release(m_boot);
    release(m_clickMark);
}

void TDeviceToolManagerDremo200::InitTools()
{
    try {
        const TDeviceToolInitParameterBase &base = m_block;
        // A user's click on a tab marks it: the firmware download opens on clicks only.
        m_clickMark = std::make_unique<ToolTabClickMark>(base.GetPageControl());
        terminalpresets::dock(*m_terminal, base, m_block);
        m_boot->SetMainFormEnvironment(
            base.GetDevice(), base.GetApplication(), base.GetStatusBar(), base.GetPageControl(),
            base.GetProjectBarHeight(), base.GetToolsPanelWidth(), base.GetToolBarButtonWidth(),
            base.GetToolBarHeight(), base.GetToolBarButtonHeight(), base.GetToolBarFlat(),
            base.GetToolBarShowHint(), base.GetToolBarShowCaptions(), base.GetRegistryKey1(),
            base.GetRegistryKey2(), nullptr, 0, 0, m_block.GetBootTabImageIndex(), -1, communicationDialog());
    } catch (...) {
    }
}

void TDeviceToolManagerDremo200::CreateTerminalCommands()
{
    try {
        const auto log = terminalpresets::presetLog();
        const gui::ImageList *images = m_block.GetTerminalImageList();
        terminalpresets::appendAskedTransmit(*m_terminal, log, "action_cmd_factory_def", "PC20",
                                             "warning.cmd_factory_default", images, 7, 5);
        // The Dremo 200 resets with a lower-case "r".
        terminalpresets::appendTransmit(*m_terminal, log, "action_cmd_reset", "r", "", images, 8, 30);
        terminalpresets::appendTransmit(*m_terminal, log, "action_cmd_version", "V", "", images, 9, 30);
    } catch (...) {
    }
}

void TDeviceToolManagerDremo200::StartToolsFromRegistry()
{
    try {
        const auto flags = DeviceToolStartOptions::startFlags(m_block.GetRegistryKey1() + startKey,
                                                              {{"Terminal", false}, {"Boot", false}});
        const bool terminal = flags && (*flags)[0];
        if (terminal)
            m_terminal->ActivateTabSheet();
        // Made current only: the dialog opens on the user's click.
        if (flags && (*flags)[1])
            m_boot->ActivateTabSheet();
        // The terminal's tab, the first, is current from its creation on
        // without having been entered: entered now, it shows the terminal
        // rather than an empty page.
        QTabWidget *pages = m_block.GetPageControl();
        if (!terminal && pages && m_terminal->tabSheet() && pages->currentWidget() == m_terminal->tabSheet())
            m_terminal->ActivateTabSheet();
    } catch (...) {
    }
}

void TDeviceToolManagerDremo200::SetDeviceToolStartOptions()
{
    try {
        const DeviceToolStartOptions::Row *row = DeviceToolStartOptions::find("dremo200");
        if (!row)
            return;
        const std::string root = m_block.GetRegistryKey1();
        // The missing values are written false first.
        (void)DeviceToolStartOptions::read(root, *row);
        if (!KelSingleInstance<LangReader>::instanceExists())
            return;
        DeviceToolStartOptions::show(root, *row);
    } catch (...) {
    }
}

void TDeviceToolManagerDremo200::Resize(int height, int width)
{
    try {
        if (m_terminal)
            m_terminal->Resize(height, width);
    } catch (...) {
    }
}

void TDeviceToolManagerDremo200::SetEnabledFlag(bool enabled)
{
    m_enabledFlag = enabled;
}

void TDeviceToolManagerDremo200::ReinitLanguage(LangReader *reader, std::string languageFile)
{
    try {
        renewLanguage(reader, languageFile);
        if (m_terminal)
            m_terminal->ReinitLanguage();
        if (m_boot)
            m_boot->ReinitLanguage();
    } catch (...) {
    }
}
