// The project tree through the real window: order, levels and collapsed
// groups, pictures and cell texts, key and text paths, tips, the expand
// click, the selection change with its traces, and the rebuild's speed.
#include "ProjectTree.h"
#include "AppTestEnvironment.h"
#include "LangReader.h"
#include "MainTrace.h"
#include "KelSaveBasicIFStream.h"
#include "MessageBoxAnswerer.h"
#include "ProjectCommands.h"
#include "ProjectTestFiles.h"
#include "TPleaseWaitForm.h"
#include "TQuilbyMainForm.h"

#include <QElapsedTimer>
#include <QHelpEvent>
#include <QToolTip>
#include <QTreeWidget>
#include <QtTest>

namespace {

using Kind = DeviceConfigProject;
// Device class of the fixture devices, passed together with a type code. The chain in plant() is
// the exception and passes 0x03000000.
constexpr std::uint32_t class1 = 0x01000000;

// Two single devices, a Loomnet group of three, a daisy chain of two, and a
// sub-project with a device.
void plant(AppEditionProject &p)
{
    // Added oldest first, while the tree shows a section newest first: d2 becomes item 1 and d1
    // item 2. The tests address rows by such indexes, so an entry added or moved here shifts the
    // numbers they use.
    for (const char *name : {"d1", "d2"})
        p.addSingleDevice(Kind::ProjectItem, "project_0", class1, 129, name, "Tarnel8-V0105");
    // The group has to exist before its members, which name it by key. Keys are joined without a
    // separator: the first Loomnet group of project_0 is project_0loomnet_0.
    p.addProject(Kind::LoomnetItem, "project_0", "Net");
    for (const char *name : {"n1", "n2", "n3"})
        p.addSingleDevice(Kind::LoomnetItem, "project_0loomnet_0", class1, 2816, name, "");
    // Groups are counted by kind, so this chain is number 0 although a Loomnet group came before
    // it. Its devices use another class and code, which gives them a type text of their own in
    // cell 1.
    p.addProject(Kind::DaisyChainItem, "project_0", "Chain");
    for (const char *name : {"c1", "c2"})
        p.addSingleDevice(Kind::DaisyChainItem, "project_0daisy_chain_0", 0x03000000, 30016, name, "V2");
    // A nested project repeats the word in its key: the first sub-project of project_0 is
    // project_0project_0, and its device hangs below that path at level 2.
    p.addProject(Kind::ProjectItem, "project_0", "Hall");
    p.addSingleDevice(Kind::ProjectItem, "project_0project_0", class1, 129, "deep", "V9");
}

// Counts the ancestors of an item, which is the level that shown() prints.
int levelOf(const QTreeWidgetItem *item)
{
    int level = 0;
    // A top-level item has a null parent, so the loop ends at once with 0. For "deep" it passes
    // Hall and Plant A and gives 2.
    for (const QTreeWidgetItem *p = item->parent(); p; p = p->parent())
        ++level;
    return level;
}

// Each item: level, cell 0, cell 1, whether it has a picture, expanded.
QStringList shown(const ProjectTree &tree)
{
    QStringList out;
    // The loop goes by the tree's own index, which also counts the members of collapsed groups.
    // Rows a user cannot see at the moment are therefore compared too.
    for (int i = 0; i < tree.itemCount(); ++i) {
        const QTreeWidgetItem *item = tree.item(i);
        // The level is filled in first, then the four texts in a single multi-argument arg(), so a
        // percent sign in a cell text cannot be taken for a placeholder. An expanded item with an
        // icon and an empty cell 1 gives "0 Plant A [] pic".
        out << QStringLiteral("%1 %2 [%3]%4%5")
                   .arg(levelOf(item))
                   .arg(item->text(0), item->text(1),
                        item->icon(0).isNull() ? QString() : QStringLiteral(" pic"),
                        item->isExpanded() ? QString() : QStringLiteral(" collapsed"));
    }
    return out;
}

// The nodes of a project file as it lies on disk: its payload from the
// device list on (the revision entries change with every save).
std::string nodesInFile(const std::string &file)
{
    KelSaveIFStream in(file, std::ios::in, true, true);
    // istreambuf_iterator takes the characters as they are, blanks and line ends included, so that
    // two saves are compared exactly. The empty braces stand for the end-of-stream iterator.
    const std::string payload(std::istreambuf_iterator<char>(in), {});
    // Without the marker the result is an empty string and not an error. A caller has to rule that
    // out, or two files without it would compare as equal.
    const std::string::size_type at = payload.find("[MAIN_PROJECT]");
    return at == std::string::npos ? std::string() : payload.substr(at);
}

} // namespace

