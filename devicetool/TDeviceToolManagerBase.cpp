#include "TDeviceToolManagerBase.h"

#include "CauseText.h"
#include "CfgFamilyConfigData.h"
#include "CfgLayoutFileChoice.h"
#include "CfgProtocolChannel.h"
#include "CfgQuilbyConfigManager.h"
#include "CfgQuilbyDevice.h"
#include "GuiBoundary.h"
#include "KelMessageBox.h"
#include "KelRegistry.h"
#include "KelSingleInstance.h"
#include "KommProtocolStack.h"
#include "LangReader.h"
#include "NotificationBase.h"
#include "NotificationItem.h"
#include "NotificationMsgBase.h"
#include "NotificationQuilby.h"
#include "PtkInterface.h"
#include "PtkLineTime.h"
#include "PtkTelnetClient.h"
#include "SkarnCfgConfigData.h"
#include "TDeviceToolInitParameter.h"
#include "TKommunicationDialogForm.h"
#include "TKommunikationAVIForm.h"
#include "TraceFolder.h"
#include "VUNDCfgManagerSetup.h"

#include <QLabel>
#include <QTabWidget>

#include <atomic>
#include <optional>
#include <vector>

namespace {

constexpr const char *applicationItem = "Application";
constexpr const char *toolManagerBaseItem = "ToolManagerBase";

// The main program's error callback takes no arguments; the protocol
// interfaces call theirs with the error, on their own threads. The main
// program brings its box onto the window thread itself.
std::atomic<TDeviceToolErrorCallback> g_mainErrorCallback{nullptr};

void postUserMessage(const char *key, const std::string &detail = {})
{
    try {
        // "key\ndetail": the main window shows the detail after the key's text.
        NotificationBase::post(true, NotificationMsgBase::KindUserMessage, 0,
                               detail.empty() ? std::string(key) : key + ("\n" + detail));
    } catch (...) {
    }
}

// An error text for the user: without the class name the core's exceptions
// put first ("<EX_...> "), in the window's language.
std::string forUser(std::string text)
{
    if (!text.empty() && text.front() == '<') {
        const std::string::size_type end = text.find("> ");
        if (end != std::string::npos)
            text.erase(0, end + 2);
    }
    return gui::causeText(text);
}

// Why the transfer failed (inside a catch block).
std::string transferFailure()
{
    // A type whose package keeps no parameter set (the Dremo 200) fails before
    // any exchange: say so, not the data layer's words.
    try {
        throw;
    } catch (const SkarnCfgConfigData::EX_NoDataCreated &) {
        return getLangText("EXCEPTIONS", "error.no_parameter_set");
    } catch (...) {
    }
    // A port that did not open says why; the exchange's own error says less.
    if (!KelSingleInstance<PtkInterface>::instanceExists() && !komm::openFailure().empty())
        return gui::causeText(komm::openFailure());
    return forUser(gui::currentExceptionText());
}

void onProtocolError(const KelBase::Error &error)
{
    // The main program's callback takes no reason: with one, the box of the
    // same key goes through the notifications and says why.
    if (!error.text.empty() && KelSingleInstance<NotificationBase>::instanceExists()) {
        postUserMessage("error.channel_failure", forUser(error.text));
        return;
    }
    if (const TDeviceToolErrorCallback report = g_mainErrorCallback.load())
        report();
}

// Deletes the module's registered object of T, when there is one.
template <typename T> void deleteRegistered()
{
    if (!KelSingleInstance<T>::instanceExists())
        return;
    T *instance = nullptr;
    {
        typename KelSingleInstance<T>::User user;
        instance = user.get();
    }
    delete instance;
}

CfgQuilbyConfigManager *configManager()
{
    if (!KelSingleInstance<SkarnCfgConfigManager>::instanceExists())
        return nullptr;
    KelSingleInstance<SkarnCfgConfigManager>::User user;
    // Every configuration manager of a package is one of ours.
    return static_cast<CfgQuilbyConfigManager *>(user.get());
}

// The data sets a store may send: the whole image goes from the actual one,
// changed ranges through the device image.
std::vector<CfgFamilyConfigData *> storingDataSets(CfgQuilbyConfigManager &manager)
{
    std::vector<CfgFamilyConfigData *> sets;
    for (SkarnCfgConfigData *data : {manager.getActual(), manager.getDeviceImage()})
        if (auto *family = dynamic_cast<CfgFamilyConfigData *>(data))
            sets.push_back(family);
    return sets;
}

// After a failed store: whether the device may now hold part of the new
// values, and from which block on it did not confirm them; empty when the
// store did not get as far as its blocks or the data sets do not tell.
std::string storeProgressText(CfgQuilbyConfigManager &manager)
{
    for (const CfgFamilyConfigData *data : storingDataSets(manager)) {
        const CfgFamilyConfigData::StoreProgress &p = data->storeProgress();
        if (p.blocks == 0 || p.confirmed >= p.blocks)
            continue;
        if (!p.sent)
            return getLangText("EXCEPTIONS", "error.store_nothing_sent");
        return fillPlaceholders(getLangText("EXCEPTIONS", "error.store_partly"),
                                {std::to_string(p.confirmed), std::to_string(p.blocks),
                                 std::to_string(p.confirmed + 1), std::to_string(p.from),
                                 std::to_string(p.to)});
    }
    return {};
}

// The animation of one transfer: shown until the transfer ends.
std::unique_ptr<TKommunikationAVIForm> showAnimation(int tag, CfgQuilbyDevice *device)
{
    auto animation = std::make_unique<TKommunikationAVIForm>();
    animation->AnimateCommunicationLabel->setProperty("Tag", tag);
    animation->device = device;
    animation->show();
    return animation;
}

} // namespace

