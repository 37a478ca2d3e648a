/*
 * Owns a module's terminal, tree and graphic tools and passes the main window's events on to them.
 * Construction creates the tools, gives them their places and environment, adds the terminal's
 * preset commands and then opens the tabs ticked in the registry. Most work runs inside a guard
 * that swallows exceptions, so a failing step does not reach the main window. Each tool pointer is
 * tested before use.
 */
#include "TDeviceToolManagerModule.h"

#include "KelRegistry.h"
#include "KelSingleInstance.h"
#include "LangReader.h"
#include "TDeviceToolInitParameter.h"
#include "TGrConfigManagerModule.h"
#include "TTerminalManager.h"
#include "TTreeConfigManager.h"
#include "TerminalPresets.h"
#include "ToolTabClickMark.h"

#include <QListWidget>

namespace {

// Runs one step of a tear-down or start-up; a failure ends that step only.
template <typename Step> void shielded(Step step)
{
    // Nothing is reported or passed on. What follows the failing statement inside the same step is
    // skipped, so the extent of a step decides how much is lost.
    try {
        step();
    } catch (...) {
    }
}

} // namespace

// The order matters: the tools must exist before InitTools gives them their environment, and the
// start comes last because it activates tabs of tools that are already set up. The creation of the
// three tools is not guarded, so an exception there leaves the constructor.
TDeviceToolManagerModule::TDeviceToolManagerModule(TDeviceToolInitParameterBase *block,
                                                   const TDeviceToolInitParameterTerminal &terminal,
                                                   const TDeviceToolInitParameterPlacement &placement,
                                                   ModuleTools tools)
    : TDeviceToolManagerBase(block), m_tools(std::move(tools)), m_terminalBlock(terminal),
      m_placementBlock(placement)
{
    m_terminal = std::make_unique<TTerminalManager>();
    m_tree = std::make_unique<TTreeConfigManager>();
    m_graphic = m_tools.makeGraphicTool();
    InitTools();
    CreateTerminalCommands();
    StartToolsFromRegistry();
}

TDeviceToolManagerModule::~TDeviceToolManagerModule()
{
    // Each tool goes in a guard of its own: the package is unloaded next,
    // and whatever a tool left in the main window would point into it.
    shielded([this] { m_terminal.reset(); });
    shielded([this] { m_tree.reset(); });
    shielded([this] { m_graphic.reset(); });
    shielded([this] { m_clickMark.reset(); });
}

void TDeviceToolManagerModule::InitTools()
{
    shielded([this] {
        TDeviceToolInitParameterBase &b = *initParameterBlock();
        // Made before the tools receive the page control, and released after them in the
        // destructor.
        m_clickMark = std::make_unique<ToolTabClickMark>(b.GetPageControl());
        if (m_terminal)
            terminalpresets::dock(*m_terminal, b, m_terminalBlock);
        if (m_tree)
            m_tree->SetMainFormEnvironment(
                b.GetDevice(), b.GetApplication(), b.GetStatusBar(), b.GetPageControl(), b.GetProjectBarHeight(),
                b.GetToolsPanelWidth(), b.GetToolBarButtonWidth(), b.GetToolBarHeight(), b.GetToolBarButtonHeight(),
                b.GetToolBarFlat(), b.GetToolBarShowHint(), b.GetToolBarShowCaptions(), b.GetRegistryKey1(),
                b.GetRegistryKey2(), "", m_placementBlock.GetTreeConfigImageList(),
                m_placementBlock.GetTreeConfigImageList1616(), m_placementBlock.GetStateImageList(),
                m_placementBlock.GetTreeConfigTabImageIndex(), m_placementBlock.GetTreeConfigMenuGroupIndex());
        // Gets the same window measures and registry keys as the tree tool, but from the placement
        // block only the state images and its own tab index.
        if (m_graphic)
            m_graphic->SetMainFormEnvironment(
                b.GetDevice(), b.GetApplication(), b.GetStatusBar(), b.GetPageControl(), b.GetProjectBarHeight(),
                b.GetToolsPanelWidth(), b.GetToolBarButtonWidth(), b.GetToolBarHeight(), b.GetToolBarButtonHeight(),
                b.GetToolBarFlat(), b.GetToolBarShowHint(), b.GetToolBarShowCaptions(), b.GetRegistryKey1(),
                b.GetRegistryKey2(), nullptr, 0, m_placementBlock.GetStateImageList(),
                m_placementBlock.GetGrConfigTabImageIndex(), -1);
    });
}

