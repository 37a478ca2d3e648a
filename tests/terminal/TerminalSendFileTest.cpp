// Send file through the terminal's action and the real file dialog, against a
// simulated device on a pseudo-terminal: a file with DISPLAY Visible opens
// the runner window, one without runs without a window and its commands show
// as sent lines; the action is off while a runner exists; a broken file is
// refused; the terminal closing ends a run without a window.
#include "FramedSerialChannel.h"
#include "LangReader.h"
#include "MessageBoxAnswerer.h"
#include "NotificationQuilby.h"
#include "OpenTerminal.h"
#include "TTerminalCmdExecuteForm.h"
#include "TTerminalForm.h"
#include "TTerminalManager.h"
#include "TempFolder.h"
#include "TerminalHost.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

struct Terminal : OpenTerminal {
    Terminal() { TTerminalCmdExecuteForm::setStepInterval(1); }
    ~Terminal() { TTerminalCmdExecuteForm::setStepInterval(10); }
    QAction *sendFile() const { return action("TerminalActionSendFile"); }
    TTerminalCmdExecuteForm *runner() const
    {
        return form ? form->findChild<TTerminalCmdExecuteForm *>(QString(), Qt::FindDirectChildrenOnly)
                    : nullptr;
    }
    // Chooses the file in the send-file dialog; while the runner's own
    // window is shown, the check runs there.
    void send(const std::string &file, std::function<void(TTerminalCmdExecuteForm *)> whileShown = {})
    {
        const QString path = QString::fromStdString(folder.file(file));
        guitest::chooseInNextFileDialog(path);
        if (whileShown)
            whenModalShown<TTerminalCmdExecuteForm>(whileShown);
        sendFile()->trigger();
    }
    void write(const std::string &file, const std::string &text) { writeFileBytes(folder.file(file), text); }
    QString frames()
    {
        QStringList out;
        for (const std::string &f : channel.device().frames())
            out << QString::fromStdString(f).trimmed().remove(QLatin1Char('\x02'));
        return out.join(QLatin1Char(','));
    }
    QStringList monitor() const { return form->TerminalRichEdit->toPlainText().split(QLatin1Char('\n')); }

    FramedSerialChannel channel{FramedSerialChannel::addressed(0, 0, 0)};
    TempFolder folder;
};

} // namespace

class TerminalSendFileTest : public QObject {
    Q_OBJECT
private slots:
    void fileWithoutDisplayRunsWithoutAWindow()
    {
        Terminal terminal;
        terminal.write("commands.txt", "GENERAL Repeat=\"0\"\nV TimeOut=\"30\"\nPC20 TimeOut=\"30\"\n");
        terminal.send("commands.txt");
        // The run goes on after the action returned, with the action off.
        QPointer<TTerminalCmdExecuteForm> runner = terminal.runner();
        QVERIFY(runner && !runner->isVisible());
        QVERIFY(!terminal.sendFile()->isEnabled());
        QVERIFY(!terminal.form->TerminalSendFile->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!runner, 5000);
        QTRY_COMPARE(terminal.frames(), QStringLiteral("V,PC20"));
        QVERIFY(terminal.sendFile()->isEnabled());
        QTRY_COMPARE(terminal.form->monitorLineCount(), 2);
        QCOMPARE(terminal.monitor(), QStringList({"PC  ->V", "PC  ->PC20"}));
    }

    void fileWithDisplayVisibleOpensTheRunner()
    {
        Terminal terminal;
        terminal.write("shown.xml", "<COMMAND_FILE><DISPLAY Visible=\"1\"/>"
                                    "<CMD Send=\"V\"/><CMD Send=\"PC20\"/></COMMAND_FILE>\n");
        bool shown = false;
        terminal.send("shown.xml", [&](TTerminalCmdExecuteForm *runner) {
            shown = true;
            QCOMPARE(runner->TerminalCmdExecuteTree->topLevelItemCount(), 2);
            QVERIFY(!terminal.sendFile()->isEnabled());
            QTest::mouseClick(runner->ButtonCancel, Qt::LeftButton);
        });
        QVERIFY(shown);
        QTRY_VERIFY(!terminal.runner());
        QVERIFY(terminal.sendFile()->isEnabled());
        QCOMPARE(terminal.frames(), QString());
    }

    void brokenFileIsRefusedAndSendsNothing()
    {
        Terminal terminal;
        terminal.write("broken.xml", "<COMMAND_FILE><CMD Send=\"V\"/><broken\n");
        MessageBoxAnswerer answerer;
        terminal.send("broken.xml");
        QCOMPARE(answerer.seen().size(), 1);
        QVERIFY(!terminal.runner());
        QVERIFY(terminal.sendFile()->isEnabled());
        QTest::qWait(50);
        QCOMPARE(terminal.frames(), QString());
    }

    void closingTheTerminalEndsARunWithoutAWindow()
    {
        Terminal terminal;
        terminal.write("long.txt", "V TimeOut=\"100\" Loop=\"50\"\n");
        terminal.send("long.txt");
        QPointer<TTerminalCmdExecuteForm> runner = terminal.runner();
        QVERIFY(runner);
        QTRY_VERIFY(!terminal.frames().isEmpty());
        terminal.form->close();
        QTRY_VERIFY(!runner);
        const QString sent = terminal.frames();
        QTest::qWait(300);
        QCOMPARE(terminal.frames(), sent);
        QVERIFY(sent.count(QLatin1Char(',')) < 5);
    }
};

QTEST_MAIN(TerminalSendFileTest)
#include "TerminalSendFileTest.moc"
