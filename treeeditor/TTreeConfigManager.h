#pragma once

#include "ToolDock.h"

#include <QPointer>
#include <QToolBar>

#include "StatusPanelBar.h"
#include "TDeviceToolInitParameter.h"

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
} // namespace gui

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
    void SetMainFormEnvironment(CfgQuilbyDevice *device, QApplication *application,
                                gui::StatusPanelBar *statusBar, QTabWidget *pageControl, int projectBarHeight,
                                int toolsPanelWidth, int buttonWidth, int toolbarHeight, int buttonHeight,
                                bool flat, bool showHint, bool showCaptions, const std::string &registryRoot,
                                const std::string &registryRoot2, const std::string &extraText,
                                const gui::ImageList *imageList, const gui::ImageList *imageListSmall,
                                const gui::ImageList *stateImageList, int tabImageIndex, int menuGroupIndex);
    void ActivateTabSheet();
    void Resize(int height, int width);
    void ReinitLanguage();

    // --- for the tests ---
    QWidget *tabSheet() const { return m_dock.tabSheet(); }
    QToolBar *toolBar() const { return tool_bar_; }
    QMenu *mainMenuTreeConfig() const { return m_treeMenu; }
    QObject *actionList() const { return m_dock.actionList(); }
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

    std::string extra_text_;
    const gui::ImageList *state_image_list_ = nullptr;
    QPointer<QToolBar> tool_bar_;
    QPointer<QAction> TreeConfigActionCloseNotification;
    QPointer<QAction> TreeConfigActionCollapsAll;
    QPointer<QAction> TreeConfigActionExpandAll;
    QPointer<QAction> TreeConfigActionExpandError;
    QPointer<QAction> TreeConfigActionExpandChanges;
    QPointer<QAction> TreeConfigActionOptions;
    QPointer<QAction> TreeConfigActionChangeParameter;
    QPointer<QMenu> m_treeMenu;
    ToolDock m_dock;
};

// What a package's device-tool manager does with its parameter tree.
namespace treeconfig {

// SetMainFormEnvironment with the values of the package's init-parameter
// block, in the order the manager takes them.
void dock(TTreeConfigManager &manager, const TDeviceToolInitParameterBase &base,
          const TDeviceToolInitParameterPlacement &placement);

} // namespace treeconfig