// Qt Test runs each private slot as a test of its own. Each one here builds its own environment,
// files and window, so they do not build on each other. The trace sink is static and has to be put
// back by the test that sets it.
class ProjectTreeTest : public QObject {
    Q_OBJECT
private slots:
    // Loads the plant once and checks it from three sides: the widget's rows, the model's entries
    // and the key paths. It then changes entries by key path and looks at the rows again after a
    // rebuild.
    void orderLevelsPicturesAndPaths()
    {
        // Locals are destroyed in reverse order, so the window goes first, then the files, and the
        // environment last. Keep this order of declarations.
        AppTestEnvironment env;
        ProjectTestFiles files;
        auto window = env.startWindow();
        window->loadProjectFile(files.write("plant.TCT", 2, plant));
        const ProjectTree &tree = window->projectTree();
        // Read back from the file, each section shows as it did when built: newest first.
        QCOMPARE(shown(tree), (QStringList{
                                  "0 Plant A [] pic",
                                  "1 d2 [Tarnel 8#Tarnel8-V0105] pic",
                                  "1 d1 [Tarnel 8#Tarnel8-V0105] pic",
                                  "1 Net [] pic collapsed",
                                  "2 n3 [ Hubbo 30#] pic",
                                  "2 n2 [ Hubbo 30#] pic",
                                  "2 n1 [ Hubbo 30#] pic",
                                  "1 Chain [] pic collapsed",
                                  "2 c2 [ Fennik 754#V2] pic",
                                  "2 c1 [ Fennik 754#V2] pic",
                                  "1 Hall [] pic",
                                  "2 deep [Tarnel 8#V9] pic",
                              }));
        // ShowIndicator makes Qt draw the expand button whatever the item holds. The expand click
        // test needs that button on this row.
        QCOMPARE(tree.item(3)->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
        // The rows above tell that a picture is there, the model tells which one: n3 has number 11
        // and d2 number 16.
        QCOMPARE(tree.model().item(4).picture, 11);
        QCOMPARE(tree.model().item(1).picture, 16);
        // Cell 0 also carries a number under Qt::UserRole. It differs between a device (d2, 1) and
        // a Loomnet group (Net, 2).
        QCOMPARE(tree.item(1)->data(0, Qt::UserRole).toUInt(), 1u);
        QCOMPARE(tree.item(3)->data(0, Qt::UserRole).toUInt(), 2u);
        // The keys count in the file's order.
        QCOMPARE(tree.getTreeItemKeyPath(4), std::string("project_0loomnet_0single_device_0"));
        // Rows 4, 5 and 6 are n3, n2 and n1 with the keys 0, 1 and 2. After loading, n1 thus has
        // the highest number although it was added first.
        QCOMPARE(tree.getTreeItemKeyPath(6), std::string("project_0loomnet_0single_device_2"));
        // With false as second argument the item's own key is left off, which gives the path of
        // the section that holds it.
        QCOMPARE(tree.getTreeItemKeyPath(4, false), std::string("project_0loomnet_0"));
        // The text path joins the names without a separator: "Plant A", "Net" and "n3" become
        // "Plant ANetn3".
        QCOMPARE(tree.getTreeItemTextPath(4), std::string("Plant ANetn3"));
        // Devices are numbered per section, so "deep" is number 0 in Hall although project_0 has a
        // number 0 too.
        QCOMPARE(tree.getTreeItemKeyPath(11), std::string("project_0project_0single_device_0"));
        // The key path from the tree must be one that findDevice() of the project understands,
        // since that is how a row leads to its device.
        QCOMPARE(window->projectCommands().project()->findDevice(tree.getTreeItemKeyPath(11))->getName(),
                 std::string("deep"));
        // The keys of the window, one per item.
        QCOMPARE(window->projectTreeView()->columnCount(), 2);

        // A device by its path: the entry's name and version; a group or project path changes nothing.
        auto &mutableTree = window->projectTree();
        // Both references name the same tree, so a key path read through one addresses the entry
        // changed through the other. The type in cell 1 stays and the part behind the # is
        // replaced: " Hubbo 30#" becomes " Hubbo 30#V3".
        mutableTree.updateDeviceNameAndVersion(tree.getTreeItemKeyPath(4), "member", "V3");
        mutableTree.updateDeviceNameAndVersion("project_0loomnet_0", "group", "V4");
        mutableTree.updateDeviceNameAndVersion("project_0", "top", "V5");
        mutableTree.updateDeviceNameAndVersion(tree.getTreeItemKeyPath(1), "single", "V6");
        // The rows are compared after a rebuild, so the new names and versions have to outlast it.
        mutableTree.rebuild();
        QCOMPARE(shown(tree)[4], QStringLiteral("2 member [ Hubbo 30#V3] pic"));
        QCOMPARE(shown(tree)[1], QStringLiteral("1 single [Tarnel 8#V6] pic"));
        // Net has kept its name and its empty cell 1, although the update with its path passed
        // "group" and "V4".
        QCOMPARE(shown(tree)[3], QStringLiteral("1 Net [] pic collapsed"));
    }

    // Saved and opened again, a project shows what it showed, and its file
    // keeps the order it had: three rounds of Save and Open.
    void theOrderStaysOverSavesAndReopens()
    {
        AppTestEnvironment env;
        ProjectTestFiles files;
        // Each section gets at least two entries, because a section of one would look the same in
        // either order.
        const std::string file = files.write("plant.TCT", 2, [](AppEditionProject &p) {
            for (const char *name : {"A", "B", "C"})
                p.addSingleDevice(Kind::ProjectItem, "project_0", class1, 129, name, "Tarnel8-V0105");
            p.addProject(Kind::LoomnetItem, "project_0", "Net");
            for (const char *name : {"n1", "n2"})
                p.addSingleDevice(Kind::LoomnetItem, "project_0loomnet_0", class1, 2816, name, "");
            p.addProject(Kind::DaisyChainItem, "project_0", "Chain");
            for (const char *name : {"c1", "c2"})
                p.addSingleDevice(Kind::DaisyChainItem, "project_0daisy_chain_0", class1, 129, name, "");
            p.addProject(Kind::ProjectItem, "project_0", "Hall");
            for (const char *name : {"h1", "h2"})
                p.addSingleDevice(Kind::ProjectItem, "project_0project_0", class1, 129, name, "V9");
        });
        auto window = env.startWindow();
        window->loadProjectFile(file);
        const ProjectTree &tree = window->projectTree();
        // Newest first, as each entry was added.
        const QStringList names = {"Plant A", "C", "B", "A", "Net", "n2", "n1", "Chain", "c2", "c1", "Hall",
                                   "h2", "h1"};
        // Reads the tree anew at each call, so the same lambda serves after the first load and
        // after the last reopening.
        const auto namesShown = [&tree] {
            QStringList out;
            for (int i = 0; i < tree.itemCount(); ++i)
                out << tree.item(i)->text(0);
            return out;
        };
        // Checks the order against a fixed list. The rounds below compare with the first display
        // only and would not notice if that were already wrong.
        QCOMPARE(namesShown(), names);
        // Rows and file text are both taken before the window's first save. The rounds are
        // compared with this start and not with the round before, so a slow drift cannot pass
        // unnoticed.
        const QStringList shape = shown(tree);
        const std::string nodes = nodesInFile(file);
        // If the marker were missing, nodesInFile() would give an empty text each time and the
        // comparisons below would hold without checking anything.
        QVERIFY(!nodes.empty());
        for (int round = 1; round <= 3; ++round) {
            // A disabled QAction ignores trigger(), so the project is marked as changed before
            // Save is triggered.
            window->SetButtonsProjectChangedExecute();
            window->action("ProjectSave")->trigger();
            // The cleared mark shows that the save ran. The file comparison alone would also hold
            // if nothing had been written.
            QVERIFY(!window->projectChanged());
            QCOMPARE(nodesInFile(file), nodes);
            // The same window opens the file again. The reference to its tree stays valid across
            // the load, so the comparison sees the newly read rows.
            window->loadProjectFile(file);
            QCOMPARE(shown(tree), shape);
        }
        QCOMPARE(namesShown(), names);
    }

    // Works with real positions in the viewport: a click on the group's button, then a help event
    // over a row. The language is deleted last because the earlier tip checks read their labels
    // from it.
    void theExpandClickAndTips()
    {
        AppTestEnvironment env;
        ProjectTestFiles files;
        auto window = env.startWindow();
        window->loadProjectFile(files.write("plant.TCT", 2, plant));
        QTreeWidget *view = window->projectTreeView();
        ProjectTree &tree = window->projectTree();
        // The row rectangles and clicks below need a window that is laid out and on screen, so it
        // gets a fixed size and is waited for.
        window->resize(1200, 900);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));

