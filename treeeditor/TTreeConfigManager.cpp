#include "TTreeConfigManager.h"

#include "GuiBoundary.h"
#include "ImageList.h"
#include "KelSingleInstance.h"
#include "LangReader.h"
#include "TTreeConfigForm.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

namespace {

constexpr const char *section = "CONFIG_TREE_FORM";

QString fromLang(const std::string &text)
{
    return QString::fromStdString(text);
}

} // namespace

TTreeConfigManager::TTreeConfigManager() = default;

TTreeConfigManager::~TTreeConfigManager()
{
    CloseForm();
    DeleteMenuAndToolBar();
    DeleteActionList();
}

void TTreeConfigManager::SetMainFormEnvironment(
    CfgQuilbyDevice *device, QApplication *application, gui::StatusPanelBar *statusBar, QTabWidget *pageControl,
    int projectBarHeight, int toolsPanelWidth, int buttonWidth, int toolbarHeight, int buttonHeight, bool flat,
    bool showHint, bool showCaptions, const std::string &registryRoot, const std::string &registryRoot2,
    const std::string &extraText, const gui::ImageList *imageList, const gui::ImageList *imageListSmall,
    const gui::ImageList *stateImageList, int tabImageIndex, int menuGroupIndex)
{
    try {
        device_ = device;
        application_ = application;
        status_bar_ = statusBar;
        page_control_ = pageControl;
        project_bar_height_ = projectBarHeight;
        tools_panel_width_ = toolsPanelWidth;
        toolbar_height_ = buttonWidth;
        button_height_ = toolbarHeight;
        button_width_ = buttonHeight;
        flat_ = flat;
        show_hint_ = showHint;
        show_captions_ = showCaptions;
        registry_root_ = registryRoot;
        registry_root2_ = registryRoot2;
        extra_text_ = extraText;
        image_list_ = imageList;
        image_list_small_ = imageListSmall;
        state_image_list_ = stateImageList;
        tab_image_index_ = tabImageIndex;
        menu_group_index_ = menuGroupIndex;
        CreateActionList();
        CreateTabSheet();
    } catch (...) {
    }
}

void TTreeConfigManager::CreateActionList()
{
    try {
        KelSingleInstance<LangReader>::User language;
        action_list_ = new QObject;
        action_list_->setObjectName(QStringLiteral("TreeConfigActionList"));
        const auto make = [this](const char *name, int imageIndex, const char *key) {
            auto *action = new QAction(action_list_);
            action->setObjectName(QString::fromLatin1(name));
            if (imageIndex >= 0) {
                action->setProperty("ImageIndex", imageIndex);
                if (image_list_)
                    action->setIcon(image_list_->icon(imageIndex));
            }
            if (key) {
                action->setText(fromLang(getLangText(section, key)));
                action->setToolTip(fromLang(getLangDescription(section, key)));
            }
            return action;
        };
        TreeConfigActionCloseNotification = make("TreeConfigActionCloseNotification", -1, nullptr);
        TreeConfigActionCloseNotification->setText(QStringLiteral("Tree Config close Notification"));
        QObject::connect(TreeConfigActionCloseNotification, &QAction::triggered, TreeConfigActionCloseNotification,
                         [this] { gui::guarded("CloseNotificationExecute", [this] { CloseNotificationExecute(); }); });
        TreeConfigActionCollapsAll = make("TreeConfigActionCollapsAll", 0, "main_menu_tree_collaps");
        TreeConfigActionExpandAll = make("TreeConfigActionExpandAll", 1, "main_menu_tree_exp");
        TreeConfigActionExpandChanges = make("TreeConfigActionExpandChanges", 2, "main_menu_tree_exp_std");
        TreeConfigActionExpandError = make("TreeConfigActionExpandError", 3, "main_menu_tree_exp_err");
        TreeConfigActionOptions = make("TreeConfigActionOptions", -1, "action_tree_options");
        TreeConfigActionChangeParameter = make("TreeConfigActionChangeParameter", -1, "action_para_change");
        const auto bind = [this](QAction *action, void (TTreeConfigForm::*handler)(QObject *)) {
            QObject::connect(action, &QAction::triggered, action, [this, action, handler] { forward(handler, action); });
        };
        bind(TreeConfigActionCollapsAll, &TTreeConfigForm::CollapsTreeExecute);
        bind(TreeConfigActionExpandAll, &TTreeConfigForm::ExpandTreeExecute);
        bind(TreeConfigActionExpandChanges, &TTreeConfigForm::ExpandTreeStdExecute);
        bind(TreeConfigActionExpandError, &TTreeConfigForm::ExpandTreeErrExecute);
        bind(TreeConfigActionOptions, &TTreeConfigForm::ParameterDisplayOptionsExecute);
        bind(TreeConfigActionChangeParameter, &TTreeConfigForm::ParameterChangeValueExecute);
    } catch (...) {
        DeleteActionList();
    }
}

