// An edit that was not sent to the device, at every way out of the device:
// the real main window opens a project of two Tarnel 8 devices, loads the
// test package ("tarnel8.so") for the first, a value is changed in the
// parameter tree's edit dialog, and the user leaves the device by quitting,
// Open, New or another device. The transmit question comes first each time;
// Yes puts the value into the simulated device's memory and, through the save
// question, into the project file, No leaves both as they were.
#include "AppTestEnvironment.h"
#include "ComWinNTDirectSerialItf.h"
#include "ImageBytes.h"
#include "LangReader.h"
#include "MessageBoxAnswerer.h"
#include "PackageHost.h"
#include "ParameterTreeSupport.h"
#include "ProjectCommands.h"
#include "ProjectFiles.h"
#include "ProjectTestFiles.h"
#include "ProjectTree.h"
#include "SerialPort.h"
#include "SimulatedTarnel8.h"
#include "TQuilbyAppNewForm.h"
#include "TQuilbyMainForm.h"

#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

#include <functional>
#include <memory>
#include <vector>

using namespace parametertree;

namespace {

// Address of the Tarnel 8 layout's communication.serial_0.ini_soft_address,
// a BYTE of 0 to 99.
constexpr std::size_t softAddress = 0x13;
constexpr std::uint32_t class1 = 0x01000000;

// The window with a project of the devices "T1" and "T2" on the simulated
// Tarnel 8 (COM5), whose memory starts as the standard set; T1's tools are
// loaded and its parameter tree shows.
struct Bench {
    Bench()
    {
        ComWinNTDirectSerialItf::setSettleTime(std::chrono::milliseconds(0));
        env.usePackageDevice(tarnel.portPath());
        file = files.write("plant.TCT", 2, [](AppEditionProject &p) {
            for (const char *name : {"T1", "T2"})
                p.addSingleDevice(DeviceConfigProject::ProjectItem, "project_0", class1, 129, name,
                                  "TARNEL8V0100");
            for (const char *key : {"project_0single_device_0", "project_0single_device_1"})
                p.findDevice(key)->setChannelText("{ 5, 1c200, 0, 1, 8, 1, 1 }");
        });
        window = env.startWindow();
        window->packageHost().setRedrawWait(std::chrono::milliseconds(0));
        window->packageHost().setPackageFolder(KEL_TEST_PACKAGE_DIR);
        window->loadProjectFile(file);
        ProjectTree &tree = window->projectTree();
        t1 = indexOf("T1");
        t2 = indexOf("T2");
        keyPath = tree.getTreeItemKeyPath(t1);
        memory = bytesOf(*window->projectCommands().project()->findDevice(keyPath)->getStandardData());
        memory.resize(SimulatedTarnel8::memorySize);
        tarnel.setMemory(memory);
        window->projectTreeView()->setCurrentItem(tree.item(t1));
    }
    ~Bench() { window->packageHost().deleteDeviceTools(); }

    int indexOf(const QString &name) const
    {
        const ProjectTree &tree = window->projectTree();
        for (int i = 0; i < tree.itemCount(); ++i)
            if (tree.item(i)->text(0) == name)
                return i;
        return -1;
    }

    // The value as the parameter tree's edit dialog takes it.
    bool edit(const QString &value)
    {
        QTabWidget *pages = window->pageControlTools();
        if (!window->packageHost().isLoaded() || pages->count() < 2)
            return false;
        QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(1).center());
        QTreeWidget *tree = nullptr;
        if (!QTest::qWaitFor([&] { return (tree = window->findChild<QTreeWidget *>("ParameterTree")) &&
                                          tree->topLevelItemCount() > 0; }))
            return false;
        const int address = columnOf(tree, QStringLiteral("Address"));
        const int actual = columnOf(tree, QStringLiteral("Actual value"));
        QTreeWidgetItem *row = rowWith(tree->invisibleRootItem(), address, QString::number(softAddress));
        if (!row)
            return false;
        for (QTreeWidgetItem *chain = row->parent(); chain; chain = chain->parent())
            chain->setExpanded(true);
        return editInDialog(tree, row, actual, value) && row->text(actual) == value;
    }

