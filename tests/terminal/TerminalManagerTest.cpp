// Docking the terminal into a host main window: the states docked, open and
// destroyed of the manager, menu merging among the main window's menus, the
// language, and the command presets shown as menu entries and buttons.
#include "LangReader.h"
#include "NotificationQuilby.h"
#include "TCmdCfgToolTerminalTransmit.h"
#include "TPresentationCmdTerminal.h"
#include "TTerminalForm.h"
#include "TTerminalManager.h"
#include "TerminalHost.h"

#include <QAction>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

namespace {

// Follows one manager through its life in a simulated main window. Docking makes the actions and
// the tab; entering the tab with ActivateTabSheet builds the form, menus, pop-up and tool bar;
// closing the form takes those away again but leaves the tab and the presets for the next entry.
// Destroying the manager removes what is left. The manager is not handed a language reader: one
// that exists when it is docked is enough, so the tests create the reader first. The open window
// is reached through the global TerminalForm, which must be null whenever no terminal is open.
const std::string languageDir = std::string(KEL_FIXTURE_DIR) + "/../../app/language/";

// A transmit preset as a package's device-tool manager appends it.
TCmdBase *preset(const std::string &key, const std::string &command, const gui::ImageList *images, int spacing = 5)
{
    auto presentation = std::make_unique<TPresentationCmdTerminal>(true, key, key, 0, nullptr, nullptr, images, 7,
                                                                   spacing, "TERMINAL");
    // Command and presentation refer to each other. The command takes ownership of the
    // presentation, which leaves the unique_ptr empty, so the address is kept here for the
    // SetCommand call that closes the circle.
    auto *raw = presentation.get();
    auto *head = new TCmdCfgToolTerminalTransmit(nullptr, std::move(presentation), nullptr, nullptr, true, 1, 1, 0,
                                                 command, "");
    raw->SetCommand(head);
    return head;
}

// Reads the names from the widgets that the bar holds for its actions and skips an action without
// one. Separators are listed too, so the expected lists fix their places.
QStringList toolBarNames(QToolBar *bar)
{
    QStringList names;
    for (QAction *action : bar->actions())
        if (auto *widget = bar->widgetForAction(action))
            names << widget->objectName();
    return names;
}

QStringList entryNames(QMenu *menu)
{
    QStringList names;
    for (QAction *action : menu->actions())
        names << action->objectName();
    return names;
}

} // namespace

