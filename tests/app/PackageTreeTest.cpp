// The parameter tree inside a package, end to end: the real main window
// loads the test package ("tarnel8.so") for a Tarnel 8 with the layout of
// the data folder; the simulated Tarnel 8 sits on a pseudo-terminal mapped
// as COM5. Loading from the device refills the tree's rows, a value changed
// in the edit dialog shows in its row with the differs colour, and saving
// puts it into the device's memory.
#include "AppTestEnvironment.h"
#include "CfgQuilbyDevice.h"
#include "ComWinNTDirectSerialItf.h"
#include "ImageBytes.h"
#include "ImageList.h"
#include "MessageBoxAnswerer.h"
#include "PackageHost.h"
#include "ParameterTreeSupport.h"
#include "SerialPort.h"
#include "SimulatedTarnel8.h"
#include "StatusPanelBar.h"
#include "TQuilbyMainForm.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <vector>

using namespace parametertree;

namespace {

// Address of the Tarnel 8 layout's communication.serial_0.ini_soft_address,
// a BYTE of 0 to 99.
constexpr std::size_t softAddress = 0x13;

// The main window with the test package's tools for a Tarnel 8 whose
// simulated device starts as the standard set.
struct Bench {
    Bench()
    {
        ComWinNTDirectSerialItf::setSettleTime(std::chrono::milliseconds(0));
        platform::setComPortPath(1, "/nonexistent/tty-of-the-package-tree-test");
        env.usePackageDevice(tarnel.portPath());
        device.setChannelText("{ 5, 1c200, 0, 1, 8, 1, 1 }");
        window = env.startWindow();
        window->packageHost().setRedrawWait(std::chrono::milliseconds(0));
        memory = bytesOf(*device.getStandardData());
        memory.resize(SimulatedTarnel8::memorySize);
        tarnel.setMemory(memory);
        window->packageHost().setPackageFolder(KEL_TEST_PACKAGE_DIR);
        window->packageHost().deleteDeviceTools();
        window->SetButtonsDeviceSelectExecute();
        window->packageHost().createDeviceTools(&device);
    }
    ~Bench() { window->packageHost().deleteDeviceTools(); }

    SimulatedTarnel8 tarnel;
    AppTestEnvironment env;
    // Made before the window, so that it outlives the tools.
    CfgQuilbyDevice device{129, "Halle 2", "TARNEL8V0100", 1, 1};
    std::unique_ptr<TQuilbyMainForm> window;
    std::vector<std::uint8_t> memory;
};

// What a user set up in the tree: the open rows, the current row, the
// scroll position and the column widths.
QStringList shapeOf(QTreeWidget *tree)
{
    QStringList shape;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->isExpanded())
            shape << (*it)->text(0);
    shape << QStringLiteral("current ") + (tree->currentItem() ? tree->currentItem()->text(0) : QString());
    shape << QStringLiteral("scrolled %1").arg(tree->verticalScrollBar()->value());
    for (int column = 0; column < tree->columnCount(); ++column)
        shape << QStringLiteral("width %1").arg(tree->columnWidth(column));
    return shape;
}

} // namespace

class PackageTreeTest : public QObject {
    Q_OBJECT
private slots:
    void theTreeFollowsTheDevice()
    {
        Bench bench;
        SimulatedTarnel8 &tarnel = bench.tarnel;
        CfgQuilbyDevice &device = bench.device;
        TQuilbyMainForm *window = bench.window.get();
        std::vector<std::uint8_t> memory = bench.memory;
        // The device starts as its standard set (from the data folder): no row differs.
        QVERIFY(std::any_of(memory.begin(), memory.end(), [](std::uint8_t byte) { return byte != 0; }));
        QVERIFY(window->packageHost().isLoaded());

        // The tree's tab after the terminal's (the Boot tab last); entering it builds the tree.
        QTabWidget *pages = window->pageControlTools();
        QCOMPARE(pages->count(), 3);
        QCOMPARE(pages->widget(2)->objectName(), QStringLiteral("DeviceToolBoot"));
        QCOMPARE(pages->widget(1)->objectName(), QStringLiteral("DeviceToolTreeConfig"));
        QCOMPARE(pages->tabText(1), QStringLiteral("Parameter tree"));
        // Both tabs take their pictures from the page control's list, not the tools'.
        const gui::ImageList *tabImages = gui::controlImages(pages);
        QVERIFY(tabImages);
        QCOMPARE(pages->tabIcon(0).cacheKey(), tabImages->icon(0).cacheKey());
        QCOMPARE(pages->tabIcon(1).cacheKey(), tabImages->icon(1).cacheKey());
        pages->setCurrentIndex(1);
        QTabBar *tabs = pages->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        QTreeWidget *tree = nullptr;
        QTRY_VERIFY((tree = window->findChild<QTreeWidget *>("ParameterTree")) != nullptr);
        QTRY_VERIFY(tree->topLevelItemCount() > 0);
        // Docked at the size the main window offers, not at the empty size it docked with.
        QVERIFY(tree->viewport()->width() > 400 && tree->viewport()->height() > 300);
        const int address = columnOf(tree, QStringLiteral("Address"));
        const int actual = columnOf(tree, QStringLiteral("Actual value"));
        const int standard = columnOf(tree, QStringLiteral("Standard value"));
        QVERIFY(address > 0 && actual > 0 && standard > 0);
        QTreeWidgetItem *row = rowWith(tree->invisibleRootItem(), address, QString::number(softAddress));
        QVERIFY2(row, "no row of communication.serial_0.ini_soft_address");
        QVERIFY(row->parent() && row->parent()->parent() && !row->parent()->parent()->parent());
        const QString standardText = QString::number(memory[softAddress]);
        QCOMPARE(row->text(actual), standardText);
        QCOMPARE(row->text(standard), standardText);
        const QColor normal(255, 255, 255);
        const QColor differs(0xF1, 0xF2, 0xB3);
        QCOMPARE(row->background(actual).color(), normal);

        // "Load from device": the device's value, shown through the kind-64 refresh.
        memory[softAddress] = 42;
        tarnel.setMemory(memory);
        MessageBoxAnswerer answerer({QMessageBox::Yes});
        window->findChild<QAction *>("LoadFromDevice")->trigger();
        QCOMPARE(bytesOf(*device.getActualData())[softAddress], 42);
        QCOMPARE(rowWith(tree->invisibleRootItem(), address, QString::number(softAddress)), row);
        QCOMPARE(row->text(actual), QStringLiteral("42"));
        QCOMPARE(row->text(standard), standardText);
        QCOMPARE(row->background(actual).color(), differs);
        // The standard set lies within the layout's limits: no row in the error colour.
        const QColor error(0xFF, 0, 0);
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            QVERIFY2((*it)->background(actual).color() != error, qPrintable((*it)->text(0)));

        // A value changed in the edit dialog, opened by a double click on the
        // actual value: its row (kind 16), in the differs colour.
        memory[softAddress] = 7;
        tarnel.setMemory(memory);
        for (QTreeWidgetItem *chain = row->parent(); chain; chain = chain->parent())
            chain->setExpanded(true);
        QVERIFY(editInDialog(tree, row, actual, QStringLiteral("17")));
        QCOMPARE(row->text(actual), QStringLiteral("17"));
        QCOMPARE(row->background(actual).color(), differs);

        // "Save to device": the value in the device's memory.
        window->findChild<QAction *>("SaveToDevice")->trigger();
        QTRY_COMPARE(tarnel.memory()[softAddress], 17);
        QCOMPARE(answerer.seen().size(), 2);

        // The expand filter opens the chain of the changed row.
        tree->collapseAll();
        auto *expandChanges =
            pages->widget(1)->findChild<QToolButton *>("ToolTreeConfigToolButtonExpandChanges");
        QVERIFY(expandChanges);
        QTest::mouseClick(expandChanges, Qt::LeftButton);
        QVERIFY(row->parent()->isExpanded());
        QVERIFY(row->parent()->parent()->isExpanded());

        window->packageHost().deleteDeviceTools();
        QVERIFY(!window->packageHost().isLoaded());
    }

