/*
 * Connects the main window to the device-tool packages, libraries loaded at run time that work on
 * its tool pages. A create call notes package file and device in the window, builds the parameter
 * block for the device type, loads the package and passes it the block; the device commands then
 * call the loaded package's exports by name. One package and one block are held at a time, and
 * deleteDeviceTools takes them down in the order tools, library, block. The window's
 * packageLoaded_ tells it whether there is something to take down.
 */
#include "PackageHost.h"

#include "AppImages.h"
#include "DeviceToolExports.h"
#include "GuiBoundary.h"
#include "KelMessageBox.h"
#include "KelSingleInstance.h"
#include "LangReader.h"
#include "MainNotifications.h"
#include "MainTrace.h"
#include "NotificationBase.h"
#include "ProjectCommands.h"
#include "ProjectTree.h"
#include "StatusPanelBar.h"
#include "TDeviceToolInitParameter.h"
#include "TQuilbyMainForm.h"
#include "WaitCursor.h"

#include "AppEditionProject.h"
#include "CfgQuilbyDevice.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include <stdexcept>
#include <string>
#include <thread>

namespace {

constexpr const char *projectPackageName = "project.bpl";
constexpr const char *deviceLanguageBase = ".\\language\\device_quilby";

void trace(const std::string &text)
{
    MainTrace::line(text);
}

bool hasLangReader()
{
    return KelSingleInstance<LangReader>::instanceExists();
}

// m_block holds a base pointer whatever the block's real type is; the cast restores that type so
// that the right destructor runs. Block must be the type the object was made with.
template <class Block> void deleteAs(TDeviceToolInitParameterBase *block)
{
    delete static_cast<Block *>(block);
}

void deleteNothing(TDeviceToolInitParameterBase *) {}

// Actions that do nothing: the create commands of device types of the other
// editions, and the two communication actions, whose handlers are empty.
constexpr const char *idleActions[] = {
    "CreateQuilby8Tools",       "CreateQuilby21Tools",     "CreateQuilby22Tools",  "CreateQuilby31Tools",
    "CreateQuilby32Tools",      "CreateQuilby34Tools",     "CreateQuilby40Tools",  "CreateQuilby41Tools",
    "CreateQuilby80Tools",      "CreateQuilby90Tools",     "CreateQuilby300Tools", "CreateQuilby500Tools",
    "CreateZirnet61Tools",      "CreateFennik754Tools",    "DeviceCloseCommunication",
    "DeviceOpenCommunication",
};

// "CreateHubbo30ToolsExecute" -> "CreateHubbo30Tools".
QString actionName(const char *command)
{
    // Seven characters are cut without a look at them, so a command name must end in "Execute".
    QString name = QString::fromLatin1(command);
    name.chop(int(std::char_traits<char>::length("Execute")));
    return name;
}

} // namespace

PackageHost::PackageHost(TQuilbyMainForm &window)
    : m_window(window), m_package(DeviceToolPackage::programFolder()), m_block(nullptr, &deleteNothing)
{
    // Every create command is an invisible action of the window.
    const auto invisible = [this](const QString &name) {
        auto *a = new QAction(name, &m_window);
        a->setObjectName(name);
        a->setVisible(false);
        return a;
    };
    for (const char *name : idleActions)
        invisible(QString::fromLatin1(name));
    const auto addCreate = [&](const DeviceToolPackageEntry &entry) {
        const QString name = actionName(entry.createCommand);
        // The handler keeps a reference to the entry, so the package tables must live as long as
        // the window's actions. It works on the package file and device last noted in the window.
        QObject::connect(invisible(name), &QAction::triggered, &m_window, [this, &entry, name] {
            gui::guarded(("MainForm::" + name + "Execute").toStdString().c_str(),
                         [this, &entry] { runCreateCommand(entry); });
        });
    };
    // The create commands with a package to load.
    for (const DeviceToolPackageEntry &entry : deviceToolPackages())
        if (*entry.createExport)
            addCreate(entry);
    addCreate(projectToolPackage());
}

PackageHost::~PackageHost()
{
    // The window goes: its pages and controls must not be used by a package
    // any more.
    try {
        // The tools go before the library that holds their code. The block is a member and is
        // destroyed after this body, so it still exists while the package cleans up. An exception
        // must not leave a destructor, hence the catch.
        if (m_package.isLoaded()) {
            m_package.deleteTools();
            m_package.unload();
        }
    } catch (...) {
    }
}

