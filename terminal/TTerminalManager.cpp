/*
 * Builds the terminal's tab, actions, menus, tool bar and command buttons and connects them to the
 * terminal window. SetMainFormEnvironment comes first: it stores the settings, makes the actions
 * and creates the tab. Entering the tab then builds the window, or only shows it when window and
 * tool bar already exist. File, print and option actions are forwarded to the window TerminalForm
 * names at that moment, while user commands are read from a file and sent from here. The command
 * list owns the first command of each chain, and user commands in it are recognised by their image
 * index.
 */
#include "TTerminalManager.h"

#include "GuiBoundary.h"
#include "ImageList.h"
#include "KelMessageBox.h"
#include "KelSingleInstance.h"
#include "LangReader.h"
#include "StatusPanelBar.h"
#include "TCmdBase.h"
#include "TPresentationCmdTerminal.h"
#include "TTerminalForm.h"
#include "TerminalPresets.h"
#include "UserCommandFile.h"

#include <QAction>
#include <QMenu>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include <filesystem>
#include <optional>

namespace {

// Does two jobs: it is the picture of a user command and the mark by which refresh, deletion and a
// language change tell user commands from the device's own. A device command given this index
// would be treated as a user command.
constexpr int userCommandImage = 6;
constexpr int userCommandSpacing = 5;
constexpr int separatorWidth = 8;

// Gives null for a null command and for a presentation of another type, so callers can skip such
// commands with one test.
TPresentationCmdTerminal *presentationOf(const TCmdBase *command)
{
    return command ? dynamic_cast<TPresentationCmdTerminal *>(command->getPresentation()) : nullptr;
}

} // namespace

TTerminalManager::TTerminalManager() = default;

// Each step has its own try block, so a failure in one does not keep the next from running. The
// window goes before the menus, and the actions go last because menus and buttons refer to them.
TTerminalManager::~TTerminalManager()
{
    try {
        CloseForm();
    } catch (...) {
    }
    try {
        DeleteMenuAndToolBar();
    } catch (...) {
    }
    try {
        DeleteActionList();
    } catch (...) {
    }
    // Presets that no CloseForm reached (no tab was ever built).
    for (TCmdBase *command : commands_) {
        DeleteCommandTree(command);
        delete command;
    }
    commands_.clear();
}

void TTerminalManager::SetMainFormEnvironment(
    CfgQuilbyDevice *device, QApplication *application, QTabWidget *pageControl,
    gui::StatusPanelBar *statusBar, int projectBarHeight, int toolsPanelWidth, int buttonWidth,
    int toolbarHeight, int buttonHeight, bool flat, bool showHint, bool showCaptions,
    const std::string &registryRoot, const std::string &registryRoot2, const std::string &terminalOptionsKey,
    const std::string &receiveOptionsKey, const std::string &transmitOptionsKey,
    const std::string &deviceTerminalKey, int tabImageIndex, int menuGroupIndex,
    const gui::ImageList *imageList, const gui::ImageList *imageListSmall, const std::string &pcArrowCaption,
    const std::string &deviceArrowCaption)
{
    try {
        ToolEnvironment environment = ToolEnvironment::fromMainForm(
            device, application, pageControl, statusBar, projectBarHeight, toolsPanelWidth, buttonWidth,
            toolbarHeight, buttonHeight, flat, showHint, showCaptions, registryRoot, registryRoot2);
        environment.tabImageIndex = tabImageIndex;
        environment.menuGroupIndex = menuGroupIndex;
        environment.imageList = imageList;
        environment.imageListSmall = imageListSmall;
        // The dock needs the environment before the actions and the tab are made through it.
        m_dock.setEnvironment(environment);
        terminal_options_key_ = terminalOptionsKey;
        receive_options_key_ = receiveOptionsKey;
        transmit_options_key_ = transmitOptionsKey;
        device_terminal_key_ = deviceTerminalKey;
        pc_arrow_caption_ = pcArrowCaption;
        device_arrow_caption_ = deviceArrowCaption;
        CreateActionList();
        // Comes last because entering the tab runs CreateForm, which reads the keys, captions and
        // actions set above.
        CreateTabSheet();
    } catch (...) {
    }
}