template <typename Handler> void TTreeConfigManager::forward(Handler handler, QAction *sender)
{
    if (!TreeConfigForm)
        return;
    try {
        (TreeConfigForm.data()->*handler)(sender);
    } catch (...) {
    }
}

void TTreeConfigManager::DeleteActionList()
{
    try {
        for (QAction **action : {&TreeConfigActionCloseNotification, &TreeConfigActionCollapsAll,
                                 &TreeConfigActionExpandAll, &TreeConfigActionExpandError,
                                 &TreeConfigActionExpandChanges, &TreeConfigActionOptions,
                                 &TreeConfigActionChangeParameter}) {
            delete *action;
            *action = nullptr;
        }
        delete action_list_;
        action_list_ = nullptr;
    } catch (...) {
    }
}

void TTreeConfigManager::CreateTabSheet()
{
    if (tab_sheet_ || !page_control_)
        return;
    try {
        const QString text = ToolDock::langText("MAIN_FORM", "tool_tree_cfg", QStringLiteral("TreeConfig"));
        tab_sheet_ = m_dock.createTabSheet(page_control_, QStringLiteral("DeviceToolTreeConfig"), text,
                                           image_list_small_, tab_image_index_, [this] { TabSheetEnter(); });
    } catch (...) {
        m_dock.deleteTabSheet();
        tab_sheet_ = nullptr;
    }
}

void TTreeConfigManager::ActivateTabSheet()
{
    try {
        if (page_control_ && tab_sheet_)
            m_dock.activateTabSheet();
    } catch (...) {
    }
}

void TTreeConfigManager::TabSheetEnter()
{
    try {
        if (TreeConfigForm && tool_bar_)
            m_dock.showWindow();
        else
            CreateForm();
    } catch (...) {
    }
}

void TTreeConfigManager::CreateForm()
{
    try {
        TreeConfigForm = new TTreeConfigForm;
        if (!TreeConfigForm)
            return;
        TTreeConfigForm *form = TreeConfigForm;
        form->setObjectName(QStringLiteral("DeviceTreeConfig"));

        auto *mainMenu = new QWidget(form);
        mainMenu->setObjectName(QStringLiteral("ToolTreeConfigMainMenu"));
        mainMenu->hide();
        main_menu_ = mainMenu;
        m_treeMenu = new QMenu(ToolDock::langText("MAIN_FORM", "tool_tree_cfg"), mainMenu);
        m_treeMenu->setObjectName(QStringLiteral("ToolTreeConfigMenuItemTreeConfig"));
        m_treeMenu->menuAction()->setObjectName(QStringLiteral("ToolTreeConfigMenuItemTreeConfig"));
        const auto item = [this](const char *name, QAction *action) {
            auto *entry = new QAction(m_treeMenu);
            entry->setObjectName(QString::fromLatin1(name));
            if (action) {
                entry->setText(action->text());
                entry->setToolTip(action->toolTip());
                if (image_list_small_ && action->property("ImageIndex").isValid())
                    entry->setIcon(image_list_small_->icon(action->property("ImageIndex").toInt()));
                QObject::connect(entry, &QAction::triggered, action, &QAction::trigger);
                QObject::connect(action, &QAction::changed, entry, [entry, action] {
                    entry->setText(action->text());
                    entry->setToolTip(action->toolTip());
                });
            }
            m_treeMenu->addAction(entry);
        };
        item("ToolTreeConfigMenuItemCollapsAll", TreeConfigActionCollapsAll);
        item("ToolTreeConfigMenuItemExpandAll", TreeConfigActionExpandAll);
        item("ToolTreeConfigMenuItemExpandChanges", TreeConfigActionExpandChanges);
        item("ToolTreeConfigMenuItemExpandError", TreeConfigActionExpandError);
        m_treeMenu->addSeparator()->setObjectName(
            QStringLiteral("ToolTreeConfigMenuItemTreeConfigSeparatorExpandChangesToOptions"));
        item("ToolTreeConfigMenuItemTreeConfigOptions", TreeConfigActionOptions);

        tool_bar_ = m_dock.createToolBar(QStringLiteral("ToolTreeConfigToolBar"), toolbar_height_, button_width_,
                                         button_height_, flat_, show_hint_, show_captions_, image_list_);
        if (tool_bar_) {
            m_dock.addToolButton(tool_bar_, QStringLiteral("ToolTreeConfigToolButtonCollapsAll"),
                                 TreeConfigActionCollapsAll);
            m_dock.addToolButton(tool_bar_, QStringLiteral("ToolTreeConfigToolButtonExpandAll"),
                                 TreeConfigActionExpandAll);
            m_dock.addToolButton(tool_bar_, QStringLiteral("ToolTreeConfigToolButtonExpandChanges"),
                                 TreeConfigActionExpandChanges);
            m_dock.addToolButton(tool_bar_, QStringLiteral("ToolTreeConfigToolButtonExpandError"),
                                 TreeConfigActionExpandError);
        }

        form->CloseNotificationAction = TreeConfigActionCloseNotification;
        form->ToolPageControl = page_control_;
        form->ToolTabSheet = tab_sheet_;
        form->StatusImageList = state_image_list_;
        m_dock.dockWindow(form, false);
        m_dock.addMenu(m_treeMenu, menu_group_index_);
        form->AvailableHeight = project_bar_height_;
        form->AvailableWidth = tools_panel_width_;
        form->DeviceConfig = device_;
        // The size asked for is cut to the space the main window offers; a
        // docked window was shown by docking, so it is fitted here, or it
        // would keep the empty size it docked with until the main window
        // next changes its size.
        if (!m_dock.subWindow())
            form->resize(3000, 2000);
        else
            form->FormResize();

        form->InitConfigTreeExecute();
        m_dock.showWindow();
    } catch (...) {
        if (TreeConfigForm)
            TreeConfigForm->close();
    }
}

