// The Boot tab in the real main window: the start option makes it current
// without opening the dialog, a keyboard switch does not open it either, a
// click does; a dialog that fails as it is made still leaves the device's
// protocol rebuilt, the status bar refreshed and the cursor as it was.
#include "BootRoad.h"
#include "MessageBoxAnswerer.h"
#include "StatusPanelBar.h"
#include "TQuilbyMainForm.h"

#include <QApplication>
#include <QDialog>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

class BootManagerTest : public QObject {
    Q_OBJECT
private slots:
    void theStartOptionMakesTheTabCurrentOnly()
    {
        BootRoad road([](AppTestEnvironment &env) { env.setSetting("DeviceTools/TARNEL34", "Boot", "1"); });
        QCOMPARE(road.pages()->currentIndex(), road.bootTabIndex());
        QCOMPARE(road.pages()->tabText(road.bootTabIndex()), QStringLiteral("Boot"));
        QTest::qWait(50);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QVERIFY(road.protocolExists());
    }

    void aKeyboardSwitchDoesNotOpenTheDialogAClickDoes()
    {
        BootRoad road;
        QTabBar *bar = road.pages()->tabBar();
        road.pages()->setCurrentIndex(0);
        bar->setFocus();
        while (road.pages()->currentIndex() != road.bootTabIndex())
            QTest::keyClick(bar, Qt::Key_Right);
        QTest::qWait(50);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        int opened = 0;
        for (int click = 0; click < 2; ++click)
            QVERIFY(road.inDialog([&](QDialog *dialog) {
                ++opened;
                QVERIFY(!road.protocolExists());
                QVERIFY(dialog->isVisible());
            }));
        // Each click a dialog of its own, the protocol back after each.
        QCOMPARE(opened, 2);
        QTRY_VERIFY(road.protocolExists());
    }

    void aFailingDialogStillRebuildsTheProtocol()
    {
        BootRoad road;
        const QString status = road.window->statusPanelBar()->panelText(1);
        QVERIFY(!status.isEmpty());
        auto fail = reinterpret_cast<void (*)(bool)>(road.packageSymbol("testPackageFailBootForm"));
        QVERIFY(fail);
        fail(true);
        MessageBoxAnswerer answerer;
        road.clickBootTab();
        fail(false);
        QVERIFY(road.protocolExists());
        QCOMPARE(road.window->statusPanelBar()->panelText(1), status);
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        // Nothing reported: the tab just opens nothing.
        QVERIFY(answerer.seen().isEmpty());
    }
};

QTEST_MAIN(BootManagerTest)
#include "BootManagerTest.moc"
