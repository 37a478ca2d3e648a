/*
 * Keeps one graphic configuration form behind a tab that is filled on entry.
 * SetMainFormEnvironment stores the surroundings, then makes the close action and the tab sheet;
 * entering the tab makes the form or brings the open one forward. form_open_ decides whether form_
 * may be used: the close action clears it, and resizing, language changes and notifications then
 * pass the form by. Notifications enter through a static callback, which finds the manager under a
 * lock and has notified run on the window thread.
 */
#include "TGrConfigManagerModule.h"

#include "CfgQuilbyDevice.h"
#include "KelSingleInstance.h"
#include "LangReader.h"
#include "NotificationBase.h"
#include "NotificationItem.h"
#include "NotificationMsgBase.h"
#include "SkarnCfgConfigManager.h"
#include "TGraphicConfigModuleForm.h"

#include <QAction>
#include <QApplication>
#include <QMdiSubWindow>
#include <QMetaObject>
#include <QTabWidget>
#include <QThread>

#include <mutex>

namespace {

constexpr const char *notificationItem = "GrConfig";

// The one manager of the package, for the callback that gets no context;
// the lock keeps it from going while a callback on another thread queues
// its work.
std::mutex g_managerLock;
TGrConfigManagerModule *g_manager = nullptr;

} // namespace

TGrConfigManagerModule::TGrConfigManagerModule(FormMaker makeForm, FormStep afterInit)
    : m_makeForm(std::move(makeForm)), m_afterInit(std::move(afterInit))
{
    {
        // Set before the registration, so that a notification arriving as soon as the item is
        // known already finds its manager.
        std::lock_guard lock(g_managerLock);
        g_manager = this;
    }
    try {
        RegisterGrConfigNotification();
    } catch (...) {
        // The destructor does not run for a constructor that throws, so the pointer has to be
        // taken back here.
        std::lock_guard lock(g_managerLock);
        g_manager = nullptr;
        throw;
    }
}

TGrConfigManagerModule::~TGrConfigManagerModule()
{
    // The form goes before the action list, because it holds the close action. Nothing may leave a
    // destructor, and the pointer below must be cleared even when one of these steps fails.
    try {
        CloseForm();
        Close();
        DeleteActionList();
        UnregisterGrConfigNotification();
    } catch (...) {
    }
    // Once the lock is held, no callback on another thread is still posting to this object. Calls
    // already queued are discarded by the QObject destructor.
    std::lock_guard lock(g_managerLock);
    if (g_manager == this)
        g_manager = nullptr;
}

void TGrConfigManagerModule::SetMainFormEnvironment(
    CfgQuilbyDevice *device, QApplication *application, gui::StatusPanelBar *statusBar,
    QTabWidget *pageControl, int availableHeight, int availableWidth, int buttonWidth, int toolbarHeight,
    int buttonHeight, bool flat, bool showHint, bool showCaptions, const std::string &registryRoot,
    const std::string &registryRoot2, const gui::ImageList *actionImages, int,
    const gui::ImageList *stateImages, int tabImageIndex, int)
{
    try {
        device_ = device;
        application_ = application;
        status_bar_ = statusBar;
        page_control_ = pageControl;
        available_height_ = availableHeight;
        available_width_ = availableWidth;
        button_width_ = buttonWidth;
        toolbar_height_ = toolbarHeight;
        button_height_ = buttonHeight;
        flat_ = flat;
        show_hint_ = showHint;
        show_captions_ = showCaptions;
        registry_root_ = registryRoot;
        registry_root2_ = registryRoot2;
        action_images_ = actionImages;
        state_images_ = stateImages;
        tab_image_index_ = tabImageIndex;
        // Both steps read the fields stored above. The action comes first, as entering the new tab
        // can make the form, which is handed close_action_.
        CreateActionList();
        CreateTabSheet();
    } catch (...) {
    }
}