void TTreeConfigManager::CloseForm()
{
    try {
        if (TreeConfigForm && tool_bar_) {
            TTreeConfigForm *form = TreeConfigForm;
            form->Tag = 1;
            form->close();
            form->Tag = 0;
            delete form;
            TreeConfigForm = nullptr;
        }
        m_dock.deleteTabSheet();
        tab_sheet_ = nullptr;
    } catch (...) {
    }
}

void TTreeConfigManager::DeleteMenuAndToolBar()
{
    try {
        m_dock.removeMenus();
        if (m_treeMenu) {
            const QList<QAction *> entries = m_treeMenu->actions();
            for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
                m_treeMenu->removeAction(*it);
                if ((*it)->parent() == m_treeMenu)
                    delete *it;
            }
        }
        delete m_treeMenu.data();
        delete main_menu_.data();
        main_menu_ = nullptr;
        if (tab_sheet_ && tool_bar_)
            delete tool_bar_.data();
        tool_bar_ = nullptr;
    } catch (...) {
    }
}

void TTreeConfigManager::Resize(int height, int width)
{
    try {
        project_bar_height_ = height;
        tools_panel_width_ = width;
        if (TreeConfigForm && tool_bar_) {
            TreeConfigForm->AvailableHeight = height;
            TreeConfigForm->AvailableWidth = width;
            TreeConfigForm->FormResize();
        }
    } catch (...) {
    }
}

void TTreeConfigManager::ReinitLanguage()
{
    try {
        if (KelSingleInstance<LangReader>::instanceExists()) {
            const std::pair<QAction *, const char *> actions[] = {
                {TreeConfigActionCollapsAll, "main_menu_tree_collaps"},
                {TreeConfigActionExpandAll, "main_menu_tree_exp"},
                {TreeConfigActionExpandChanges, "main_menu_tree_exp_std"},
                {TreeConfigActionExpandError, "main_menu_tree_exp_err"},
                {TreeConfigActionOptions, "action_tree_options"},
                {TreeConfigActionChangeParameter, "action_para_change"},
            };
            for (const auto &[action, key] : actions) {
                if (!action)
                    continue;
                action->setText(fromLang(getLangText(section, key)));
                action->setToolTip(fromLang(getLangDescription(section, key)));
            }
            m_dock.setTabText(fromLang(getLangText("MAIN_FORM", "tool_tree_cfg")));
            if (m_treeMenu)
                m_treeMenu->setTitle(fromLang(getLangText("MAIN_FORM", "tool_tree_cfg")));
        }
        if (TreeConfigForm && tool_bar_) {
            TreeConfigForm->InitFormWithActualLanguageExecute();
            TreeConfigForm->DisplayFormExecute();
        }
    } catch (...) {
    }
}

void TTreeConfigManager::CloseNotificationExecute()
{
    DeleteMenuAndToolBar();
}
