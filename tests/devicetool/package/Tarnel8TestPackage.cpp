// A device-tool package built on the framework for the tests: a tool
// manager for the Tarnel 8 with the terminal tool (two presets: a transmit and one
// with an information box), the parameter tree and the firmware download,
// the exports of every package and a few of its own for the tests to look
// inside.
#include "CfgBlockConfigData.h"
#include "CfgPexoBaseConfigData.h"
#include "CfgQuilbyConfigManager.h"
#include "CfgQuilbyDevice.h"
#include "ComWinNTDirectSerialItf.h"
#include "KelSingleInstance.h"
#include "LangReader.h"
#include "PtkInterface.h"
#include "PtkTelnetClient.h"
#include "SerialPort.h"
#include "TBootForm.h"
#include "TBootManager.h"
#include "TDeviceToolManagerBase.h"
#include "TDeviceToolPackageExports.h"
#include "TDeviceToolStartOptionsForm.h"
#include "TKommunicationDialogForm.h"
#include "TTerminalManager.h"
#include "TTreeConfigManager.h"
#include "TVUND_CfgBase.h"
#include "TerminalPresets.h"
#include "TestPackage.h"
#include "ToolTabClickMark.h"

#include <chrono>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

// The package's word: the start-options row and the device it stands in for.
template <class Block> const char *packageWord();
// The word must be one that DeviceToolStartOptions::find knows, since both callers dereference the
// result straight away. The primary template has no body, so a further parameter block type needs
// a specialisation of its own before it links.
template <> const char *packageWord<TDeviceToolInitParameterTarnel8>()
{
    return "tarnel8";
}

// Block is a template parameter so that the constructor can call the getters of the concrete
// parameter block; the base class gets the same pointer. The type also selects the packageWord
// specialisation, and with it the start-options row.
template <class Block> class TDeviceToolManagerTestTarnel8 : public TDeviceToolManagerBase {
public:
    // Docks the terminal with its presets first, then the tree, then gives the boot tool its
    // environment, and last of all applies the start options. The block is dereferenced at once,
    // so it must not be null.
    explicit TDeviceToolManagerTestTarnel8(Block *block) : TDeviceToolManagerBase(block)
    {
        terminalpresets::dock(m_terminal, *block, *block);
        // One log object serves both presets, so that they write to the same place.
        const auto log = terminalpresets::presetLog();
        terminalpresets::appendTransmit(m_terminal, log, "version", "V", "", block->GetTerminalImageList(), 7,
                                        5);
        // Unlike the first preset, whose fifth argument is empty, this one passes
        // "factory_default" there as well.
        terminalpresets::appendTransmit(m_terminal, log, "factory_default", "PC20", "factory_default",
                                        block->GetTerminalImageList(), 8, 30);
        treeconfig::dock(m_tree, *block, *block);
        // The boot tool comes after the other tools.
        m_boot.SetMainFormEnvironment(
            block->GetDevice(), block->GetApplication(), block->GetStatusBar(), block->GetPageControl(),
            block->GetProjectBarHeight(), block->GetToolsPanelWidth(), block->GetToolBarButtonWidth(),
            block->GetToolBarHeight(), block->GetToolBarButtonHeight(), block->GetToolBarFlat(),
            block->GetToolBarShowHint(), block->GetToolBarShowCaptions(), block->GetRegistryKey1(),
            block->GetRegistryKey2(), nullptr, 0, 0, block->GetBootTabImageIndex(), -1,
            communicationDialog());
        const DeviceToolStartOptions::Row &row = *DeviceToolStartOptions::find(packageWord<Block>());
        // The ticks pair with row.lines by index, so their order has to follow the row's.
        const std::vector<bool> ticks = DeviceToolStartOptions::read(block->GetRegistryKey1(), row);
        // Stops at the shorter of the two lists: with fewer ticks than lines, the remaining lines
        // count as not ticked. A ticked "Boot" line brings the boot tab to the front, which is why
        // this comes after SetMainFormEnvironment.
        for (std::size_t i = 0; i < row.lines.size() && i < ticks.size(); ++i)
            if (ticks[i] && std::string(row.lines[i].valueName) == "Boot")
                m_boot.ActivateTabSheet();
    }

    // The size goes to the terminal and the tree; the boot tool takes no part.
    void Resize(int height, int width) override
    {
        m_terminal.Resize(height, width);
        m_tree.Resize(height, width);
    }
    // Records the flag and nothing more; no tool is enabled or disabled from here.
    void SetEnabledFlag(bool enabled) override { m_enabledFlag = enabled; }
    // The reader is renewed before the tools are told. Their ReinitLanguage takes no argument, so
    // they have to find the new language already in place, or they would load the old texts again.
    void ReinitLanguage(LangReader *reader, std::string languageFile) override
    {
        renewLanguage(reader, languageFile);
        m_terminal.ReinitLanguage();
        m_tree.ReinitLanguage();
        m_boot.ReinitLanguage();
    }
    // Uses the same registry key and the same row as the constructor. This class reads the ticks
    // in the constructor alone, so a change made here does not move the tabs of the running
    // manager.
    void SetDeviceToolStartOptions() override
    {
        DeviceToolStartOptions::show(initParameterBlock()->GetRegistryKey1(),
                                     *DeviceToolStartOptions::find(packageWord<Block>()));
    }

private:
    // Go before the base's tear-down, while channels and reader still exist.
    TTerminalManager m_terminal;
    TTreeConfigManager m_tree;
    // Members are destroyed in reverse order: the click mark, the boot tool, the tree, the
    // terminal, and then the base. In the other direction, the base is complete before the click
    // mark's initialiser asks it for the parameter block.
    TBootManager m_boot;
    // Marks a click on a tool tab: the Boot tab opens its dialog only then.
    ToolTabClickMark m_clickMark{initParameterBlock()->GetPageControl()};
};