// A null handler leaves the action unconnected; CreateActionList then binds it to a method of the
// window. The action is also the context object of the connection, so the connection ends when the
// action is deleted.
QAction *TTerminalManager::makeAction(const char *name, int imageIndex, const char *languageKey,
                                      void (TTerminalManager::*handler)())
{
    QAction *action = m_dock.makeAction(name, imageIndex, "TERMINAL", languageKey);
    const std::string handlerName = std::string("TTerminalManager::") + name;
    // The name is captured by value because the local string is gone by the time the action is
    // triggered.
    if (handler)
        QObject::connect(action, &QAction::triggered, action, [this, handler, handlerName] {
            gui::guarded(handlerName.c_str(), [&] { (this->*handler)(); });
        });
    return action;
}

void TTerminalManager::CreateActionList()
{
    try {
        KelSingleInstance<LangReader>::User language;
        m_dock.createActionList(QStringLiteral("TerminalActionList"));
        using M = TTerminalManager;
        TerminalActionCloseNotification =
            makeAction("TerminalActionCloseNotification", -1, nullptr, &M::CloseNotificationExecute);
        // This action has no language key, so its text is set here and is the same in every
        // language.
        TerminalActionCloseNotification->setText(QStringLiteral("Terminal close Notification"));
        TerminalActionRefreshUserDefinedCommand = makeAction("TerminalActionRefreshUserDefinedCommand", -1,
                                                             nullptr, &M::RefreshUserDefinedCommandExecute);
        TerminalActionRefreshUserDefinedCommand->setText(
            QStringLiteral("Terminal refresh user defined command"));
        TerminalActionLoadFile = makeAction("TerminalActionLoadFile", 0, "action_file_load", nullptr);
        TerminalActionSendFile = makeAction("TerminalActionSendFile", 12, "action_file_transmit", nullptr);
        TerminalActionSaveFileAs = makeAction("TerminalActionSaveFileAs", 1, "action_file_save_as", nullptr);
        TerminalActionPrint = makeAction("TerminalActionPrint", 2, "action_file_print", nullptr);
        TerminalActionClear = makeAction("TerminalActionClear", 3, "action_terminal_clear", nullptr);
        TerminalActionOptions = makeAction("TerminalActionOptions", 4, "action_terminal_options", nullptr);
        TerminalActionDefineUserCommand =
            makeAction("TerminalActionDefineUserCommand", 5, "action_cmd_user_define", nullptr);
        TerminalActionSendUserCommand =
            makeAction("TerminalActionSendUserCommand", 6, "action_cmd_user", &M::SendUserCommandExecute);
        TerminalActionSendSelectedUserCommand = makeAction("TerminalActionSendSelectedUserCommand", -1,
                                                           nullptr, &M::SendSelectedUserCommandExecute);
        // The forwarding actions: the window's handler with the action as sender.
        const auto bind = [this](QAction *action, void (TTerminalForm::*handler)(QObject *)) {
            QObject::connect(action, &QAction::triggered, action,
                             [this, action, handler] { forward(handler, action); });
        };
        bind(TerminalActionLoadFile, &TTerminalForm::TerminalLoadFileExecute);
        bind(TerminalActionSendFile, &TTerminalForm::TerminalSendFileExecute);
        bind(TerminalActionSaveFileAs, &TTerminalForm::TerminalSaveAsExecute);
        bind(TerminalActionPrint, &TTerminalForm::TerminalPrintExecute);
        bind(TerminalActionClear, &TTerminalForm::TerminalClearExecute);
        bind(TerminalActionOptions, &TTerminalForm::TerminalOptionsExecute);
        bind(TerminalActionDefineUserCommand, &TTerminalForm::TerminalDefineCommandExecute);
    } catch (...) {
        // Removes a half-built list, so the actions exist either all together or not at all.
        DeleteActionList();
    }
}

