// A device-tool package built on the framework for the tests: a tool
// manager for the Tarnel 8 with the terminal tool (two presets: a transmit
// and one with an information box) and the parameter tree, the exports of
// every package and a few of its own for the tests to look inside.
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
#include "TDeviceToolManagerBase.h"
#include "TDeviceToolPackageExports.h"
#include "TDeviceToolStartOptionsForm.h"
#include "TKommunicationDialogForm.h"
#include "TTerminalManager.h"
#include "TTreeConfigManager.h"
#include "TVUND_CfgBase.h"
#include "TerminalPresets.h"
#include "TestPackage.h"

#include <chrono>
#include <cstring>
#include <memory>
#include <string>

namespace {

class TDeviceToolManagerTestTarnel8 : public TDeviceToolManagerBase {
public:
    explicit TDeviceToolManagerTestTarnel8(TDeviceToolInitParameterTarnel8 *block)
        : TDeviceToolManagerBase(block)
    {
        terminalpresets::dock(m_terminal, *block, *block);
        const auto log = terminalpresets::presetLog();
        terminalpresets::appendTransmit(m_terminal, log, "version", "V", "", block->GetTerminalImageList(), 7,
                                        5);
        terminalpresets::appendTransmit(m_terminal, log, "factory_default", "PC20", "factory_default",
                                        block->GetTerminalImageList(), 8, 30);
        treeconfig::dock(m_tree, *block, *block);
    }

    void Resize(int height, int width) override
    {
        m_terminal.Resize(height, width);
        m_tree.Resize(height, width);
    }
    void SetEnabledFlag(bool enabled) override { m_enabledFlag = enabled; }
    void ReinitLanguage(LangReader *reader, std::string languageFile) override
    {
        renewLanguage(reader, languageFile);
        m_terminal.ReinitLanguage();
        m_tree.ReinitLanguage();
    }
    void SetDeviceToolStartOptions() override
    {
        DeviceToolStartOptions::show(initParameterBlock()->GetRegistryKey1(),
                                     *DeviceToolStartOptions::find("tarnel8"));
    }

private:
    // Go before the base's tear-down, while channels and reader still exist.
    TTerminalManager m_terminal;
    TTreeConfigManager m_tree;
};

} // namespace

KEL_DEVICE_TOOL_EXPORT bool _CreateTarnel8Tools(TDeviceToolInitParameterTarnel8 *block)
{
    return devicetool::createToolManager(
        [block] { return std::make_unique<TDeviceToolManagerTestTarnel8>(block); });
}

KEL_DEVICE_TOOL_EXPORT void testPackageSetUp(unsigned port, const char *path, int waitMs)
{
    if (path)
        platform::setComPortPath(port, path);
    ComWinNTDirectSerialItf::setSettleTime(std::chrono::milliseconds(0));
    CfgBlockConfigData::setWaitOverride(std::chrono::milliseconds(waitMs));
    CfgPexoBaseConfigData::setTimings(std::chrono::milliseconds(waitMs), std::chrono::milliseconds(0),
                                      std::chrono::milliseconds(0));
}

KEL_DEVICE_TOOL_EXPORT bool testPackageConnectTelnet(unsigned short port, unsigned short probePort)
{
    TDeviceToolManagerBase *manager = devicetool::toolManager();
    PtkTelnetClient *telnet = manager ? manager->telnetClient() : nullptr;
    if (!telnet)
        return false;
    telnet->setPort(port);
    telnet->setProbePort(probePort);
    return telnet->connect("127.0.0.1");
}

KEL_DEVICE_TOOL_EXPORT void testPackageState(TestPackageState *state)
{
    *state = TestPackageState{};
    TDeviceToolManagerBase *manager = devicetool::toolManager();
    state->manager = manager != nullptr;
    state->telnetClient = manager && manager->telnetClient();
    state->dialog = manager && manager->communicationDialog();
    state->dialogMode = state->dialog ? manager->communicationDialog()->Tag() : -1;
    state->componentsLink = TVUND_CfgBase::GetVUNDComponentConfigManagerPtr() != nullptr;
    state->protocol = KelSingleInstance<PtkInterface>::instanceExists();
    state->languageReader = KelSingleInstance<LangReader>::instanceExists();
    state->configManager = KelSingleInstance<SkarnCfgConfigManager>::instanceExists();
    if (state->configManager && manager && manager->initParameterBlock()->GetDevice()) {
        KelSingleInstance<SkarnCfgConfigManager>::User cfg;
        CfgQuilbyDevice *device = manager->initParameterBlock()->GetDevice();
        state->actualIsCopy = cfg->getActual() && cfg->getActual() != device->getActualData();
        state->temporaryIsActual = cfg->getTemporary() == device->getActualData();
        state->standardIsDevices = cfg->getStandard() == device->getStandardData();
    }
}

KEL_DEVICE_TOOL_EXPORT void testPackageText(const char *panel, const char *id, char *text, unsigned size)
{
    const std::string found = getLangText(panel, id);
    std::strncpy(text, found.c_str(), size - 1);
    text[size - 1] = 0;
}