TDeviceToolManagerBase::EX_IncorrectTypeSelected::EX_IncorrectTypeSelected()
    : EX_Base("TDeviceToolManagerBase::EX_IncorrectTypeSelected")
{
    stream() << "the selected device type does not fit the package";
}

TDeviceToolManagerBase::EX_IncorrectVersionSelected::EX_IncorrectVersionSelected()
    : EX_Base("TDeviceToolManagerBase::EX_IncorrectVersionSelected")
{
    stream() << "the selected version does not fit the device";
}

class TDeviceToolManagerBase::PageControlLock {
public:
    explicit PageControlLock(TDeviceToolInitParameterBase *block)
        : m_pages(block ? block->GetPageControl() : nullptr)
    {
        if (m_pages)
            m_pages->setEnabled(false);
    }
    ~PageControlLock()
    {
        if (m_pages)
            m_pages->setEnabled(true);
    }
    PageControlLock(const PageControlLock &) = delete;
    PageControlLock &operator=(const PageControlLock &) = delete;

private:
    QTabWidget *m_pages;
};

void toolManagerBaseNotification(NotificationMsgBase *message)
{
    // A frame's sent notice comes before its bytes leave: the window is
    // served while they are on the line instead (the line-time hook), so
    // no request waits for a repaint.
    if (message && message->isKind(NotificationMsgBase::KindSent))
        return;
    gui::processPendingEvents();
}

TDeviceToolManagerBase::TDeviceToolManagerBase(TDeviceToolInitParameterBase *initParameterBlock)
    : m_initParameterBlock(initParameterBlock)
{
    m_enabledFlag = true;
    try {
        setUp();
        registerApplicationItem();
        m_firstText.clear();
        m_secondText.clear();
    } catch (...) {
        // The manager exists with whatever was built.
    }
}

TDeviceToolManagerBase::~TDeviceToolManagerBase()
{
    try {
        m_communicationDialog.reset();
        m_telnetClient.reset();
    } catch (...) {
    }
    try {
        unregisterApplicationItem();
    } catch (...) {
    }
    try {
        tearDown();
    } catch (...) {
    }
    m_initParameterBlock = nullptr;
}

int TDeviceToolManagerBase::communicationMode(std::uint16_t deviceTypeCode)
{
    switch (deviceTypeCode) {
    case 12288:
    case 12304:
    case 20480:
    case 20496:
        return 3;
    case 12352:
    case 12416:
    case 13440:
    case 13696:
    case 20544:
    case 20608:
    case 21632:
    case 21888:
        return 2;
    default:
        return 1;
    }
}

void TDeviceToolManagerBase::setUp()
{
    g_mainErrorCallback = m_initParameterBlock->GetErrorCallback();
    try {
        // This module's serial layer has a COMn mapping of its own: the
        // program's settings give it, as they give the main program's.
        applySerialPortSettings(m_initParameterBlock->GetRegistryKey1());
    } catch (...) {
    }
    // Without a reader the package shows the text ids; the rest of the
    // set-up does not depend on it.
    replaceLanguageReader(m_initParameterBlock->GetLangReader(), m_initParameterBlock->GetLanguageFile());
    try {
        new NotificationQuilby(); // owned by its registration
        registerToolManagerBaseItem();
        createCommunicationDialog();
        createTelnetClient();
        if (CfgQuilbyDevice *device = m_initParameterBlock->GetDevice()) {
            const std::string layout =
                CfgLayoutFileChoice::chooseLayoutFile(device->getDeviceType(), device->getVersionText());
            if (!layout.empty()) {
                CfgQuilbyConfigManager *manager = configManager();
                if (!manager)
                    manager = new CfgQuilbyConfigManager(layout, nullptr, 0); // owned by its registration
                manager->initialize(layout, device, &onProtocolError);
            }
        }
        createVUNDCfgManager();
    } catch (...) {
    }
}