// --- Create and delete -------------------------------------------------------

void PackageHost::createDeviceTools(CfgBaseDevice *device)
{
    if (!device)
        return;
    const DeviceToolPackageEntry &entry = deviceToolPackageFor(device->getDeviceType());
    // createAndLoad reads both fields from the window instead of taking them as arguments, so they
    // must be set before the command runs.
    m_window.packageFileName_ = entry.packageFileName;
    m_window.selectedDevice_ = device;
    runCreateCommand(entry);
}

void PackageHost::createProjectTools(CfgBaseDevice *deviceAtTextPath)
{
    m_window.packageFileName_ = projectPackageName;
    m_window.selectedDevice_ = deviceAtTextPath;
    runCreateCommand(projectToolPackage());
}

void PackageHost::runCreateCommand(const DeviceToolPackageEntry &entry)
{
    try {
        // Turns the kind, known at run time, into the block type that createAndLoad needs at
        // compile time. A new kind needs its own case, or its command does nothing.
        switch (entry.kind) {
        case DeviceToolBlockKind::Project:
            return createAndLoad<TDeviceToolInitParameterProject>(entry);
        case DeviceToolBlockKind::Hubbo30:
            return createAndLoad<TDeviceToolInitParameterHubbo30>(entry);
        case DeviceToolBlockKind::Hubbo21:
            return createAndLoad<TDeviceToolInitParameterHubbo21>(entry);
        case DeviceToolBlockKind::Hubbo208:
            return createAndLoad<TDeviceToolInitParameterHubbo208>(entry);
        case DeviceToolBlockKind::Tarnel34:
            return createAndLoad<TDeviceToolInitParameterTarnel34>(entry);
        case DeviceToolBlockKind::Tarnel37:
            return createAndLoad<TDeviceToolInitParameterTarnel37>(entry);
        case DeviceToolBlockKind::Tarnel8:
            return createAndLoad<TDeviceToolInitParameterTarnel8>(entry);
        case DeviceToolBlockKind::Dremo200:
            return createAndLoad<TDeviceToolInitParameterDremo200>(entry);
        case DeviceToolBlockKind::Fennik754:
            return; // CreateFennik754ToolsExecute does nothing
        }
    } catch (...) {
        // Whatever was done before stays done; the node has no tools.
    }
}