class TerminalManagerTest : public QObject {
    Q_OBJECT
private slots:
    void dockedOpenClosedAndReopened()
    {
        LangReader language(languageDir + "language_eng.txt", 0);
        NotificationQuilby notification;
        TerminalHost host;
        host.show();
        // Held by pointer so that the test can destroy the manager in the middle, while the host
        // is still there to be inspected.
        auto manager = std::make_unique<TTerminalManager>();
        host.dock(*manager);

        // Docked: the actions by name, image, caption and hint, and the tab.
        QObject *actions = manager->actionList();
        QVERIFY(actions);
        QCOMPARE(actions->objectName(), QStringLiteral("TerminalActionList"));
        const QStringList names{"TerminalActionCloseNotification", "TerminalActionRefreshUserDefinedCommand",
                                "TerminalActionLoadFile", "TerminalActionSendFile", "TerminalActionSaveFileAs",
                                "TerminalActionPrint", "TerminalActionClear", "TerminalActionOptions",
                                "TerminalActionDefineUserCommand", "TerminalActionSendUserCommand",
                                "TerminalActionSendSelectedUserCommand"};
        QStringList made;
        // Direct children come in the order they were added, so the comparison fixes the order of
        // the actions as well as their names.
        for (QAction *a : actions->findChildren<QAction *>(Qt::FindDirectChildrenOnly))
            made << a->objectName();
        QCOMPARE(made, names);
        auto *load = actions->findChild<QAction *>("TerminalActionLoadFile");
        QCOMPARE(load->text(), QStringLiteral("Load file"));
        QCOMPARE(load->toolTip(), QStringLiteral("Load a terminal file"));
        QCOMPARE(load->property("ImageIndex").toInt(), 0);
        QCOMPARE(actions->findChild<QAction *>("TerminalActionSendFile")->property("ImageIndex").toInt(), 12);
        QCOMPARE(actions->findChild<QAction *>("TerminalActionCloseNotification")->text(),
                 QStringLiteral("Terminal close Notification"));
        // Tests for a missing property, not for 0, because 0 is a real image index: "Load file"
        // has it.
        QVERIFY(!actions->findChild<QAction *>("TerminalActionCloseNotification")->property("ImageIndex").isValid());
        QCOMPARE(host.pages->count(), 1);
        QCOMPARE(host.pages->widget(0)->objectName(), QStringLiteral("DeviceToolTerminal"));
        QCOMPARE(host.pages->tabText(0), QStringLiteral("Terminal"));
        // Docking alone must not open anything; form and tool bar wait for the first entry into
        // the tab.
        QVERIFY(!TerminalForm);
        QVERIFY(!manager->toolBar());
        // The crossed sizes: 22 button height, 23 button width, 26 height.
        QCOMPARE(manager->toolBarHeight(), 23);
        QCOMPARE(manager->toolBarButtonHeight(), 26);
        QCOMPARE(manager->toolBarButtonWidth(), 22);

        // The presets go in before the tab is entered, since that is when menu entries and buttons
        // are made from them. The spacing of 30 instead of the default 5 shows up in the panel's
        // tag below.
        manager->commands_.push_back(preset("factory_default", "PC20", &host.images, 30));
        manager->commands_.push_back(preset("version", "V", &host.images));

        // Open after the first entry.
        manager->ActivateTabSheet();
        QVERIFY(TerminalForm);
        // A QPointer turns null when its object is deleted, which lets the checks below see that
        // the form is really gone and not just hidden.
        QPointer<TTerminalForm> form = TerminalForm;
        QCOMPARE(form->objectName(), QStringLiteral("DeviceTerminal"));
        QCOMPARE(host.mdi->subWindowList().size(), 1);
        QCOMPARE(host.mdi->subWindowList().first()->widget(), form.data());
        QVERIFY(host.mdi->subWindowList().first()->isMaximized());
        // The two terminal menus have to land between the host's own, in front of Help, not at the
        // end of the bar.
        QCOMPARE(host.menuBarNames(), (QStringList{"MainMenuProject", "MainMenuDevice", "ToolTerminalMenuItemTerminal",
                                                   "ToolTerminalMenuItemCommand", "MainMenuHelp"}));
        QCOMPARE(manager->mainMenuTerminal()->title(), QStringLiteral("Terminal"));
        QCOMPARE(entryNames(manager->mainMenuTerminal()),
                 (QStringList{"ToolTerminalMenuItemTerminalFileOpen", "ToolTerminalMenuItemTerminalFileSend",
                              "ToolTerminalMenuItemTerminalFileSaveAs",
                              "ToolTerminalMenuItemTerminalSeparatorFileSaveAsToPrint",
                              "ToolTerminalMenuItemTerminalPrint", "ToolTerminalMenuItemTerminalSeparatorPrintToClear",
                              "ToolTerminalMenuItemTerminalClear",
                              "ToolTerminalMenuItemTerminalSeparatorClearToOptions",
                              "ToolTerminalMenuItemTerminalOptions"}));
        QCOMPARE(manager->commandMenu()->title(), QStringLiteral("&Command"));
        // The numbers in the names match the positions in the menu: 0 and 1 are the fixed entry
        // and its separator, 2 and 3 the two presets, 4 the user command.
        QCOMPARE(entryNames(manager->commandMenu()),
                 (QStringList{"ToolTerminalMenuItemCommandUserDefine", "ToolTerminalMenuItemCommandSeparatorUserDefToSend",
                              "MenuItem2", "MenuItem3", "MenuItem4"}));
        QCOMPARE(manager->commandMenu()->actions().at(3)->text(), QStringLiteral("Version"));
        // The first start's user command, from the new default file.
        QCOMPARE(manager->commandMenu()->actions().at(4)->text(), QStringLiteral("Version [F1]"));
        QCOMPARE(manager->popupMenu()->objectName(), QStringLiteral("ToolTerminalUserCommandPopupMenu"));
        // The pop-up lists user commands and no presets, and shows the caption without the "[F1]"
        // that the menu adds.
        QCOMPARE(manager->popupMenu()->actions().size(), 1);
        QCOMPARE(manager->popupMenu()->actions().first()->text(), QStringLiteral("Version"));
        QCOMPARE(toolBarNames(manager->toolBar()),
                 (QStringList{"ToolTerminalToolButtonLoadFile", "ToolTerminalToolButtonSaveFile",
                              "ToolTerminalToolButtonSeparatorPrintSaveAs", "ToolTerminalToolButtonPrint",
                              "ToolTerminalToolButtonSeparatorClearPrint", "ToolTerminalToolButtonClear",
                              "ToolTerminalToolButtonSeparatorClearOptions", "ToolTerminalToolButtonOptions",
                              "ToolTerminalToolButtonSeparatorOptionsUserDef",
                              "ToolTerminalToolButtonUserDeffineCommand",
                              "ToolTerminalToolButtonUserDeffineCommandSend"}));
        auto *dropDown = manager->toolBar()->findChild<QToolButton *>("ToolTerminalToolButtonUserDeffineCommandSend");
        QCOMPARE(dropDown->menu(), manager->popupMenu());
        // The tool bar belongs to the tab page, not to the terminal's window in the MDI area.
        QCOMPARE(manager->toolBar()->parentWidget(), host.pages->widget(0));
        // Two presets and the user command make three buttons.
        QCOMPARE(form->TerminalToolCommandPanel->findChildren<QToolButton *>().size(), 3);
        QVERIFY(form->TerminalCommandScrollBox->isVisibleTo(form));
        // The tag sums one term per button, each ending in that button's spacing: 60 for
        // factory_default with 30, then 35 for version and 35 for the user command, 130 in all.
        QCOMPARE(TPresentationCmdTerminal::panelTag(form->TerminalToolCommandPanel),
                 (24 + 6 + 30) + (24 + 6 + 5) + (24 + 6 + 5));

        // A second entry creates nothing.
        manager->ActivateTabSheet();
        // The same object, not an equal one: a second entry must neither replace the form nor add
        // a window.
        QCOMPARE(TerminalForm.data(), form.data());
        QCOMPARE(host.mdi->subWindowList().size(), 1);

        // The window's own close: menus, pop-up and tool bar go, the window
        // frees itself, the tab stays.
        form->close();
        // The form is deleted later from the event loop, so this polls. The checks after it rely
        // on the form being gone.
        QTRY_VERIFY(!form);
        QVERIFY(!TerminalForm);
        QVERIFY(!manager->toolBar());
        QVERIFY(!manager->popupMenu());
        QCOMPARE(host.menuBarNames(), (QStringList{"MainMenuProject", "MainMenuDevice", "MainMenuHelp"}));
        QCOMPARE(host.pages->count(), 1);
        QTRY_COMPARE(host.mdi->subWindowList().size(), 0);
        // The presets belong to the manager and outlive the window. The user command isn't among
        // them, so the size is 2 although three buttons were shown.
        QCOMPARE(manager->commands_.size(), std::size_t(2));

        // Entering again rebuilds everything and presents the presets and
        // the user command again.
        manager->ActivateTabSheet();
        QVERIFY(TerminalForm);
        QCOMPARE(TerminalForm->TerminalToolCommandPanel->findChildren<QToolButton *>().size(), 3);
        QCOMPARE(entryNames(manager->commandMenu()).size(), 5);
        QCOMPARE(host.menuBarNames().size(), 5);

        // Destruction with the window open: everything goes, the tab too.
        form = TerminalForm;
        manager.reset();
        // No polling here: once the destructor returns, the form must already be deleted, not
        // merely scheduled for it.
        QVERIFY(!form);
        QVERIFY(!TerminalForm);
        QCOMPARE(host.pages->count(), 0);
        QCOMPARE(host.menuBarNames(), (QStringList{"MainMenuProject", "MainMenuDevice", "MainMenuHelp"}));
        // The test isn't running an event loop at this point, so pending deletions are carried out
        // by hand before the MDI area is counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(host.mdi->subWindowList().size(), 0);
        // Whatever the manager and the form registered for notifications must have been taken out
        // again; a name left over would point to an object that no longer exists.
        QCOMPARE(notification.getItemNames(), std::vector<std::string>{});
    }

