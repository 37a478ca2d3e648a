// The command runner against a simulated device on a pseudo-terminal (and the
// network reader on loopback): the order of the sends for loops, passes and
// skipped commands; the buttons, breakpoints, pause, stop and stepping of a
// shown window; closing refused while running on; the send-and-wait exchange
// with late, missing, several and near-matching replies; the run log with each
// PROTOCOL flag and where it may lie; a send that does not go out; a step that
// throws; and a run without a window that ends with the terminal window.
#include "CfgQuilbyConfigManager.h"
#include "CfgQuilbyDevice.h"
#include "FramedSerialChannel.h"
#include "GuiBoundary.h"
#include "LangReader.h"
#include "MessageBoxAnswerer.h"
#include "NotificationQuilby.h"
#include "PtkTelnetClient.h"
#include "PtkTelnetTrace.h"
#include "SimulatedNetworkReader.h"
#include "TTerminalCmdExecuteForm.h"
#include "TTerminalForm.h"
#include "TTerminalManager.h"
#include "TempFolder.h"
#include "TerminalHost.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include <filesystem>

using namespace std::chrono_literals;

namespace {

// The slash at the end is needed: Bench appends the bare file name to this string. KEL_FIXTURE_DIR
// comes from the build as a string literal, so the language file is found whatever the working
// directory is.
const std::string languageDir = std::string(KEL_FIXTURE_DIR) + "/../../app/language/";
using TCommand = TTerminalCmdExecuteForm::TCommand;

// 4 March 2017, 09:05:03.042.
cmdexecute::LogTime fixedMoment()
{
    // The fields run from year to millisecond, with the month counted from 1. Single digits are
    // chosen on purpose: the log stamps in runLogFlags then also prove the zero padding, with 4
    // becoming 04 and 42 ms becoming 042.
    return {2017, 3, 4, 9, 5, 3, 42};
}

// Wraps a reply as it travels on the line: the byte 02 in front, carriage return and line feed
// behind. The frames recorded by the device are compared without this wrapping, so the helper is
// applied to replies and not to expected sends.
std::string frame(const std::string &payload)
{
    return "\x02" + payload + "\r\n";
}

// Commands written as "A:2" (Send A, Loop 2), separated by commas.
std::vector<std::unique_ptr<TCommand>> commandsOf(const QString &spec, std::uint32_t timeOut)
{
    // Splitting an empty text gives one empty part, which would become a command with an empty
    // Send. SkipEmptyParts drops it, so the row "no commands" really gets an empty vector.
    std::vector<std::unique_ptr<TCommand>> commands;
    for (const QString &item : spec.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList parts = item.split(QLatin1Char(':'));
        // The argument order is the one Bench::add uses: send, receive, reply time, reply count,
        // pause, loop, breakpoint. Without a colon the loop defaults to 1, so "A,B:0,C" gives
        // loops 1, 0 and 1, and the 0 marks a command to be skipped.
        commands.push_back(std::make_unique<TCommand>(parts[0].toStdString(), "", 0, 0, timeOut,
                                                      parts.value(1, QStringLiteral("1")).toUInt(), false));
    }
    return commands;
}

QString joined(const std::vector<std::string> &frames)
{
    // Latin-1 turns each byte into the character of the same number, so a frame with the byte E4
    // can be compared without loss. The comma is the separator, so test commands must not contain
    // one, or two frames and one frame would look alike.
    QStringList list;
    for (const std::string &f : frames)
        list << QString::fromLatin1(f.data(), static_cast<qsizetype>(f.size()));
    return list.join(QLatin1Char(','));
}

// The terminal docked and open, a device on the pseudo-terminal, and a
// runner made as the terminal window makes it.
struct Bench {
    // Runs after all members are built. The wait at the end turns the event loop until the
    // terminal has painted once; if it fails, the macro returns from the constructor and
    // `terminal` stays null, with the test already marked as failed.
    Bench()
    {
        // A handler's exception shows in the test's output.
        gui::setBoundaryTrace([](const std::string &line) { qWarning("%s", line.c_str()); });
        host.show();
        host.dock(manager);
        manager.ActivateTabSheet();
        QTRY_VERIFY(TerminalForm && !TerminalForm->FirstPaint);
        terminal = TerminalForm;
    }
    // The form is made with plain new and handed to the terminal window, and Bench keeps a
    // QPointer to it. Tests hold the returned reference, which dangles once the form is freed, so
    // after the end of a run they ask `bench.runner` instead.
    TTerminalCmdExecuteForm &make(bool visible)
    {
        runner = new TTerminalCmdExecuteForm(terminal);
        // No test with this name creates the file. The name matters because its folder is the one
        // below which the run log is placed, which is why the tests look for run.log in `folder`.
        runner->CommandFileName = folder.file("commands.txt");
        runner->Display.Visible = visible ? 1 : 0;
        runner->setLogClock(fixedMoment);
        return *runner;
    }
    // Call make() first, since this appends to the current runner. The defaults describe a plain
    // send: no expected reply, no exchange, 20 ms of pause, one send, no breakpoint. A
    // receiveTimeOut above 0 turns on the send-and-wait exchange.
    void add(const std::string &send, const std::string &receive = {}, std::uint32_t receiveTimeOut = 0,
             std::uint32_t receiveMessages = 0, std::uint32_t timeOut = 20, std::uint32_t loop = 1,
             bool breakpoint = false)
    {
        runner->CommandVector.push_back(std::make_unique<TCommand>(
            send, receive, receiveTimeOut, receiveMessages, timeOut, loop, breakpoint));
    }
    // Shown without its own event loop, idling in state 8.
    void show()
    {
        // If the wait for state 8 fails, the macro leaves this helper and not the calling test,
        // which goes on with its failure recorded.
        runner->show();
        QTRY_COMPARE(runner->State, std::uint8_t(8));
    }
    void click(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Waits with the event loop running: the runner sends from its timer.
    bool waitForFrames(std::size_t count)
    {
        // Asks for at least `count` frames, so it cannot notice a frame too many; tests that care
        // compare the full list afterwards. A count of 0 is met at once. The result must be
        // checked by the caller, as a timeout after 3 seconds just gives false.
        return QTest::qWaitFor([&] { return channel.device().frames().size() >= count; }, 3000);
    }
    QString frames() { return joined(channel.device().frames()); }
    // A paused run is still an active run, and that is what separates it from stopped(): Start and
    // Cancel are enabled in both. The button states are part of the check, so waiting on it also
    // waits for the window to be brought up to date.
    bool paused() const
    {
        return runner->NextState == 5 && runner->CommandControlButtonStart->isEnabled() &&
               runner->ButtonCancel->isEnabled() && !runner->CommandControlButtonPause->isEnabled() &&
               runner->runActive();
    }
    // Also true for a shown window that has not been started yet. After a click on Start, a test
    // therefore needs a sign that the run took place, such as the frames sent, and not this alone.
    bool stopped() const
    {
        return runner->CommandControlButtonStart->isEnabled() && runner->ButtonCancel->isEnabled() &&
               !runner->runActive();
    }
    // Looks for the runner among the registered receivers of device replies. Tests that expect to
    // find it set Protocol.Receive to 1 first. After a run it must be gone, or replies would be
    // passed to a form that may already be freed.
    bool listening() const
    {
        const auto names = notification.getItemNames();
        return std::find(names.begin(), names.end(), "CmdExecute") != names.end();
    }
    // Column 5 holds the verdict. The other columns the tests read are 0 for Send, 2 for TimeOut,
    // 3 for Loop, 4 for the running count and 6 for the breakpoint icon.
    QString status(int row) const { return runner->TerminalCmdExecuteTree->topLevelItem(row)->text(5); }

    // Members are built in this order and destroyed in reverse. The language, the notification and
    // the channel thus exist before the terminal's host and manager and are still there while
    // those are taken down. Keep new members in an order that preserves this.
    LangReader language{languageDir + "language_eng.txt", 0};
    NotificationQuilby notification;
    FramedSerialChannel channel{FramedSerialChannel::addressed(0, 0, 0)};
    TerminalHost host;
    TTerminalManager manager;
    // Both pointers observe and do not own. They turn null when the form is deleted, whoever
    // deletes it, and the tests use that as proof that a window was freed.
    QPointer<TTerminalForm> terminal;
    QPointer<TTerminalCmdExecuteForm> runner;
    TempFolder folder;
};

} // namespace

// Each test, and each row of a table, builds its own Bench, so no device, log or window carries
// over to the next. The functions ending in _data fill the table that QtTest feeds to the function
// of the same name, and QFETCH finds a value by its column name.
class CommandRunnerTest : public QObject {
    Q_OBJECT
private slots:
    // `passes` counts for the whole list and takes effect with `repeat` on, while the number after
    // the colon repeats one command in place. So "A:2,B:2" gives A,A,B,B, and "A,B" with three
    // passes gives A,B,A,B,A,B.
    void sendOrderWithoutWindow_data()
    {
        QTest::addColumn<QString>("commands");
        QTest::addColumn<int>("timeOut");
        QTest::addColumn<int>("repeat");
        QTest::addColumn<int>("passes");
        QTest::addColumn<QString>("sent");
        QTest::newRow("each command twice") << "A:2,B:2" << 20 << 0 << 1 << "A,A,B,B";
        QTest::newRow("three passes") << "A,B" << 5 << 1 << 3 << "A,B,A,B,A,B";
        QTest::newRow("Repeat with no pass") << "A,B" << 5 << 1 << 0 << "";
        QTest::newRow("Loop ignored without Repeat") << "A" << 5 << 0 << 3 << "A";
        QTest::newRow("a skipped command") << "A,B:0,C" << 5 << 0 << 1 << "A,C";
        QTest::newRow("skipped at the end") << "A,B:0" << 5 << 0 << 1 << "A";
        QTest::newRow("no commands") << "" << 5 << 0 << 1 << "";
        QTest::newRow("TimeOut 0") << "A:3" << 0 << 0 << 1 << "A,A,A";
    }
    void sendOrderWithoutWindow()
    {
        QFETCH(QString, commands);
        QFETCH(int, timeOut);
        QFETCH(int, repeat);
        QFETCH(int, passes);
        QFETCH(QString, sent);
        Bench bench;
        TTerminalCmdExecuteForm &runner = bench.make(false);
        runner.CommandVector = commandsOf(commands, timeOut);
        runner.General.Repeat = repeat;
        runner.General.Loop = passes;
        // This returns while the run is still to come: the sends are made from a timer, so the
        // test has to turn the event loop until the form is gone.
        runner.StartSendWithoutGUIExecute();
        // The run frees its window when it ends.
        QTRY_VERIFY_WITH_TIMEOUT(!bench.runner, 5000);
        // The number of frames is the number of commas plus one: "A,A,B,B" has three commas and
        // four frames. The empty text needs its own case, because the formula would give 1 for it.
        QVERIFY(bench.waitForFrames(sent.isEmpty() ? 0 : sent.count(QLatin1Char(',')) + 1));
        // Leaves time for a frame too many to arrive, which the wait for a minimum count would not
        // catch.
        QTest::qWait(20);
        QCOMPARE(bench.frames(), sent);
        QVERIFY(!bench.listening());
    }

