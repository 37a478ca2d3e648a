#pragma once

#include "ToolDock.h"

#include <QPointer>

#include <functional>
#include <memory>

#include <string>

class CfgQuilbyDevice;
class QAction;
class QApplication;
class QTabWidget;
class TBootForm;
class TKommunicationDialogForm;
namespace gui {
class ImageList;
class StatusPanelBar;
} // namespace gui

// Puts the firmware download into the main window: the tab sheet "Boot" on
// the tool page control and an action list with its close action. A click
// on the tab (the page control's click mark sets the sheet's Tag to 1 while
// it enters the sheet) opens the firmware download dialog modally; the tab
// becoming current by the keyboard or by ActivateTabSheet does not. Around
// the dialog the serial port is handed over: the device's framed protocol
// is deleted through the communication dialog so that the boot library can
// open the port, and rebuilt from the device's stored settings afterwards,
// on every way out.
//
// Made by the device-tool manager of a positioning or Dremo package. Window
// thread only; no operation lets an exception out but SetMainFormEnvironment.
class TBootManager {
public:
    TBootManager();
    ~TBootManager();
    TBootManager(const TBootManager &) = delete;
    TBootManager &operator=(const TBootManager &) = delete;

    // The device-tool managers pass their block's values, null for the image
    // list, 0 and 0, the block's boot tab image index, -1 and their own
    // communication dialog. ShowHint is not kept.
    void SetMainFormEnvironment(CfgQuilbyDevice *device, QApplication *application,
                                gui::StatusPanelBar *statusBar, QTabWidget *pageControl, int projectBarHeight,
                                int toolsPanelWidth, int buttonWidth, int toolbarHeight, int buttonHeight,
                                bool flat, bool showHint, bool showCaptions,
                                const std::string &registryRootKey, const std::string &toolRegistryKey,
                                const gui::ImageList *actionImageList, int ignored1, int ignored2,
                                int tabImageIndex, int ignored3,
                                TKommunicationDialogForm *communicationDialog);
    void ActivateTabSheet();
    void ShowBootForm();
    void Close();
    void ReinitLanguage();
    void DeleteActionList();
    void DeleteTabSheet();

    // How ShowBootForm makes its dialog (owner given); by default a
    // TBootForm. A maker that throws stands for a dialog that fails.
    using FormMaker = std::function<std::unique_ptr<TBootForm>(QWidget *owner)>;
    static void setFormMaker(FormMaker maker);

    // --- for the tests ---
    QWidget *tabSheet() const { return m_dock.tabSheet(); }
    QObject *actionList() const { return m_dock.actionList(); }
    QAction *closeAction() const { return m_closeAction; }
    std::string dialogRegistryKey() const;

private:
    void CreateActionList();
    void CreateTabSheet();
    void BootTabEnter();
    void BootCloseActionExecute();
    void refreshStatusBar();
    const ToolEnvironment &environment() const { return m_dock.environment(); }

    QAction *m_closeAction = nullptr;
    TKommunicationDialogForm *m_communicationDialog = nullptr;
    ToolDock m_dock;
};