// Drops the click when no window exists. TerminalForm is a QPointer that empties itself with the
// window, so this test is enough even after the window was closed elsewhere.
template <typename Handler> void TTerminalManager::forward(Handler handler, QAction *sender)
{
    if (!TerminalForm)
        return;
    try {
        (TerminalForm.data()->*handler)(sender);
    } catch (...) {
    }
}

void TTerminalManager::DeleteActionList()
{
    try {
        // The actions are the action list's children and go with it.
        m_dock.deleteActionList();
    } catch (...) {
    }
}

void TTerminalManager::CreateTabSheet()
{
    try {
        m_dock.createTabSheet(QStringLiteral("DeviceToolTerminal"), "MAIN_FORM", "tool_terminal",
                              QStringLiteral("Terminal"), [this] { TabSheetEnter(); });
    } catch (...) {
        m_dock.deleteTabSheet();
    }
}

void TTerminalManager::ActivateTabSheet()
{
    try {
        m_dock.activateTabSheet();
    } catch (...) {
    }
}

// The tool bar is tested along with the window because DeleteMenuAndToolBar clears it. A window
// whose bar is gone counts as closed, and entering the tab builds a new one.
void TTerminalManager::TabSheetEnter()
{
    try {
        if (TerminalForm && tool_bar_)
            m_dock.showWindow();
        else
            CreateForm();
    } catch (...) {
    }
}

