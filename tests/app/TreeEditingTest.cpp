// The project tree's editing commands through the real window, menus and
// dialogs: the section commands, delete with the keys numbered again, copy
// and paste with the actual parameter values, and the new-device command.
#include "AppEditionProject.h"
#include "AppTestEnvironment.h"
#include "CfgBaseDevice.h"
#include "DeviceCatalog.h"
#include "DeviceDialogs.h"
#include "MessageBoxAnswerer.h"
#include "PackageHost.h"
#include "ProjectCommands.h"
#include "ProjectTestFiles.h"
#include "ProjectTree.h"
#include "ProjectTreeEditing.h"
#include "TQuilbyMainForm.h"
#include "TreeEditingSupport.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include <filesystem>
#include <stdexcept>

using namespace treeediting;

namespace {

using Kind = DeviceConfigProject;
// Device class that makes up the upper part of a device type: with code 0x81 the type is
// 0x01000081.
constexpr std::uint32_t class1 = 0x01000000;
const char *const tarnel8Version = "TARNEL8V0100"; // the shipped standard set

// Two Tarnel 8, a Loomnet group of three, a daisy chain of two, and a
// sub-project with a device.
void plant(AppEditionProject &p)
{
    // Added oldest first and shown newest first. After loading, d2 has key 0 and d1 key 1, which
    // the paste test relies on for the next free number.
    for (const char *name : {"d1", "d2"})
        p.addSingleDevice(Kind::ProjectItem, "project_0", class1, 0x81, name, tarnel8Version);
    // Three members take the keys 0 to 2, so the next one added to this group gets 3.
    p.addProject(Kind::LoomnetItem, "project_0", "Net");
    for (const char *name : {"n1", "n2", "n3"})
        p.addSingleDevice(Kind::LoomnetItem, "project_0loomnet_0", class1, 0x81, name, tarnel8Version);
    p.addProject(Kind::DaisyChainItem, "project_0", "Chain");
    for (const char *name : {"c1", "c2"})
        p.addSingleDevice(Kind::DaisyChainItem, "project_0daisy_chain_0", class1, 0x81, name, tarnel8Version);
    // Gives a second level with a single device under key 0, for deleting a sub-project with its
    // content and for pasting into one.
    p.addProject(Kind::ProjectItem, "project_0", "Hall");
    p.addSingleDevice(Kind::ProjectItem, "project_0project_0", class1, 0x81, "deep", tarnel8Version);
}

// Finds the first row with exactly this text in cell 0, or -1. With equal names, such as a d1 and
// its pasted copy, it gives the upper one. Edits shift the indexes, so the tests look rows up
// again after them.
int indexOfText(const ProjectTree &tree, const QString &text)
{
    for (int i = 0; i < tree.itemCount(); ++i) {
        if (tree.item(i)->text(0) == text)
            return i;
    }
    return -1;
}

// The state of the Save command serves as the sign that the window takes the project as changed.
bool saveEnabled(TQuilbyMainForm &window)
{
    return window.action("ProjectSave")->isEnabled();
}

} // namespace

