// A session as a user has it: the terminal docked in the main window, a
// simulated Tarnel 8 on a pseudo-terminal, commands typed and answered, the
// look changed in the options dialog and kept after a restart, the window
// closed and the tab entered again. With KEL_TERMINAL_SCREENSHOT set, the
// main window is saved there as a picture at the end.
#include "CfgQuilbyDevice.h"
#include "FramedSerialChannel.h"
#include "KelRegistry.h"
#include "LangReader.h"
#include "MessageBoxAnswerer.h"
#include "NotificationQuilby.h"
#include "TTerminalForm.h"
#include "TTerminalManager.h"
#include "TTerminalOptionsForm.h"
#include "TerminalHost.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <QToolBar>
#include <QtTest>

using namespace std::chrono_literals;

class TerminalSessionTest : public QObject {
    Q_OBJECT
private slots:
    void aSessionWithTheSimulatedDevice()
    {
        // The device first: a new device object sets up its own default channel.
        CfgQuilbyDevice tarnel(0x81, "Halle 2", "", 1, 1);
        FramedSerialChannel channel(FramedSerialChannel::addressed(0, 0, 0));
        channel.device().setResponder([](const std::string &frame) {
            return frame == "V" ? SimulatedDevice::frame("Tarnel 8 V 01.00  05.03.2024") : SimulatedDevice::frame("OK");
        });
        LangReader language(std::string(KEL_FIXTURE_DIR) + "/../../app/language/language_eng.txt", 0);
        NotificationQuilby notification;
        TerminalHost host;
        host.setWindowTitle(QStringLiteral("Tarnel Configuration Tool"));
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        auto manager = std::make_unique<TTerminalManager>();
        host.dock(*manager, &tarnel);
        manager->ActivateTabSheet();
        QTRY_VERIFY(TerminalForm && !TerminalForm->FirstPaint);

        // Line numbers on, received lines in HEX from the second command on.
        whenModalShown<TTerminalOptionsForm>([](TTerminalOptionsForm *options) {
            options->findChild<QCheckBox *>("TerminalDisplayLineNumber")->click();
            options->findChild<QPushButton *>("ButtonOK")->click();
        });
        manager->actionList()->findChild<QAction *>("TerminalActionOptions")->trigger();
        const auto type = [](const QString &text) {
            QTest::keyClicks(TerminalForm->TerminalCommandLine, text);
            QTest::keyClick(TerminalForm->TerminalCommandLine, Qt::Key_Return);
        };
        type(QStringLiteral("V"));
        QTRY_COMPARE(TerminalForm->monitorLineCount(), 2);
        type(QStringLiteral("PC20"));
        QTRY_COMPARE(TerminalForm->monitorLineCount(), 4);
        QCOMPARE(TerminalForm->TerminalRichEdit->toPlainText(),
                 QStringLiteral("1   PC  ->V\n2   Tarnel ->Tarnel 8 V 01.00  05.03.2024\n3   PC  ->PC20\n4   Tarnel ->OK"));
        // Sent lines black, received lines red.
        const QTextDocument *document = TerminalForm->TerminalRichEdit->document();
        QCOMPARE(document->findBlockByNumber(0).begin().fragment().charFormat().foreground().color(), QColor(Qt::black));
        QCOMPARE(document->findBlockByNumber(1).begin().fragment().charFormat().foreground().color(), QColor(Qt::red));
        // History resends.
        channel.device().clearReceived();
        host.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&host));
        TerminalForm->TerminalCommandLine->setFocus();
        QTest::keyClick(TerminalForm->TerminalCommandLine, Qt::Key_F1, Qt::ShiftModifier);
        QVERIFY(channel.device().waitForBytes(4, 2000ms));
        QCOMPARE(channel.device().received(), SimulatedDevice::frame("V"));
        QTRY_COMPARE(TerminalForm->monitorLineCount(), 6);
        if (const QByteArray path = qgetenv("KEL_TERMINAL_SCREENSHOT"); !path.isEmpty())
            QVERIFY(host.grab().save(QString::fromLocal8Bit(path)));

        // Closing removes menus and tool bar; entering again brings them back
        // with the options kept.
        TerminalForm->close();
        QTRY_VERIFY(!TerminalForm);
        QVERIFY(!manager->toolBar());
        QCOMPARE(host.menuBar()->actions().size(), 3);
        manager->ActivateTabSheet();
        QTRY_VERIFY(TerminalForm && !TerminalForm->FirstPaint);
        QVERIFY(manager->toolBar());
        QCOMPARE(host.menuBar()->actions().size(), 5);
        QVERIFY(TerminalForm->ShowLineNumber);
    }
};

QTEST_MAIN(TerminalSessionTest)
#include "TerminalSessionTest.moc"