    void loopsArePacedByTheirTimeOut()
    {
        Bench bench;
        TTerminalCmdExecuteForm &runner = bench.make(false);
        runner.CommandVector = commandsOf(QStringLiteral("A:2,B:2"), 100);
        QElapsedTimer clock;
        clock.start();
        runner.StartSendWithoutGUIExecute();
        QTRY_VERIFY_WITH_TIMEOUT(!bench.runner, 5000);
        // Four sends with 100 ms behind each give 400 ms. The bound includes the pause after the
        // last send; a run that skipped it would end after about 300 ms and fail here. There is no
        // upper bound, so a slow machine does no harm.
        QVERIFY(clock.elapsed() >= 400);
    }

    void shownWindowRunsOnlyOnStartAndRefusesClosingMeanwhile()
    {
        Bench bench;
        TTerminalCmdExecuteForm &runner = bench.make(true);
        // The 300 ms give the checks of the buttons and of the refused closing time to take place
        // while the first command is still in its pause.
        bench.add("A", {}, 0, 0, 300);
        bench.add("B", {}, 0, 0, 10);
        runner.Protocol.Receive = 1;
        bench.show();
        QCOMPARE(runner.TerminalCmdExecuteTree->topLevelItemCount(), 2);
        QCOMPARE(runner.TerminalCmdExecuteTree->topLevelItem(0)->text(0), QStringLiteral("A"));
        QCOMPARE(runner.TerminalCmdExecuteTree->topLevelItem(0)->text(2), QStringLiteral("300"));
        QCOMPARE(runner.TerminalCmdExecuteTree->topLevelItem(0)->text(3), QStringLiteral("1"));
        // Showing the window must not start anything, so the event loop gets 50 ms in which a
        // wrong send would appear.
        QTest::qWait(50);
        QCOMPARE(bench.frames(), QString());
        QVERIFY(!bench.listening());

        bench.click(runner.CommandControlButtonStart);
        QVERIFY(bench.waitForFrames(1));
        QTRY_VERIFY(!runner.ButtonCancel->isEnabled());
        QVERIFY(runner.CommandControlButtonPause->isEnabled() &&
                runner.CommandControlButtonStop->isEnabled());
        QVERIFY(!runner.CommandControlButtonStart->isEnabled() &&
                !runner.CommandControlButtonNext->isEnabled());
        QVERIFY(runner.TerminalCmdExecuteTree->topLevelItem(0)->isSelected());
        QCOMPARE(runner.TerminalCmdExecuteTree->topLevelItem(0)->text(4), QStringLiteral("1"));
        QVERIFY(bench.listening());
        // Two ways to close are tried, because a dialog handles them separately: close() goes
        // through the close event, Escape through the dialog's own key handling. Both have to be
        // refused, and the window must stay visible and not merely alive.
        runner.close();
        QVERIFY(bench.runner && runner.isVisible());
        QTest::keyClick(&runner, Qt::Key_Escape);
        QVERIFY(bench.runner && runner.isVisible());

        QTRY_VERIFY(bench.stopped());
        QCOMPARE(bench.frames(), QStringLiteral("A,B"));
        QVERIFY(!bench.listening());
        QVERIFY(runner.isVisible());
        // A new run from the first command.
        bench.click(runner.CommandControlButtonStart);
        QTRY_COMPARE(bench.frames(), QStringLiteral("A,B,A,B"));
        QTRY_VERIFY(bench.stopped());
        // Once the run has stopped, the same window may be closed. The form is waited for, as it
        // need not be freed within the click itself.
        bench.click(runner.ButtonCancel);
        QTRY_VERIFY(!bench.runner);
    }