// Drives the commands as a user would: select a row, trigger the action, answer its dialog or
// message box. The outcome is then read from the tree and the project.
class TreeEditingTest : public QObject {
    Q_OBJECT
private slots:
    void sectionCommandsKeepTheNameWholeAndAtItsLevel()
    {
        AppTestEnvironment env("Quilby Configuration Tool");
        ProjectTestFiles files;
        auto window = env.startWindow();
        // Written without a fill function, so the tree starts with the project alone and the
        // counts below begin at 1.
        window->loadProjectFile(files.write("plant.QCT", 1));
        ProjectTree &tree = window->projectTree();
        // Checked before the first command, so that the enabled Save afterwards can be put down to
        // that command.
        QVERIFY(!saveEnabled(*window));

        // A new section goes below the selected item. The selection is set again before each
        // command, so none depends on where the last one left it.
        selectItem(*window, 0);
        addSection(*window, "ProjectPopupMenuActionListNewLoomnet", "Net");
        QVERIFY(saveEnabled(*window));
        // A name that begins like the sibling's key, and one that begins with a digit.
        selectItem(*window, 0);
        // Groups are addressed by keys such as loomnet_0. A name that looks like one must stay a
        // plain name and not lead to the group with that key.
        addSection(*window, "ProjectPopupMenuActionListNewLoomnet", "loomnet_0 B");
        selectItem(*window, 0);
        addSection(*window, "ProjectPopupMenuActionListNewDaisyChain", "7 Chain");
        // A name that exists already is added again, under a key of its own.
        selectItem(*window, 0);
        addSection(*window, "ProjectPopupMenuActionListNewLoomnet", "Net");
        // The project and four sections; the second Net counts as well.
        QCOMPARE(tree.itemCount(), 5);
        for (const char *name : {"Net", "loomnet_0 B", "7 Chain"}) {
            const int at = indexOfText(tree, name);
            // Greater than 0 rules out both a missing row (-1) and the project itself (0).
            QVERIFY2(at > 0, name);
            QCOMPARE(tree.item(at)->parent(), tree.item(0));
        }
        const AppEditionProject *project = window->projectCommands().project();
        const DeviceConfigProject &top = *project->getProjects().begin()->value;
        // Net, "loomnet_0 B" and the second Net. The project's own groups are counted here, so an
        // entry overwritten by its namesake would show.
        QCOMPARE(top.loomnetGroups().size(), std::size_t(3));
        QCOMPARE(top.daisyChainGroups().size(), std::size_t(1));

        // The sub-project command returns to the item index of before.
        selectItem(*window, 0);
        addSection(*window, "ProjectPopupMenuActionListNewSubProject", "Hall");
        QCOMPARE(tree.itemCount(), 6);
        QCOMPARE(tree.currentIndex(), 0);
        const int hall = indexOfText(tree, "Hall");
        QCOMPARE(tree.item(hall)->parent(), tree.item(0));
        selectItem(*window, hall);
        addSection(*window, "ProjectPopupMenuActionListNewSubProject", "Deep");
        QCOMPARE(tree.itemCount(), 7);
        // Deep is placed below Hall, so the rows up to Hall do not move and its index still holds.
        QCOMPARE(tree.currentIndex(), hall);
        QCOMPARE(tree.item(indexOfText(tree, "Deep"))->parent(), tree.item(indexOfText(tree, "Hall")));

        // Cancel adds nothing.
        whenModalShown<TQuilbyNewSectionForm>([](TQuilbyNewSectionForm *dialog) {
            // A name is typed first, so Cancel is the one reason why nothing is added.
            QTest::keyClicks(dialog->QuilbyNewSectionName, QStringLiteral("x"));
            QTest::mouseClick(dialog->ButtonCancel, Qt::LeftButton);
        });
        window->action("ProjectPopupMenuActionListNewLoomnet")->trigger();
        QCOMPARE(tree.itemCount(), 7);
    }

