/*
 * Puts the parameter tree into the main window as a docked tool and takes it out again.
 * SetMainFormEnvironment stores the environment in the dock, then creates the actions and the tab
 * sheet; the tree window itself is built only when the tab is entered and no complete window
 * exists. Actions reach the window through forward, which looks up the global TreeConfigForm at
 * the moment of the trigger. A window counts as open only while both TreeConfigForm and tool_bar_
 * are set, and showing, resizing, relabelling and closing it all test that pair.
 */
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

// The language section from which the action texts are taken; menu and tab sheet captions come
// from "MAIN_FORM" instead.
constexpr const char *section = "CONFIG_TREE_FORM";

} // namespace

TTreeConfigManager::TTreeConfigManager() = default;

TTreeConfigManager::~TTreeConfigManager()
{
    // The window and tab sheet go first, then the menu and tool bar built on the actions, and the
    // actions themselves last.
    CloseForm();
    DeleteMenuAndToolBar();
    DeleteActionList();
}

void TTreeConfigManager::SetMainFormEnvironment(
    CfgQuilbyDevice *device, QApplication *application, gui::StatusPanelBar *statusBar,
    QTabWidget *pageControl, int projectBarHeight, int toolsPanelWidth, int buttonWidth, int toolbarHeight,
    int buttonHeight, bool flat, bool showHint, bool showCaptions, const std::string &registryRoot,
    const std::string &registryRoot2, const std::string &extraText, const gui::ImageList *imageList,
    const gui::ImageList *imageListSmall, const gui::ImageList *stateImageList, int tabImageIndex,
    int menuGroupIndex)
{
    try {
        // The page control and the status bar change places in this call compared with the
        // parameter list above. The image lists and indexes are not among its arguments and are
        // filled in afterwards.
        ToolEnvironment environment = ToolEnvironment::fromMainForm(
            device, application, pageControl, statusBar, projectBarHeight, toolsPanelWidth, buttonWidth,
            toolbarHeight, buttonHeight, flat, showHint, showCaptions, registryRoot, registryRoot2);
        environment.imageList = imageList;
        environment.imageListSmall = imageListSmall;
        environment.tabImageIndex = tabImageIndex;
        environment.menuGroupIndex = menuGroupIndex;
        // The dock needs the environment before the next two calls, as both the action list and
        // the tab sheet are created through it.
        m_dock.setEnvironment(environment);
        extra_text_ = extraText;
        // Kept as a bare pointer and handed on only in CreateForm, so the list has to live as long
        // as a tree window can still be created.
        state_image_list_ = stateImageList;
        // CreateActionList catches its own exceptions, so the tab sheet is created even when the
        // actions could not be.
        CreateActionList();
        CreateTabSheet();
    } catch (...) {
    }
}