    void aModalRunFreesItsWindowWhenClosed()
    {
        Bench bench;
        TTerminalCmdExecuteForm &runner = bench.make(true);
        bench.add("V", {}, 0, 0, 10);
        bool ran = false;
        // Has to be set up before exec(), which blocks in its own event loop until the dialog
        // closes. The lambda runs inside that loop, so it can wait for states and click as a user
        // would.
        whenModalShown<TTerminalCmdExecuteForm>([&](TTerminalCmdExecuteForm *shown) {
            if (QTest::qWaitFor([&] { return shown->State == 8; }, 2000)) {
                bench.click(shown->CommandControlButtonStart);
                ran = QTest::qWaitFor(
                    [&] { return bench.stopped() && bench.frames() == QStringLiteral("V"); }, 3000);
            }
            // Stands outside the condition on purpose: the dialog must be closed even when a wait
            // has failed, or exec() would not return. For the same reason the result goes into
            // `ran` and is verified after exec(), as a failing QVERIFY in the lambda would skip
            // this click.
            bench.click(shown->ButtonCancel);
        });
        runner.exec();
        QVERIFY(ran);
        QTRY_VERIFY(!bench.runner);
    }

    void closingWhilePausedEndsTheRun()
    {
        Bench bench;
        TTerminalCmdExecuteForm &runner = bench.make(true);
        // Fifty sends at 100 ms make a run of about five seconds, so it cannot end by itself
        // before the pause and the closing are tested.
        bench.add("A", {}, 0, 0, 100, 50);
        runner.Protocol.Receive = 1;
        bench.show();
        bench.click(runner.CommandControlButtonStart);
        QVERIFY(bench.waitForFrames(1));
        bench.click(runner.CommandControlButtonPause);
        QTRY_VERIFY(bench.paused());
        // Counted once the pause has taken hold, since another frame may have gone out between the
        // first one and the pause. The 150 ms waited at the end are longer than one TimeOut, so a
        // run still alive would add a frame.
        const auto sent = bench.channel.device().frames().size();
        QVERIFY(bench.listening());
        runner.close();
        QTRY_VERIFY(!bench.runner);
        QVERIFY(!bench.listening());
        QTest::qWait(150);
        QCOMPARE(bench.channel.device().frames().size(), sent);
    }

    // A breakpoint holds before its command is sent. Traced: A goes out and the run holds at B;
    // Start sends B and, in the second pass, A, and holds again; Start sends B and the run ends.
    // Holding just once per visit is what lets Start get past the breakpoint.
    void breakpointsHoldOncePerVisit()
    {
        Bench bench;
        TTerminalCmdExecuteForm &runner = bench.make(true);
        bench.add("A", {}, 0, 0, 5);
        bench.add("B", {}, 0, 0, 5, 1, true);
        // The breakpoint of a command has an effect with this option on; the icon in column 6
        // shows the mark itself.
        runner.Debug.HoldOnBreakpoint = 1;
        runner.General.Repeat = 1;
        runner.General.Loop = 2;
        bench.show();
        QVERIFY(!runner.TerminalCmdExecuteTree->topLevelItem(1)->icon(6).isNull());
        QVERIFY(runner.TerminalCmdExecuteTree->topLevelItem(0)->icon(6).isNull());
        bench.click(runner.CommandControlButtonStart);
        QTRY_VERIFY(bench.paused());
        QTRY_COMPARE(bench.frames(), QStringLiteral("A"));
        QTest::qWait(50);
        QCOMPARE(bench.frames(), QStringLiteral("A"));
        bench.click(runner.CommandControlButtonStart);
        // The second pass stops at the breakpoint again.
        QTRY_COMPARE(bench.frames(), QStringLiteral("A,B,A"));
        QTRY_VERIFY(bench.paused());
        bench.click(runner.CommandControlButtonStart);
        QTRY_VERIFY(bench.stopped());
        QCOMPARE(bench.frames(), QStringLiteral("A,B,A,B"));
    }

    void breakpointToggledByDoubleClick()
    {
        Bench bench;
        TTerminalCmdExecuteForm &runner = bench.make(true);
        bench.add("A", {}, 0, 0, 5);
        bench.add("B", {}, 0, 0, 5);
        runner.Debug.HoldOnBreakpoint = 1;
        bench.show();
        QTreeWidget *tree = runner.TerminalCmdExecuteTree;
        // The rectangle of a cell is in the coordinates of the tree's viewport, so the double
        // click has to be sent to the viewport and not to the tree, whose header would shift it to
        // another row.
        const auto doubleClick = [tree](int row, int column, Qt::MouseButton button = Qt::LeftButton) {
            const QRect cell = tree->visualRect(tree->model()->index(row, column));
            QTest::mouseDClick(tree->viewport(), button, Qt::NoModifier, cell.center());
        };
        doubleClick(0, 6);
        QVERIFY(runner.CommandVector[0]->GetBreakpoint());
        QVERIFY(!tree->topLevelItem(0)->icon(6).isNull());
        // Neither a double click in another column nor one with the right button may set the mark.
        // Row 1 is still clear after both, and the left double click in column 6 further down then
        // sets it.
        doubleClick(1, 0);
        doubleClick(1, 6, Qt::RightButton);
        QVERIFY(!runner.CommandVector[1]->GetBreakpoint());
        doubleClick(0, 6);
        doubleClick(1, 6);
        QVERIFY(!runner.CommandVector[0]->GetBreakpoint());
        QVERIFY(tree->topLevelItem(0)->icon(6).isNull());
        QVERIFY(runner.CommandVector[1]->GetBreakpoint());
        // Proves that a mark set by hand is the one the run obeys: A goes out, and B, now marked,
        // holds the run.
        bench.click(runner.CommandControlButtonStart);
        QTRY_VERIFY(bench.paused());
        QTRY_COMPARE(bench.frames(), QStringLiteral("A"));
        QTest::qWait(50);
        QCOMPARE(bench.frames(), QStringLiteral("A"));
    }