// Builds the block for one node and starts its package. The order of the steps counts: the help
// items are set even if the package fails later, the old block goes before the new one is made,
// and the block is complete before the package's create export receives it.
template <class Block> void PackageHost::createAndLoad(const DeviceToolPackageEntry &entry)
{
    TQuilbyMainForm &w = m_window;
    const bool isProject = entry.kind == DeviceToolBlockKind::Project;
    const auto hide = [&](const char *name) {
        if (QAction *a = w.action(name)) {
            a->setEnabled(false);
            a->setVisible(false);
        }
    };
    const auto disable = [&](const char *name) {
        if (QAction *a = w.action(name))
            a->setEnabled(false);
    };

    // 1. The help items that do not fit the node.
    if (isProject) {
        for (const char *name : {"DeviceConfigurationDescription", "DeviceStartupTips", "DeviceTransponderDescription"})
            disable(name);
        for (const char *name : {"DataSheet", "MainMenuHelpDeviceUHFNotes", "MainMenuHelpModbusRTUDescription"})
            hide(name);
    } else if (entry.kind != DeviceToolBlockKind::Dremo200) {
        // Tarnel8 passes through here too; step 3 shows the item again when the firmware fits.
        hide("MainMenuHelpModbusRTUDescription");
    }

    // 2. The node's device: found by the caller (the tree) for its item.
    CfgBaseDevice *device = w.selectedDevice_;

    // 3. Per device type.
    if (entry.kind == DeviceToolBlockKind::Tarnel8) {
        // A version text without a number after "V" is not firmware 280: the
        // package loads all the same.
        bool modbus = false;
        try {
            modbus = w.getDeviceVersionNumber() == 280;
        } catch (const std::invalid_argument &) {
        }
        if (QAction *a = w.action("MainMenuHelpModbusRTUDescription")) {
            a->setEnabled(modbus);
            a->setVisible(modbus);
        }
    }
    if (entry.kind == DeviceToolBlockKind::Hubbo21 && w.edition().isZirn() && device &&
        static_cast<std::uint16_t>(device->getDeviceType() & 0xFFFFu) == 0x0A01)
        if (QAction *a = w.action("DeviceStartupTips"))
            a->setEnabled(true);

    // 4. The language reader.
    LangReader *reader = hasLangReader() ? w.language().reader() : nullptr;

    // 5. The block of the node before.
    m_block.reset();

    // 6. The device language file.
    w.deviceLanguageBaseName_ = deviceLanguageBase;
    // The checked language action picks the ending: with English the package gets
    // ".\language\device_quilby_eng.cfg". The three actions must exist, since they are used
    // without a null test.
    const char *suffix = w.action("LanguageGerman")->isChecked()    ? "_de.cfg"
                         : w.action("LanguageEnglish")->isChecked() ? "_eng.cfg"
                         : w.action("LanguageFrance")->isChecked()  ? "_fr.cfg"
                                                                    : "";

    // 7. The block.
    const std::string &root = w.registryRoot_;
    QToolBar *bar = w.ProjectToolbarPanelToolbarApplication;
    // An empty tool bar has no button to measure; the bar's icon size then serves for width and
    // height.
    QWidget *firstButton = bar->actions().isEmpty() ? nullptr : bar->widgetForAction(bar->actions().front());
    // The cast gives null for a device of another class, and the package then gets no device.
    const TDeviceToolInitParameterBase base(
        dynamic_cast<CfgQuilbyDevice *>(device), reader, w.deviceLanguageBaseName_ + suffix, &reportDeviceToolError,
        &onDeviceToolNotification, qobject_cast<QApplication *>(QCoreApplication::instance()), w.StatusBar,
        w.PageControlTools, w.ProjectBar->height(), w.PageControlToolsPanel->width(),
        firstButton ? firstButton->width() : bar->iconSize().width(), bar->height(),
        firstButton ? firstButton->height() : bar->iconSize().height(), w.m_settings.toolbarFlatButtons != 0,
        w.m_settings.toolbarToolTips != 0, bar->toolButtonStyle() != Qt::ToolButtonIconOnly,
        {root, root, root + "Communication", root + "Communication\\SerialDevice", root + "Protocol",
         root + "Protocol\\Framing"});
    // The last key ends in the entry's suffix, so package types can keep separate terminal
    // settings.
    const TDeviceToolInitParameterTerminal terminal(
        w.terminalImageList_ ? w.terminalImageList_ : &w.TerminalImageList1616, &w.TerminalImageList1616, 0, 30,
        {root + "Terminal\\Options\\Terminal", root + "Terminal\\Options\\Receive",
         root + "Terminal\\Options\\Transmit", root + "Terminal" + entry.terminalKeySuffix},
        "PC  ->", entry.receivedLineMark);
    const auto keep = [this](auto &&...groups) {
        auto made = std::make_unique<Block>(groups...);
        Block *block = made.get();
        // Ownership passes to m_block together with the deleter for this type. The typed pointer
        // returned is just borrowed and is dead after the next reset.
        m_block = BlockPointer(made.release(), &deleteAs<Block>);
        return block;
    };
    Block *block = nullptr;
    // Chosen at compile time because the block types take different constructor arguments: the
    // project gets no placement, and types derived from TDeviceToolInitParameterExtra get one more
    // group.
    if constexpr (std::is_same_v<Block, TDeviceToolInitParameterProject>) {
        block = keep(base, terminal);
    } else {
        const TDeviceToolInitParameterPlacement placement(
            w.treeConfigImageList_ ? w.treeConfigImageList_ : &w.ToolsTreeConfigImageList1616,
            &w.ToolsTreeConfigImageList1616, &w.DefineProjectGeneralImageList, 1, 40, 2);
        if constexpr (std::is_base_of_v<TDeviceToolInitParameterExtra, Block>)
            block = keep(base, terminal, placement, TDeviceToolInitParameterExtra(3, 5));
        else
            block = keep(base, terminal, placement);
    }

    // 8. The package.
    switch (m_package.load(w.packageFileName_)) {
    case DeviceToolPackage::LoadResult::Loaded:
        w.packageLoaded_ = true;
        // NoExport means that the library loaded but lacks the create function. It is unloaded at
        // once and the flag cleared, so that deleteDeviceTools later finds nothing to take down.
        if (m_package.create(entry.createExport, block) == DeviceToolPackage::CallResult::NoExport) {
            // Kept before the box: the box's reason is the error text.
            const std::string reason = m_package.errorText();
            m_package.unload();
            w.packageLoaded_ = false;
            trace("      package without tools: " + reason);
            showLoadFailure(reason);
        } else if (m_package.state() != DeviceToolPackage::State::Running) {
            // The create call was made but the tools do not run. The library stays loaded with
            // packageLoaded_ set, so the next deleteDeviceTools unloads it.
            trace("      package without tools: " + m_package.errorText());
            showLoadFailure(m_package.errorText());
        }
        break;
    case DeviceToolPackage::LoadResult::Missing:
        // As a loader that reports a missing file by an exception: silently.
        trace("      package file not found: " + deviceToolLibraryFileName(w.packageFileName_));
        // Leaves before step 9, so the status bar keeps its state. The new block stays in m_block
        // although no package uses it.
        return;
    case DeviceToolPackage::LoadResult::NotLoadable:
        trace("      package not loaded: " + m_package.errorText());
        showLoadFailure(m_package.errorText());
        break;
    }

    // 9.
    hideStatusBar();
}