    // Answers No first, then deletes a group member, whole sections and at last the project, and
    // checks keys, selection and loaded packages on the way.
    void deleteNumbersTheRestAgain()
    {
        AppTestEnvironment env("Quilby Configuration Tool");
        ProjectTestFiles files;
        auto window = env.startWindow();
        window->loadProjectFile(files.write("plant.QCT", 1, plant));
        ProjectTree &tree = window->projectTree();
        // Twelve items: the project, two devices, Net with three, Chain with two, and Hall with
        // one.
        const int count = tree.itemCount();
        // Points to packages built for the tests, so that selecting a device really loads its
        // tools and their unloading can be seen.
        window->packageHost().setPackageFolder(std::filesystem::path(KEL_TEST_PACKAGE_FOLDER) / "all");

        // No changes nothing.
        {
            // The braces end this answerer before the one that says Yes is set up.
            MessageBoxAnswerer answerer({QMessageBox::No});
            selectItem(*window, indexOfText(tree, "n1"));
            window->action("ProjectPopupMenuActionListDeleteDevice")->trigger();
            QCOMPARE(answerer.seen().size(), 1);
            QCOMPARE(answerer.seen()[0].text,
                     QStringLiteral("Diesen Eintrag mit allem, was er enthält, löschen? [ n1 ]"));
            QCOMPARE(answerer.seen()[0].caption, QStringLiteral("Warnung"));
            QCOMPARE(tree.itemCount(), count);
            QVERIFY(!saveEnabled(*window));
            // No wait cursor may be left on Qt's override stack when the question was answered
            // with No.
            QVERIFY(!QApplication::overrideCursor());
        }

        MessageBoxAnswerer answerer({QMessageBox::Yes});
        // A group member whose tools are loaded: they go before the device
        // does; the rest of the group is numbered from 0 again.
        selectItem(*window, indexOfText(tree, "n1"));
        QVERIFY(window->packageHost().isLoaded());
        window->action("ProjectPopupMenuActionListDeleteDevice")->trigger();
        // Deleting has to unload the tools, which would otherwise outlive the device they belong
        // to.
        QVERIFY(!window->packageHost().isLoaded());
        QCOMPARE(tree.itemCount(), count - 1);
        // Numbers follow the rows from top to bottom: n3 stands above n2 and has 0, n2 has 1.
        QCOMPARE(tree.getTreeItemKeyPath(indexOfText(tree, "n3")),
                 std::string("project_0loomnet_0single_device_0"));
        QCOMPARE(tree.getTreeItemKeyPath(indexOfText(tree, "n2")),
                 std::string("project_0loomnet_0single_device_1"));
        // The deleted row can no longer be current, so the selection goes to the project.
        QCOMPARE(tree.currentIndex(), 0);
        QVERIFY(saveEnabled(*window));

        // A group, a chain and a sub-project go with what they hold.
        for (const char *name : {"Net", "Chain", "Hall"}) {
            // The row is looked up in each round, because the section deleted before it has moved
            // the later ones up.
            selectItem(*window, indexOfText(tree, name));
            window->action("ProjectPopupMenuActionListDeleteDevice")->trigger();
            QCOMPARE(indexOfText(tree, name), -1);
        }
        QCOMPARE(treeLines(tree),
                 (QStringList{"Plant A | ", "  d2 | Tarnel 8#TARNEL8V0100", "  d1 | Tarnel 8#TARNEL8V0100"}));
        // The top-level project: an empty tree and nothing selected.
        selectItem(*window, 0);
        window->action("ProjectPopupMenuActionListDeleteDevice")->trigger();
        QCOMPARE(tree.itemCount(), 0);
        QVERIFY(!window->projectTreeView()->currentItem());
        // The project object stays when its last top-level project is gone, so commands that
        // follow still have one to work on.
        QVERIFY(window->projectCommands().project());
    }

    void deleteWhoseReadBackFailsKeepsTheProject()
    {
        AppTestEnvironment env("Quilby Configuration Tool");
        ProjectTestFiles files;
        auto window = env.startWindow();
        window->loadProjectFile(files.write("plant.QCT", 1, plant));
        ProjectTree &tree = window->projectTree();
        // Puts in a reader that throws, which makes the step fail that normally reads the project
        // back with new keys. The removal itself has been done by then.
        window->treeEditing().setProjectReader([](std::istream &) -> std::unique_ptr<AppEditionProject> {
            throw std::runtime_error("bad text");
        });
        // Kept to compare the address: after a failed read-back the window must still hold this
        // very object.
        const AppEditionProject *before = window->projectCommands().project();
        MessageBoxAnswerer answerer({QMessageBox::Yes});
        selectItem(*window, indexOfText(tree, "n1"));
        window->action("ProjectPopupMenuActionListDeleteDevice")->trigger();
        // The project after the removal, its keys as they were.
        QCOMPARE(window->projectCommands().project(), before);
        QCOMPARE(indexOfText(tree, "n1"), -1);
        // The key n2 had after loading, when the rows n3, n2 and n1 were numbered 0, 1 and 2.
        QCOMPARE(tree.getTreeItemKeyPath(indexOfText(tree, "n2")),
                 std::string("project_0loomnet_0single_device_1"));
        // Twelve items less n1.
        QCOMPARE(tree.itemCount(), 11);
    }