    void anotherToolWindowTakesTheMenusOut()
    {
        LangReader language(languageDir + "language_eng.txt", 0);
        TerminalHost host;
        host.show();
        // Declared after the host and so destroyed before it, while the tab control and menu bar
        // it is docked into still exist.
        TTerminalManager manager;
        host.dock(manager);
        manager.ActivateTabSheet();
        QMdiSubWindow *terminal = host.mdi->subWindowList().first();
        auto *other = host.mdi->addSubWindow(new QWidget);
        other->show();
        // Activating another window must remove the terminal's menus although its form stays open;
        // activating the terminal again puts them back in the same place.
        host.mdi->setActiveSubWindow(other);
        QCOMPARE(host.menuBarNames(), (QStringList{"MainMenuProject", "MainMenuDevice", "MainMenuHelp"}));
        host.mdi->setActiveSubWindow(terminal);
        QCOMPARE(host.menuBarNames().size(), 5);
        QCOMPARE(host.menuBarNames().at(2), QStringLiteral("ToolTerminalMenuItemTerminal"));
        // Removes the second sub-window together with the widget inside it while the terminal is
        // still open.
        delete other;
    }

    void withoutALanguageReader()
    {
        TerminalHost host;
        host.show();
        TTerminalManager manager;
        host.dock(manager);
        // Without a reader docking makes no action list, yet the tab still gets its caption.
        // Entering it has to work all the same: the menus have empty titles and the tool bar still
        // has its 11 items.
        QVERIFY(!manager.actionList());
        QCOMPARE(host.pages->tabText(0), QStringLiteral("Terminal"));
        manager.ActivateTabSheet();
        QVERIFY(TerminalForm);
        QVERIFY(manager.mainMenuTerminal()->title().isEmpty());
        QVERIFY(manager.commandMenu()->title().isEmpty());
        QCOMPARE(toolBarNames(manager.toolBar()).size(), 11);
        // No presets, no user commands: the scroll box stays hidden.
        QVERIFY(!TerminalForm->TerminalCommandScrollBox->isVisibleTo(TerminalForm));
    }