void PackageHost::showLoadFailure(const std::string &reason)
{
    // One box: the package file on a line of its own, then the loader's
    // reason without the path it usually starts with.
    const std::string file = m_package.libraryPath().string();
    std::string why = reason;
    // With the file "/tools/a.so", the reason "/tools/a.so: no symbol" becomes "no symbol"; a
    // reason that starts otherwise is shown whole.
    if (why.rfind(file + ": ", 0) == 0)
        why.erase(0, file.size() + 2);
    gui::messageBox(&m_window, "Package konnte nicht geladen werden.\n" + file + "\n" + why,
                    m_window.applicationName_, 0);
}

// The order matters: the tools are deleted while their code is still loaded, the library goes
// next, and the block last because the package may point into it until then. An exception ends the
// sequence where it happens; if the flag is still set, a later call tries again.
void PackageHost::deleteDeviceTools()
{
    TQuilbyMainForm &w = m_window;
    trace("  -> DeleteDeviceToolsExecute");
    trace("      checking package");
    bool interrupted = false;
    if (w.packageLoaded_) {
        try {
            trace("      package was loaded - getting interface");
            if (m_package.hasExport(devicetoolexports::DeleteDeviceTools)) {
                trace("      deleting device tool");
                m_package.deleteTools();
            } else {
                trace("      could not get interface - unloading package");
                // Without the delete export the library is unloaded right here; clearing the flag
                // makes the second unloading step below be skipped.
                m_package.unload();
                trace("      package has been unloaded");
                w.packageLoaded_ = false;
            }
            if (w.packageLoaded_) {
                trace("      unloading package");
                if (!m_package.unload())
                    trace("      " + m_package.errorText());
                trace("      package has been unloaded");
                w.packageLoaded_ = false;
            }
            trace("      checking tool init parameters");
            if (m_block) {
                trace("      deleting device tool init parameters");
                m_block.reset();
                trace("      device tool init parameters have been deleted");
            }
        } catch (...) {
            interrupted = true;
        }
    }
    if (!interrupted)
        hideStatusBar();
    // Runs after a failure as well. Work queued earlier, device-tool notifications among it, may
    // run here when the package has already gone, so it must not rely on the package.
    gui::processPendingEvents();
    trace("  <- DeleteDeviceToolsExecute");
}

void PackageHost::forgetProject()
{
    deleteDeviceTools();
    // deleteDeviceTools leaves the block alone when packageLoaded_ is false, as after a package
    // file that was not found, or when an exception cut it short. This makes sure that it goes.
    m_block.reset();
    m_window.selectedDevice_ = nullptr;
}

void PackageHost::hideStatusBar()
{
    m_window.StatusBar->hide();
    m_window.StatusBar->repaint();
}

// --- Device commands ---------------------------------------------------------