// Builds in a fixed order: window, menus, tool bar, commands, docking, then the values InitExecute
// reads. A failure at any step closes the window again.
void TTerminalManager::CreateForm()
{
    try {
        TerminalForm = new TTerminalForm;
        if (!TerminalForm)
            return;
        TTerminalForm *form = TerminalForm;
        form->setObjectName(QStringLiteral("DeviceTerminal"));
        // While the window's runner exists its send-file action is off, and so is ours.
        if (TerminalActionSendFile) {
            // enabledChanged only reports later changes, so the present state has to be copied
            // once before connecting.
            TerminalActionSendFile->setEnabled(form->TerminalSendFile->isEnabled());
            QObject::connect(form->TerminalSendFile, &QAction::enabledChanged, TerminalActionSendFile,
                             &QAction::setEnabled);
        }

        // Comes before the menus are created, since they belong to this main menu.
        m_dock.createMainMenu(form, QStringLiteral("ToolTerminalMainMenu"));

        popup_menu_ = new QMenu(form);
        popup_menu_->setObjectName(QStringLiteral("ToolTerminalUserCommandPopupMenu"));
        // The entries can change between two openings, so they are bound again each time the menu
        // is about to show.
        QObject::connect(popup_menu_, &QMenu::aboutToShow, popup_menu_, [this] {
            gui::guarded("UserCommandPopupMenuPopup", [this] { UserCommandPopupMenuPopup(); });
        });
        // Gives the menu one bound entry from the start, before any opening of the menu has bound
        // the others.
        auto *first = new QAction(popup_menu_);
        popup_menu_->addAction(first);
        bindPopupEntry(first);

        const auto item = [this](QMenu *menu, const char *name, QAction *action) {
            m_dock.addMenuEntry(menu, name, action, ToolDock::EntryIcon::Action);
        };
        const auto separator = [this](QMenu *menu, const char *name) { m_dock.addMenuSeparator(menu, name); };
        m_terminalMenu =
            m_dock.createMenu(QStringLiteral("ToolTerminalMenuItemTerminal"), "MAIN_FORM", "tool_terminal");
        item(m_terminalMenu, "ToolTerminalMenuItemTerminalFileOpen", TerminalActionLoadFile);
        item(m_terminalMenu, "ToolTerminalMenuItemTerminalFileSend", TerminalActionSendFile);
        item(m_terminalMenu, "ToolTerminalMenuItemTerminalFileSaveAs", TerminalActionSaveFileAs);
        separator(m_terminalMenu, "ToolTerminalMenuItemTerminalSeparatorFileSaveAsToPrint");
        item(m_terminalMenu, "ToolTerminalMenuItemTerminalPrint", TerminalActionPrint);
        separator(m_terminalMenu, "ToolTerminalMenuItemTerminalSeparatorPrintToClear");
        item(m_terminalMenu, "ToolTerminalMenuItemTerminalClear", TerminalActionClear);
        separator(m_terminalMenu, "ToolTerminalMenuItemTerminalSeparatorClearToOptions");
        item(m_terminalMenu, "ToolTerminalMenuItemTerminalOptions", TerminalActionOptions);
        command_menu_item_ =
            m_dock.createMenu(QStringLiteral("ToolTerminalMenuItemCommand"), "TERMINAL", "menu_command");
        item(command_menu_item_, "ToolTerminalMenuItemCommandUserDefine", TerminalActionDefineUserCommand);
        separator(command_menu_item_, "ToolTerminalMenuItemCommandSeparatorUserDefToSend");

        tool_bar_ = m_dock.createToolBar(QStringLiteral("ToolTerminalToolBar"));
        if (tool_bar_) {
            // One row per control, in the order shown on the bar. A separator row has no action,
            // so the flag must be tested before the action is used.
            struct Button {
                const char *name;
                QAction *action;
                bool separator;
            };
            const Button buttons[] = {
                {"ToolTerminalToolButtonLoadFile", TerminalActionLoadFile, false},
                {"ToolTerminalToolButtonSaveFile", TerminalActionSaveFileAs, false},
                {"ToolTerminalToolButtonSeparatorPrintSaveAs", nullptr, true},
                {"ToolTerminalToolButtonPrint", TerminalActionPrint, false},
                {"ToolTerminalToolButtonSeparatorClearPrint", nullptr, true},
                {"ToolTerminalToolButtonClear", TerminalActionClear, false},
                {"ToolTerminalToolButtonSeparatorClearOptions", nullptr, true},
                {"ToolTerminalToolButtonOptions", TerminalActionOptions, false},
                {"ToolTerminalToolButtonSeparatorOptionsUserDef", nullptr, true},
                {"ToolTerminalToolButtonUserDeffineCommand", TerminalActionDefineUserCommand, false},
            };
            for (const Button &button : buttons) {
                if (button.separator)
                    m_dock.addToolSeparator(tool_bar_, QString::fromLatin1(button.name), separatorWidth);
                else
                    m_dock.addToolButton(tool_bar_, QString::fromLatin1(button.name), button.action);
            }
            QToolButton *send = m_dock.addToolButton(
                tool_bar_, QStringLiteral("ToolTerminalToolButtonUserDeffineCommandSend"),
                TerminalActionSendUserCommand);
            // Splits the button: its main part triggers the send action, which repeats the marked
            // command, and its arrow opens the menu, where a choice marks an entry and sends it.
            send->setPopupMode(QToolButton::MenuButtonPopup);
            send->setMenu(popup_menu_);
        }

        // Needs the window's command panel and the command menu, so it cannot run earlier. False
        // presents the device's commands too, as none of them has a control in this new window
        // yet.
        CreateUserCommands(false);

        // Triggering these two from the window runs CloseNotificationExecute, which removes menus
        // and tool bar, and RefreshUserDefinedCommandExecute, which reads the user commands again.
        form->CloseNotificationAction = TerminalActionCloseNotification;
        form->RefreshUserCommandsAction = TerminalActionRefreshUserDefinedCommand;
        form->ToolsPageControl = environment().pageControl;
        form->ToolTabSheet = m_dock.tabSheet();
        form->UserCommandMenu = popup_menu_;
        m_dock.dockWindow(form, true);
        // The command menu takes the index after the terminal menu: a group index of 4 gives 4 and
        // 5.
        m_dock.addMenu(m_terminalMenu, environment().menuGroupIndex);
        m_dock.addMenu(command_menu_item_, environment().menuGroupIndex + 1);
        form->AvailableHeight = environment().projectBarHeight;
        form->AvailableWidth = environment().toolsPanelWidth;
        form->Device = environment().device;
        form->MainStatusBar = environment().statusBar;
        if (!m_dock.subWindow())
            form->resize(3000, 2000);
        form->TransmitOptionsKey = transmit_options_key_;
        form->ReceiveOptionsKey = receive_options_key_;
        form->TerminalOptionsKey = terminal_options_key_;
        form->UserCommandFileKey = device_terminal_key_;
        form->TransmitArrowCaption = pc_arrow_caption_;
        form->ReceiveArrowCaption = device_arrow_caption_;

        // Runs only after the public members are filled, because the window takes its keys,
        // captions and device from them.
        form->InitExecute();
        m_dock.showWindow();
    } catch (...) {
        if (TerminalForm)
            TerminalForm->close();
    }
}

