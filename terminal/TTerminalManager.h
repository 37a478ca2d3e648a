#pragma once

#include "ToolDock.h"

#include <QPointer>
#include <QToolBar>

#include "StatusPanelBar.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class CfgQuilbyDevice;
class QAction;
class QApplication;
class QMenu;
class QObject;
class QTabWidget;
class QToolBar;
class TCmdBase;
namespace gui {
class ImageList;
class StatusPanelBar;
} // namespace gui

// Docks the terminal into the main window: the tab sheet "Terminal", the
// action list, the two menus merged at the menu group index, the pop-up menu
// of user commands and the tool bar on the tab; creates the terminal window
// on the first entry into the tab and frees it again. Holds the command list:
// the device's presets (appended by the package's device-tool manager before
// the window first opens) and the user commands, shown by the window as menu
// entries and buttons.
//
// States: docked (tab and actions, no window), open (window, menus, tool
// bar; the tool bar exists exactly while the window is open), destroyed. No
// operation lets an exception out. Window thread only.
class TTerminalManager {
public:
    TTerminalManager();
    ~TTerminalManager();
    TTerminalManager(const TTerminalManager &) = delete;
    TTerminalManager &operator=(const TTerminalManager &) = delete;

    // Parameters 7 to 9 cross over: the tool bar's button height is the main
    // tool bar's height, its button width the main button height, its own
    // height the main button width.
    void SetMainFormEnvironment(CfgQuilbyDevice *device, QApplication *application, QTabWidget *pageControl,
                                gui::StatusPanelBar *statusBar, int projectBarHeight, int toolsPanelWidth,
                                int buttonWidth, int toolbarHeight, int buttonHeight, bool flat,
                                bool showHint, bool showCaptions, const std::string &registryRoot,
                                const std::string &registryRoot2, const std::string &terminalOptionsKey,
                                const std::string &receiveOptionsKey, const std::string &transmitOptionsKey,
                                const std::string &deviceTerminalKey, int tabImageIndex, int menuGroupIndex,
                                const gui::ImageList *imageList, const gui::ImageList *imageListSmall,
                                const std::string &pcArrowCaption, const std::string &deviceArrowCaption);
    void ActivateTabSheet();
    void Resize(int height, int width);
    void ReinitLanguage();

    // The head commands of the chains, presets first; owned by the manager.
    std::vector<TCmdBase *> commands_;

    // --- for the tests and the parameter tree's manager ---
    QWidget *tabSheet() const { return m_dock.tabSheet(); }
    QToolBar *toolBar() const { return tool_bar_; }
    QMenu *mainMenuTerminal() const { return m_terminalMenu; }
    QMenu *commandMenu() const { return command_menu_item_; }
    QMenu *popupMenu() const { return popup_menu_; }
    QObject *actionList() const { return m_dock.actionList(); }
    const ToolDock &dock() const { return m_dock; }
    int toolBarButtonHeight() const { return m_dock.environment().buttonHeight; }
    int toolBarButtonWidth() const { return m_dock.environment().buttonWidth; }
    int toolBarHeight() const { return m_dock.environment().toolbarHeight; }

private:
    void CreateActionList();
    void DeleteActionList();
    void CreateTabSheet();
    void TabSheetEnter();
    void CreateForm();
    void CloseForm();
    void DeleteMenuAndToolBar();
    static void DeleteCommandTree(TCmdBase *command);
    void CreateUserCommands(bool onlyUserCommands);
    void DeleteUserCommands();
    void UserCommandPopupMenuPopup();
    void CloseNotificationExecute();
    void RefreshUserDefinedCommandExecute();
    void SendUserCommandExecute();
    void SendSelectedUserCommandExecute();
    // The pop-up entry's click: marks the entry and sends its command.
    void SendSelectedUserCommandExecute(QAction *sender);
    void bindPopupEntry(QAction *entry);
    // The file named in the settings; a named file that is missing gives the
    // warning box and the default name, which is stored. Empty when no name
    // is stored.
    std::string readUserCommandFileName();
    // One chain per entry of the file, appended to commands_.
    void appendUserCommands(const std::string &fileName);
    // Sends every command of the file whose name is the caption.
    void sendUserCommandOfEntry(const std::string &fileName, const std::string &caption);
    // The window's handler, when the window exists; its exceptions swallowed.
    template <typename Handler> void forward(Handler handler, QAction *sender);
    QAction *makeAction(const char *name, int imageIndex, const char *languageKey,
                        void (TTerminalManager::*handler)());
    const ToolEnvironment &environment() const { return m_dock.environment(); }

    // The user's commands by their chains: the name and place in the file
    // give the caption again in a new language (the hot key's "Ctrl").
    struct UserCommandName {
        std::string name;
        int index;
    };
    std::unordered_map<const TCmdBase *, UserCommandName> m_userCommandNames;

    std::string terminal_options_key_;
    std::string receive_options_key_;
    std::string transmit_options_key_;
    std::string device_terminal_key_;
    QPointer<QMenu> popup_menu_;
    QPointer<QToolBar> tool_bar_;
    QPointer<QAction> TerminalActionCloseNotification;
    QPointer<QAction> TerminalActionRefreshUserDefinedCommand;
    QPointer<QAction> TerminalActionLoadFile;
    QPointer<QAction> TerminalActionSendFile;
    QPointer<QAction> TerminalActionSaveFileAs;
    QPointer<QAction> TerminalActionPrint;
    QPointer<QAction> TerminalActionClear;
    QPointer<QAction> TerminalActionOptions;
    QPointer<QAction> TerminalActionDefineUserCommand;
    QPointer<QAction> TerminalActionSendUserCommand;
    QPointer<QAction> TerminalActionSendSelectedUserCommand;
    std::string pc_arrow_caption_;
    std::string device_arrow_caption_;
    QPointer<QMenu> command_menu_item_;
    QPointer<QMenu> m_terminalMenu;
    ToolDock m_dock;
};