void PackageHost::setButtonsEnabled(bool enabled)
{
    for (const char *name : {"LoadFromDevice", "SaveToDevice", "LoadStandardValues"})
        if (QAction *a = m_window.action(name))
            a->setEnabled(enabled);
    m_window.ProjectToolbarPanelToolbarApplication->setEnabled(enabled);
    // Lets the new state be painted before the caller's blocking package call. Events handled here
    // already find the controls switched.
    gui::processPendingEvents();
}

bool PackageHost::confirmTransfer(const char *questionId) const
{
    // In unsafe mode no question is asked. Without a language reader the question has no text, and
    // the transfer is refused rather than started unasked.
    if (unsafeMode())
        return true;
    if (!hasLangReader())
        return false;
    return gui::messageBox(&m_window, getLangText("EXCEPTIONS", questionId), getLangText("EXCEPTIONS", "message"),
                           36) == gui::IdYes;
}

// Runs one load or store: buttons off, question, package call, buttons on, lamp, then the error
// message. Both ways out switch the buttons on again, so a failing transfer does not leave them
// off. An exception from the question counts as a no.
void PackageHost::transfer(const char *exportName, const char *questionId, const char *errorId, bool toDevice)
{
    try {
        setButtonsEnabled(false);
        bool stored = false;
        bool failed = false;
        bool asked = false;
        try {
            asked = confirmTransfer(questionId);
        } catch (...) {
        }
        if (asked) {
            stored = true;
            m_package.call<bool>(exportName);
            // lastCall speaks of the latest package call, so it must be read before another is
            // made. Just a thrown exception counts as a failure; the export's own result is not
            // looked at.
            failed = m_package.lastCall() == DeviceToolPackage::CallResult::Threw;
        }
        // After a store the package's stored notification clears the mark,
        // so a failed store leaves it set.
        if (toDevice && !stored)
            m_window.DeviceConfigurationChangedDisabledExecute();
        setButtonsEnabled(true);
        // The lamp shows what the transfer found of the port.
        m_window.redrawCommunicationPanel();
        // Posted once the buttons are on again. The id is a text key and also carries the box
        // kind: "error.cannot_save_parameter" contains "error" but neither "message" nor
        // "warning", so showErrorWarning makes one error box of it.
        if (failed)
            NotificationBase::post(true, NotificationMsgBase::KindUserMessage, 0, errorId);
    } catch (...) {
        // Posting can throw too; its own try makes sure that the buttons are still switched on
        // below.
        try {
            NotificationBase::post(true, NotificationMsgBase::KindUserMessage, 0, errorId);
        } catch (...) {
        }
        setButtonsEnabled(true);
    }
}

void PackageHost::saveToDevice()
{
    transfer(devicetoolexports::SaveToDevice, "message.param_download", "error.cannot_save_parameter", true);
}

void PackageHost::loadFromDevice()
{
    transfer(devicetoolexports::LoadFromDevice, "message.param_upload", "error.cannot_load_parameter", false);
}

void PackageHost::setParameterStd()
{
    try {
        setButtonsEnabled(false);
        m_package.call<bool>(devicetoolexports::SetParameterStd);
        setButtonsEnabled(true);
    } catch (...) {
        setButtonsEnabled(true);
    }
}

void PackageHost::resizeTools(int height, int width)
{
    m_package.callVoid(devicetoolexports::Resize, height, width);
}

void PackageHost::reinitLanguage(LangReader *reader, const std::string &deviceLanguageFile)
{
    // When the single reader is gone the package gets null instead of the caller's pointer, which
    // may be outdated.
    m_package.callVoid(devicetoolexports::ReinitLanguage, hasLangReader() ? reader : nullptr, deviceLanguageFile);
}

bool PackageHost::displayCommunicationOptions()
{
    return m_package.call<bool>(devicetoolexports::DisplayCommunicationOptions).value_or(false);
}

