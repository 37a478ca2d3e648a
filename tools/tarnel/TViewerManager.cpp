/*
 * Puts one tab on a tools page control and, when the user clicks it, runs a value viewer as a
 * modal dialog. SetMainFormEnvironment has to come first: it hands the dock its environment, then
 * builds the close action and the tab. The tab's enter callback leads through ViewerTabEnter to
 * ShowViewerForm, which creates, runs and frees the form. Exceptions are swallowed at nearly every
 * step, so a failed tool does not disturb its caller.
 */
#include "TViewerManager.h"

#include "TTarnelValueViewerForm.h"

#include <QAction>
#include <QTabWidget>

TViewerManager::TViewerManager() = default;

TViewerManager::~TViewerManager()
{
    // An exception leaving a destructor would end the program, hence the catch. The dock is a
    // member, so it still exists while this body runs.
    try {
        DeleteTabSheet();
        Close();
        DeleteActionList();
    } catch (...) {
    }
}

void TViewerManager::SetMainFormEnvironment(CfgQuilbyDevice *device, QApplication *formOwner,
                                            gui::StatusPanelBar *statusBar, QTabWidget *toolsPageControl,
                                            int height, int width, int buttonWidth, int toolbarHeight,
                                            int buttonHeight, bool flat, bool showHint, bool showCaptions,
                                            const std::string &registryPath1,
                                            const std::string &registryPath2,
                                            const gui::ImageList *actionImages, const void *, const void *,
                                            int tabImageIndex, int menuGroupIndex)
{
    try {
        m_device = device;
        m_height = height;
        m_width = width;
        m_registryPath1 = registryPath1;
        m_registryPath2 = registryPath2;
        m_tabImageIndex = tabImageIndex;
        m_menuGroupIndex = menuGroupIndex;
        ToolEnvironment e = ToolEnvironment::fromMainForm(
            device, formOwner, toolsPageControl, statusBar, height, width, buttonWidth, toolbarHeight,
            buttonHeight, flat, showHint, showCaptions, registryPath1, registryPath2);
        // These three values are not arguments of fromMainForm, so they are filled in before the
        // dock receives the environment.
        e.imageList = actionImages;
        e.tabImageIndex = tabImageIndex;
        e.menuGroupIndex = menuGroupIndex;
        m_dock.setEnvironment(e);
        CreateActionList();
        CreateTabSheet();
    } catch (...) {
    }
}

void TViewerManager::CreateActionList()
{
    try {
        m_dock.createActionList(QStringLiteral("ViewerActionList"));
        m_closeAction = m_dock.makeAction("TViewerActionCloseNotification", -1, nullptr, nullptr);
        m_closeAction->setText(QStringLiteral("Viewer close Notification"));
        // The action list is the connection's context object: once it is destroyed, the lambda and
        // its captured this can no longer be called.
        QObject::connect(m_closeAction, &QAction::triggered, m_dock.actionList(),
                         [this] { ViewerCloseActionExecute(); });
    } catch (...) {
        m_dock.deleteActionList();
        m_closeAction = nullptr;
    }
}

void TViewerManager::DeleteActionList()
{
    try {
        // The QPointer turns null when its action is destroyed, so a repeated call deletes null,
        // which does nothing.
        delete m_closeAction.data();
        m_dock.deleteActionList();
    } catch (...) {
    }
}

void TViewerManager::CreateTabSheet()
{
    try {
        m_dock.createTabSheet(QStringLiteral("DeviceToolViewer"), "VIEWER", "mesure_value_graphic",
                              QStringLiteral("ViewerAct"), [this] { ViewerTabEnter(); });
    } catch (...) {
        m_dock.deleteTabSheet();
    }
}

void TViewerManager::DeleteTabSheet()
{
    try {
        m_dock.deleteTabSheet();
    } catch (...) {
    }
}

void TViewerManager::Resize(int height, int width)
{
    m_height = height;
    m_width = width;
}

void TViewerManager::ReinitLanguage()
{
    try {
        // Before the tab exists there is nothing to relabel.
        if (m_dock.tabSheet())
            m_dock.relabel();
    } catch (...) {
    }
}

void TViewerManager::ViewerCloseActionExecute()
{
    try {
        Close();
    } catch (...) {
    }
}

void TViewerManager::ViewerTabEnter()
{
    try {
        QWidget *tab = m_dock.tabSheet();
        // Only a user's click of the tab marks it; entering by other means opens nothing.
        if (tab && tab->property("Tag").toInt() == 1) {
            // Cleared before the form opens, because exec runs its own event loop and a further
            // tab entry there would otherwise open a second viewer.
            tab->setProperty("Tag", 0);
            ShowViewerForm();
        }
    } catch (...) {
    }
}

void TViewerManager::ShowViewerForm()
{
    try {
        auto *form = new TTarnelValueViewerForm();
        m_viewer = form;
        // With a second path of A\B the viewer's key is A\B\Viewer.
        form->RegistryKey = m_registryPath2 + "\\Viewer";
        form->SetDevice(m_device);
        form->exec();
        form->UnRegisterNotificationExecute();
        delete form;
        m_viewer = nullptr;
        if (QTabWidget *pages = m_dock.environment().pageControl)
            if (QWidget *page = pages->currentWidget())
                page->setFocus();
    } catch (...) {
        // Frees the form if setup, exec or unregistering threw; after a normal close the pointer
        // is already null.
        delete m_viewer.data();
        m_viewer = nullptr;
    }
}