    void nextAndPrevStep()
    {
        Bench bench;
        TTerminalCmdExecuteForm &runner = bench.make(true);
        bench.add("A", {}, 0, 0, 5, 2);
        bench.add("B", {}, 0, 0, 5);
        bench.show();
        // Waits for the frames first and for the pause second, so the next click meets a run that
        // is ready for it. A failed wait leaves just this lambda, and the following steps then run
        // on in a test already marked as failed.
        const auto next = [&](const QString &expected) {
            bench.click(runner.CommandControlButtonNext);
            QTRY_COMPARE(bench.frames(), expected);
            QTRY_VERIFY(bench.paused());
        };
        next(QStringLiteral("A"));
        next(QStringLiteral("A,A"));
        // A has Loop 2 and both its sends are done, so the index has moved on to B although B has
        // not been sent. Prev from here leads back to index 0.
        QCOMPARE(runner.ActualCommandIndex, 1);
        // Back to the first command, which is sent again from its first send.
        bench.click(runner.CommandControlButtonPrev);
        QTRY_COMPARE(bench.frames(), QStringLiteral("A,A,A"));
        QTRY_VERIFY(bench.paused());
        // Shows that Prev reset the send counter of A: the Prev click made the first of its two
        // sends, this step makes the second, and the step after it reaches B. With the old counter
        // kept, B would come one step too early.
        next(QStringLiteral("A,A,A,A"));
        next(QStringLiteral("A,A,A,A,B"));
        // A step past the last command ends the run without a send, and the last row stays
        // selected.
        bench.click(runner.CommandControlButtonNext);
        QTRY_VERIFY(bench.stopped());
        QCOMPARE(bench.frames(), QStringLiteral("A,A,A,A,B"));
        QVERIFY(runner.TerminalCmdExecuteTree->topLevelItem(1)->isSelected());

        // Prev on the first command of an idle window: beyond the vector, one
        // pass counted, the run ends without a send.
        bench.click(runner.CommandControlButtonPrev);
        QTRY_VERIFY(bench.stopped());
        QTest::qWait(30);
        QCOMPARE(bench.frames(), QStringLiteral("A,A,A,A,B"));
    }

    void pauseThenStopLeavesThePauseForTheNextStart()
    {
        Bench bench;
        TTerminalCmdExecuteForm &runner = bench.make(true);
        bench.add("A", {}, 0, 0, 100, 20);
        bench.show();
        bench.click(runner.CommandControlButtonStart);
        QVERIFY(bench.waitForFrames(1));
        // Both before the run reaches step 8.
        runner.CommandControlButtonPause->click();
        // Direct calls of click() run the connected slots at once, so the event loop gets no turn
        // between Pause and Stop. With a turn in between, the pause could be taken up before the
        // stop arrives, and this case would not be tested.
        runner.CommandControlButtonStop->click();
        QTRY_VERIFY(bench.stopped());
        QVERIFY(runner.PauseRequested);
        const auto sent = bench.channel.device().frames().size();
        // The request left over is used up by this Start: the new run pauses before its first
        // send, and PauseRequested is cleared. It takes the second Start to get a frame out.
        bench.click(runner.CommandControlButtonStart);
        QTest::qWait(50);
        QVERIFY(!runner.PauseRequested);
        QCOMPARE(bench.channel.device().frames().size(), sent);
        bench.click(runner.CommandControlButtonStart);
        QVERIFY(bench.waitForFrames(sent + 1));
        bench.click(runner.CommandControlButtonStop);
        QTRY_VERIFY(bench.stopped());
    }

    // The exchange and the callback, with every PROTOCOL flag on: the run
    // log's entries in order and the status in the grid.
    void exchangeVerdicts_data()
    {
        // Two judges are at work. The exchange waits for the expected reply and writes FAIL with
        // an empty text if it gives up; the callback judges each reply by itself. An entry is the
        // text, then a tab and the verdict if there is one.
        QTest::addColumn<int>("receiveTimeOut");
        QTest::addColumn<int>("receiveMessages");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("replyDelay");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("shown");
        QTest::newRow("found") << 500 << 1 << QByteArray("OK") << 0 << QStringList{"V", "OK\tPASS"} << "PASS";
        QTest::newRow("none") << 30 << 1 << QByteArray() << 0 << QStringList{"V", "\tFAIL"} << "FAIL";
        // The exchange gives up after 30 ms and logs FAIL. The reply comes at 150 ms, still within
        // the command's pause, and the callback logs it as PASS. The grid shows the later verdict.
        QTest::newRow("late") << 30 << 1 << QByteArray("OK") << 150 << QStringList{"V", "\tFAIL", "OK\tPASS"}
                              << "PASS";
        QTest::newRow("found second")
            << 500 << 2 << QByteArray("X|OK") << 0 << QStringList{"V", "X", "OK\tPASS"} << "PASS";
        QTest::newRow("beyond the count")
            << 500 << 1 << QByteArray("X") << 0 << QStringList{"V", "X\tFAIL", "\tFAIL"} << "FAIL";
        // The two judges differ here: the exchange accepts OKX, so no FAIL follows, but the
        // callback wants the exact text and gives no PASS. The entry stays without a verdict and
        // the grid cell empty. Without an exchange, as in the last row, the callback gives the
        // same reply a FAIL.
        QTest::newRow("near match") << 500 << 1 << QByteArray("OKX") << 0 << QStringList{"V", "OKX"} << "";
        QTest::newRow("count 0") << 500 << 0 << QByteArray("OK") << 0
                                 << QStringList{"V", "OK\tPASS", "\tFAIL"} << "FAIL";
        QTest::newRow("no exchange, near match")
            << 0 << 0 << QByteArray("OKX") << 0 << QStringList{"V", "OKX\tFAIL"} << "FAIL";
    }
    void exchangeVerdicts()
    {
        QFETCH(int, receiveTimeOut);
        QFETCH(int, receiveMessages);
        QFETCH(QByteArray, reply);
        QFETCH(int, replyDelay);
        QFETCH(QStringList, entries);
        QFETCH(QString, shown);
        Bench bench;
        TTerminalCmdExecuteForm &runner = bench.make(true);
        // The late reply comes within the command's pause, the others long before its end.
        bench.add("V", "OK", receiveTimeOut, receiveMessages, replyDelay > 0 ? 300 : 100);
        // The fields are file name, Send, Receive, Status, Date and Time. The stamps are off here,
        // so the expected entries stay short.
        runner.Protocol = {"run.log", 1, 1, 1, 0, 0};
        if (!reply.isEmpty()) {
            // The pieces are the frames of one scripted reply. For a late reply an empty piece
            // comes first, so the pause falls before the first real text. A `|` in the table
            // separates replies, so "X|OK" gives two frames.
            SimulatedDevice::Reply scripted;
            if (replyDelay > 0)
                scripted.pieces.push_back({});
            for (const QByteArray &text : reply.split('|'))
                scripted.pieces.push_back(frame(text.toStdString()));
            scripted.pause = std::chrono::milliseconds(replyDelay);
            // The reply is queued before Start, because the device has to have it ready when the
            // command arrives.
            bench.channel.device().queueReply(scripted);
        }
        bench.show();
        bench.click(runner.CommandControlButtonStart);
        QTRY_VERIFY(bench.stopped());
        // Each entry has a line break on both sides, so two entries in a row are parted by an
        // empty line. The whole file is compared, which also catches entries that should not be
        // there and a wrong order.
        std::string expected;
        for (const QString &entry : entries)
            expected += "\r\n" + entry.toStdString() + "\r\n";
        QCOMPARE(readFileBytes(bench.folder.file("run.log")), expected);
        QCOMPARE(bench.status(0), shown);
    }

