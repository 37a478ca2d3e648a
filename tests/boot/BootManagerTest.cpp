// The Boot tab in the real main window: the start option makes it current
// without opening the dialog, a keyboard switch does not open it either, a
// click does (the real packages, and the test package, whose hooks show the
// device's protocol gone while the dialog is open); a dialog that fails as
// it is made still leaves the device's protocol rebuilt, the status bar
// refreshed and the cursor as it was; a language change relabels the tab.
// A Dremo 200 without start options shows its terminal, which marks the
// device's lines as the Dremo's.
#include "BootRoad.h"
#include "BootTestSupport.h"
#include "KelSaveBasicOFStream.h"
#include "MessageBoxAnswerer.h"
#include "PackageHost.h"
#include "StatusPanelBar.h"
#include "TQuilbyMainForm.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

class BootManagerTest : public QObject {
    Q_OBJECT
private slots:
    void theStartOptionMakesTheTabCurrentOnly_data()
    {
        QTest::addColumn<int>("target");
        QTest::newRow("Tarnel 34") << 0;
        QTest::newRow("Dremo 200") << 1;
        QTest::newRow("Tarnel 8") << 2;
        QTest::newRow("test package") << 3;
    }
    void theStartOptionMakesTheTabCurrentOnly()
    {
        QFETCH(int, target);
        const BootTarget *targets[] = {&boottarget::tarnel34, &boottarget::dremo200, &boottarget::tarnel8,
                                       &boottarget::testPackage};
        const BootTarget &t = *targets[target];
        BootRoad road([&t](AppTestEnvironment &env) { env.setSetting(t.startGroup, "Boot", "1"); }, t);
        QCOMPARE(road.pages()->currentIndex(), road.bootTabIndex());
        QCOMPARE(road.pages()->tabText(road.bootTabIndex()), QStringLiteral("Boot"));
        QTest::qWait(50);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        if (&t == &boottarget::testPackage)
            QVERIFY(road.protocolExists());
        // A click opens the dialog, for this device.
        int opened = 0;
        QVERIFY(road.inDialog([&](QDialog *dialog) {
            ++opened;
            QVERIFY(dialog->isVisible());
        }));
        QCOMPARE(opened, 1);
    }

    void aDremo200FirstShowsItsTerminalWithItsOwnMark()
    {
        // A Tarnel's terminal wrote its mark into the receive options all devices share.
        BootRoad road([](AppTestEnvironment &env) { env.setSetting("Terminal/Options/Receive", "Info", "Tarnel ->"); },
                      boottarget::dremo200);
        // No start option: the current tab is the terminal's, with the terminal on it.
        QCOMPARE(road.pages()->currentWidget()->objectName(), QStringLiteral("DeviceToolTerminal"));
        auto *line = road.window->findChild<QLineEdit *>("TerminalCommandLine");
        QVERIFY(line);
        QTRY_VERIFY(line->isVisible());
        QVERIFY(road.terminalReachesDevice());
        auto *monitor = road.window->findChild<QPlainTextEdit *>("TerminalRichEdit");
        QTRY_VERIFY(monitor->toPlainText().contains("DREMO200"));
        const QStringList lines = monitor->toPlainText().split('\n');
        for (const QString &shown : lines)
            if (shown.contains("DREMO200"))
                QVERIFY2(shown.startsWith("Dremo ->"), qPrintable(shown));
    }

    void aKeyboardSwitchDoesNotOpenTheDialogAClickDoes()
    {
        BootRoad road(boottarget::testPackage);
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

    void theTabCaptionFollowsALanguageChange()
    {
        BootRoad road;
        QTemporaryDir folder;
        const QString renamed = folder.filePath("language_eng.cfg");
        QFile source(QString::fromStdString(boottest::languageFile("eng")));
        QVERIFY(source.open(QIODevice::ReadOnly));
        QByteArray text = source.readAll();
        QVERIFY(text.contains("\"tool_boot\" \"Boot\""));
        text.replace("\"tool_boot\" \"Boot\"", "\"tool_boot\" \"Firmware\"");
        {
            // Packed as language files are delivered.
            KelSaveOFStream out(renamed.toStdString(), std::ios::out, true);
            out << text.toStdString();
            out.close();
            QVERIFY(!out.fail());
        }
        road.window->packageHost().reinitLanguage(nullptr, renamed.toStdString());
        QCOMPARE(road.pages()->tabText(road.bootTabIndex()), QStringLiteral("Firmware"));
        // A file that cannot be read keeps the caption.
        road.window->packageHost().reinitLanguage(nullptr, "/nonexistent/language.cfg");
        QCOMPARE(road.pages()->tabText(road.bootTabIndex()), QStringLiteral("Firmware"));
    }

    void aFailingDialogStillRebuildsTheProtocol()
    {
        BootRoad road(boottarget::testPackage);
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