// Appends the user commands from the file, then gives the commands their controls. With
// onlyUserCommands set, the device's commands are skipped, because they were presented when the
// window was built and would otherwise appear twice.
void TTerminalManager::CreateUserCommands(bool onlyUserCommands)
{
    if (!TerminalForm)
        return;
    try {
        appendUserCommands(readUserCommandFileName());
    } catch (...) {
        // The chains built so far stay, and are presented.
    }
    try {
        for (TCmdBase *command : commands_) {
            TPresentationCmdTerminal *presentation = presentationOf(command);
            if (!presentation || (onlyUserCommands && presentation->getImageIndex() != userCommandImage))
                continue;
            presentation->setMenu(command_menu_item_);
            presentation->setPanel(TerminalForm->TerminalToolCommandPanel);
            presentation->Present();
        }
        // Counts all commands, not just the user's, so the box stays visible for device commands
        // alone and hides when the list is empty.
        TerminalForm->TerminalCommandScrollBox->setVisible(!commands_.empty());
        // The layout is computed again because the box may just have appeared or gone.
        TerminalForm->FormResize();
    } catch (...) {
    }
}

// Returns an empty name when none is stored, and the caller then adds nothing. A stored name whose
// file is missing is replaced by the default after a warning. The name is returned as stored, not
// as the resolved path.
std::string TTerminalManager::readUserCommandFileName()
{
    std::optional<std::string> name = usercommands::storedFileName(device_terminal_key_);
    if (!name)
        return {};
    if (!std::filesystem::exists(usercommands::resolve(*name))) {
        const std::string text =
            fillPlaceholders(getLangText("EXCEPTIONS", "warning.user_cmd_file_not_found"),
                             {*name, usercommands::defaultFileName});
        constexpr int okWarning = 48;
        gui::messageBox(TerminalForm.data(), text, getLangText("EXCEPTIONS", "warning"), okWarning);
        name = usercommands::defaultFileName;
        // Stored at once, so the next call starts from the default name and does not warn about
        // the old file again.
        usercommands::storeFileName(device_terminal_key_, *name);
    }
    return *name;
}

void TTerminalManager::appendUserCommands(const std::string &fileName)
{
    if (fileName.empty())
        return;
    // A file that cannot be read yields no entries; the editor reports it.
    const std::vector<usercommands::Entry> entries = usercommands::readEntries(fileName);
    // Read once for the whole loop, since the hot key text is the same for each entry.
    const std::string ctrl = usercommands::ctrlText();
    const std::shared_ptr<TProtocolBase> log = terminalpresets::presetLog();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const usercommands::Entry &entry = entries[i];
        // The command is sent as a zero-terminated text.
        terminalpresets::appendTransmit(*this, log,
                                        usercommands::displayName(entry.name, static_cast<int>(i), ctrl),
                                        entry.command.substr(0, entry.command.find('\0')), "",
                                        environment().imageList, userCommandImage, userCommandSpacing);
        // appendTransmit has just added the new command at the end of the list, so back() is that
        // command. The plain name and the index are kept so that ReinitLanguage can build the
        // caption again with the hot key in another language.
        m_userCommandNames[commands_.back()] = {entry.name, static_cast<int>(i)};
    }
}