    // The channel's texts in the status bar change with the window's language.
    void theStatusBarFollowsTheLanguage()
    {
        Bench bench;
        const gui::StatusPanelBar *bar = bench.window->statusPanelBar();
        const auto framing = [bar] {
            QStringList texts;
            for (int i = 0; i < bar->panelCount(); ++i)
                texts << bar->panelText(i);
            return texts.join(QLatin1Char('|'));
        };
        for (const auto &[language, text] : {std::pair{"LanguageEnglish", "Framing without acknowledge"},
                                             {"LanguageGerman", "Rahmen ohne Quittung"},
                                             {"LanguageEnglish", "Framing without acknowledge"}}) {
            bench.window->action(language)->trigger();
            QVERIFY2(framing().contains(QLatin1String(text)), qPrintable(framing()));
        }
    }

    // A load refreshes the values, a save changes nothing shown, an edit one
    // row, another tab and back nothing: the open chains, the current row,
    // the scroll position and the column widths stay.
    void theTreeKeepsItsShape()
    {
        Bench bench;
        QTabWidget *pages = bench.window->pageControlTools();
        QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(1).center());
        QTreeWidget *tree = nullptr;
        QTRY_VERIFY((tree = bench.window->findChild<QTreeWidget *>("ParameterTree")) != nullptr);
        QTRY_VERIFY(tree->topLevelItemCount() > 1);
        const int address = columnOf(tree, QStringLiteral("Address"));
        const int actual = columnOf(tree, QStringLiteral("Actual value"));
        QTreeWidgetItem *row = rowWith(tree->invisibleRootItem(), address, QString::number(softAddress));
        QVERIFY(row);
        for (QTreeWidgetItem *chain = row->parent(); chain; chain = chain->parent())
            chain->setExpanded(true);
        tree->topLevelItem(tree->topLevelItemCount() - 1)->setExpanded(true);
        tree->setCurrentItem(row);
        // Back from the terminal's page the window is maximised as the
        // terminal's is, and its value columns follow the new width.
        const auto otherPageAndBack = [pages] {
            QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(0).center());
            QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(1).center());
        };
        otherPageAndBack();
        tree->setColumnWidth(0, 333);
        tree->setColumnWidth(actual, 151);
        tree->scrollToItem(row, QAbstractItemView::PositionAtTop);
        const QStringList shape = shapeOf(tree);

        otherPageAndBack();
        QCOMPARE(shapeOf(tree), shape);

        MessageBoxAnswerer answerer({QMessageBox::Yes, QMessageBox::Yes});
        bench.memory[softAddress] = 42;
        bench.tarnel.setMemory(bench.memory);
        bench.window->findChild<QAction *>("LoadFromDevice")->trigger();
        QCOMPARE(row->text(actual), QStringLiteral("42"));
        QCOMPARE(shapeOf(tree), shape);

        bench.window->findChild<QAction *>("SaveToDevice")->trigger();
        QTRY_COMPARE(bench.tarnel.memory()[softAddress], 42);
        QCOMPARE(shapeOf(tree), shape);

        QVERIFY(editInDialog(tree, row, actual, QStringLiteral("17")));
        QCOMPARE(row->text(actual), QStringLiteral("17"));
        QCOMPARE(shapeOf(tree), shape);
    }
};

QTEST_MAIN(PackageTreeTest)
#include "PackageTreeTest.moc"
