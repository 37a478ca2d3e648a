// The terminal window's queue, monitor and trace: lines of every kind posted
// from the window thread and from other threads, their formats and prefixes,
// the line-count box, Clear, the look of each direction, and closing while
// lines are queued or a thread keeps posting.
#include "CfgQuilbyDevice.h"
#include "KelRegistry.h"
#include "LangReader.h"
#include "NotificationBase.h"
#include "NotificationQuilby.h"
#include "TTerminalForm.h"
#include "TTerminalManager.h"
#include "TempFolder.h"
#include "TerminalHost.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QtTest>

#include <atomic>
#include <thread>

namespace {

// The trailing slash matters, because file names are appended directly.
const std::string languageDir = std::string(KEL_FIXTURE_DIR) + "/../../app/language/";
constexpr auto sent = NotificationMsgBase::KindSentTraffic;
constexpr auto received = NotificationMsgBase::KindReceivedTraffic;

QStringList monitorLines(const TTerminalForm &form)
{
    // Splitting an empty text gives a list with one empty string, so an empty monitor is handled
    // apart and gives an empty list.
    if (form.monitorLineCount() == 0)
        return {};
    return form.TerminalRichEdit->toPlainText().split(QLatin1Char('\n'));
}

std::string traceOf(const TerminalHost &host)
{
    return readFileBytes(host.traceFile());
}

// A host with the terminal open and running.
struct OpenTerminal {
    // The window is shown and the manager docked before the tab is entered. The form then needs
    // the event loop for its first paint, and tests may post lines only after that. A null device
    // stands for no device.
    explicit OpenTerminal(CfgQuilbyDevice *device = nullptr)
    {
        host.show();
        host.dock(manager, device);
        manager.ActivateTabSheet();
        QTRY_VERIFY(TerminalForm && !TerminalForm->FirstPaint);
        form = TerminalForm;
    }
    // The order of these members matters: the language and the notification are built before the
    // host and the manager and destroyed after them, so both are there for the whole life of the
    // window.
    LangReader language{languageDir + "language_eng.txt", 0};
    NotificationQuilby notification;
    TerminalHost host;
    TTerminalManager manager;
    // This pointer becomes null when the form is deleted and does not follow a reopened one; after
    // reopening, the global TerminalForm has to be used.
    QPointer<TTerminalForm> form;
};

} // namespace

class TerminalWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Clock and locale are set once for the whole run, so the date and time columns have fixed
        // texts: 05.03.24 and 09:07:33.
        terminallook::setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 7, 33)); });
        terminallook::setLocale(QLocale(QLocale::German, QLocale::Germany));
    }

    void monitorLineFormats_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("number");
        QTest::addColumn<bool>("date");
        QTest::addColumn<bool>("time");
        QTest::addColumn<QByteArray>("line");
        const QByteArray ok("OK");
        QTest::newRow("ascii bare") << 0 << ok << false << false << false << QByteArray("Tarnel ->OK");
        // In hex and decimal each byte is followed by a space, the last one too, so the expected
        // texts end in one.
        QTest::newRow("hex") << 1 << ok << false << false << false << QByteArray("Tarnel ->4F 4B ");
        QTest::newRow("dec") << 2 << ok << false << false << false << QByteArray("Tarnel ->79 75 ");
        // The byte 0xb5 is negative where char is signed. It must still come out as B5 and, in the
        // decimal row, as 181.
        QTest::newRow("high byte hex") << 1 << QByteArray("\xb5") << false << false << false
                                       << QByteArray("Tarnel ->B5 ");
        QTest::newRow("high byte dec") << 2 << QByteArray("\xb5") << false << false << false
                                       << QByteArray("Tarnel ->181 ");
        // The explicit size keeps the NUL and the letters after it in the data, so the row shows
        // that the formatting stops there.
        QTest::newRow("nul ends ascii") << 0 << QByteArray("AB\0CD", 5) << false << false << false
                                        << QByteArray("Tarnel ->AB");
        QTest::newRow("nul ends hex") << 1 << QByteArray("AB\0CD", 5) << false << false << false
                                      << QByteArray("Tarnel ->41 42 ");
        // An unknown format leaves the data out but keeps the prefix.
        QTest::newRow("outside formats") << 3 << ok << false << false << false << QByteArray("Tarnel ->");
        QTest::newRow("number") << 0 << ok << true << false << false << QByteArray("12   Tarnel ->OK");
        QTest::newRow("date") << 0 << ok << false << true << false << QByteArray("05.03.24   Tarnel ->OK");
        QTest::newRow("time") << 0 << ok << false << false << true << QByteArray("09:07:33   Tarnel ->OK");
        // The columns stand in the order number, date, time, prefix, with three spaces after each
        // of the first three.
        QTest::newRow("all") << 0 << ok << true << true << true
                             << QByteArray("12   05.03.24   09:07:33   Tarnel ->OK");
    }
    void monitorLineFormats()
    {
        QFETCH(int, format);
        QFETCH(QByteArray, data);
        QFETCH(bool, number);
        QFETCH(bool, date);
        QFETCH(bool, time);
        QFETCH(QByteArray, line);
        TerminalHost host;
        // The form is built without a manager, since formatting a line needs only the fields set
        // here.
        TTerminalForm form;
        form.ReceivePrefix = "Tarnel ->";
        form.ReceiveFormat = format;
        form.ShowLineNumber = number;
        form.ShowDate = date;
        form.ShowTime = time;
        // The first argument, 1, selects the receive prefix and format, and 12 is the line number
        // shown when numbering is on.
        QCOMPARE(QByteArray::fromStdString(form.FormatMonitorLine(1, 12, data.toStdString())), line);
    }

    void linesFromEveryThreadArriveInOrder()
    {
        OpenTerminal terminal;
        NotificationBase::post(true, sent, 0, "V");
        // These two kinds are no traffic and must not show up: one sent line, fifty received and
        // one sent make the 52 expected below.
        NotificationBase::post(true, NotificationMsgBase::KindParameterChanged, 0, "a.key");
        NotificationBase::post(true, NotificationMsgBase::KindUserMessage, 0, "message.x");
        std::thread worker([] {
            for (int i = 0; i < 50; ++i)
                NotificationBase::post(true, received, 0, "R" + std::to_string(i));
        });
        // Joining before the last post fixes the order: the worker's lines must all lie between
        // the two sent ones.
        worker.join();
        NotificationBase::post(true, sent, 0, std::string("\xe4\x01", 2));
        QTRY_COMPARE(terminal.form->monitorLineCount(), 52);
        const QStringList lines = monitorLines(*terminal.form);
        QCOMPARE(lines.first(), QStringLiteral("PC  ->V"));
        QCOMPARE(lines.at(1), QStringLiteral("Tarnel ->R0"));
        QCOMPARE(lines.at(50), QStringLiteral("Tarnel ->R49"));
        // The monitor shows each byte as the Latin-1 character of the same value, control bytes
        // included.
        QCOMPARE(lines.last(), QString::fromLatin1("PC  ->\xe4\x01"));
        // The trace holds the bytes as they came.
        std::string expected = "PC  ->V\n";
        for (int i = 0; i < 50; ++i)
            expected += "Tarnel ->R" + std::to_string(i) + "\n";
        expected += std::string("PC  ->\xe4\x01\n");
        QCOMPARE(traceOf(terminal.host), expected);
        QCOMPARE(terminal.form->TerminalLineCount->text(), QStringLiteral("52"));
        QCOMPARE(terminal.host.status->panelText(9), QString());
    }

    void eachDirectionHasItsLook()
    {
        {
            TerminalHost host;
            // The look is stored before the terminal opens, because the form takes it over from
            // the registry at that point.
            KelRegistry registry;
            registry.openKey(TerminalHost::transmitKey(), true);
            // The two flags set in this value come out as bold and strike-out, and italic stays
            // off.
            registry.writeInteger("FontStyle", 0x1001);
            registry.writeInteger("FontColor", 0x00FF00);
            registry.openKey(TerminalHost::receiveKey(), true);
            // A hidden direction is left out of the trace as well as the monitor, as the trace
            // check at the end shows.
            registry.writeBool("Visible", false);
            registry.closeKey();
            LangReader language{languageDir + "language_eng.txt", 0};
            NotificationQuilby notification;
            TTerminalManager manager;
            host.show();
            host.dock(manager);
            manager.ActivateTabSheet();
            QTRY_VERIFY(TerminalForm && !TerminalForm->FirstPaint);
            NotificationBase::post(true, sent, 0, "V");
            NotificationBase::post(true, received, 0, "hidden");
            QTRY_COMPARE(TerminalForm->monitorLineCount(), 1);
            // The count is already 1 when the wait above ends, so this pause gives a late hidden
            // line time to appear before the second check.
            QTest::qWait(150);
            QCOMPARE(TerminalForm->monitorLineCount(), 1);
            const QTextCharFormat format =
                TerminalForm->TerminalRichEdit->document()->firstBlock().begin().fragment().charFormat();
            QVERIFY(format.font().bold());
            QVERIFY(format.font().strikeOut());
            QVERIFY(!format.font().italic());
            QCOMPARE(format.foreground().color(), QColor(0, 255, 0));
            // The test stores no size, so 18 points is the default.
            QCOMPARE(format.font().pointSize(), 18);
            QCOMPARE(traceOf(host), std::string("PC  ->V\n"));
        }
    }

    void receiveDefaultColourByDeviceType()
    {
        // Colour values hold red in the lowest byte: 0x0000FF is pure red, and 0xAA6E32 is red 50,
        // green 110, blue 170.
        for (auto [type, colour] : {std::pair{0x2070, 0xAA6E32}, {0x0081, 0x0000FF}}) {
            CfgQuilbyDevice device(static_cast<std::int16_t>(type), "dev", "", 1, 1);
            OpenTerminal terminal(&device);
            KelRegistry registry;
            QVERIFY(registry.openKey(TerminalHost::receiveKey(), false));
            // The test writes no colour itself, so opening the terminal with a device must have
            // stored the default for its type.
            QCOMPARE(registry.readInteger("FontColor"), colour);
            QCOMPARE(terminal.form->ReceiveTextFont.color, static_cast<terminallook::ColorValue>(colour));
        }
        OpenTerminal terminal;
        KelRegistry registry;
        QVERIFY(registry.openKey(TerminalHost::receiveKey(), false));
        // Without a device no default is stored and the colour is 0, black. This also needs the
        // values from the rounds above to be gone, so each host has to start with an empty
        // registry.
        QVERIFY(!registry.valueExists("FontColor"));
        QCOMPARE(terminal.form->ReceiveTextFont.color, 0u);
    }

    void clearDropsQueuedLinesAndRestartsNumbering()
    {
        OpenTerminal terminal;
        terminal.form->ShowLineNumber = true;
        NotificationBase::post(true, received, 0, "one");
        NotificationBase::post(true, received, 0, "two");
        QTRY_COMPARE(terminal.form->monitorLineCount(), 2);
        QCOMPARE(monitorLines(*terminal.form).last(), QStringLiteral("2   Tarnel ->two"));
        // Posting only queues a line, and the timer moves it to the monitor. With the timer
        // stopped the line stays queued, so Clear has something to drop there.
        terminal.form->TerminalTimer->stop();
        NotificationBase::post(true, received, 0, "queued");
        QCOMPARE(terminal.form->queuedCount(), std::size_t(1));
        terminal.manager.actionList()->findChild<QAction *>("TerminalActionClear")->trigger();
        QCOMPARE(terminal.form->monitorLineCount(), 0);
        QCOMPARE(terminal.form->queuedCount(), std::size_t(0));
        QCOMPARE(terminal.form->TerminalLineCount->text(), QStringLiteral("0"));
        // Without the restart the next line would stay in the queue and the wait below would time
        // out.
        terminal.form->TerminalTimer->start();
        NotificationBase::post(true, received, 0, "again");
        QTRY_COMPARE(terminal.form->monitorLineCount(), 1);
        QCOMPARE(monitorLines(*terminal.form).first(), QStringLiteral("1   Tarnel ->again"));
    }

    void lineCountBoxWithAndWithoutSelection()
    {
        OpenTerminal terminal;
        for (int i = 0; i < 5; ++i)
            NotificationBase::post(true, received, 0, "line" + std::to_string(i));
        QTRY_COMPARE(terminal.form->monitorLineCount(), 5);
        QPlainTextEdit *monitor = terminal.form->TerminalRichEdit;
        QTextCursor cursor(monitor->document());
        cursor.setPosition(2);
        // The selection runs from the first line to the same column of the fourth. The box shows
        // 3, the number of line breaks inside it, not the four lines it touches.
        cursor.movePosition(QTextCursor::Down, QTextCursor::KeepAnchor, 3);
        monitor->setTextCursor(cursor);
        QCOMPARE(terminal.form->TerminalLineCount->text(), QStringLiteral("3"));
        // A selection within one line holds no line break, so the box goes back to the total of 5.
        cursor.setPosition(1);
        cursor.setPosition(4, QTextCursor::KeepAnchor);
        monitor->setTextCursor(cursor);
        QCOMPARE(terminal.form->TerminalLineCount->text(), QStringLiteral("5"));
    }

    void closingWithLinesQueuedWritesNothingMore()
    {
        OpenTerminal terminal;
        NotificationBase::post(true, received, 0, "shown");
        QTRY_COMPARE(terminal.form->monitorLineCount(), 1);
        // The stopped timer keeps the next line in the queue, so it is still waiting when the
        // window closes.
        terminal.form->TerminalTimer->stop();
        NotificationBase::post(true, received, 0, "dropped");
        terminal.form->close();
        // This post falls between close and the deletion of the form, which follows in the event
        // loop. It must reach neither the monitor nor the trace.
        NotificationBase::post(true, received, 0, "after");
        QTRY_VERIFY(!terminal.form);
        QTest::qWait(150);
        QCOMPARE(traceOf(terminal.host), std::string("Tarnel ->shown\n"));
        // Closing must also take the terminal off the notification's list, or later posts would
        // still be meant for a form that is gone.
        QCOMPARE(terminal.notification.getItemNames(), std::vector<std::string>{});
    }

    void closeAndReopenWhileAThreadKeepsPosting()
    {
        OpenTerminal terminal;
        // The flag is read by the worker while this thread writes it, so it has to be atomic.
        std::atomic<bool> stop{false};
        std::thread worker([&] {
            while (!stop) {
                NotificationBase::post(true, received, 0, "stream");
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
        for (int round = 0; round < 5; ++round) {
            // The pause lets lines stream into the open window, so each close is likely to meet a
            // queue in use.
            QTest::qWait(30);
            // The global pointer is used because terminal.form refers to the first form and is
            // null from the second round on.
            TerminalForm->close();
            QTRY_VERIFY(!TerminalForm);
            terminal.manager.ActivateTabSheet();
            QTRY_VERIFY(TerminalForm && !TerminalForm->FirstPaint);
        }
        QTRY_VERIFY(TerminalForm->monitorLineCount() > 0);
        // The flag must be set before the join, as the worker's loop has no other end.
        stop = true;
        worker.join();
    }
};

QTEST_MAIN(TerminalWindowTest)
#include "TerminalWindowTest.moc"