// Erasing an element makes its iterator unusable, so the search starts again after each removal
// and ends with a pass that finds nothing. With one device and two user commands, two passes
// remove one command each and the third ends the loop.
void TTerminalManager::DeleteUserCommands()
{
    try {
        bool removed = true;
        while (removed) {
            removed = false;
            for (auto it = commands_.begin(); it != commands_.end(); ++it) {
                TPresentationCmdTerminal *presentation = presentationOf(*it);
                if (presentation && presentation->getImageIndex() == userCommandImage) {
                    TCmdBase *command = *it;
                    commands_.erase(it);
                    // Done before the delete: the map is keyed by address, and a later command at
                    // the same address must not find the old name.
                    m_userCommandNames.erase(command);
                    DeleteCommandTree(command);
                    delete command;
                    removed = true;
                    break;
                }
            }
        }
    } catch (...) {
    }
}

// Frees the commands first, while the window still exists, because their presentations were given
// its panel and menu. The tab goes last, after the window docked in it.
void TTerminalManager::CloseForm()
{
    try {
        for (TCmdBase *command : commands_) {
            DeleteCommandTree(command);
            delete command;
        }
        // The pointers are dangling after the loop, so the list is emptied at once; the destructor
        // and DeleteUserCommands then find nothing left to free.
        commands_.clear();
        m_userCommandNames.clear();
        if (TerminalForm && tool_bar_)
            ToolDock::destroyWindow(TerminalForm);
        m_dock.deleteTabSheet();
    } catch (...) {
    }
}

// Reached from the destructor and from the window's close notification, so it has to work when
// parts are already gone. The user commands go first because their presentations use the command
// menu.
void TTerminalManager::DeleteMenuAndToolBar()
{
    try {
        DeleteUserCommands();
        m_dock.removeMenus();
        if (popup_menu_) {
            ToolDock::clearMenu(popup_menu_);
            delete popup_menu_.data();
        }
        // The cleared pointer makes the send handlers return early and a second call skip this
        // part.
        popup_menu_ = nullptr;
        m_dock.deleteMenus();
        if (m_dock.tabSheet() && tool_bar_) {
            const QList<QToolButton *> buttons =
                tool_bar_->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly);
            for (auto it = buttons.rbegin(); it != buttons.rend(); ++it)
                if (QMenu *menu = (*it)->menu())
                    ToolDock::clearMenu(menu);
            delete tool_bar_.data();
        }
        // Also marks the window as closed for TabSheetEnter, Resize and ReinitLanguage.
        tool_bar_ = nullptr;
    } catch (...) {
    }
}

// Frees what follows a command but not the command itself, which the caller deletes. For A leading
// to B and B to C, it deletes C, then B, and leaves A. The links must form a tree, since a command
// reached by two paths would be deleted twice.
void TTerminalManager::DeleteCommandTree(TCmdBase *command)
{
    if (!command)
        return;
    try {
        for (TCmdBase *next : {command->getNextOnSuccess(), command->getNextOnFailure()}) {
            if (next) {
                DeleteCommandTree(next);
                delete next;
            }
        }
    } catch (...) {
    }
}

// The dock is told even without a window; an existing window also gets the new size and lays
// itself out at once.
void TTerminalManager::Resize(int height, int width)
{
    try {
        m_dock.setAvailableSize(height, width);
        if (TerminalForm && tool_bar_) {
            TerminalForm->AvailableHeight = height;
            TerminalForm->AvailableWidth = width;
            TerminalForm->FormResize();
        }
    } catch (...) {
    }
}