// Adds the presets in the order of the list, all sharing one log and the terminal's image list.
void TDeviceToolManagerModule::CreateTerminalCommands()
{
    if (!m_terminal)
        return;
    shielded([this] {
        const auto log = terminalpresets::presetLog();
        const gui::ImageList *images = m_terminalBlock.GetTerminalImageList();
        for (const Preset &preset : m_tools.presets) {
            // A null key and an empty one both mean a command without a warning; the pointer is
            // tested before its first character is read.
            if (preset.warningKey && *preset.warningKey)
                terminalpresets::appendAskedTransmit(*m_terminal, log, preset.key, preset.command,
                                                     preset.warningKey, images, preset.imageIndex, preset.spacing);
            else
                terminalpresets::appendTransmit(*m_terminal, log, preset.key, preset.command, "", images,
                                                preset.imageIndex, preset.spacing);
        }
    });
}

// Null when the table has no row for the package; both callers then do nothing.
const DeviceToolStartOptions::Row *TDeviceToolManagerModule::startRow() const
{
    return DeviceToolStartOptions::find(m_tools.startOptionsPackage);
}

void TDeviceToolManagerModule::StartToolsFromRegistry()
{
    shielded([this] {
        const DeviceToolStartOptions::Row *row = startRow();
        if (!row)
            return;
        // The start reads the key in its own spelling; the registry finds
        // the one key whatever the case.
        const DeviceToolStartOptions::Row start{row->package, m_tools.startKey, row->lines};
        const std::vector<bool> ticks =
            DeviceToolStartOptions::read(initParameterBlock()->GetRegistryKey1(), start,
                                         DeviceToolStartOptions::Use::Start);
        // Finds a tick by the name of its line, not by a fixed position. Both lengths bound the
        // loop, and a name that is not found counts as not ticked.
        const auto ticked = [&](const char *name) {
            for (std::size_t i = 0; i < start.lines.size() && i < ticks.size(); ++i)
                if (std::string(start.lines[i].valueName) == name)
                    return bool(ticks[i]);
            return false;
        };
        // With ticks for Terminal and GrConfig only, the terminal is activated first and the
        // graphic tool last; the tree is left alone.
        if (m_terminal && ticked("Terminal"))
            m_terminal->ActivateTabSheet();
        if (m_tree && ticked("TreeConfig"))
            m_tree->ActivateTabSheet();
        if (m_graphic && ticked("GrConfig"))
            m_graphic->ActivateTabSheet();
    });
}

// Works with the row as the table gives it, including its own key, whereas the start replaces that
// key with startKey.
void TDeviceToolManagerModule::SetDeviceToolStartOptions()
{
    shielded([this] {
        const DeviceToolStartOptions::Row *row = startRow();
        if (!row)
            return;
        const std::string root = initParameterBlock()->GetRegistryKey1();
        // Missing values are written as the window opens, shown or not.
        DeviceToolStartOptions::read(root, *row, DeviceToolStartOptions::Use::Dialog);
        // Without a language reader the window is not opened.
        if (KelSingleInstance<LangReader>::instanceExists())
            DeviceToolStartOptions::show(root, *row);
    });
}

// Height comes before width here and in the tools' own calls.
void TDeviceToolManagerModule::Resize(int height, int width)
{
    shielded([&] {
        if (m_terminal)
            m_terminal->Resize(height, width);
        if (m_tree)
            m_tree->Resize(height, width);
        if (m_graphic)
            m_graphic->Resize(height, width);
    });
}

// Stores the flag and tells no tool about it.
void TDeviceToolManagerModule::SetEnabledFlag(bool enabled)
{
    m_enabledFlag = enabled;
}

// The language is renewed before the tools are asked to reload their texts; if that fails, none of
// them is asked.
void TDeviceToolManagerModule::ReinitLanguage(LangReader *reader, std::string languageFile)
{
    shielded([&] {
        renewLanguage(reader, languageFile);
        if (m_terminal)
            m_terminal->ReinitLanguage();
        if (m_tree)
            m_tree->ReinitLanguage();
        if (m_graphic)
            m_graphic->ReinitLanguage();
    });
}

void TDeviceToolManagerModule::ToolsPageControlChange()
{
    shielded([this] {
        // The mark is missing when its creation failed in InitTools.
        if (m_clickMark)
            m_clickMark->markClick();
    });
}