    void copyAndPasteCarryTheActualValues()
    {
        AppTestEnvironment env("Quilby Configuration Tool");
        ProjectTestFiles files;
        auto window = env.startWindow();
        window->loadProjectFile(files.write("plant.QCT", 1, plant));
        ProjectTree &tree = window->projectTree();
        AppEditionProject *project = window->projectCommands().project();
        CfgBaseDevice *source = project->findDevice(tree.getTreeItemKeyPath(indexOfText(tree, "d1")));
        QVERIFY(source);
        QVERIFY(source->getActualData()->isValid());
        // Changes one byte of the actual data. The standard set has 2 at this place, so 0x5A in
        // the copy can come from the source's actual values alone.
        SkarnCfgConfigData::Iterator(*source->getActualData()).write(0x10, 0x5A);

        QAction *copy = window->action("ProjectPopupMenuActionListCopyDevice");
        QAction *paste = window->action("ProjectPopupMenuActionListPasteDevice");
        selectItem(*window, indexOfText(tree, "d1"));
        copy->trigger();
        QVERIFY(paste->isEnabled());
        // Copy on a group keeps the remembered device.
        selectItem(*window, indexOfText(tree, "Net"));
        // A group cannot be copied. The pastes below still produce d1, so the device remembered
        // before was not lost.
        copy->trigger();

        // Onto a device: next to it, with the smallest free key.
        selectItem(*window, indexOfText(tree, "d2"));
        paste->trigger();
        QCOMPARE(tree.currentIndex(), 0);
        QVERIFY(saveEnabled(*window));
        project = window->projectCommands().project();
        // d2 and d1 hold the numbers 0 and 1 in project_0, so 2 is the smallest free one.
        CfgBaseDevice *pasted = project->findDevice("project_0single_device_2");
        QVERIFY(pasted);
        QCOMPARE(pasted->getName(), std::string("d1"));
        QCOMPARE(pasted->getVersionText(), std::string(tarnel8Version));
        QCOMPARE(pasted->getDeviceType(), source->getDeviceType());
        // Both sides are made int because QCOMPARE wants the same type on both.
        QCOMPARE(int(SkarnCfgConfigData::Iterator(*pasted->getActualData()).read(0x10)), 0x5A);
        // The standard data keep their own value, so the changed byte did not spill over into
        // them.
        QCOMPARE(int(SkarnCfgConfigData::Iterator(*pasted->getStandardData()).read(0x10)), 2);

        // Onto a group: a member; onto a project: a device of it.
        selectItem(*window, indexOfText(tree, "Net"));
        paste->trigger();
        // Net has the members 0 to 2 and Hall the device 0, so the copies become number 3 and
        // number 1.
        QCOMPARE(project->findDevice("project_0loomnet_0single_device_3")->getName(), std::string("d1"));
        selectItem(*window, indexOfText(tree, "Hall"));
        paste->trigger();
        QCOMPARE(project->findDevice("project_0project_0single_device_1")->getName(), std::string("d1"));
        // Pasting does not use the copy up; this one has served three times.
        QVERIFY(paste->isEnabled());

        // A delete forgets the copy.
        MessageBoxAnswerer answerer({QMessageBox::Yes});
        selectItem(*window, indexOfText(tree, "c1"));
        window->action("ProjectPopupMenuActionListDeleteDevice")->trigger();
        // Counted after the delete, so that the removed row is not mistaken for an effect of the
        // paste.
        const int devices = tree.itemCount();
        selectItem(*window, 0);
        window->action("ProjectPopupMenuActionListPasteDevice")->trigger();
        QCOMPARE(tree.itemCount(), devices);
    }

