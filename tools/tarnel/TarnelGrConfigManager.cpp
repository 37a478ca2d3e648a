/*
 * Runs the graphical configuration tool behind one tab: it has the form created on entry, passes
 * size and language changes on to it, and turns parameter notifications into redraws.
 * SetMainFormEnvironment creates the tab and connects the entry handler that leads to CreateForm.
 * Notifications reach a static callback, which finds the manager through a file-wide pointer and
 * switches to the application's thread before the form is touched. Calls go to the form only while
 * it is marked open and its window still exists.
 */
#include "TarnelGrConfigManager.h"

#include "KelSingleInstance.h"
#include "NotificationBase.h"
#include "NotificationItem.h"
#include "NotificationMsgBase.h"
#include "SkarnCfgConfigManager.h"

#include <QAction>
#include <QCoreApplication>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <cctype>

namespace tarnel {

namespace {

constexpr const char *notificationName = "GrConfig";

// The package's one graphic tool manager, for the notification callback.
GrConfigManager *s_manager = nullptr;

std::string upperCase(std::string text)
{
    // Taken as unsigned char because std::toupper is undefined for the negative values a plain
    // char can hold.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

} // namespace

GrConfigManager::GrConfigManager()
{
    // Set before the item is registered, so that a notification arriving at once already finds the
    // manager.
    s_manager = this;
    try {
        if (KelSingleInstance<NotificationBase>::instanceExists()) {
            KelSingleInstance<NotificationBase>::User notification;
            notification->registerItem(
                NotificationItem(notificationName, &GrConfigManager::GrConfigNotificationCallback));
        }
    } catch (...) {
    }
}

GrConfigManager::~GrConfigManager()
{
    // The form is closed before the tab sheet and the action list are deleted. This block has its
    // own catch, so a failure here does not keep the notification item from being unregistered
    // below.
    try {
        closeForm();
        m_dock.deleteTabSheet();
        m_dock.deleteActionList();
    } catch (...) {
    }
    try {
        if (KelSingleInstance<NotificationBase>::instanceExists()) {
            KelSingleInstance<NotificationBase>::User notification;
            notification->unregisterItem(
                NotificationItem(notificationName, &GrConfigManager::GrConfigNotificationCallback));
        }
    } catch (...) {
    }
    // Cleared only if it still points here, since a manager constructed later would have replaced
    // it.
    if (s_manager == this)
        s_manager = nullptr;
}

void GrConfigManager::SetMainFormEnvironment(
    CfgQuilbyDevice *device, QApplication *application, gui::StatusPanelBar *statusBar,
    QTabWidget *pageControl, int projectBarHeight, int toolsPanelWidth, int buttonWidth, int toolbarHeight,
    int buttonHeight, bool flat, bool showHint, bool showCaptions, const std::string &registryRoot,
    const std::string &registryRoot2, const gui::ImageList *toolImageList,
    const gui::ImageList *toolImageListSmall, const gui::ImageList *stateImageList, int tabImageIndex,
    int menuGroupIndex)
{
    try {
        ToolEnvironment e = ToolEnvironment::fromMainForm(
            device, application, pageControl, statusBar, projectBarHeight, toolsPanelWidth, buttonWidth,
            toolbarHeight, buttonHeight, flat, showHint, showCaptions, registryRoot, registryRoot2);
        e.imageList = toolImageList;
        e.imageListSmall = toolImageListSmall;
        e.tabImageIndex = tabImageIndex;
        e.menuGroupIndex = menuGroupIndex;
        m_dock.setEnvironment(e);
        m_stateImageList = stateImageList;
        // The bar height and panel width serve as the available size until Resize replaces them.
        m_availableHeight = projectBarHeight;
        m_availableWidth = toolsPanelWidth;

        m_dock.createActionList(QStringLiteral("GrConfigActionList"));
        TGrConfigActionCloseNotification =
            m_dock.makeAction("TGrConfigActionCloseNotification", -1, nullptr, nullptr);
        TGrConfigActionCloseNotification->setText(QStringLiteral("Graphical Config close Notification"));
        // The action is also the context object of the connection, so the handler is disconnected
        // when the action is destroyed.
        QObject::connect(TGrConfigActionCloseNotification, &QAction::triggered,
                         TGrConfigActionCloseNotification, [this] { GrConfigCloseNotificationExecute(); });
        m_dock.createTabSheet(QStringLiteral("DeviceToolGrConfig"), "MAIN_FORM", "tool_graphik_cfg",
                              QStringLiteral("GraphicConfig"), [this] { GrConfigTabEnter(); });
    } catch (...) {
    }
}

void GrConfigManager::ActivateTabSheet()
{
    try {
        m_dock.activateTabSheet();
    } catch (...) {
    }
}

void GrConfigManager::GrConfigTabEnter()
{
    try {
        // Flag and window can disagree: the close notification clears the flag without touching
        // the window, and a window destroyed elsewhere leaves the flag set. Only when both hold is
        // the existing form shown again.
        if (m_formOpen && form())
            m_dock.showWindow();
        else
            CreateForm();
    } catch (...) {
        // closeForm works through m_window, so it removes a half-built form only if adoptForm has
        // already been called for it.
        closeForm();
    }
}

void GrConfigManager::adoptForm(GraphicForm *form)
{
    m_form = form;
    // The QPointer becomes null when the widget is destroyed, and form() tests it before handing
    // out the raw m_form pointer. Passing a null form clears all three members.
    m_window = form ? form->formWindow() : nullptr;
    m_formOpen = form != nullptr;
}

void GrConfigManager::closeForm()
{
    // The window is tested again after close(), because closing may already have destroyed it; the
    // QPointer is then null and the delete is skipped. Without a window only the members are
    // reset.
    if (m_window)
        m_window->close();
    // A form that refused to close goes all the same.
    if (m_window)
        delete m_window.data();
    m_form = nullptr;
    m_formOpen = false;
}

void GrConfigManager::GrConfigCloseNotificationExecute()
{
    // Only the flag changes, so the next entry into the tab goes to CreateForm instead of showing
    // the old window.
    m_formOpen = false;
}

void GrConfigManager::Resize(int height, int width)
{
    try {
        // Stored even while no form is open, so that a form created later can be given the current
        // size.
        m_availableHeight = height;
        m_availableWidth = width;
        m_dock.setAvailableSize(height, width);
        if (m_formOpen && form()) {
            m_form->SetAvailableHeight(height);
            m_form->SetAvailableWidth(width);
            m_form->FormResize();
        }
    } catch (...) {
    }
}

void GrConfigManager::ReinitLanguage()
{
    try {
        // The tab is relabelled whether or not a form is open.
        m_dock.relabel();
        if (m_formOpen && form()) {
            m_form->InitLanguageExecute();
            m_form->InitExecute();
        }
    } catch (...) {
    }
}

void GrConfigManager::GrConfigNotificationCallback(NotificationMsgBase *message)
{
    if (!message || !s_manager)
        return;
    // One message can be of both kinds, which gives 16 + 64 = 80; onNotification tests the bits
    // separately.
    const std::uint32_t kinds = (message->isKind(NotificationMsgBase::KindParameterChanged) ? 16u : 0u) |
                                (message->isKind(NotificationMsgBase::KindLoaded) ? 64u : 0u);
    if (!kinds)
        return;
    // Copied out of the message because the queued call below runs after this function has
    // returned, when the message may no longer exist.
    const std::string key = message->getMessageText();
    QCoreApplication *application = QCoreApplication::instance();
    if (!application || QThread::currentThread() == application->thread()) {
        s_manager->onNotification(kinds, key);
        return;
    }
    // Widgets live on the window thread: the change is drawn there.
    QMetaObject::invokeMethod(
        application,
        [kinds, key] {
            // Read again when the queued call runs, as the manager may have been destroyed in the
            // meantime.
            if (s_manager)
                s_manager->onNotification(kinds, key);
        },
        Qt::QueuedConnection);
}

void GrConfigManager::onNotification(std::uint32_t kinds, const std::string &key)
{
    try {
        if (kinds & 16u) {
            if (!KelSingleInstance<SkarnCfgConfigManager>::instanceExists())
                return;
            std::string path;
            {
                // The inner scope releases the configuration manager before the form is refreshed.
                // Only the copied path leaves it, not the parameter pointer.
                KelSingleInstance<SkarnCfgConfigManager>::User manager;
                const auto *parameter = manager->getLayout().findParameter(key);
                if (!parameter)
                    return;
                path = SkarnCfgConfigLayout::getParameterPath(parameter);
            }
            if (m_formOpen && form())
                m_form->RefreshPagesForParameter(upperCase(path));
        }
        // A load renews the whole form; for a message of both kinds this follows the refresh for
        // the single parameter.
        if ((kinds & 64u) && m_formOpen && form())
            m_form->InitExecute();
    } catch (...) {
    }
}

} // namespace tarnel