void TGrConfigManagerModule::CreateActionList()
{
    try {
        // Has no parent, so DeleteActionList is what frees it.
        action_list_ = new QObject;
        action_list_->setObjectName(QStringLiteral("GrConfigActionList"));
        close_action_ = new QAction(QStringLiteral("Graphical Config close Notification"), action_list_);
        close_action_->setObjectName(QStringLiteral("TGrConfigActionCloseNotification"));
        connect(close_action_, &QAction::triggered, this, [this] { GrConfigCloseNotificationExecute(); });
    } catch (...) {
        DeleteActionList();
    }
}

void TGrConfigManagerModule::DeleteActionList()
{
    // The action is a child of the list. Deleting it first takes it out of the list's children,
    // and the null pointers make a repeated call harmless.
    delete close_action_;
    close_action_ = nullptr;
    delete action_list_;
    action_list_ = nullptr;
}

void TGrConfigManagerModule::CreateTabSheet()
{
    // tab_sheet_ and page_control_ are QPointers and turn null when their widgets are destroyed,
    // so a lost sheet can be made anew while an existing one is kept.
    if (tab_sheet_ || !page_control_)
        return;
    try {
        const QString caption =
            ToolDock::langText("MAIN_FORM", "tool_graphik_cfg", QStringLiteral("GraphicConfig"));
        tab_sheet_ = m_dock.createTabSheet(page_control_, QStringLiteral("DeviceToolGrConfig"), caption,
                                           nullptr, tab_image_index_, [this] { GrConfigTabEnter(); });
    } catch (...) {
        m_dock.deleteTabSheet();
        tab_sheet_ = nullptr;
    }
}

void TGrConfigManagerModule::ActivateTabSheet()
{
    if (page_control_ && tab_sheet_)
        m_dock.activateTabSheet();
}

void TGrConfigManagerModule::GrConfigTabEnter()
{
    try {
        // After the user has closed the form, form_ may still hold its old address; form_open_ is
        // false then, and the next entry makes a new form.
        if (form_ && form_open_)
            m_dock.showWindow();
        else
            CreateForm();
    } catch (...) {
    }
}

void TGrConfigManagerModule::CreateForm()
{
    try {
        form_ = m_makeForm(nullptr, device_);
        if (!form_)
            return;
        // Set before the setup, so that the catch below closes a form that failed halfway. If the
        // maker itself throws, the flag is still unset and form_ is not touched.
        form_open_ = true;
        form_->setObjectName(QStringLiteral("DeviceGraphicalConfig"));
        form_->SetCloseAction(close_action_);
        form_->SetPageControl(page_control_);
        form_->SetTabSheet(tab_sheet_);
        form_->SetStateImageList(state_images_);
        form_->SetAvailableHeight(available_height_);
        form_->SetAvailableWidth(available_width_);
        form_->InitExecute();
        form_->resize(3000, 2000);
        m_dock.dockWindow(form_, true);
        if (!m_dock.subWindow())
            form_->show();
        form_->setEnabled(true);
        // An empty std::function throws when called, and the step is optional.
        if (m_afterInit)
            m_afterInit(*form_, device_);
    } catch (...) {
        if (form_ && form_open_)
            form_->close();
    }
}

void TGrConfigManagerModule::CloseForm()
{
    try {
        if (form_ && form_open_) {
            TGraphicConfigModuleForm *form = form_;
            // Without its close action the form cannot report this closing back. Delete-on-close
            // is turned off because the form is deleted explicitly just below.
            form->SetCloseAction(nullptr);
            form->setAttribute(Qt::WA_DeleteOnClose, false);
            form->close();
            delete form;
            form_ = nullptr;
        }
        if (tab_sheet_) {
            m_dock.deleteTabSheet();
            tab_sheet_ = nullptr;
        }
    } catch (...) {
    }
}

void TGrConfigManagerModule::Close()
{
    // form_ keeps its value, so code that uses it must test form_open_ first.
    form_open_ = false;
}

TGraphicConfigModuleForm *TGrConfigManagerModule::GetOpenForm() const
{
    return form_open_ ? form_ : nullptr;
}