bool TDeviceToolManagerBase::replaceLanguageReader(LangReader *reader, const std::string &languageFile)
{
    try {
        if (KelSingleInstance<LangReader>::instanceExists()) {
            // The new texts are read before the old ones go.
            KelSingleInstance<LangReader>::User own;
            if (reader)
                own->replaceTexts(*reader);
            else
                own->replaceTexts(languageFile, 1);
        } else if (reader) {
            new LangReader(*reader); // owned by its registration
        } else {
            new LangReader(languageFile, 1);
        }
    } catch (...) {
        return false;
    }
    // The components' link is made from the reader: anew with it.
    deleteVUNDCfgManager();
    createVUNDCfgManager();
    return true;
}

bool TDeviceToolManagerBase::renewLanguage(LangReader *reader, const std::string &languageFile)
{
    const bool renewed = replaceLanguageReader(reader, languageFile);
    // The status bar's channel texts come from the reader: shown anew in its language.
    try {
        if (renewed && m_communicationDialog)
            m_communicationDialog->SetCommunicationOptionsToStatusBarExecute();
    } catch (...) {
    }
    return renewed;
}

void TDeviceToolManagerBase::registerToolManagerBaseItem()
{
    KelSingleInstance<NotificationBase>::User notifications;
    notifications->registerItem(NotificationItem(toolManagerBaseItem, &toolManagerBaseNotification));
    PtkLineTime::setHook(&gui::processPendingEvents);
}

void TDeviceToolManagerBase::unregisterToolManagerBaseItem()
{
    PtkLineTime::setHook(nullptr);
    KelSingleInstance<NotificationBase>::User notifications;
    notifications->unregisterItem(NotificationItem(toolManagerBaseItem, &toolManagerBaseNotification));
}

void TDeviceToolManagerBase::registerApplicationItem()
{
    if (!KelSingleInstance<NotificationBase>::instanceExists())
        return;
    KelSingleInstance<NotificationBase>::User notifications;
    notifications->registerItem(
        NotificationItem(applicationItem, m_initParameterBlock->GetNotificationCallback()));
}

void TDeviceToolManagerBase::unregisterApplicationItem()
{
    if (!KelSingleInstance<NotificationBase>::instanceExists() || !m_initParameterBlock)
        return;
    KelSingleInstance<NotificationBase>::User notifications;
    notifications->unregisterItem(
        NotificationItem(applicationItem, m_initParameterBlock->GetNotificationCallback()));
}

void TDeviceToolManagerBase::createCommunicationDialog()
{
    try {
        // The application owns no widgets: the dialog is a window of its own.
        m_communicationDialog = std::make_unique<TKommunicationDialogForm>(nullptr);
        CfgQuilbyDevice *device = m_initParameterBlock->GetDevice();
        if (device)
            m_communicationDialog->setTag(
                communicationMode(static_cast<std::uint16_t>(device->getDeviceType())));
        m_communicationDialog->communicationKey = m_initParameterBlock->GetRegistryKey3();
        m_communicationDialog->serialDeviceKey = m_initParameterBlock->GetRegistryKey4();
        m_communicationDialog->protocolKey = m_initParameterBlock->GetRegistryKey5();
        m_communicationDialog->framingKey = m_initParameterBlock->GetRegistryKey6();
        m_communicationDialog->protocolErrorCallback = &onProtocolError;
        m_communicationDialog->statusBar = m_initParameterBlock->GetStatusBar();
        m_communicationDialog->device = device;
        if (device) {
            m_communicationDialog->DeviceCreateLastCommunicationExecute();
        } else {
            m_communicationDialog->CreateLastProtocolExecute();
            m_communicationDialog->SetCommunicationOptionsToStatusBarExecute();
        }
    } catch (...) {
        // The dialog keeps what was built.
    }
}

void TDeviceToolManagerBase::createTelnetClient()
{
    try {
        m_telnetClient = std::make_unique<PtkTelnetClient>();
    } catch (...) {
        m_telnetClient.reset();
    }
}

void TDeviceToolManagerBase::createVUNDCfgManager()
{
    devicetool::createVUNDCfgManager();
}

void TDeviceToolManagerBase::deleteVUNDCfgManager()
{
    devicetool::deleteVUNDCfgManager();
}

