/*
 * Runs the firmware download dialog from a tab of the main window and lends it the device's
 * connection meanwhile. SetMainFormEnvironment has to come first: it fills the dock's environment,
 * from which ShowBootForm later takes the device, the status bar and the pages. A clicked tab goes
 * through BootTabEnter to ShowBootForm, which deletes the protocol, runs the dialog and leaves the
 * rebuilding to the destructor of a local object. The form maker is shared by all managers; the
 * dock, the close action and the communication dialog belong to one.
 */
#include "TBootManager.h"

#include "GuiBoundary.h"
#include "ImageList.h"
#include "KelSingleInstance.h"
#include "LangReader.h"
#include "StatusPanelBar.h"
#include "TBootForm.h"
#include "TKommunicationDialogForm.h"

#include <QAction>
#include <QApplication>
#include <QTabWidget>

#include <memory>

namespace {

constexpr int statusPanel = 3;

TBootManager::FormMaker &formMaker()
{
    // A function-local static is constructed on first use, so setFormMaker works even during
    // static initialisation. It starts empty, and ShowBootForm then makes a plain TBootForm.
    static TBootManager::FormMaker maker;
    return maker;
}

} // namespace

void TBootManager::setFormMaker(FormMaker maker)
{
    formMaker() = std::move(maker);
}

TBootManager::TBootManager() = default;

TBootManager::~TBootManager()
{
    // An exception leaving a destructor would end the program, so whatever the clean-up throws is
    // swallowed.
    try {
        DeleteTabSheet();
        Close();
        DeleteActionList();
    } catch (...) {
    }
}

void TBootManager::SetMainFormEnvironment(CfgQuilbyDevice *device, QApplication *application,
                                          gui::StatusPanelBar *statusBar, QTabWidget *pageControl,
                                          int projectBarHeight, int toolsPanelWidth, int buttonWidth,
                                          int toolbarHeight, int buttonHeight, bool flat, bool,
                                          bool showCaptions, const std::string &registryRootKey,
                                          const std::string &toolRegistryKey,
                                          const gui::ImageList *actionImageList, int, int, int tabImageIndex,
                                          int, TKommunicationDialogForm *communicationDialog)
{
    // ShowHint is not kept: the tool has no button to show it on.
    ToolEnvironment environment = ToolEnvironment::fromMainForm(
        device, application, pageControl, statusBar, projectBarHeight, toolsPanelWidth, buttonWidth,
        toolbarHeight, buttonHeight, flat, false, showCaptions, registryRootKey, toolRegistryKey);
    environment.imageList = actionImageList;
    environment.tabImageIndex = tabImageIndex;
    // The environment is stored before the two Create calls so that the dock has it when it
    // builds. Both catch their own failures, so the caller is not told when the tab or the action
    // list is missing.
    m_dock.setEnvironment(environment);
    m_communicationDialog = communicationDialog;
    CreateActionList();
    CreateTabSheet();
}

void TBootManager::CreateActionList()
{
    try {
        m_dock.createActionList(QStringLiteral("BootActionList"));
        m_closeAction = m_dock.makeAction("TBootActionCloseNotification", -1, nullptr, nullptr);
        m_closeAction->setText(QStringLiteral("Boot close Notification"));
        QObject::connect(m_closeAction, &QAction::triggered, m_dock.actionList(), [this] {
            gui::guarded("BootCloseActionExecute", [this] { BootCloseActionExecute(); });
        });
    } catch (...) {
        // A half-built list is taken down again, so a failure at any step leaves neither list nor
        // action.
        m_dock.deleteActionList();
        m_closeAction = nullptr;
    }
}

void TBootManager::DeleteActionList()
{
    m_closeAction = nullptr;
    m_dock.deleteActionList();
}

void TBootManager::CreateTabSheet()
{
    try {
        m_dock.createTabSheet(QStringLiteral("DeviceToolBoot"), "MAIN_FORM", "tool_boot",
                              QStringLiteral("Boot"), [this] { BootTabEnter(); });
    } catch (...) {
        m_dock.deleteTabSheet();
    }
}

