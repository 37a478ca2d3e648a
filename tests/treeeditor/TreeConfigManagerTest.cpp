// Docking the parameter tree into a host main window: the actions, the tab,
// the menu merged at group 40 and the tool bar; the first entry builds the
// tree, later ones focus it; closing and entering again; the language.
#include "LangReader.h"
#include "TTreeConfigForm.h"
#include "TTreeConfigManager.h"
#include "TerminalHost.h"
#include "TreeFixture.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Lists the widgets' names in the order of the bar's actions, so a comparison also checks their
// order. An action for which the bar has no widget is skipped.
QStringList toolBarNames(QToolBar *bar)
{
    QStringList names;
    for (QAction *action : bar->actions())
        if (auto *widget = bar->widgetForAction(action))
            names << widget->objectName();
    return names;
}

// Separators are actions too, so they appear here under their own object names.
QStringList entryNames(QMenu *menu)
{
    QStringList names;
    for (QAction *action : menu->actions())
        names << action->objectName();
    return names;
}

// A host window with a manager docked into it, but not yet entered: the constructor makes no tree
// window. It hands over the fixture's bare device pointer, so the fixture must be declared before
// this object and outlive it.
struct Docked {
    explicit Docked(TreeFixture &fixture)
    {
        stateImages.add(gui::paintedIcon(QStringLiteral("!"), Qt::red, 16));
        stateImages.add(gui::paintedIcon(QStringLiteral("~"), Qt::yellow, 16));
        host.show();
        manager = std::make_unique<TTreeConfigManager>();
        manager->SetMainFormEnvironment(fixture.device.get(), nullptr, host.status, host.pages, 600, 900, 23, 26, 22,
                                        true, true, false, TerminalHost::root, TerminalHost::root, "", &host.images,
                                        &host.smallImages, &stateImages, 1, 40);
    }
    // The order of the members matters: they are destroyed from last to first, so the manager goes
    // while the host and the image lists whose addresses it was given still exist.
    TerminalHost host;
    gui::ImageList stateImages{16};
    std::unique_ptr<TTreeConfigManager> manager;
};

} // namespace

class TreeConfigManagerTest : public QObject {
    Q_OBJECT
private slots:
    void dockedOpenClosedAndReopened()
    {
        TreeFixture fixture;
        Docked docked(fixture);
        TTreeConfigManager &manager = *docked.manager;
        QObject *actions = manager.actionList();
        QVERIFY(actions);
        QCOMPARE(actions->objectName(), QStringLiteral("TreeConfigActionList"));
        QStringList made;
        // Direct children come in the order they were added to the parent, so the list below also
        // fixes the order in which the actions are made.
        for (QAction *a : actions->findChildren<QAction *>(Qt::FindDirectChildrenOnly))
            made << a->objectName();
        QCOMPARE(made, (QStringList{"TreeConfigActionCloseNotification", "TreeConfigActionCollapsAll",
                                    "TreeConfigActionExpandAll", "TreeConfigActionExpandChanges",
                                    "TreeConfigActionExpandError", "TreeConfigActionOptions",
                                    "TreeConfigActionChangeParameter"}));
        QCOMPARE(actions->findChild<QAction *>("TreeConfigActionCloseNotification")->text(),
                 QStringLiteral("Tree Config close Notification"));
        // A missing property would read as 0, so the 3 also shows that the property was set.
        QCOMPARE(actions->findChild<QAction *>("TreeConfigActionExpandError")->property("ImageIndex").toInt(), 3);
        QCOMPARE(actions->findChild<QAction *>("TreeConfigActionExpandAll")->text(), QStringLiteral("Expand all"));
        // The tab page exists from the docking on; the tree window does not until the first entry.
        QCOMPARE(docked.host.pages->widget(0)->objectName(), QStringLiteral("DeviceToolTreeConfig"));
        QCOMPARE(docked.host.pages->tabText(0), QStringLiteral("Parameter tree"));
        QVERIFY(!TreeConfigForm);

        // The first entry builds the window and the tree.
        manager.ActivateTabSheet();
        QVERIFY(TreeConfigForm);
        // Becomes null by itself when the window is deleted, which the wait after close() relies
        // on.
        QPointer<TTreeConfigForm> form = TreeConfigForm;
        QCOMPARE(form->objectName(), QStringLiteral("DeviceTreeConfig"));
        // Members of closed structures count as rows too: row 4 is still closed here, and its
        // members are among the 13.
        QCOMPARE(form->rowCount(), 13);
        QCOMPARE(docked.host.mdi->subWindowList().size(), 1);
        QVERIFY(!docked.host.mdi->subWindowList().first()->isMaximized());
        QCOMPARE(docked.host.menuBarNames(), (QStringList{"MainMenuProject", "MainMenuDevice",
                                                          "ToolTreeConfigMenuItemTreeConfig", "MainMenuHelp"}));
        QCOMPARE(entryNames(manager.mainMenuTreeConfig()),
                 (QStringList{"ToolTreeConfigMenuItemCollapsAll", "ToolTreeConfigMenuItemExpandAll",
                              "ToolTreeConfigMenuItemExpandChanges", "ToolTreeConfigMenuItemExpandError",
                              "ToolTreeConfigMenuItemTreeConfigSeparatorExpandChangesToOptions",
                              "ToolTreeConfigMenuItemTreeConfigOptions"}));
        QCOMPARE(toolBarNames(manager.toolBar()),
                 (QStringList{"ToolTreeConfigToolButtonCollapsAll", "ToolTreeConfigToolButtonExpandAll",
                              "ToolTreeConfigToolButtonExpandChanges", "ToolTreeConfigToolButtonExpandError"}));
        // The bar sits on the tab page and not in the tree window, so deleting the window would
        // not take it along as a child. Its removal is checked separately below.
        QCOMPARE(manager.toolBar()->parentWidget(), docked.host.pages->widget(0));

        // The forwarded actions reach the window.
        manager.toolBar()->findChild<QToolButton *>("ToolTreeConfigToolButtonExpandAll")->click();
        QVERIFY(form->rowItem(4)->isExpanded());
        // Entry 0 is the collapse entry, by the order compared above.
        manager.mainMenuTreeConfig()->actions().at(0)->trigger();
        QVERIFY(!form->rowItem(4)->isExpanded());

        // Later entries only focus it.
        form->rowItem(4)->setExpanded(true);
        // A rebuilt tree would start with row 4 closed, so the row still being open afterwards
        // shows that the tree was kept.
        manager.ActivateTabSheet();
        QCOMPARE(TreeConfigForm.data(), form.data());
        QVERIFY(form->rowItem(4)->isExpanded());

        // Closing removes menu and tool bar; entering again builds anew.
        form->close();
        // The deletion may come only from the event loop, so this waits for it. The checks after
        // it need no wait of their own.
        QTRY_VERIFY(!form);
        QVERIFY(!TreeConfigForm);
        QVERIFY(!manager.toolBar());
        QVERIFY(!manager.mainMenuTreeConfig());
        QCOMPARE(docked.host.menuBarNames(), (QStringList{"MainMenuProject", "MainMenuDevice", "MainMenuHelp"}));
        manager.ActivateTabSheet();
        QVERIFY(TreeConfigForm);
        QCOMPARE(TreeConfigForm->rowCount(), 13);
        QVERIFY(!TreeConfigForm->rowItem(4)->isExpanded());
        QVERIFY(manager.toolBar());

        // Gone with the manager.
        docked.manager.reset();
        QVERIFY(!TreeConfigForm);
        QCOMPARE(docked.host.pages->count(), 0);
    }