    void resizeBeforeTheWindowAndEarlyActivation()
    {
        TTerminalManager early;
        early.ActivateTabSheet(); // no page control, no tab: nothing
        // A size given before docking must be harmless as well; no form may result from either
        // call.
        early.Resize(10, 20);
        QVERIFY(!TerminalForm);

        LangReader language(languageDir + "language_eng.txt", 0);
        TerminalHost host;
        TTerminalManager manager;
        host.dock(manager);
        // There is no form yet, so the manager has to remember the size and pass it on when the
        // window is built. Height comes first, then width: 333 and 444.
        manager.Resize(333, 444);
        manager.ActivateTabSheet();
        QCOMPARE(TerminalForm->AvailableHeight, 333);
        QCOMPARE(TerminalForm->AvailableWidth, 444);
        // With the form open the new size must reach it at once, without another entry into the
        // tab.
        manager.Resize(300, 400);
        QCOMPARE(TerminalForm->AvailableHeight, 300);
    }

    void reinitLanguageRenamesActionsTabAndMenus()
    {
        auto language = std::make_unique<LangReader>(languageDir + "language_eng.txt", 0);
        TerminalHost host;
        host.show();
        TTerminalManager manager;
        host.dock(manager);
        manager.commands_.push_back(preset("factory_default", "PC20", &host.images));
        manager.ActivateTabSheet();
        // The English reader has to go before the German one is made. A plain assignment would
        // construct the new reader while the old one still existed.
        language.reset();
        language = std::make_unique<LangReader>(languageDir + "language_de.txt", 0);
        // Replacing the reader changes no visible text by itself; this call fetches the captions
        // again for the actions, the tab, the menus and the open form.
        manager.ReinitLanguage();
        auto *clear = manager.actionList()->findChild<QAction *>("TerminalActionClear");
        QCOMPARE(clear->text(), QString::fromUtf8("Löschen"));
        QCOMPARE(clear->toolTip(), QStringLiteral("Terminal löschen"));
        QCOMPARE(manager.actionList()->findChild<QAction *>("TerminalActionSendUserCommand")->text(),
                 QStringLiteral("Benutzer"));
        QCOMPARE(manager.commandMenu()->title(), QStringLiteral("&Befehl"));
        QCOMPARE(manager.mainMenuTerminal()->title(), QStringLiteral("Terminal"));
        // This caption is the same with both language files, so it must come through the change as
        // it was.
        QCOMPARE(manager.actionList()->findChild<QAction *>("TerminalActionCloseNotification")->text(),
                 QStringLiteral("Terminal close Notification"));
        // The entries follow their actions, the device's commands too.
        QCOMPARE(manager.mainMenuTerminal()->actions().at(6)->text(), QString::fromUtf8("Löschen"));
        // Position 2 is the first one after the fixed entry and its separator, here the
        // factory_default preset. Its caption must change too, although the preset was presented
        // before the language was switched.
        QCOMPARE(manager.commandMenu()->actions().at(2)->text(), QStringLiteral("Werkseinstellung"));
        QCOMPARE(TerminalForm->TerminalCommandLineLabel->text(), QStringLiteral("Befehlseingabe"));
    }
};

QTEST_MAIN(TerminalManagerTest)
#include "TerminalManagerTest.moc"