void TGrConfigManagerModule::Resize(int height, int width)
{
    try {
        // Kept even without a form, since CreateForm passes the sizes to the next one.
        available_height_ = height;
        available_width_ = width;
        if (form_open_ && form_) {
            form_->SetAvailableHeight(height);
            form_->SetAvailableWidth(width);
            form_->FormResize();
        }
    } catch (...) {
    }
}

void TGrConfigManagerModule::ReinitLanguage()
{
    try {
        if (KelSingleInstance<LangReader>::instanceExists() && tab_sheet_)
            m_dock.setTabText(QString::fromStdString(getLangText("MAIN_FORM", "tool_graphik_cfg")));
        if (form_open_ && form_) {
            form_->InitLanguageExecute();
            form_->InitExecute();
            if (m_afterInit)
                m_afterInit(*form_, device_);
        }
    } catch (...) {
    }
}

void TGrConfigManagerModule::GrConfigCloseNotificationExecute()
{
    Close();
}

void TGrConfigManagerModule::RegisterGrConfigNotification()
{
    if (!KelSingleInstance<NotificationBase>::instanceExists())
        return;
    // The User handle lives just for this call; without a NotificationBase instance nothing is
    // registered and the tool works without notifications.
    KelSingleInstance<NotificationBase>::User notifications;
    notifications->registerItem(NotificationItem(notificationItem, &GrConfigNotificationCallback));
}

void TGrConfigManagerModule::UnregisterGrConfigNotification()
{
    if (!KelSingleInstance<NotificationBase>::instanceExists())
        return;
    KelSingleInstance<NotificationBase>::User notifications;
    notifications->unregisterItem(NotificationItem(notificationItem, &GrConfigNotificationCallback));
}

void TGrConfigManagerModule::GrConfigNotificationCallback(NotificationMsgBase *message)
{
    if (!message)
        return;
    const std::uint32_t kinds = NotificationMsgBase::KindParameterChanged | NotificationMsgBase::KindStored |
                                NotificationMsgBase::KindLoaded;
    if (!message->isKind(kinds))
        return;
    // Kind and text are copied out now, as the queued call can run after this callback has
    // returned the message to its sender.
    const std::uint32_t kind = message->getKind();
    const std::string text = message->getMessageText();
    std::unique_lock lock(g_managerLock);
    TGrConfigManagerModule *manager = g_manager;
    if (!manager)
        return;
    if (QThread::currentThread() == manager->thread()) {
        // std::mutex is not recursive: if the refresh caused another notification on this thread,
        // the callback would block on its own lock.
        lock.unlock();
        manager->notified(kind, text);
        return;
    }
    // The form is the window thread's: the copy goes there, and is dropped
    // when the manager is gone before it arrives.
    QMetaObject::invokeMethod(
        manager, [manager, kind, text] { manager->notified(kind, text); }, Qt::QueuedConnection);
}

void TGrConfigManagerModule::notified(std::uint32_t kind, const std::string &text)
{
    // The kinds are bits, so one message can take both this step and the reload below. KindStored
    // by itself changes nothing in the form.
    if ((kind & NotificationMsgBase::KindParameterChanged) &&
        KelSingleInstance<SkarnCfgConfigManager>::instanceExists()) {
        std::string path;
        {
            // The inner block ends the use of the configuration manager before the form is
            // refreshed. An unknown parameter leaves the path empty, and no page is refreshed.
            KelSingleInstance<SkarnCfgConfigManager>::User manager;
            if (const auto *parameter = manager->getLayout().findParameter(text))
                path = SkarnCfgConfigLayout::getParameterPath(parameter);
        }
        if (!path.empty())
            if (TGraphicConfigModuleForm *form = GetOpenForm())
                form->RefreshPagesForParameter(path);
    }
    if (kind & NotificationMsgBase::KindLoaded)
        if (TGraphicConfigModuleForm *form = GetOpenForm())
            form->InitExecute();
}