void TTreeConfigManager::CreateActionList()
{
    try {
        KelSingleInstance<LangReader>::User language;
        m_dock.createActionList(QStringLiteral("TreeConfigActionList"));
        const auto make = [this](const char *name, int imageIndex, const char *key) {
            return m_dock.makeAction(name, imageIndex, section, key);
        };
        TreeConfigActionCloseNotification = make("TreeConfigActionCloseNotification", -1, nullptr);
        // This action is created without a language key, so its text is fixed here. It is no menu
        // entry or button; the form gets it as CloseNotificationAction.
        TreeConfigActionCloseNotification->setText(QStringLiteral("Tree Config close Notification"));
        // The action is also the context object of the connection, so the captured manager pointer
        // is no longer used once the action is deleted.
        QObject::connect(
            TreeConfigActionCloseNotification, &QAction::triggered, TreeConfigActionCloseNotification,
            [this] { gui::guarded("CloseNotificationExecute", [this] { CloseNotificationExecute(); }); });
        TreeConfigActionCollapsAll = make("TreeConfigActionCollapsAll", 0, "main_menu_tree_collaps");
        TreeConfigActionExpandAll = make("TreeConfigActionExpandAll", 1, "main_menu_tree_exp");
        TreeConfigActionExpandChanges = make("TreeConfigActionExpandChanges", 2, "main_menu_tree_exp_std");
        TreeConfigActionExpandError = make("TreeConfigActionExpandError", 3, "main_menu_tree_exp_err");
        TreeConfigActionOptions = make("TreeConfigActionOptions", -1, "action_tree_options");
        TreeConfigActionChangeParameter = make("TreeConfigActionChangeParameter", -1, "action_para_change");
        // Ties an action to a handler of the tree window although no window exists yet: only the
        // member pointer is stored, and the action passes itself as the sender.
        const auto bind = [this](QAction *action, void (TTreeConfigForm::*handler)(QObject *)) {
            QObject::connect(action, &QAction::triggered, action,
                             [this, action, handler] { forward(handler, action); });
        };
        bind(TreeConfigActionCollapsAll, &TTreeConfigForm::CollapsTreeExecute);
        bind(TreeConfigActionExpandAll, &TTreeConfigForm::ExpandTreeExecute);
        bind(TreeConfigActionExpandChanges, &TTreeConfigForm::ExpandTreeStdExecute);
        bind(TreeConfigActionExpandError, &TTreeConfigForm::ExpandTreeErrExecute);
        bind(TreeConfigActionOptions, &TTreeConfigForm::ParameterDisplayOptionsExecute);
        bind(TreeConfigActionChangeParameter, &TTreeConfigForm::ParameterChangeValueExecute);
    } catch (...) {
        // A failure halfway removes the actions made so far, so that no partial list stays behind.
        DeleteActionList();
    }
}

template <typename Handler> void TTreeConfigManager::forward(Handler handler, QAction *sender)
{
    // An action triggered before the first entry into the tab, or after the window is gone, does
    // nothing.
    if (!TreeConfigForm)
        return;
    // Exceptions of the handler end here, because Qt does not support throwing through a signal's
    // emission.
    try {
        (TreeConfigForm.data()->*handler)(sender);
    } catch (...) {
    }
}

void TTreeConfigManager::DeleteActionList()
{
    try {
        m_dock.deleteActionList();
    } catch (...) {
    }
}

void TTreeConfigManager::CreateTabSheet()
{
    try {
        // The callback is what creates the tree window: the dock calls TabSheetEnter when the tab
        // is entered.
        m_dock.createTabSheet(QStringLiteral("DeviceToolTreeConfig"), "MAIN_FORM", "tool_tree_cfg",
                              QStringLiteral("TreeConfig"), [this] { TabSheetEnter(); });
    } catch (...) {
        m_dock.deleteTabSheet();
    }
}

void TTreeConfigManager::ActivateTabSheet()
{
    try {
        m_dock.activateTabSheet();
    } catch (...) {
    }
}

void TTreeConfigManager::TabSheetEnter()
{
    try {
        // If only one of the two is left, for example after CloseNotificationExecute has cleared
        // tool_bar_, the window is built anew instead of shown.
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

        m_dock.createMainMenu(form, QStringLiteral("ToolTreeConfigMainMenu"));
        m_treeMenu = m_dock.createMenu(QStringLiteral("ToolTreeConfigMenuItemTreeConfig"), "MAIN_FORM",
                                       "tool_tree_cfg");
        // Entries are added in the order of the calls below, which is the order in the menu.
        const auto item = [this](const char *name, QAction *action) {
            m_dock.addMenuEntry(m_treeMenu, name, action, ToolDock::EntryIcon::SmallList);
        };
        item("ToolTreeConfigMenuItemCollapsAll", TreeConfigActionCollapsAll);
        item("ToolTreeConfigMenuItemExpandAll", TreeConfigActionExpandAll);
        item("ToolTreeConfigMenuItemExpandChanges", TreeConfigActionExpandChanges);
        item("ToolTreeConfigMenuItemExpandError", TreeConfigActionExpandError);
        m_dock.addMenuSeparator(m_treeMenu,
                                "ToolTreeConfigMenuItemTreeConfigSeparatorExpandChangesToOptions");
        // The options are offered in the menu only; the tool bar below carries just the collapse
        // action and the three expand actions.
        item("ToolTreeConfigMenuItemTreeConfigOptions", TreeConfigActionOptions);

        tool_bar_ = m_dock.createToolBar(QStringLiteral("ToolTreeConfigToolBar"));
        // Without a tool bar the rest of the window is still set up, only the buttons are left
        // out.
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

        // The form gets its close action, page control, tab sheet and state images before it is
        // docked.
        form->CloseNotificationAction = TreeConfigActionCloseNotification;
        form->ToolPageControl = m_dock.environment().pageControl;
        form->ToolTabSheet = m_dock.tabSheet();
        form->StatusImageList = state_image_list_;
        m_dock.dockWindow(form, false);
        m_dock.addMenu(m_treeMenu, m_dock.environment().menuGroupIndex);
        // Size and device are set before FormResize and InitConfigTreeExecute run further down;
        // keep these assignments ahead of both calls.
        form->AvailableHeight = m_dock.environment().projectBarHeight;
        form->AvailableWidth = m_dock.environment().toolsPanelWidth;
        form->DeviceConfig = m_dock.environment().device;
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
        // A window that failed partway through its setup is closed rather than left standing half
        // filled.
        if (TreeConfigForm)
            TreeConfigForm->close();
    }
}