    // Checks the mapping from list positions to device class and code as a plain function, without
    // a dialog.
    void newDeviceTables()
    {
        // Family and type are positions in the lists, counted from 0. A code of -1 says that no
        // device may come back, and the class of such a row is not compared.
        struct Row {
            unsigned char edition;
            int family, type;
            std::uint32_t deviceClass;
            int code; // -1: no device
        };
        // The rows sit at the edges. Edition 2, family 0 has the types 0 to 2, so type 3 must give
        // nothing, as must a family past the end. A family of -1 is what a Qt list without a
        // selection reports.
        const Row rows[] = {
            {2, 0, 0, class1, 0x341},
            {2, 0, 1, class1, 0x371},
            {2, 0, 2, class1, 0x81},
            {2, 0, 3, 0, -1},
            {2, 1, 0, class1, 0x3200},
            {2, 2, 0, 0x02000000, 0xA00},
            {2, 2, 3, 0x02000000, 0xD08},
            {2, 2, 4, 0, -1},
            {2, 3, 0, 0, -1},
            {5, 0, 0, 0x03000000, 0x1112},
            {5, 0, 5, 0x03000000, 0x1381},
            {5, 0, 6, 0, -1},
            {5, 1, 3, 0x02000000, 0xA01},
            {5, 1, 4, 0x02000000, 0xD08},
            {5, 2, 0, 0, -1},
            {1, 0, 0, class1, 0x80},
            {1, 0, 10, class1, 0x901},
            {1, 0, 11, 0, -1},
            {1, 1, 2, 0x02000000, 0xC00},
            {1, 1, 3, 0x02000000, 0xD08},
            {1, 2, 0, 0x04000000, 0x7540},
            {1, -1, 0, 0, -1},
        };
        for (const Row &row : rows) {
            const auto kind = devicecatalog::newDeviceKind(row.edition, row.family, row.type);
            // The row's three inputs are joined into the failure text, because a loop over a table
            // would not tell which row failed.
            const QByteArray what = QByteArray::number(row.edition) + " " + QByteArray::number(row.family) +
                                    " " + QByteArray::number(row.type);
            // Compares presence with the sign of the code, so a device where none is expected
            // fails just like a missing one.
            QVERIFY2(kind.has_value() == (row.code >= 0), what);
            if (kind) {
                QVERIFY2(kind->deviceClass == row.deviceClass, what);
                QVERIFY2(kind->code == row.code, what);
            }
        }
    }

    void newDeviceThroughItsDialog()
    {
        AppTestEnvironment env; // Tarnel edition, the shipped data folder
        ProjectTestFiles files;
        auto window = env.startWindow();
        window->loadProjectFile(files.write("plant.TCT", 2));
        ProjectTree &tree = window->projectTree();
        selectItem(*window, 0);
        // Set up before the action is triggered, because the dialog is modal and trigger() returns
        // after it has closed.
        whenModalShown<TQuilbyNewDeviceForm>([](TQuilbyNewDeviceForm *dialog) {
            Closer closer{dialog};
            QTest::keyClicks(dialog->NewDeviceName, QStringLiteral("Crane 1"));
            choose(dialog->NewDeviceTypeTarnel, 0);
            choose(dialog->typeList(TQuilbyNewDeviceForm::Tarnel), 2);
            // The standard sets that ship, the newest in front.
            QComboBox *versions = dialog->versionList(TQuilbyNewDeviceForm::Tarnel);
            QCOMPARE(versions->currentText(), QStringLiteral("TARNEL8V0202"));
            QVERIFY(versions->findText(QStringLiteral("TARNEL8V0100")) >= 0);
            // Looked up by text, since its position moves when newer sets are added in front. The
            // check before it rules out the -1 of a text that is not found.
            choose(versions, versions->findText(QStringLiteral("TARNEL8V0100")));
            QCOMPARE(versions->currentText(), QStringLiteral("TARNEL8V0100"));
            QVERIFY(dialog->ButtonOK->isEnabled());
            QTest::mouseClick(dialog->ButtonOK, Qt::LeftButton);
        });
        window->action("QuilbyNew")->trigger();
        QCOMPARE(treeLines(tree), (QStringList{"Plant A | ", "  Crane 1 | Tarnel 8#TARNEL8V0100"}));
        QCOMPARE(tree.currentIndex(), 0);
        QVERIFY(saveEnabled(*window));
        const CfgBaseDevice *device =
            window->projectCommands().project()->findDevice("project_0single_device_0");
        // Type position 2 of the first family is the table row {2, 0, 2} above: class1 with code
        // 0x81, together 0x01000081.
        QCOMPARE(device->getDeviceType(), 0x01000081u);
        // Its standard set is the shipped file's.
        QCOMPARE(int(SkarnCfgConfigData::Iterator(*device->getStandardData()).read(0x10)), 2);
    }