void TBootManager::DeleteTabSheet()
{
    m_dock.deleteTabSheet();
}

void TBootManager::ActivateTabSheet()
{
    if (!environment().pageControl || !m_dock.tabSheet())
        return;
    m_dock.activateTabSheet();
    m_dock.tabSheet()->setFocus();
}

void TBootManager::BootTabEnter()
{
    QWidget *sheet = m_dock.tabSheet();
    if (!sheet || sheet->property("Tag").toInt() != 1)
        return;
    // The click mark is used up before the dialog opens. exec() runs its own event loop, and a
    // mark still at 1 would let a re-entry of the sheet open a second dialog; it would also make
    // the next keyboard entry count as a click.
    sheet->setProperty("Tag", 0);
    gui::guarded("TBootManager::ShowBootForm", [this] { ShowBootForm(); });
}

void TBootManager::refreshStatusBar()
{
    gui::StatusPanelBar *bar = environment().statusBar;
    if (!bar)
        return;
    bar->setPanelText(statusPanel, bar->panelText(statusPanel));
    bar->repaint();
}

std::string TBootManager::dialogRegistryKey() const
{
    return environment().registryRoot2 + "\\Boot";
}

void TBootManager::ShowBootForm()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Tells the destructor below whether the wait cursor set above is still in force. Qt stacks
    // override cursors, so each set needs one restore: if making the form throws, the flag is
    // still true and no second cursor is pushed; after the dialog it is false and one is pushed
    // for the rebuild. Either way the single restore at the end balances the stack.
    bool cursorBusy = true;
    // Steps 6 to 10 on every way out: the device reachable again through its
    // rebuilt protocol, the status bar, the focus and the cursor as before.
    struct Afterwards {
        TBootManager &manager;
        bool &cursorBusy;
        ~Afterwards()
        {
            if (!cursorBusy)
                QApplication::setOverrideCursor(Qt::WaitCursor);
            gui::processPendingEvents();
            if (TKommunicationDialogForm *comm = manager.m_communicationDialog) {
                // Serial and framing options are fetched before the protocol is created from them.
                // The refresh further down has a guarded call of its own, apart from the rebuild.
                gui::guarded("TBootManager::ShowBootForm rebuild", [comm] {
                    comm->DeviceGetSerialOptionsExecute();
                    comm->DeviceGetProtocolFramingOptionsExecute();
                    comm->DeviceCreateProtocolExecute();
                    comm->SetCommunicationOptionsToStatusBarExecute();
                });
            }
            gui::guarded("TBootManager::ShowBootForm refresh", [this] {
                manager.refreshStatusBar();
                QTabWidget *pages = manager.environment().pageControl;
                if (pages && pages->currentWidget())
                    pages->currentWidget()->setFocus();
                gui::processPendingEvents();
            });
            QApplication::restoreOverrideCursor();
        }
    } afterwards{*this, cursorBusy};

    // Runs only once afterwards exists, so a throw from here on still leads to the rebuild.
    if (m_communicationDialog)
        m_communicationDialog->DeleteProtocolExecute();
    refreshStatusBar();
    gui::processPendingEvents();

    QTabWidget *pages = environment().pageControl;
    QWidget *owner = pages ? pages->window() : nullptr;
    // Declared after afterwards and therefore destroyed before it: the dialog is gone by the time
    // the protocol is rebuilt.
    std::unique_ptr<TBootForm> form = formMaker() ? formMaker()(owner) : std::make_unique<TBootForm>(owner);
    QApplication::restoreOverrideCursor();
    cursorBusy = false;
    // exec() returns only when the dialog closes, so these fields must be filled before it.
    form->BootDevice = environment().device;
    form->BootCommDialog = m_communicationDialog;
    form->BootRegistryKey = dialogRegistryKey();
    form->exec();
}

void TBootManager::Close()
{
    // The dialog is modal and gone before anybody could call this.
}

void TBootManager::BootCloseActionExecute()
{
    Close();
}

void TBootManager::ReinitLanguage()
{
    if (m_dock.tabSheet())
        m_dock.relabel();
}
