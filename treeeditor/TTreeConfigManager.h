#pragma once

#include "ToolDock.h"

#include <QPointer>
#include <QToolBar>

#include "StatusPanelBar.h"

#include <string>

class CfgQuilbyDevice;
class QAction;
class QApplication;
class QMenu;
class QObject;
class QTabWidget;
namespace gui {
class ImageList;
class StatusPanelBar;
}

// Docks the parameter tree into the main window the way the terminal's
// manager docks the terminal: the tab sheet "TreeConfig", the action list,
// one menu merged at the menu group index and the tool bar on the tab;
// creates the tree window on the first entry into the tab and frees it again.
// After a language change the tree is rebuilt with the new texts.
//
// No operation lets an exception out. Window thread only.
class TTreeConfigManager {
public:
    TTreeConfigManager();
    ~TTreeConfigManager();
    TTreeConfigManager(const TTreeConfigManager &) = delete;
    TTreeConfigManager &operator=(const TTreeConfigManager &) = delete;

    // The status bar comes before the page control here. Parameters 7 to 9
    // cross over as the terminal's: the tool bar's button height is the main
    // tool bar's height, its button width the main button height, its own
    // height the main button width.
    void SetMainFormEnvironment(CfgQuilbyDevice *device, QApplication *application, gui::StatusPanelBar *statusBar,
                                QTabWidget *pageControl, int projectBarHeight, int toolsPanelWidth, int buttonWidth,
                                int toolbarHeight, int buttonHeight, bool flat, bool showHint, bool showCaptions,
                                const std::string &registryRoot, const std::string &registryRoot2,
                                const std::string &extraText, const gui::ImageList *imageList,
                                const gui::ImageList *imageListSmall, const gui::ImageList *stateImageList,
                                int tabImageIndex, int menuGroupIndex);
    void ActivateTabSheet();
    void Resize(int height, int width);
    void ReinitLanguage();

    // --- for the tests ---
    QWidget *tabSheet() const { return m_dock.tabSheet(); }
    QToolBar *toolBar() const { return tool_bar_; }
    QMenu *mainMenuTreeConfig() const { return m_treeMenu; }
    QObject *actionList() const { return action_list_; }
    const ToolDock &dock() const { return m_dock; }

private:
    void CreateActionList();
    void DeleteActionList();
    void CreateTabSheet();
    void TabSheetEnter();
    void CreateForm();
    void CloseForm();
    void DeleteMenuAndToolBar();
    void CloseNotificationExecute();
    template <typename Handler> void forward(Handler handler, QAction *sender);

    CfgQuilbyDevice *device_ = nullptr;
    QApplication *application_ = nullptr;
    QPointer<QTabWidget> page_control_;
    QPointer<gui::StatusPanelBar> status_bar_;
    int project_bar_height_ = 0;
    int tools_panel_width_ = 0;
    int button_height_ = 0;
    int button_width_ = 0;
    int toolbar_height_ = 0;
    bool flat_ = false;
    bool show_hint_ = false;
    bool show_captions_ = false;
    std::string registry_root_;
    std::string registry_root2_;
    std::string extra_text_;
    int tab_image_index_ = -1;
    int menu_group_index_ = 0;
    const gui::ImageList *image_list_ = nullptr;
    const gui::ImageList *image_list_small_ = nullptr;
    const gui::ImageList *state_image_list_ = nullptr;
    QPointer<QWidget> tab_sheet_;
    QPointer<QWidget> main_menu_;
    QPointer<QToolBar> tool_bar_;
    QObject *action_list_ = nullptr;
    QAction *TreeConfigActionCloseNotification = nullptr;
    QAction *TreeConfigActionCollapsAll = nullptr;
    QAction *TreeConfigActionExpandAll = nullptr;
    QAction *TreeConfigActionExpandError = nullptr;
    QAction *TreeConfigActionExpandChanges = nullptr;
    QAction *TreeConfigActionOptions = nullptr;
    QAction *TreeConfigActionChangeParameter = nullptr;
    QPointer<QMenu> m_treeMenu;
    ToolDock m_dock;
};