    // Three tries on the same group: a device that cannot be a member, a list entry without a
    // device, and one that is accepted. The row count shows which of them went in.
    void newDeviceIntoAGroup()
    {
        AppTestEnvironment env("Quilby Configuration Tool");
        ProjectTestFiles files;
        auto window = env.startWindow();
        window->loadProjectFile(files.write("plant.QCT", 1, plant));
        ProjectTree &tree = window->projectTree();
        // Stays valid for all three tries, because a new member is placed below Net and does not
        // move its row.
        const int net = indexOfText(tree, "Net");
        const int count = tree.itemCount();
        // Selects the group, fills the dialog and confirms it. The checks of the OK button on the
        // way apply to each of the three tries.
        const auto add = [&](int family, int type) {
            selectItem(*window, net);
            whenModalShown<TQuilbyNewDeviceForm>([family, type](TQuilbyNewDeviceForm *dialog) {
                Closer closer{dialog};
                choose(dialog->NewDeviceType, family);
                QVERIFY(!dialog->ButtonOK->isEnabled()); // no name yet
                QTest::keyClicks(dialog->NewDeviceName, QStringLiteral("x"));
                // Choosing the family again disables OK although a name is there. The x stays in
                // the field, so the name ends up as "xy".
                choose(dialog->NewDeviceType, family);
                // The list position is translated into the group whose type list is showing. The
                // result is read without a check, so add() has to be given a family that edition 1
                // has.
                auto group = static_cast<TQuilbyNewDeviceForm::Group>(*devicecatalog::familyOf(1, family));
                choose(dialog->typeList(group), type);
                // No versions for these families; a name typed later enables OK.
                QVERIFY(!dialog->ButtonOK->isEnabled());
                QTest::keyClicks(dialog->NewDeviceName, QStringLiteral("y"));
                QVERIFY(dialog->ButtonOK->isEnabled());
                QTest::mouseClick(dialog->ButtonOK, Qt::LeftButton);
            });
            window->action("QuilbyNew")->trigger();
        };
        // A Fennik 754 is no member of a group; a Quilby 300i stands for no type.
        MessageBoxAnswerer answerer;
        add(2, 0);
        QCOMPARE(tree.itemCount(), count);
        QCOMPARE(tree.currentIndex(), net);
        add(0, 11);
        QCOMPARE(tree.itemCount(), count);
        // One message for the two refused tries together.
        QCOMPARE(answerer.seen().size(), 1);
        // A Quilby 8 becomes a member.
        add(0, 0);
        QCOMPARE(tree.itemCount(), count + 1);
        QCOMPARE(tree.currentIndex(), net);
        // The members have the numbers 0 to 2, so the new one gets 3. Its name holds both letters
        // typed around the second choice of the family.
        QCOMPARE(
            window->projectCommands().project()->findDevice("project_0loomnet_0single_device_3")->getName(),
            std::string("xy"));
    }
};

QTEST_MAIN(TreeEditingTest)
#include "TreeEditingTest.moc"