    // T1's value at the address in the project file as it is on disk.
    std::uint8_t inFile() const
    {
        auto project = ProjectFiles::open(2, file);
        return bytesOf(*project->findDevice(keyPath)->getActualData())[softAddress];
    }

    SimulatedTarnel8 tarnel;
    AppTestEnvironment env;
    ProjectTestFiles files;
    std::string file;
    std::unique_ptr<TQuilbyMainForm> window;
    std::vector<std::uint8_t> memory;
    std::string keyPath;
    int t1 = -1;
    int t2 = -1;
};

} // namespace

class UnsentEditTest : public QObject {
    Q_OBJECT
private slots:
    void theTransmitQuestionComesBeforeEveryWayOut()
    {
        struct Way {
            const char *name;
            std::function<void(Bench &)> leave;
            // The boxes after a Yes: the transmit question, the transfer's
            // own question and, unless the device is left for another, the
            // save question; after a No one fewer.
            int boxesAfterYes;
        };
        const std::vector<Way> ways = {
            {"exit", [](Bench &b) { b.window->close(); }, 3},
            {"open",
             [](Bench &b) {
                 guitest::chooseInNextFileDialog(QString::fromStdString(b.file));
                 b.window->action("ProjectOpen")->trigger();
             },
             3},
            {"new",
             [](Bench &b) {
                 whenModalShown<TQuilbyAppNewForm>([](TQuilbyAppNewForm *dialog) {
                     QTest::keyClicks(dialog->AppProjectName, QStringLiteral("Other"));
                     dialog->ButtonOK->click();
                 });
                 b.window->action("ProjectNew")->trigger();
             },
             3},
            {"another device",
             [](Bench &b) {
                 b.window->projectTreeView()->setCurrentItem(b.window->projectTree().item(b.t2));
                 // The project keeps the edit only through a save.
                 b.window->action("ProjectSave")->trigger();
             },
             2},
        };
        const QString caption = QStringLiteral("Device configuration changed");
        for (const Way &way : ways) {
            for (const bool yes : {true, false}) {
                const QByteArray row = QByteArray(way.name) + (yes ? " yes" : " no");
                Bench bench;
                const std::uint8_t before = bench.memory[softAddress];
                QVERIFY2(before != 17, row);
                QVERIFY2(bench.edit(QStringLiteral("17")), row);
                QVERIFY2(bench.window->deviceConfigurationChanged(), row);

                MessageBoxAnswerer answerer(yes ? QList{QMessageBox::Yes}
                                                : QList{QMessageBox::No, QMessageBox::Yes});
                way.leave(bench);
                QVERIFY2(!answerer.seen().isEmpty(), row);
                QCOMPARE(answerer.seen()[0].caption, caption);
                QCOMPARE(answerer.seen().size(), way.boxesAfterYes - (yes ? 0 : 1));
                QVERIFY2(!bench.window->deviceConfigurationChanged(), row);
                const std::uint8_t expected = yes ? 17 : before;
                QTRY_COMPARE(bench.tarnel.memory()[softAddress], expected);
                QCOMPARE(bench.inFile(), expected);
            }
        }
    }

    // An edit, a project save, then Save to device: the project counts as
    // changed again, and the next save keeps the value the device got.
    void anEditStoredAfterASaveIsSavedNext()
    {
        Bench bench;
        QVERIFY(bench.edit(QStringLiteral("17")));
        bench.window->action("ProjectSave")->trigger();
        QVERIFY(!bench.window->projectChanged());
        QCOMPARE(bench.inFile(), bench.memory[softAddress]);

        MessageBoxAnswerer answerer({QMessageBox::Yes});
        bench.window->action("SaveToDevice")->trigger();
        QTRY_COMPARE(bench.tarnel.memory()[softAddress], 17);
        QVERIFY(bench.window->projectChanged());
        bench.window->action("ProjectSave")->trigger();
        QCOMPARE(bench.inFile(), 17);
        QCOMPARE(answerer.seen().size(), 1);
    }
};

QTEST_MAIN(UnsentEditTest)
#include "UnsentEditTest.moc"