// Changes captions in place and neither rebuilds nor reorders the commands. A user command without
// a stored name keeps its present caption.
void TTerminalManager::ReinitLanguage()
{
    try {
        m_dock.relabel();
        if (TerminalForm && tool_bar_)
            TerminalForm->InitFormWithActualLanguageExecute();
        // The device's commands in the new language; the user's own keep
        // the names the user gave them, with the hot key in the new language.
        const std::string ctrl = usercommands::ctrlText();
        for (TCmdBase *command : commands_) {
            TPresentationCmdTerminal *presentation = presentationOf(command);
            if (!presentation)
                continue;
            if (presentation->getImageIndex() != userCommandImage)
                presentation->relabel();
            else if (const auto user = m_userCommandNames.find(command); user != m_userCommandNames.end())
                presentation->rekey(usercommands::displayName(user->second.name, user->second.index, ctrl));
        }
    } catch (...) {
    }
}

void TTerminalManager::UserCommandPopupMenuPopup()
{
    if (!popup_menu_)
        return;
    for (QAction *entry : popup_menu_->actions())
        bindPopupEntry(entry);
}

// Removes all earlier connections of the entry's triggered signal before making the new one.
// Without that, each opening of the menu would add a connection, and one click would send the
// command several times.
void TTerminalManager::bindPopupEntry(QAction *entry)
{
    QObject::disconnect(entry, &QAction::triggered, nullptr, nullptr);
    QObject::connect(entry, &QAction::triggered, entry, [this, entry] {
        gui::guarded("SendSelectedUserCommandExecute", [&] { SendSelectedUserCommandExecute(entry); });
    });
}

void TTerminalManager::CloseNotificationExecute()
{
    try {
        DeleteMenuAndToolBar();
    } catch (...) {
    }
}

void TTerminalManager::RefreshUserDefinedCommandExecute()
{
    // The old commands must go first, since CreateUserCommands only appends and would leave each
    // one in the list twice.
    DeleteUserCommands();
    CreateUserCommands(true);
}

// Sends the entry that was chosen last, which SendSelectedUserCommandExecute has marked. Nothing
// is sent while no entry is checked.
void TTerminalManager::SendUserCommandExecute()
{
    if (!TerminalForm || !popup_menu_)
        return;
    try {
        QAction *marked = nullptr;
        for (QAction *entry : popup_menu_->actions())
            if (entry->isChecked())
                marked = entry;
        if (marked)
            sendUserCommandOfEntry(marked->toolTip().toStdString(), marked->text().toStdString());
    } catch (...) {
    }
}

void TTerminalManager::SendSelectedUserCommandExecute()
{
    // The action itself is bound to no control; the entries call the
    // handler with themselves as sender.
}

// Marks the chosen entry and unmarks the others, so that the send button can repeat it, then sends
// it. The entries are made checkable here because Qt ignores setChecked on an action that is not.
void TTerminalManager::SendSelectedUserCommandExecute(QAction *sender)
{
    if (!TerminalForm || !popup_menu_ || !sender)
        return;
    try {
        const QList<QAction *> entries = popup_menu_->actions();
        for (QAction *entry : entries) {
            entry->setCheckable(true);
            entry->setChecked(entry == sender);
        }
        // Every entry names the same file.
        if (!entries.isEmpty())
            sendUserCommandOfEntry(entries.front()->toolTip().toStdString(), sender->text().toStdString());
    } catch (...) {
    }
}

// Reads the file at each send, so a changed command takes effect without rebuilding the menu. The
// caption must equal the stored name exactly, and entries sharing that name are sent one after
// another in file order.
void TTerminalManager::sendUserCommandOfEntry(const std::string &fileName, const std::string &caption)
{
    // The window is tested for each entry, because it may go away between two sends.
    for (const usercommands::Entry &entry : usercommands::readEntries(fileName))
        if (entry.name == caption && TerminalForm)
            TerminalForm->SendToDevice(entry.command);
}