void TDeviceToolManagerBase::tearDown()
{
    deleteVUNDCfgManager();
    try {
        unregisterToolManagerBaseItem();
    } catch (...) {
    }
    deleteRegistered<NotificationBase>();
    deleteRegistered<LangReader>();
    CfgProtocolChannel::teardown();
    // Its destructor frees the actual-image copy; the device keeps the others.
    deleteRegistered<SkarnCfgConfigManager>();
}

namespace {

// Whether the channel's serial port is open: false without a channel and
// once its device went away.
bool serialChannelOpen()
{
    if (!KelSingleInstance<PtkInterface>::instanceExists())
        return false;
    KelSingleInstance<PtkInterface>::User itf;
    const ComSerialItf *serial = itf->getSerialInterface();
    return serial && serial->isOpen();
}

} // namespace

void TDeviceToolManagerBase::reopenLostChannel()
{
    // A network device talks through the telnet client.
    const CfgQuilbyDevice *device = m_initParameterBlock->GetDevice();
    if ((device && device->getChannelType() == CfgBaseDevice::networkChannel) || serialChannelOpen())
        return;
    openCommunication();
}

void TDeviceToolManagerBase::loadDeviceActualParameter()
{
    try {
        platform::TraceFile trace("DeviceToolManager_debug.out", platform::TraceOpen::Truncate);
        trace.line(" -> loadDeviceActualParameter()");
        {
            PageControlLock pages(m_initParameterBlock);
            try {
                reopenLostChannel();
                if (configManager()) {
                    const auto animation =
                        showAnimation(TKommunikationAVIForm::tagLoad, m_initParameterBlock->GetDevice());
                    // The dialogue's notifications keep the animation moving.
                    if (CfgQuilbyConfigManager *manager = configManager())
                        manager->loadFromDevice();
                }
            } catch (const EX_IncorrectTypeSelected &) {
            } catch (const EX_IncorrectVersionSelected &) {
            } catch (...) {
                postUserMessage("error.cannot_load_parameter", transferFailure());
            }
        }
        trace.line(" <- loadDeviceActualParameter()");
    } catch (...) {
    }
}

void TDeviceToolManagerBase::saveDeviceActualParameter()
{
    try {
        PageControlLock pages(m_initParameterBlock);
        if (CfgQuilbyConfigManager *manager = configManager())
            for (CfgFamilyConfigData *data : storingDataSets(*manager))
                data->clearStoreProgress();
        try {
            reopenLostChannel();
            if (CfgQuilbyConfigManager *manager = configManager()) {
                const auto animation =
                    showAnimation(TKommunikationAVIForm::tagStore, m_initParameterBlock->GetDevice());
                gui::processPendingEvents();
                manager->storeToDevice(true);
            }
        } catch (const EX_IncorrectTypeSelected &) {
        } catch (const EX_IncorrectVersionSelected &) {
        } catch (const CfgQuilbyDevice::EX_ActiveSessionLocked &) {
            gui::messageBox(nullptr, getLangText("EXCEPTIONS", "error.active_session_locked"),
                            getLangText("EXCEPTIONS", "error"), 16);
        } catch (...) {
            std::string detail = transferFailure();
            if (CfgQuilbyConfigManager *manager = configManager()) {
                const std::string progress = storeProgressText(*manager);
                if (!progress.empty())
                    detail += (detail.empty() ? "" : "\n") + progress;
            }
            postUserMessage("error.cannot_save_parameter", detail);
        }
    } catch (...) {
    }
}

void TDeviceToolManagerBase::setParameterStd()
{
    try {
        PageControlLock pages(m_initParameterBlock);
        if (CfgQuilbyConfigManager *manager = configManager())
            manager->loadStandard();
    } catch (...) {
    }
}

void TDeviceToolManagerBase::closeCommunication()
{
    try {
        if (!m_communicationDialog)
            return;
        if (m_initParameterBlock->GetDevice())
            m_communicationDialog->DeviceDeleteProtocolExecute();
        else
            m_communicationDialog->DeleteProtocolExecute();
    } catch (...) {
    }
}

void TDeviceToolManagerBase::openCommunication()
{
    try {
        if (!m_communicationDialog)
            return;
        if (m_initParameterBlock->GetDevice()) {
            m_communicationDialog->DeviceCreateLastCommunicationExecute();
        } else {
            m_communicationDialog->CreateLastProtocolExecute();
            m_communicationDialog->SetCommunicationOptionsToStatusBarExecute();
        }
    } catch (...) {
    }
}

bool TDeviceToolManagerBase::displayCommunicationOptions(int mode)
{
    if (!m_communicationDialog)
        return false;
    try {
        m_communicationDialog->setTag(mode);
        m_communicationDialog->DisplayCommunicationDialogExecute();
        return m_communicationDialog->ModalResult() == TKommunicationDialogForm::mrOk;
    } catch (...) {
        return false;
    }
}