void TTreeConfigManager::CloseForm()
{
    try {
        // The window is destroyed before the tab sheet it was docked in, and the sheet is deleted
        // even when no window was open.
        if (TreeConfigForm && tool_bar_)
            ToolDock::destroyWindow(TreeConfigForm);
        m_dock.deleteTabSheet();
    } catch (...) {
    }
}

void TTreeConfigManager::DeleteMenuAndToolBar()
{
    try {
        m_dock.deleteMenus();
        // tool_bar_ is a QPointer, so a tool bar already deleted by its parent reads as null here
        // and is not deleted twice.
        if (m_dock.tabSheet() && tool_bar_)
            delete tool_bar_.data();
        // Clearing the pointer marks the window as closed for TabSheetEnter, Resize,
        // ReinitLanguage and CloseForm.
        tool_bar_ = nullptr;
    } catch (...) {
    }
}

void TTreeConfigManager::Resize(int height, int width)
{
    try {
        // The dock is told the size even while no tree window is open. Note the order: height
        // comes first, then width.
        m_dock.setAvailableSize(height, width);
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
        // The dock's texts are renewed in any case; an open window then gets its own captions
        // first and is displayed again after that.
        m_dock.relabel();
        if (TreeConfigForm && tool_bar_) {
            TreeConfigForm->InitFormWithActualLanguageExecute();
            TreeConfigForm->DisplayFormExecute();
        }
    } catch (...) {
    }
}

namespace treeconfig {

void dock(TTreeConfigManager &manager, const TDeviceToolInitParameterBase &base,
          const TDeviceToolInitParameterPlacement &placement)
{
    // Several neighbouring arguments are plain int or bool, so the compiler does not notice two
    // that are swapped; compare with the parameter list when changing either side. The extra text
    // is left empty.
    manager.SetMainFormEnvironment(
        base.GetDevice(), base.GetApplication(), base.GetStatusBar(), base.GetPageControl(),
        base.GetProjectBarHeight(), base.GetToolsPanelWidth(), base.GetToolBarButtonWidth(),
        base.GetToolBarHeight(), base.GetToolBarButtonHeight(), base.GetToolBarFlat(),
        base.GetToolBarShowHint(), base.GetToolBarShowCaptions(), base.GetRegistryKey1(),
        base.GetRegistryKey2(), "", placement.GetTreeConfigImageList(),
        placement.GetTreeConfigImageList1616(), placement.GetStateImageList(),
        placement.GetTreeConfigTabImageIndex(), placement.GetTreeConfigMenuGroupIndex());
}

} // namespace treeconfig

void TTreeConfigManager::CloseNotificationExecute()
{
    // Tab sheet and actions stay, so that the next entry into the tab can build a new window with
    // the same actions.
    DeleteMenuAndToolBar();
}