    void runLogFlags_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<int>("send");
        QTest::addColumn<int>("receive");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("date");
        QTest::addColumn<int>("time");
        QTest::addColumn<QByteArray>("log");
        QTest::addColumn<QString>("shown");
        // Has to be a QByteArray and not a plain literal, as the rows join it to literals with +.
        // It is fixedMoment() as the log writes it, with a colon before the milliseconds.
        const QByteArray stamp = "\t04.03.2017\t09:05:03:042";
        QTest::newRow("date and time")
            << "run.log" << 1 << 1 << 1 << 1 << 1 << "\r\nV" + stamp + "\r\n\r\nOK" + stamp + "\tPASS\r\n"
            << "PASS";
        QTest::newRow("date only") << "run.log" << 1 << 1 << 0 << 1 << 0
                                   << QByteArray("\r\nV\t04.03.2017\r\n\r\nOK\t04.03.2017\r\n") << "";
        // The file is created but stays empty: with Receive off, not even the send is logged.
        QTest::newRow("send without receive") << "run.log" << 1 << 0 << 0 << 0 << 1 << QByteArray() << "";
        QTest::newRow("received only")
            << "run.log" << 0 << 1 << 1 << 0 << 0 << QByteArray("\r\nOK\tPASS\r\n") << "PASS";
        // The verdict does not depend on a log. Without a file name it still reaches the grid,
        // while in the row below Status alone, with Send and Receive off, produces neither a file
        // nor a verdict.
        QTest::newRow("no log, verdict shown") << "" << 1 << 1 << 1 << 0 << 0 << QByteArray() << "PASS";
        QTest::newRow("nothing to log") << "run.log" << 0 << 0 << 1 << 0 << 0 << QByteArray() << "";
    }
    void runLogFlags()
    {
        QFETCH(QString, fileName);
        QFETCH(int, send);
        QFETCH(int, receive);
        QFETCH(int, status);
        QFETCH(int, date);
        QFETCH(int, time);
        QFETCH(QByteArray, log);
        QFETCH(QString, shown);
        Bench bench;
        TTerminalCmdExecuteForm &runner = bench.make(true);
        bench.add("V", "OK", 0, 0, 100);
        runner.Protocol = {fileName.toStdString(),
                           static_cast<std::uint32_t>(send),
                           static_cast<std::uint32_t>(receive),
                           static_cast<std::uint32_t>(status),
                           static_cast<std::uint32_t>(date),
                           static_cast<std::uint32_t>(time)};
        bench.channel.device().queueReply(frame("OK"));
        bench.show();
        bench.click(runner.CommandControlButtonStart);
        QTRY_VERIFY(bench.stopped());
        // A missing and an empty file both match the empty bytes expected below, so the existence
        // is checked separately. The file is expected as soon as it has a name and Send or Receive
        // is on, even if nothing gets written.
        const bool created = !fileName.isEmpty() && (send || receive);
        QCOMPARE(std::filesystem::exists(bench.folder.file("run.log")), created);
        QCOMPARE(QByteArray::fromStdString(readFileBytes(bench.folder.file("run.log"))), log);
        QCOMPARE(bench.status(0), shown);
    }