    void languageChangeRelabelsAndRebuilds()
    {
        auto fixture = std::make_unique<TreeFixture>();
        Docked docked(*fixture);
        docked.manager->ActivateTabSheet();
        QVERIFY(TreeConfigForm);
        // Resetting first keeps two readers from existing at once: a plain assignment would build
        // the new one before deleting the old.
        fixture->reader.reset();
        fixture->reader = std::make_unique<LangReader>(TreeFixture::languageFolder() + "language_de.txt", 0);
        // The call takes no argument, so the manager has to reach the new reader by itself.
        docked.manager->ReinitLanguage();
        QCOMPARE(docked.host.pages->tabText(0), QStringLiteral("Parameterbaum"));
        QCOMPARE(docked.manager->mainMenuTreeConfig()->title(), QStringLiteral("Parameterbaum"));
        QCOMPARE(docked.manager->mainMenuTreeConfig()->actions().at(1)->text(), QStringLiteral("Alle öffnen"));
        QCOMPARE(TreeConfigForm->ParameterTree->headerItem()->text(2), QStringLiteral("Istwert"));
        // Column 2 holds the actual values, so this shows that texts inside the rows change
        // language as well as the header.
        QCOMPARE(TreeConfigForm->rowItem(5)->text(2), QStringLiteral("Aus"));
        QCOMPARE(TreeConfigForm->rowCount(), 13);
    }

    // Without a reader there is no action list, the tab falls back to a fixed name and the menu
    // title stays empty, but the tree still gets all its rows.
    void withoutLanguageReader()
    {
        TreeFixture fixture("");
        Docked docked(fixture);
        QVERIFY(!docked.manager->actionList());
        QCOMPARE(docked.host.pages->tabText(0), QStringLiteral("TreeConfig"));
        docked.manager->ActivateTabSheet();
        QVERIFY(TreeConfigForm);
        QVERIFY(docked.manager->mainMenuTreeConfig()->title().isEmpty());
        QCOMPARE(TreeConfigForm->rowCount(), 13);
    }
};

// Makes a main() that creates the application object and runs the private slots in the order they
// are declared. The moc include must follow the class, as the class is defined in this source file
// and not in a header.
QTEST_MAIN(TreeConfigManagerTest)
#include "TreeConfigManagerTest.moc"