void PackageHost::displayCommunicationDialog()
{
    TQuilbyMainForm &w = m_window;
    try {
        if (displayCommunicationOptions()) {
            // Once the options are accepted, a tab index other than 0 marks the project as
            // changed. At index 0 the package is handed the address of the open project's data
            // instead, and without a project nothing happens.
            if (w.projectTree().currentIndex() != 0) {
                w.SetButtonsProjectChangedExecute();
            } else if (const AppEditionProject *project = w.projectCommands().project()) {
                // No delivered package exports it.
                m_package.callVoid(devicetoolexports::SaveProjectCommunicationOptions,
                                   static_cast<const void *>(&project->getProjects()));
            }
        }
        // Done after a cancelled dialog as well. The sleep holds the calling thread, so no window
        // event is handled until the lamp is redrawn.
        WaitCursor cursor;
        hideStatusBar();
        std::this_thread::sleep_for(m_redrawWait);
        w.redrawCommunicationPanel();
    } catch (...) {
    }
}

void PackageHost::setDeviceToolStartOptions()
{
    if (m_package.isLoaded())
        m_package.call<bool>(devicetoolexports::SetDeviceToolStartOptions);
}

void PackageHost::closeAndOpenCommunication()
{
    trace("    -> closeAndOpenCommunication()");
    {
        WaitCursor cursor;
        // Both exports must be present before either is called, or a channel could be closed with
        // no way to open it again.
        if (m_package.hasExport(devicetoolexports::CloseCommunication) &&
            m_package.hasExport(devicetoolexports::OpenCommunication)) {
            trace("    -> closeCommunication()");
            m_package.call<bool>(devicetoolexports::CloseCommunication);
            trace("    -> openCommunication()");
            m_package.call<bool>(devicetoolexports::OpenCommunication);
        }
    }
    trace("    <- closeAndOpenCommunication()");
}

bool PackageHost::isCommunicationOK()
{
    return m_package.call<bool>(devicetoolexports::IsCommunicationOK).value_or(false);
}

bool PackageHost::unsafeMode() const
{
    const QAction *item = m_window.action("MainMenuOptionsModeUnsafe");
    return item && item->isChecked();
}

void PackageHost::unsafeModeClick(bool wasOn)
{
    TQuilbyMainForm &w = m_window;
    QAction *item = w.action("MainMenuOptionsModeUnsafe");
    if (!item)
        return;
    // The old state is put back until the question is answered, so unsafeMode and the early return
    // below both go by the old mode.
    item->setChecked(wasOn);
    try {
        if (!hasLangReader())
            return;
        bool on = false;
        // Only switching on is confirmed. With wasOn true the question is skipped and on stays
        // false; with wasOn false, a No leaves on equal to wasOn, and the pictures and texts below
        // stay as they are.
        if (!wasOn)
            on = gui::messageBox(&w, getLangText("EXCEPTIONS", "warning.unsafe_parameter"),
                                 getLangText("EXCEPTIONS", "warning"), 52) == gui::IdYes;
        item->setChecked(on);
        if (on != wasOn) {
            const bool zirn = w.edition().isZirn();
            const int load = on ? (zirn ? AppImages::ImageZirnLoadUnsafe : AppImages::ImageLoadUnsafe)
                                : (zirn ? AppImages::ImageZirnLoad : AppImages::ImageLoadFromDevice);
            const int save = on ? (zirn ? AppImages::ImageZirnSaveUnsafe : AppImages::ImageSaveUnsafe)
                                : (zirn ? AppImages::ImageZirnSave : AppImages::ImageSaveToDevice);
            for (const char *name : {"ToolButton6", "ProjectPopupMenuParameterLoad", "MainMenuDeviceTransmit"})
                w.setImageIndex(w.action(name), load);
            for (const char *name : {"ToolButton7", "ProjectPopupMenuParameterSave", "MainMenuDeviceReceive"})
                w.setImageIndex(w.action(name), save);
            // One id serves both caption and hint: the entry's text is the caption, its
            // description the hint.
            const std::string storeId = on ? "device_store_unsafe" : "device_store";
            const std::string loadId = on ? "device_load_unsafe" : "device_load";
            w.setCaptionOf("SaveToDevice", getLangText("MAIN_FORM", storeId));
            w.setHintOf("SaveToDevice", getLangDescription("MAIN_FORM", storeId));
            w.setCaptionOf("LoadFromDevice", getLangText("MAIN_FORM", loadId));
            w.setHintOf("LoadFromDevice", getLangDescription("MAIN_FORM", loadId));
        }
        w.setUnsafeMode(item->isChecked());
    } catch (...) {
    }
}