    void runLogOnlyBelowTheCommandFile_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("accepted");
        // What the box names (a path below the folder as the path it is
        // there), and the reason on its last line.
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("reason");
        const QString outside = "the path does not lie below the command file's folder";
        // Backslashes count as separators on this platform too, so "logs\run.log" means the same
        // file as "logs/./run.log". For a refusal, `shown` and `reason` are searched for in the
        // text of the box; an empty `shown` matches any text.
        QTest::newRow("plain") << "run.log" << true << ""
                               << "";
        QTest::newRow("backslash folder") << "logs\\run.log" << true << ""
                                          << "";
        QTest::newRow("slash folder") << "logs/./run.log" << true << ""
                                      << "";
        QTest::newRow("parent") << "../run.log" << false << "../run.log" << outside;
        // The first ".." just leads back out of "logs", the second one leaves the folder. A check
        // of the beginning of the path alone would let this through.
        QTest::newRow("parent inside")
            << "logs\\..\\..\\run.log" << false << "logs\\..\\..\\run.log" << outside;
        QTest::newRow("absolute") << "/tmp/run.log" << false << "/tmp/run.log" << outside;
        QTest::newRow("drive") << "C:\\run.log" << false << "C:\\run.log" << outside;
        QTest::newRow("symbolic link") << "link.log" << false << "/link.log"
                                       << "symbolic links";
        QTest::newRow("linked folder") << "linked/run.log" << false << "/linked/run.log"
                                       << "not a directory";
        QTest::newRow("a folder") << "logs" << false << "/logs"
                                  << "is a directory";
        QTest::newRow("missing folder") << "missing/run.log" << false << "/missing/run.log"
                                        << "no such file or folder";
        QTest::newRow("missing folder, backslash") << "missing\\run.log" << false << "/missing/run.log"
                                                   << "no such file or folder";
        // The system would see the folder "..".
        QTest::newRow("parent before a NUL") << QString::fromLatin1("..\0x\\run.log", 12) << false << ""
                                             << outside;
    }
    void runLogOnlyBelowTheCommandFile()
    {
        QFETCH(QString, fileName);
        QFETCH(bool, accepted);
        QFETCH(QString, shown);
        QFETCH(QString, reason);
        Bench bench;
        TempFolder outside;
        // The file stands outside the command file's folder and is the target of both links. Its
        // content must still be "keep" after every row, accepted or not.
        const std::string victim = outside.file("run.log");
        writeFileBytes(victim, "keep");
        std::filesystem::create_directory(bench.folder.path() / "logs");
        std::filesystem::create_symlink(victim, bench.folder.path() / "link.log");
        std::filesystem::create_directory_symlink(outside.path(), bench.folder.path() / "linked");
        // Old content tells the two results apart: an accepted log replaces it, so just the new
        // entry is left, and a refused one leaves it as it was.
        writeFileBytes(bench.folder.file("logs/run.log"), "old run");
        TTerminalCmdExecuteForm &runner = bench.make(true);
        bench.add("V", {}, 0, 0, 10);
        // toStdString() keeps a NUL inside the name, so the runner gets the full name of the last
        // row and not just the part before the NUL.
        runner.Protocol = {fileName.toStdString(), 1, 1, 0, 0, 0};
        bench.show();
        // Has to exist before Start is clicked: the box is modal and would otherwise hold the
        // test.
        MessageBoxAnswerer answerer;
        bench.click(runner.CommandControlButtonStart);
        QTRY_VERIFY(bench.stopped());
        // The run goes on either way.
        QCOMPARE(bench.frames(), QStringLiteral("V"));
        QCOMPARE(readFileBytes(victim), std::string("keep"));
        if (accepted) {
            QCOMPARE(answerer.seen().size(), 0);
            const std::string log = fileName.startsWith(QLatin1String("logs")) ? "logs/run.log" : "run.log";
            QCOMPARE(readFileBytes(bench.folder.file(log)), std::string("\r\nV\r\n"));
        } else {
            QCOMPARE(answerer.seen().size(), 1);
            QCOMPARE(answerer.seen().first().icon, QMessageBox::Critical);
            QVERIFY2(answerer.seen().first().text.contains(shown), qPrintable(answerer.seen().first().text));
            // The reason is looked for in the last line alone, so a match in the path named
            // further up does not count.
            QVERIFY2(answerer.seen().first().text.split('\n').last().contains(reason),
                     qPrintable(answerer.seen().first().text));
            QCOMPARE(readFileBytes(bench.folder.file("logs/run.log")), std::string("old run"));
        }
    }

    void aSendThatDoesNotGoOutEndsTheRun_data()
    {
        QTest::addColumn<bool>("visible");
        QTest::addColumn<int>("receiveTimeOut");
        QTest::newRow("shown") << true << 0;
        QTest::newRow("shown, exchange") << true << 2000;
        QTest::newRow("without window") << false << 0;
        QTest::newRow("without window, exchange") << false << 2000;
    }
    void aSendThatDoesNotGoOutEndsTheRun()
    {
        QFETCH(bool, visible);
        QFETCH(int, receiveTimeOut);
        Bench bench;
        TTerminalCmdExecuteForm &runner = bench.make(visible);
        // Five sends are planned and each would wait up to 2000 ms for a reply in the exchange
        // rows. One box and a short run therefore prove that the first failed send ends
        // everything.
        bench.add("V", "OK", receiveTimeOut, 1, 10, 5);
        runner.Protocol.Receive = 1;
        // Closes the device's end of the pseudo-terminal before the start, so the very first send
        // fails.
        bench.channel.device().closeMaster();
        if (visible)
            bench.show();
        MessageBoxAnswerer answerer;
        QElapsedTimer clock;
        clock.start();
        if (visible)
            bench.click(runner.CommandControlButtonStart);
        else
            runner.StartSendWithoutGUIExecute();
        QTRY_COMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.texts(),
                 QStringList{QStringLiteral("The command could not be sent to the device.")});
        if (visible)
            QTRY_VERIFY(bench.stopped());
        else
            QTRY_VERIFY(!bench.runner);
        // No wait for a reply to a command that did not go out.
        QVERIFY(clock.elapsed() < 1500);
        QVERIFY(!bench.listening());
        // Gives the remaining four sends time to show up as further boxes, if the run had not
        // really ended.
        QTest::qWait(50);
        QCOMPARE(answerer.seen().size(), 1);
    }

    void aStepThatThrowsEndsTheRunOnce()
    {
        // A device on the network channel, and no telnet client.
        CfgQuilbyDevice device(0x5040, "reader", "", 2, 2);
        // The device and the configuration are declared before Bench and so outlive the runner and
        // the terminal. Naming the device as the current one takes the send to the network
        // channel, where it throws for lack of a client.
        CfgQuilbyConfigManager config(SkarnCfgConfigLayout(), nullptr, 0);
        config.currentDevice(&device);
        Bench bench;
        TTerminalCmdExecuteForm &runner = bench.make(true);
        // With Loop 3, a run that caught the exception but went on would show three boxes.
        bench.add("V", "OK", 100, 1, 10, 3);
        runner.Protocol.Receive = 1;
        bench.show();
        MessageBoxAnswerer answerer;
        bench.click(runner.CommandControlButtonStart);
        QTRY_COMPARE(answerer.seen().size(), 1);
        QTRY_VERIFY(bench.stopped());
        QVERIFY(!bench.listening());
        QTest::qWait(50);
        QCOMPARE(answerer.seen().size(), 1);
        // The pseudo-terminal is still there but not the current channel, so not even the failed
        // command may turn up on it.
        QCOMPARE(bench.frames(), QString());
    }

    void overTheTelnetClient()
    {
        // The telnet trace goes to a sink that drops it, so the test writes no trace. The inner
        // block ends before the sink is taken away again, so the client and the terminal are gone
        // by then.
        PtkTelnetTrace::setSink([](PtkTelnetTrace::File, const std::string &) {});
        SimulatedNetworkReader reader;
        reader.setVersionReply("Quilby500 V 01.23");
        {
            CfgQuilbyDevice device(0x5040, "reader", "", 2, 2);
            CfgQuilbyConfigManager config(SkarnCfgConfigLayout(), nullptr, 0);
            config.currentDevice(&device);
            Bench bench;
            PtkTelnetClient client;
            // The client has to be pointed at the simulated reader before it connects.
            reader.aim(client);
            QVERIFY(client.connect("127.0.0.1"));
            QVERIFY(reader.waitForConnections(1, 2000ms));
            TTerminalCmdExecuteForm &runner = bench.make(true);
            // Found by the exchange, then a plain send whose reply the callback judges.
            bench.add("V", "Quilby500", 1000, 1, 10);
            bench.add("V", "Quilby500 V 01.23", 0, 0, 300);
            runner.Protocol = {"run.log", 1, 1, 1, 0, 0};
            bench.show();
            bench.click(runner.CommandControlButtonStart);
            QTRY_VERIFY(bench.stopped());
            QCOMPARE(reader.commands(), (std::vector<std::string>{"V", "V"}));
            const std::string log = readFileBytes(bench.folder.file("run.log"));
            // The PASS can come from the second command alone, since the callback wants the exact
            // text and the first command expects just "Quilby500". The missing FAIL in the next
            // check shows that the exchange of the first command was content with that beginning.
            QVERIFY2(log.find("\r\nQuilby500 V 01.23\tPASS\r\n") != std::string::npos, log.c_str());
            QVERIFY2(log.find("\r\n\tFAIL\r\n") == std::string::npos, log.c_str());
            QCOMPARE(bench.status(1), QStringLiteral("PASS"));
            client.disconnect();
        }
        PtkTelnetTrace::setSink(nullptr);
    }

    void breakOnFaildPausesTheRun()
    {
        Bench bench;
        TTerminalCmdExecuteForm &runner = bench.make(true);
        // The pause of 100 ms leaves time for the reply NO to be judged before W is due. The
        // verdict needs Receive and Status on but no log file, hence the empty name below.
        bench.add("V", "OK", 0, 0, 100);
        bench.add("W", {}, 0, 0, 10);
        runner.Debug.BreakOnFaild = 1;
        runner.Protocol = {"", 0, 1, 1, 0, 0};
        bench.channel.device().queueReply(frame("NO"));
        bench.show();
        bench.click(runner.CommandControlButtonStart);
        QTRY_COMPARE(bench.status(0), QStringLiteral("FAIL"));
        QTRY_VERIFY(bench.paused());
        // Longer than the pause of V, so W would have gone out by now if the break had not held.
        // Start then goes on with W and does not send V again.
        QTest::qWait(150);
        QCOMPARE(bench.frames(), QStringLiteral("V"));
        bench.click(runner.CommandControlButtonStart);
        QTRY_VERIFY(bench.stopped());
        QCOMPARE(bench.frames(), QStringLiteral("V,W"));
    }

    void repliesFromOtherThreadsKeepTheirOrder()
    {
        Bench bench;
        TTerminalCmdExecuteForm &runner = bench.make(true);
        // All 200 replies have to be logged within these 500 ms, since the runner stops listening
        // when the run ends.
        bench.add("V", "", 0, 0, 500);
        runner.Protocol = {"run.log", 0, 1, 0, 0, 0};
        bench.show();
        bench.click(runner.CommandControlButtonStart);
        QVERIFY(bench.waitForFrames(1));
        std::string expected;
        std::string replies;
        // The replies are numbered, so a lost, doubled or swapped one changes the text. They are
        // sent in one go, which makes them arrive as closely together as possible.
        for (int i = 0; i < 200; ++i) {
            replies += frame("R" + std::to_string(i));
            expected += "\r\nR" + std::to_string(i) + "\r\n";
        }
        bench.channel.device().send(replies);
        // Waits for the size first, because the file grows while replies come in; the content is
        // compared when it has its full length.
        QTRY_COMPARE(readFileBytes(bench.folder.file("run.log")).size(), expected.size());
        QCOMPARE(readFileBytes(bench.folder.file("run.log")), expected);
        QTRY_VERIFY(bench.stopped());
    }

    void runWithoutWindowEndsWithTheTerminal_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("terminal closed") << false;
        QTest::newRow("terminal deleted, as when the package goes") << true;
    }
    void runWithoutWindowEndsWithTheTerminal()
    {
        QFETCH(bool, deleted);
        Bench bench;
        TTerminalCmdExecuteForm &runner = bench.make(false);
        // A thousand sends at 20 ms take about 20 seconds, so the end of this run can come from
        // the terminal alone.
        bench.add("A", {}, 0, 0, 20, 1000);
        runner.Protocol.Receive = 1;
        runner.StartSendWithoutGUIExecute();
        QVERIFY(bench.waitForFrames(2));
        QVERIFY(bench.listening());
        QVERIFY(!runner.isVisible());
        if (deleted)
            delete bench.terminal.data();
        else
            bench.terminal->close();
        // Checked without waiting: the runner must have signed off by the time the terminal has
        // closed or been deleted. The form itself may be freed a little later, so that is waited
        // for.
        QVERIFY(!bench.listening());
        QTRY_VERIFY(!bench.runner);
        const auto sent = bench.channel.device().frames().size();
        // Five times the TimeOut, enough for a run still alive to send again.
        QTest::qWait(100);
        QCOMPARE(bench.channel.device().frames().size(), sent);
    }

    void repeatControls()
    {
        Bench bench;
        TTerminalCmdExecuteForm &runner = bench.make(true);
        runner.General.Repeat = 1;
        runner.General.Loop = 3;
        bench.show();
        QVERIFY(runner.CommandAttributeLoopTimeEnabled->isChecked());
        QVERIFY(runner.CommandAttributeLoopTime->isVisible());
        QCOMPARE(runner.CommandAttributeLoopTime->text(), QStringLiteral("3"));
        runner.CommandAttributeLoopTime->clear();
        // The field takes digits alone, so of "1a-2" the letter and the minus are dropped and 12
        // is left. Typing does not change General.Loop yet; the value is taken over with Return.
        QTest::keyClicks(runner.CommandAttributeLoopTime, QStringLiteral("1a-2"));
        QCOMPARE(runner.CommandAttributeLoopTime->text(), QStringLiteral("12"));
        QCOMPARE(runner.General.Loop, 3u);
        QTest::keyClick(runner.CommandAttributeLoopTime, Qt::Key_Return);
        QCOMPARE(runner.General.Loop, 12u);
        // The click goes to the left edge, where the box itself is drawn. The default is the
        // centre of the widget, which can lie beyond the part of a wide checkbox that reacts.
        QTest::mouseClick(runner.CommandAttributeLoopTimeEnabled, Qt::LeftButton, Qt::NoModifier,
                          QPoint(6, 8));
        QCOMPARE(runner.General.Repeat, 0u);
        QVERIFY(runner.CommandAttributeLoopTime->isVisible());
        // No number: Loop stays.
        runner.CommandAttributeLoopTime->clear();
        // Called directly, as on leaving the field. With nothing in it the old value stays in
        // force and is written back, so the field and General.Loop agree again.
        runner.CommandAttributeLoopTimeExit();
        QCOMPARE(runner.General.Loop, 12u);
        QCOMPARE(runner.CommandAttributeLoopTime->text(), QStringLiteral("12"));
    }

    void captionsFromTheLanguageFile()
    {
        Bench bench;
        TTerminalCmdExecuteForm &runner = bench.make(true);
        bench.show();
        QCOMPARE(runner.windowTitle(), QStringLiteral("Terminal command tool"));
        QCOMPARE(runner.ButtonCancel->text(), QStringLiteral("&Close"));
        QCOMPARE(runner.CommandControlButtonPrev->text(), QStringLiteral("Prev"));
        QCOMPARE(runner.TerminalCmdExecuteTree->headerItem()->text(1), QStringLiteral("Receive"));
        QCOMPARE(runner.size(), QSize(700, 500));
        // These buttons are visible in the window but must be disabled.
        for (QPushButton *b :
             {runner.NewCommandButton, runner.ChangeCommandButton, runner.DeleteCommandButton,
              runner.LoadCommandButton, runner.SaveAsCommandButton, runner.ButtonHelp})
            QVERIFY(!b->isEnabled());
    }

    void anXmlFileRunsAsWritten()
    {
        Bench bench;
        // The folder has to be there beforehand: a log in a missing folder is refused and not
        // created.
        std::filesystem::create_directory(bench.folder.path() / "logs");
        const std::string file = bench.folder.file("run.xml");
        // The command with Loop 0 is skipped but keeps its row, so the third command is row 2.
        // With two passes the frames are V, S\xe4, V, S\xe4. The first command leaves its reply to
        // the callback, the last one uses the exchange.
        writeFileBytes(file,
                       "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<COMMAND_FILE>\r\n"
                       "<GENERAL Repeat=\"1\" Loop=\"2\"/>\r\n<DISPLAY Visible=\"1\"/>\r\n"
                       "<PROTOCOL FileName=\"logs\\run.log\" Send=\"1\" Receive=\"1\" Status=\"1\"/>\r\n"
                       "<CMD_0 Send=\"V\" Receive=\"OK\" TimeOut=\"60\"/>\r\n"
                       "<CMD_1 Send=\"PC20\" Loop=\"0\"/>\r\n"
                       "<CMD_2 Send=\"S\xe4\" Receive=\"OK\" ReceiveTimeOut=\"200\" ReceiveMessages=\"1\" "
                       "TimeOut=\"10\"/>\r\n</COMMAND_FILE>\r\n");
        bench.channel.device().setResponder([](const std::string &) { return frame("OK"); });
        TTerminalCmdExecuteForm &runner = bench.make(false);
        runner.CommandFileName = file;
        QVERIFY(runner.InitCommandVectorExecute(nullptr));
        // make(false) had set this to 0, so the 1 can come from the file alone.
        QCOMPARE(runner.Display.Visible, 1u);
        bench.show();
        // The byte E4 of the Latin-1 file is shown as the letter U+00E4 and, as the frames below
        // prove, goes out as the same single byte and not as UTF-8.
        QCOMPARE(runner.TerminalCmdExecuteTree->topLevelItem(2)->text(0), QStringLiteral("S\u00e4"));
        bench.click(runner.CommandControlButtonStart);
        QTRY_VERIFY(bench.stopped());
        QCOMPARE(bench.frames(), QString::fromLatin1("V,S\xe4,V,S\xe4"));
        QCOMPARE(readFileBytes(bench.folder.file("logs/run.log")),
                 std::string("\r\nV\r\n\r\nOK\tPASS\r\n\r\nS\xe4\r\n\r\nOK\tPASS\r\n"
                             "\r\nV\r\n\r\nOK\tPASS\r\n\r\nS\xe4\r\n\r\nOK\tPASS\r\n"));
        QCOMPARE(bench.status(0), QStringLiteral("PASS"));
        QCOMPARE(bench.status(2), QStringLiteral("PASS"));
    }

    void aBrokenFileIsRefusedAndSendsNothing()
    {
        Bench bench;
        // The first command is complete, the second is not closed. The file is refused as a whole,
        // so the vector stays empty and the good command is not run either. The box has to name
        // the file.
        const std::string file = bench.folder.file("broken.xml");
        writeFileBytes(file,
                       "<COMMAND_FILE>\r\n<CMD_0 Send=\"V\"/>\r\n<CMD_1 Send=\"W\">\r\n</COMMAND_FILE>\r\n");
        TTerminalCmdExecuteForm &runner = bench.make(false);
        runner.CommandFileName = file;
        MessageBoxAnswerer answerer;
        QVERIFY(!runner.InitCommandVectorExecute(nullptr));
        QCOMPARE(answerer.seen().size(), 1);
        QVERIFY(answerer.seen().first().text.contains(QString::fromStdString(file)));
        QVERIFY(runner.CommandVector.empty());
    }

    void aFileThatCannotBeReadIsShown()
    {
        Bench bench;
        TTerminalCmdExecuteForm &runner = bench.make(false);
        runner.CommandFileName = bench.folder.file("missing.txt");
        MessageBoxAnswerer answerer;
        QVERIFY(!runner.InitCommandVectorExecute(nullptr));
        QCOMPARE(answerer.seen().size(), 1);
        QVERIFY(answerer.seen().first().text.contains(QString::fromStdString(runner.CommandFileName)));
        // The same runner can load again after a failure. This is the plain text form, with one
        // command on a line; a good file shows no further box, so the count stays at 1.
        writeFileBytes(bench.folder.file("good.txt"), "Send=\"V\" TimeOut=\"5\"\r\n");
        runner.CommandFileName = bench.folder.file("good.txt");
        QVERIFY(runner.InitCommandVectorExecute(nullptr));
        QCOMPARE(runner.CommandVector.size(), std::size_t(1));
        QCOMPARE(answerer.seen().size(), 1);
    }
};

// Creates the application object that widgets need and runs the slots in the order of their
// declaration. The moc file is included below because the class with Q_OBJECT is defined in this
// source file and not in a header.
QTEST_MAIN(CommandRunnerTest)
#include "CommandRunnerTest.moc"