        // A click on the group's expand button opens it, a second one closes it.
        QTreeWidgetItem *group = tree.item(3);
        const QRect row = view->visualItemRect(group);
        // The row's rectangle begins behind its indentation, so the expand button lies left of it.
        // Half an indentation back is the middle of that column: for a row starting at x = 40 with
        // an indentation of 20 the click goes to x = 30.
        const QPoint button(row.left() - view->indentation() / 2, row.center().y());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, button);
        QVERIFY(group->isExpanded());
        // The same point serves again, because the members open below Net and leave its own row
        // where it was.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, button);
        QVERIFY(!group->isExpanded());

        // The labels are fetched through getLangText(), so the expected text follows the loaded
        // language. The type and the version are the two halves of cell 1, before and behind the
        // #.
        QCOMPARE(tree.toolTip(1),
                 QStringLiteral("%1: d2  %2: Tarnel 8  %3: Tarnel8-V0105")
                     .arg(QString::fromStdString(getLangText("DEVICE_PROPORTIES", "label_device_name")),
                          QString::fromStdString(getLangText("DEVICE_PROPORTIES", "label_device_type")),
                          QString::fromStdString(getLangText("DEVICE_PROPORTIES", "label_device_vaersion"))));
        QVERIFY(tree.toolTip(0).contains(QStringLiteral("creator")));
        QVERIFY(tree.toolTip(0).endsWith(QStringLiteral(":\nHall 3")));
        // For the group and the sub-project the end of the tip with the name is compared, and the
        // label in front is left open.
        QVERIFY(tree.toolTip(3).endsWith(QStringLiteral(": Net")));
        QVERIFY(tree.toolTip(10).endsWith(QStringLiteral(": Hall")));
        // The tip reaches the user through the tree's viewport.
        const QPoint at = view->visualItemRect(tree.item(1)).center();
        // The help event is sent directly, without waiting for a resting mouse. It carries the
        // point twice: the viewport position finds the row, the global one places the tip.
        QHelpEvent help(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view->viewport(), &help);
        // QToolTip::text() is empty while no tip is visible, so the comparison is repeated until
        // the tip appears or the time is up.
        QTRY_COMPARE(QToolTip::text(), tree.toolTip(1));

        // Without a language reader there are no tips.
        window->DeleteLanguageExecute();
        QVERIFY(tree.toolTip(1).isEmpty());
        QVERIFY(tree.toolTip(0).isEmpty());
    }

    // The tree is disabled while a selection changes; the keyboard focus
    // comes back to it, so the arrow keys go on walking the tree.
    void theKeyboardWalksTheTree()
    {
        AppTestEnvironment env;
        ProjectTestFiles files;
        auto window = env.startWindow();
        window->loadProjectFile(files.write("plant.TCT", 2, plant));
        QTreeWidget *view = window->projectTreeView();
        ProjectTree &tree = window->projectTree();
        window->activateWindow();
        // Qt gives the keyboard focus to a widget of the active window. Without this wait
        // focusWidget() could still be null.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        // The click gives the tree the focus and makes item 0 the known start of the walk.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(tree.item(0)).center());
        QTRY_COMPARE(QApplication::focusWidget(), view);
        // Sending the keys to view directly would hide a lost focus. This way a focus that did not
        // come back sends the next key elsewhere, and the step fails.
        for (int step = 1; step <= 3; ++step) {
            // Where a user's key goes: the focus widget.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            // Index and visible row agree up to item 3, which is Net. A fourth step would skip the
            // collapsed members and reach Chain, item 7, so the walk ends here.
            QTRY_COMPARE(view->currentItem(), tree.item(step));
        }
        QCOMPARE(QApplication::focusWidget(), view);
    }

    // Records the trace lines from before the window is shown and compares them after each kind of
    // selection: the first one by loading, a device, the same device again, item 0 twice, and a
    // rebuild.
    void selectionChangeAndItsTraces()
    {
        AppTestEnvironment env;
        ProjectTestFiles files;
        // The window comes unshown from makeWindow(), so the sink can be in place before show()
        // runs the start-up.
        auto window = env.makeWindow();
        std::vector<std::string> lines;
        MainTrace::setSink([&lines](const std::string &line) { lines.push_back(line); });
        window->show();
        bool pleaseWaitShown = false;
        // The please-wait window comes and goes within one selection change, so looking afterwards
        // is too late. A timer of 0 ms fires whenever events are processed in between, and the
        // flag stays set once the window was seen.
        QTimer probe;
        QObject::connect(&probe, &QTimer::timeout,
                         [&] { pleaseWaitShown |= window->pleaseWaitForm() != nullptr; });
        probe.start(0);
        window->loadProjectFile(files.write("plant.TCT", 2, plant));
        QTreeWidget *view = window->projectTree().item(0)->treeWidget();
        ProjectTree &tree = window->projectTree();
        // The open selected item 0 through the selection change; no please-wait window the first time.
        QCOMPARE(tree.currentIndex(), 0);
        QVERIFY(!pleaseWaitShown);
        // Compares whole lines, leading blanks included. It refers to the live vector, so after a
        // clear() it counts the new lines alone.
        const auto countOf = [&lines](const std::string &text) {
            return std::count(lines.begin(), lines.end(), text);
        };
        // The lines have been collected since before show(), so start-up and loading together ran
        // one selection change.
        QCOMPARE(countOf("    -> ProjektTreeViewCaretChange()"), 1);
        QCOMPARE(countOf("    setting currentProjectTreeIndex_ = 0"), 1);

        // A user selects a device: the full sequence, with the please-wait window.
        lines.clear();
        // Setting the current item on the view emits the same signal as a user's choice. The whole
        // sequence has run when the call returns, so the lines can be compared at once.
        view->setCurrentItem(tree.item(1));
        // The order matters: the new index is set after the device tool was created, the
        // communication is reopened after that, and the tree is enabled before the please-wait
        // window closes. A package file that is not found does not stop the sequence.
        const std::vector<std::string> device = {"    -> ProjektTreeViewCaretChange()",
                                                 "      checking package",
                                                 "  creating new device tool ",
                                                 "      package file not found: tarnel8.so",
                                                 "  new device tool created",
                                                 "    -> DeviceConfigurationChangedDisabledExecute()",
                                                 "    <- DeviceConfigurationChangedDisabledExecute()",
                                                 "    setting currentProjectTreeIndex_ = 1",
                                                 "    Application->ProcessMessages ",
                                                 "    PackageName != project.bpl",
                                                 "    close and open Communication",
                                                 "    -> closeAndOpenCommunication()",
                                                 "    <- closeAndOpenCommunication()",
                                                 "    done1",
                                                 "    StatusBar->Hide()",
                                                 "    StatusBar->Repaint()",
                                                 "    refreshCommunicationStatus()",
                                                 "    Screen->Cursor = crDefault",
                                                 "    ProjektTreeView->Enabled = true",
                                                 "     Sleep(10)",
                                                 "    ClosePleaseWaitExecute",
                                                 "    Application->ProcessMessages()",
                                                 "    <- ProjektTreeViewCaretChange()"};
        std::vector<std::string> caret;
        for (const std::string &line : lines) {
            // Keeps the lines of the selection change, which begin with four or more blanks, and
            // the two about the device tool, which have two. rfind() from position 0 tests for a
            // prefix; other lines are dropped.
            if (line.rfind("    ", 0) == 0 || line.rfind("  creating", 0) == 0 ||
                line.rfind("  new device", 0) == 0)
                caret.push_back(line);
        }
        QCOMPARE(caret, device);
        QVERIFY(view->isEnabled());
        QCOMPARE(window->selectedItemTextPath(), std::string("Plant Ad2"));

        // The same item again does nothing; item 0 always runs in full.
        lines.clear();
        // Called directly, because the view emits no signal when its current item is set to the
        // item it already has.
        tree.caretChange(1);
        QCOMPARE(lines, (std::vector<std::string>{"    -> ProjektTreeViewCaretChange()",
                                                  "    <- ProjektTreeViewCaretChange()"}));
        lines.clear();
        tree.caretChange(0);
        tree.caretChange(0);
        // The second call names the current item as well, yet the index is set again: two calls,
        // two lines. Item 1 above returned at once in that case.
        QCOMPARE(countOf("    setting currentProjectTreeIndex_ = 0"), 2);
        // Item 0 is a project and not a device, and its run leaves the communication alone.
        QCOMPARE(countOf("    close and open Communication"), 0);

        // Setting the current item from code runs no selection change.
        lines.clear();
        window->projectTree().rebuild();
        // Not even the entry line of the selection change appears, so the rebuild did not reach
        // it, and index 0 is kept.
        QVERIFY(lines.empty());
        QCOMPARE(tree.currentIndex(), 0);
        // The sink is static and refers to the local vector, so it is taken out before that vector
        // goes.
        MainTrace::setSink(nullptr);
        // The flag was still false after loading, so the window seen here belongs to the later
        // selections.
        QVERIFY(pleaseWaitShown);
    }

    void anUntransmittedChangeIsOfferedBeforeTheDeviceIsLeft()
    {
        AppTestEnvironment env;
        ProjectTestFiles files;
        auto window = env.startWindow();
        window->loadProjectFile(files.write("plant.TCT", 2, plant));
        window->projectTree().item(1)->treeWidget()->setCurrentItem(window->projectTree().item(1));
        // Sets the mark that a changed device configuration would set, without having to edit a
        // device.
        window->DeviceConfigurationChangedEnabledExecute();
        // Has to exist before the next selection, which opens a modal box and would otherwise wait
        // for a user.
        MessageBoxAnswerer answerer({QMessageBox::No});
        window->projectTree().item(2)->treeWidget()->setCurrentItem(window->projectTree().item(2));
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen()[0].caption,
                 QString::fromStdString(getLangText("MAIN_FORM", "device_configuration_changed")));
        QCOMPARE(answerer.seen()[0].buttons, QMessageBox::Yes | QMessageBox::No);
        // Answering No clears the mark as well, so leaving the device gives the change up.
        QVERIFY(!window->deviceConfigurationChanged());
        // The mark is gone: the next change of item asks nothing.
        window->projectTree().item(1)->treeWidget()->setCurrentItem(window->projectTree().item(1));
        QCOMPARE(answerer.seen().size(), 1);
    }

    void aRebuildOfAThousandDevices()
    {
        AppTestEnvironment env;
        ProjectTestFiles files;
        const std::string file = files.write("big.TCT", 2, [](AppEditionProject &p) {
            for (int hall = 0; hall < 10; ++hall) {
                p.addProject(Kind::ProjectItem, "project_0", "Hall " + std::to_string(hall));
                // Halls are numbered in the order they are added, so the loop counter is also the
                // key: hall 3 is project_0project_3.
                const std::string path = "project_0project_" + std::to_string(hall);
                for (int d = 0; d < 20; ++d)
                    p.addSingleDevice(Kind::ProjectItem, path, class1, 129, "T8", "V");
                for (int g = 0; g < 2; ++g) {
                    p.addProject(Kind::LoomnetItem, path, "Net");
                    p.addProject(Kind::DaisyChainItem, path, "Chain");
                    for (int d = 0; d < 20; ++d) {
                        // Nets and chains are counted apart, so the second of each has the number
                        // 1 and one counter serves both paths.
                        p.addSingleDevice(Kind::LoomnetItem, path + "loomnet_" + std::to_string(g), class1,
                                          129, "N", "V");
                        p.addSingleDevice(Kind::DaisyChainItem, path + "daisy_chain_" + std::to_string(g),
                                          class1, 129, "C", "V");
                    }
                }
            }
        });
        auto window = env.startWindow();
        window->loadProjectFile(file);
        ProjectTree &tree = window->projectTree();
        // A hall holds 20 single devices and 2 x (20 + 20) in groups, 100 in all. With the
        // project, ten halls and forty groups that makes 1 + 50 + 1000 = 1051 items.
        QCOMPARE(tree.itemCount(), 1 + 10 * (1 + 4) + 1000);
        QElapsedTimer timer;
        timer.start();
        constexpr int rounds = 5;
        for (int i = 0; i < rounds; ++i)
            tree.rebuild();
        // From nanoseconds to milliseconds, averaged over the rounds: 200,000,000 ns over 5 rounds
        // are 40 ms. Loading the file is not part of the time.
        const double perRebuild = static_cast<double>(timer.nsecsElapsed()) / 1e6 / rounds;
        qInfo("one rebuild of the tree of 1,000 devices: %.1f ms", perRebuild);
        // Generous for the sanitizer build; the figure without it is far lower.
        QVERIFY(perRebuild < 500);
    }
};

// Supplies main() with the application object and runs the slots. The moc file is included below
// it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(ProjectTreeTest)
#include "ProjectTreeTest.moc"