// Hands over a recipe instead of a finished manager, so construction happens inside
// createToolManager. The lambda copies the pointer, not the block, which must therefore still
// exist when the recipe is run.
template <class Block> bool createTools(Block *block)
{
    return devicetool::createToolManager(
        [block] { return std::make_unique<TDeviceToolManagerTestTarnel8<Block>>(block); });
}

} // namespace

// The parameter's type fixes the Block of all the templates above.
KEL_DEVICE_TOOL_EXPORT bool _CreateTarnel8Tools(TDeviceToolInitParameterTarnel8 *block)
{
    return createTools(block);
}

// Sets static values of this module, not of one manager, so they hold for whatever is created or
// opened here later. Of the waits, waitMs is the one the test chooses; the settle time and the
// last two timings are 0.
KEL_DEVICE_TOOL_EXPORT void testPackageSetUp(unsigned port, const char *path, int waitMs)
{
    // A null path leaves the present mapping of the port alone; an empty string is still passed
    // on.
    if (path)
        platform::setComPortPath(port, path);
    ComWinNTDirectSerialItf::setSettleTime(std::chrono::milliseconds(0));
    CfgBlockConfigData::setWaitOverride(std::chrono::milliseconds(waitMs));
    CfgPexoBaseConfigData::setTimings(std::chrono::milliseconds(waitMs), std::chrono::milliseconds(0),
                                      std::chrono::milliseconds(0));
}

// Returns false both when no manager exists and when the manager has no telnet client, so a test
// cannot tell these from a refused connection by the result.
KEL_DEVICE_TOOL_EXPORT bool testPackageConnectTelnet(unsigned short port, unsigned short probePort)
{
    TDeviceToolManagerBase *manager = devicetool::toolManager();
    PtkTelnetClient *telnet = manager ? manager->telnetClient() : nullptr;
    if (!telnet)
        return false;
    // Both ports have to be set before connect, which is given the address alone.
    telnet->setPort(port);
    telnet->setProbePort(probePort);
    return telnet->connect("127.0.0.1");
}

// Starts from a cleared structure, so the three data set flags stay false unless the configuration
// manager, the tool manager and a device are all present.
KEL_DEVICE_TOOL_EXPORT void testPackageState(TestPackageState *state)
{
    *state = TestPackageState{};
    TDeviceToolManagerBase *manager = devicetool::toolManager();
    state->manager = manager != nullptr;
    state->telnetClient = manager && manager->telnetClient();
    state->dialog = manager && manager->communicationDialog();
    // state->dialog can be true only with a manager, so the second call needs no check of its own.
    // -1 stands for no dialog.
    state->dialogMode = state->dialog ? manager->communicationDialog()->Tag() : -1;
    state->componentsLink = TVUND_CfgBase::GetVUNDComponentConfigManagerPtr() != nullptr;
    // instanceExists asks without taking hold of the instance. The User handle further down is
    // taken only once the configuration manager is known to exist, and is given back at the end of
    // its block.
    state->protocol = KelSingleInstance<PtkInterface>::instanceExists();
    state->languageReader = KelSingleInstance<LangReader>::instanceExists();
    state->configManager = KelSingleInstance<SkarnCfgConfigManager>::instanceExists();
    if (state->configManager && manager && manager->initParameterBlock()->GetDevice()) {
        KelSingleInstance<SkarnCfgConfigManager>::User cfg;
        CfgQuilbyDevice *device = manager->initParameterBlock()->GetDevice();
        // Compares addresses, not contents. A missing actual data set gives false, since nothing
        // is not a copy.
        state->actualIsCopy = cfg->getActual() && cfg->getActual() != device->getActualData();
        // Also a comparison of addresses, here and in the next line: true means the same memory,
        // so a write through one is seen through the other. Equal contents in two places give
        // false.
        state->temporaryIsActual = cfg->getTemporary() == device->getActualData();
        state->standardIsDevices = cfg->getStandard() == device->getStandardData();
    }
}

// size counts the terminator and must be at least 1, because the last byte of the buffer is
// written in every case.
KEL_DEVICE_TOOL_EXPORT void testPackageText(const char *panel, const char *id, char *text, unsigned size)
{
    const std::string found = getLangText(panel, id);
    // strncpy writes no terminator when the text fills its limit, hence the explicit zero after
    // it. With size 8, a longer text keeps 7 characters; a shorter one is padded with zeros.
    std::strncpy(text, found.c_str(), size - 1);
    text[size - 1] = 0;
}

// The next firmware download dialogs fail as they are made (failing true),
// or are made as usual again.
KEL_DEVICE_TOOL_EXPORT void testPackageFailBootForm(bool failing)
{
    // The maker is static and stays in force until this is called again with false, so a test that
    // sets it has to reset it. The lambda names its return type because its body only throws;
    // otherwise it would be deduced as void and not fit the maker's signature.
    if (failing)
        TBootManager::setFormMaker([](QWidget *) -> std::unique_ptr<TBootForm> {
            // Thrown when a dialog is being made, not while the maker is installed.
            throw std::runtime_error("the dialog cannot be made");
        });
    else
        TBootManager::setFormMaker({});
}
