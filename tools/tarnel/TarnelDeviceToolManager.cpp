#include "TarnelDeviceToolManager.h"

#include "KelSingleInstance.h"
#include "LangReader.h"
#include "TBootManager.h"
#include "TDeviceToolStartOptionsForm.h"
#include "TTarnelValueViewerForm.h"
#include "TTerminalManager.h"
#include "TTreeConfigManager.h"
#include "TViewerManager.h"
#include "TarnelGrConfigManager.h"
#include "TerminalPresets.h"
#include "ToolTabClickMark.h"

namespace tarnel {

DeviceToolManager::DeviceToolManager(TDeviceToolInitParameterBase *block,
                                     const TDeviceToolInitParameterTerminal &terminal,
                                     const TDeviceToolInitParameterPlacement &placement,
                                     const TDeviceToolInitParameterExtra &extra, Package package)
    : TDeviceToolManagerBase(block), m_terminalBlock(terminal), m_placement(placement), m_extra(extra),
      m_package(std::move(package))
{
    m_terminal = std::make_unique<TTerminalManager>();
    m_tree = std::make_unique<TTreeConfigManager>();
    if (m_package.makeGraphic)
        m_graphic = m_package.makeGraphic();
    m_boot = std::make_unique<TBootManager>();
    m_viewer = std::make_unique<TViewerManager>();
    InitTools();
    CreateTerminalCommands();
    StartToolsFromRegistry();
}

template <class Tool> void DeviceToolManager::release(std::unique_ptr<Tool> &tool)
{
    try {
        tool.reset();
    } catch (...) {
        (void)tool.release(); // its destructor failed half-way: nothing more to free
    }
}

DeviceToolManager::~DeviceToolManager()
{
    // Each in a guard of its own: the package is unloaded right after, so a
    // tool left behind would stay in the main window with its code gone.
    release(m_terminal);
    release(m_tree);
    release(m_graphic);
    release(m_boot);
    release(m_viewer);
    release(m_clickMark);
}

std::string DeviceToolManager::startKeyPath() const
{
    return initParameterBlock()->GetRegistryKey1() + m_package.startKey;
}

void DeviceToolManager::InitTools()
{
    try {
        const TDeviceToolInitParameterBase &base = *initParameterBlock();
        // A user's click on a tab marks it, so that a tool acting only on
        // clicks (firmware download, viewer) never opens from code.
        m_clickMark = std::make_unique<ToolTabClickMark>(base.GetPageControl());
        if (m_terminal)
            terminalpresets::dock(*m_terminal, base, m_terminalBlock);
        if (m_tree)
            treeconfig::dock(*m_tree, base, m_placement);
        if (m_graphic)
            m_graphic->SetMainFormEnvironment(
                base.GetDevice(), base.GetApplication(), base.GetStatusBar(), base.GetPageControl(),
                base.GetProjectBarHeight(), base.GetToolsPanelWidth(), base.GetToolBarButtonWidth(),
                base.GetToolBarHeight(), base.GetToolBarButtonHeight(), base.GetToolBarFlat(),
                base.GetToolBarShowHint(), base.GetToolBarShowCaptions(), base.GetRegistryKey1(),
                base.GetRegistryKey2(), nullptr, nullptr, m_placement.GetStateImageList(),
                m_placement.GetGrConfigTabImageIndex(), -1);
        if (m_boot)
            m_boot->SetMainFormEnvironment(
                base.GetDevice(), base.GetApplication(), base.GetStatusBar(), base.GetPageControl(),
                base.GetProjectBarHeight(), base.GetToolsPanelWidth(), base.GetToolBarButtonWidth(),
                base.GetToolBarHeight(), base.GetToolBarButtonHeight(), base.GetToolBarFlat(),
                base.GetToolBarShowHint(), base.GetToolBarShowCaptions(), base.GetRegistryKey1(),
                base.GetRegistryKey2(), nullptr, 0, 0, m_extra.GetBootTabImageIndex(), -1,
                communicationDialog());
        if (m_viewer)
            m_viewer->SetMainFormEnvironment(
                base.GetDevice(), base.GetApplication(), base.GetStatusBar(), base.GetPageControl(),
                base.GetProjectBarHeight(), base.GetToolsPanelWidth(), base.GetToolBarButtonWidth(),
                base.GetToolBarHeight(), base.GetToolBarButtonHeight(), base.GetToolBarFlat(),
                base.GetToolBarShowHint(), base.GetToolBarShowCaptions(), base.GetRegistryKey1(),
                base.GetRegistryKey2(), nullptr, nullptr, nullptr, m_extra.GetViewerTabImageIndex(), -1);
    } catch (...) {
    }
}

void DeviceToolManager::CreateTerminalCommands()
{
    try {
        if (!m_terminal)
            return;
        const auto log = terminalpresets::presetLog();
        const gui::ImageList *images = m_terminalBlock.GetTerminalImageList();
        terminalpresets::appendAskedTransmit(*m_terminal, log, "action_cmd_factory_def", "PC20",
                                             "warning.cmd_factory_default", images, 7, 5);
        struct Preset {
            const char *key;
            const char *command;
            int image;
            int gap;
        };
        // The gaps group the buttons: reset; version; display start and
        // stop; measurement start and stop.
        const Preset presets[] = {
            {"action_cmd_reset", "H", 8, 30},
            {"action_cmd_version", "V", 9, 30},
            {"action_cmd_tarnel_start_dis", "MMT0100", 16, 5},
            {"action_cmd_tarnel_stop_dis", "MM-", 17, 30},
            {"action_cmd_tarnel_start_mea", "M+", 18, 5},
            {"action_cmd_tarnel_stop_mea", "M-", 19, 30},
        };
        for (const Preset &p : presets)
            terminalpresets::appendTransmit(*m_terminal, log, p.key, p.command, "", images, p.image, p.gap);
    } catch (...) {
    }
}

void DeviceToolManager::StartToolsFromRegistry()
{
    try {
        // The viewer's flag is read so that it is written, and not kept: the
        // viewer opens only on the user's click.
        const auto flags = DeviceToolStartOptions::startFlags(startKeyPath(), {{"Terminal", false},
                                                                               {"TreeConfig", false},
                                                                               {"GrConfig", true},
                                                                               {"Boot", false},
                                                                               {"Viewer", false}});
        if (!flags)
            return;
        const bool terminal = (*flags)[0], tree = (*flags)[1], graphic = (*flags)[2], boot = (*flags)[3];
        if (terminal && m_terminal)
            m_terminal->ActivateTabSheet();
        if (tree && m_tree)
            m_tree->ActivateTabSheet();
        if (graphic && m_graphic)
            m_graphic->ActivateTabSheet();
        // Made current only: the dialog opens on the user's click.
        if (boot && m_boot)
            m_boot->ActivateTabSheet();
    } catch (...) {
    }
}

void DeviceToolManager::SetDeviceToolStartOptions()
{
    try {
        const DeviceToolStartOptions::Row *row = DeviceToolStartOptions::find(m_package.optionsRow);
        if (!row)
            return;
        const std::string root = initParameterBlock()->GetRegistryKey1();
        // The missing values are written false first, also GrConfig.
        (void)DeviceToolStartOptions::read(root, *row);
        if (!KelSingleInstance<LangReader>::instanceExists())
            return;
        DeviceToolStartOptions::show(root, *row);
    } catch (...) {
    }
}

void DeviceToolManager::Resize(int height, int width)
{
    try {
        if (m_terminal)
            m_terminal->Resize(height, width);
        if (m_tree)
            m_tree->Resize(height, width);
        if (m_graphic)
            m_graphic->Resize(height, width);
        if (m_viewer)
            m_viewer->Resize(height, width);
    } catch (...) {
    }
}

void DeviceToolManager::SetEnabledFlag(bool enabled)
{
    m_enabledFlag = enabled;
}

void DeviceToolManager::ReinitLanguage(LangReader *reader, std::string languageFile)
{
    try {
        renewLanguage(reader, languageFile);
        if (m_terminal)
            m_terminal->ReinitLanguage();
        if (m_tree)
            m_tree->ReinitLanguage();
        if (m_graphic)
            m_graphic->ReinitLanguage();
        if (m_boot)
            m_boot->ReinitLanguage();
        if (m_viewer)
            m_viewer->ReinitLanguage();
    } catch (...) {
    }
}

} // namespace tarnel
