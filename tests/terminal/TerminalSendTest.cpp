// Sending from the terminal: the command line (Enter, Esc), the history, the
// function keys with a User Command File, the channel types over the framed
// serial protocol on a pseudo-terminal and the telnet client on loopback, a
// refused send, and the application-wide keyboard filter. Also the reading
// rules of the User Command File.
#include "CfgQuilbyConfigManager.h"
#include "CfgQuilbyDevice.h"
#include "FramedSerialChannel.h"
#include "KelSingleInstanceExceptions.h"
#include "LangReader.h"
#include "MessageBoxAnswerer.h"
#include "NotificationQuilby.h"
#include "OpenTerminal.h"
#include "PtkTelnetClient.h"
#include "PtkTelnetTrace.h"
#include "SimulatedNetworkReader.h"
#include "TTerminalForm.h"
#include "TTerminalManager.h"
#include "TempFolder.h"
#include "TerminalHost.h"
#include "UserCommandFile.h"

#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

// A user command file with `count` commands C0, C1, ... and the given extras.
std::string userCommandFile(const TempFolder &folder, int count, const std::string &extra = {})
{
    // The extras go in front of the numbered commands, so they take the first positions: with
    // count 0 and two extras, the extras are the entries behind F1 and F2.
    std::string text = "[UserCommandFile]\r\n" + extra;
    for (int i = 0; i < count; ++i)
        text += "Cmd" + std::to_string(i) + "=\"C" + std::to_string(i) + "\"\r\n";
    // The name is fixed, so a second call with the same folder replaces the earlier file.
    const std::string file = folder.file("user.ucf");
    writeFileBytes(file, text);
    return file;
}

} // namespace

// The tests share no members. Those that send build their own channel and terminal as locals, with
// the channel first, so that the terminal is destroyed while the channel still exists.
class TerminalSendTest : public QObject {
    Q_OBJECT
private slots:
    void iniReadingRules()
    {
        // The sample mixes both kinds of line end, spaces around names and values, a repeated key
        // in another case, and lines that do not form an entry.
        const std::string text = "junk=1\r\n[usercommandfile]\r\n  Version = \"V\"  \r\nreset=R=1\nVERSION=second\n"
                                 "quoted=\"a\"b\"\nhalf=\"open\n=nokey\nnoequals\n[Empty]\n[Other]\nx=1\n";
        const auto ini = usercommands::IniFile::parse(text);
        QVERIFY(ini.hasSection("UserCommandFile"));
        // A section with a header but no keys counts as absent, just like one that is not in the
        // file.
        QVERIFY(!ini.hasSection("Empty"));
        QVERIFY(!ini.hasSection("Missing"));
        // Keys keep the file's order and the spelling of their first appearance. VERSION repeats
        // Version in another case, so it adds no key and does not replace the value V; a line
        // without a name or without an equals sign adds nothing.
        QCOMPARE(ini.keys("USERCOMMANDFILE"), (std::vector<std::string>{"Version", "reset", "quoted", "half"}));
        QCOMPARE(ini.value("UserCommandFile", "version"), std::optional<std::string>("V"));
        // The first equals sign splits the line, and later ones belong to the value.
        QCOMPARE(ini.value("UserCommandFile", "reset"), std::optional<std::string>("R=1"));
        // One outer pair of quotes is removed and a quote inside stays. A value with an opening
        // quote but no closing one, as in half, is left as it is.
        QCOMPARE(ini.value("UserCommandFile", "quoted"), std::optional<std::string>("a\"b"));
        QCOMPARE(ini.value("UserCommandFile", "half"), std::optional<std::string>("\"open"));
        // junk stands before the first section header, so it belongs to no section.
        QCOMPARE(ini.value("UserCommandFile", "junk"), std::nullopt);
        QCOMPARE(ini.value("Other", "x"), std::optional<std::string>("1"));
        QVERIFY(!usercommands::IniFile::read("/nonexistent/file.ucf"));
        // Decoding clears the top bit of each byte: 0x8d becomes 0x0d, 0x8a becomes 0x0a and 0xff
        // becomes 0x7f, while A and 0x7f stay unchanged.
        QCOMPARE(usercommands::decodeStoredText(std::string("A\x8d\x8a\x7f\xff", 5)), std::string("A\r\n\x7f\x7f", 5));
    }

    void commandLineOverThePseudoTerminal()
    {
        FramedSerialChannel channel(FramedSerialChannel::addressed(0, 0, 0));
        OpenTerminal terminal;
        // The reply is queued before the command is typed, so the device has it ready when the
        // command arrives.
        channel.device().queueReply(frame("Tarnel 8 V 01.00"));
        terminal.type(QStringLiteral("V"));
        // A frame is three bytes longer than its text, so the one-letter command makes 4 bytes.
        // The other byte counts in these tests follow the same sum.
        QVERIFY(channel.device().waitForBytes(4, 2000ms));
        QCOMPARE(channel.device().received(), frame("V"));
        QVERIFY(terminal.form->TerminalCommandLine->text().isEmpty());
        QCOMPARE(terminal.form->Cmd[0]->text(), QStringLiteral("V"));
        // The tag is the index of the slot the next command goes into, so it is 1 after one
        // command.
        QCOMPARE(terminal.form->historyTag(), 1);
        // The reply shows as a received line, the command as a sent one.
        QTRY_COMPARE(terminal.form->monitorLineCount(), 2);
        QCOMPARE(terminal.form->TerminalRichEdit->toPlainText(), QStringLiteral("PC  ->V\nTarnel ->Tarnel 8 V 01.00"));
        // The trace ends each line with a newline, while the monitor has one only between lines.
        QCOMPARE(readFileBytes(terminal.host.traceFile()), std::string("PC  ->V\nTarnel ->Tarnel 8 V 01.00\n"));

        channel.device().clearReceived();
        terminal.type(QString());
        QVERIFY(channel.device().waitForBytes(4, 2000ms));
        // Enter on an empty line sends a lone carriage return and leaves the history alone, so the
        // tag stays at 1.
        QCOMPARE(channel.device().received(), frame("\r"));
        QCOMPARE(terminal.form->historyTag(), 1);

        channel.device().clearReceived();
        terminal.type(QString(), Qt::Key_Escape);
        QVERIFY(channel.device().waitForBytes(4, 2000ms));
        QCOMPARE(channel.device().received(), frame("\x1b"));

        channel.device().clearReceived();
        terminal.type(QStringLiteral("kept"), Qt::Key_Escape);
        // Esc sends its own character only from an empty line. With text in the line nothing goes
        // out and the text stays, which a short silence on the channel has to show.
        QVERIFY(!channel.device().waitForBytes(1, 100ms));
        QCOMPARE(terminal.form->TerminalCommandLine->text(), QStringLiteral("kept"));
        // The text is still in the line and has to go before the next command is typed.
        terminal.form->TerminalCommandLine->clear();

        // Ten more commands: the eleventh overwrites the first slot.
        for (int i = 1; i <= 10; ++i)
            terminal.type(QStringLiteral("c%1").arg(i));
        // c1 to c9 fill slots 1 to 9, then c10 wraps round to slot 0 and replaces V, which leaves
        // the tag at 1 again.
        QCOMPARE(terminal.form->Cmd[0]->text(), QStringLiteral("c10"));
        QCOMPARE(terminal.form->Cmd[9]->text(), QStringLiteral("c9"));
        QCOMPARE(terminal.form->historyTag(), 1);
        terminal.type(QStringLiteral("a&b"));
        // Qt reads a single ampersand in an action's text as a mnemonic mark, so the entry doubles
        // it. The resend further down must still give the device the single one.
        QCOMPARE(terminal.form->Cmd[1]->text(), QStringLiteral("a&&b"));
        QVERIFY(channel.device().waitForFrames(11, 2000ms));

        // History by click and by Shift+F2 in the command line, once the
        // eleven commands above have all arrived (a slow machine).
        QVERIFY(channel.device().waitForFrames(11, 2000ms));
        // Clearing before all eleven frames are in would let a late one land in the buffer that is
        // compared with c9.
        channel.device().clearReceived();
        terminal.form->Cmd[9]->trigger();
        QVERIFY(channel.device().waitForBytes(5, 2000ms));
        QCOMPARE(channel.device().received(), frame("c9"));
        channel.device().clearReceived();
        // Shift with a function key picks the history slot by number, so F2 means slot 1, which
        // holds a&b.
        QTest::keyClick(terminal.form->TerminalCommandLine, Qt::Key_F2, Qt::ShiftModifier);
        QVERIFY(channel.device().waitForBytes(6, 2000ms));
        QCOMPARE(channel.device().received(), frame("a&b"));
        QVERIFY(terminal.form->TerminalSendUserInputCommand->isEnabled());
    }

    void channelTypesAndMissingChannels()
    {
        // Devices first: a new device object sets up its own default channel.
        CfgQuilbyDevice serial(0x81, "tarnel", "", 1, 1);
        CfgQuilbyDevice network(0x5040, "reader", "", 2, 2);
        // The configuration manager names the current device, and switching it below changes the
        // road a command takes while the same terminal stays open.
        CfgQuilbyConfigManager manager(SkarnCfgConfigLayout(), nullptr, 0);
        FramedSerialChannel channel(FramedSerialChannel::addressed(0, 0, 0));
        OpenTerminal terminal;
        manager.currentDevice(&serial);
        // These three types all send the same framed bytes over the serial channel.
        for (std::uint8_t type : {0, 1, 3}) {
            serial.setChannelType(type);
            QCOMPARE(terminal.form->GetCommunicationChannelType(), type);
            channel.device().clearReceived();
            QCOMPARE(terminal.form->SendToDevice("PC20"), 0);
            QVERIFY(channel.device().waitForBytes(7, 2000ms));
            QCOMPARE(channel.device().received(), frame("PC20"));
        }
        // The text ends at its first NUL byte.
        channel.device().clearReceived();
        // The explicit length keeps the NUL and what follows in the string; without it the
        // constructor would stop at AB and the check would prove nothing.
        QCOMPARE(terminal.form->SendToDevice(std::string("AB\0CD", 5)), 0);
        QVERIFY(channel.device().waitForBytes(5, 2000ms));
        QCOMPARE(channel.device().received(), frame("AB"));

        // Network channel without a telnet client: the command stays, one box.
        manager.currentDevice(&network);
        // A direct call lets the exception through, while the typed command below turns the same
        // failure into a message box.
        QVERIFY_THROWS_EXCEPTION(KelSingleInstanceExceptions::EX_InstanceNotExists, terminal.form->SendToDevice("V"));
        // The answerer has to exist before the typing, because the box opens while the key press
        // is still being handled.
        MessageBoxAnswerer answerer;
        terminal.type(QStringLiteral("V"));
        QCOMPARE(answerer.texts(), QStringList{QStringLiteral("The command could not be sent to the device.")});
        QCOMPARE(terminal.form->TerminalCommandLine->text(), QStringLiteral("V"));
        // A command enters the history only once it has been sent, so slot 0 is still empty.
        QVERIFY(terminal.form->Cmd[0]->text().isEmpty());
    }

    void noProtocolInterfaceSendsNothing()
    {
        OpenTerminal terminal;
        // With no channel set up the result is -1, which differs from the -2 of a channel that
        // refuses the write.
        QCOMPARE(terminal.form->SendToDevice("V"), -1);
        MessageBoxAnswerer answerer;
        terminal.type(QStringLiteral("V"));
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(terminal.form->TerminalCommandLine->text(), QStringLiteral("V"));
        QCOMPARE(terminal.form->historyTag(), 0);
    }

    void aRefusedSendShowsTheBoxAndKeepsTheText()
    {
        FramedSerialChannel channel(FramedSerialChannel::addressed(0, 0, 0));
        OpenTerminal terminal;
        // With the device's end closed, the terminal still has a channel but the write on it
        // fails.
        channel.device().closeMaster();
        QCOMPARE(terminal.form->SendToDevice("V"), -2);
        MessageBoxAnswerer answerer;
        terminal.type(QStringLiteral("PC20"));
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().first().icon, QMessageBox::Critical);
        QCOMPARE(terminal.form->TerminalCommandLine->text(), QStringLiteral("PC20"));
        QVERIFY(terminal.form->Cmd[0]->text().isEmpty());
        // A history entry that does not go out shows the same box.
        answerer.clear();
        // Nothing has been sent, so this slot is empty, yet triggering it still tries to send. The
        // answerer was cleared first, so the one box counted is from this attempt.
        terminal.form->Cmd[3]->trigger();
        QCOMPARE(answerer.seen().size(), 1);
    }

    void overTheTelnetClient()
    {
        // The sink is static and outlives the objects here, so it is put back at the end, after
        // the inner block has destroyed the client.
        PtkTelnetTrace::setSink([](PtkTelnetTrace::File, const std::string &) {});
        SimulatedNetworkReader reader;
        {
            CfgQuilbyDevice device(0x5040, "reader", "", 2, 2);
            CfgQuilbyConfigManager manager(SkarnCfgConfigLayout(), nullptr, 0);
            manager.currentDevice(&device);
            OpenTerminal terminal;
            PtkTelnetClient client;
            // The client must be pointed at the simulated reader before it connects.
            reader.aim(client);
            QVERIFY(client.connect("127.0.0.1"));
            QVERIFY(reader.waitForConnections(1, 2000ms));
            terminal.type(QStringLiteral("V"));
            QVERIFY(reader.waitForCommands(1, 2000ms));
            // The reader reports the bare command, so there is no frame to compare with here.
            QCOMPARE(reader.commands().back(), std::string("V"));
            QCOMPARE(terminal.form->Cmd[0]->text(), QStringLiteral("V"));
            QTRY_VERIFY(terminal.form->TerminalRichEdit->toPlainText().contains(QStringLiteral("Quilby500 V 01.23")));
            client.disconnect();
        }
        PtkTelnetTrace::setSink(nullptr);
    }

    void functionKeysSendUserCommands_data()
    {
        // entries is the number of commands offered to the terminal and commands the number the
        // file holds. A key sends only if its position lies within both.
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("ctrl");
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("commands");
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("F1") << int(Qt::Key_F1) << false << 24 << 24 << QByteArray("C0");
        QTest::newRow("F12") << int(Qt::Key_F12) << false << 24 << 24 << QByteArray("C11");
        // Ctrl moves the keys up by twelve: F1 is position 0, and Ctrl+F1 is position 12.
        QTest::newRow("Ctrl+F1") << int(Qt::Key_F1) << true << 24 << 24 << QByteArray("C12");
        QTest::newRow("Ctrl+F12") << int(Qt::Key_F12) << true << 24 << 24 << QByteArray("C23");
        // F5 is position 4. Four entries end at position 3, and in the next row the file ends at
        // C3, so neither row sends.
        QTest::newRow("beyond the entries") << int(Qt::Key_F5) << false << 4 << 24 << QByteArray();
        QTest::newRow("beyond the file") << int(Qt::Key_F5) << false << 24 << 4 << QByteArray();
        QTest::newRow("Ctrl+F1 with twelve") << int(Qt::Key_F1) << true << 12 << 12 << QByteArray();
    }
    void functionKeysSendUserCommands()
    {
        QFETCH(int, key);
        QFETCH(bool, ctrl);
        QFETCH(int, entries);
        QFETCH(int, commands);
        QFETCH(QByteArray, sent);
        FramedSerialChannel channel(FramedSerialChannel::addressed(0, 0, 0));
        OpenTerminal terminal;
        TempFolder folder;
        terminal.offer(userCommandFile(folder, commands), entries);
        QTest::keyClick(terminal.form->TerminalCommandLine, static_cast<Qt::Key>(key),
                        ctrl ? Qt::ControlModifier : Qt::NoModifier);
        // An empty expectation stands for a key that must send nothing, which is checked by
        // waiting for silence.
        if (sent.isEmpty()) {
            QVERIFY(!channel.device().waitForBytes(1, 100ms));
        } else {
            QVERIFY(channel.device().waitForBytes(sent.size() + 3, 2000ms));
            QCOMPARE(channel.device().received(), frame(sent.toStdString()));
        }
        QVERIFY(terminal.form->TerminalSendUserCommand->isEnabled());
    }

    void storedTextsAreDecoded()
    {
        FramedSerialChannel channel(FramedSerialChannel::addressed(0, 0, 0));
        OpenTerminal terminal;
        TempFolder folder;
        // 0x8d decodes to a carriage return. 0x80 decodes to NUL, which ends the text, so the last
        // letter is not sent. That letter is written as an escape because a plain C would be read
        // as a further hex digit of the one before it.
        const std::string file = userCommandFile(folder, 0, std::string("Cr=\"A\x8d\"\r\nNul=AB\x80\x43\r\n"));
        terminal.offer(file, 2);
        // The key is pressed in the monitor, and handling it also moves the focus to the command
        // line.
        QTest::keyClick(terminal.form->TerminalRichEdit, Qt::Key_F1);
        QVERIFY(channel.device().waitForBytes(5, 2000ms));
        QCOMPARE(channel.device().received(), frame("A\r"));
        QVERIFY(terminal.form->TerminalCommandLine->hasFocus());
        channel.device().clearReceived();
        QTest::keyClick(terminal.form->TerminalCommandLine, Qt::Key_F2);
        QVERIFY(channel.device().waitForBytes(5, 2000ms));
        QCOMPARE(channel.device().received(), frame("AB"));
        // A missing file sends nothing.
        terminal.offer(folder.file("missing.ucf"), 2);
        channel.device().clearReceived();
        QTest::keyClick(terminal.form->TerminalCommandLine, Qt::Key_F1);
        QVERIFY(!channel.device().waitForBytes(1, 100ms));
    }

    void keyboardFilterTakesItsKeysAnywhere()
    {
        FramedSerialChannel channel(FramedSerialChannel::addressed(0, 0, 0));
        OpenTerminal terminal;
        TempFolder folder;
        terminal.offer(userCommandFile(folder, 24), 24);
        // A second window is needed so that a key that closes or switches windows would have a
        // visible effect.
        auto *other = terminal.host.mdi->addSubWindow(new QLineEdit);
        other->show();
        QMdiSubWindow *terminalWindow = terminal.form->parentWidget() ? qobject_cast<QMdiSubWindow *>(terminal.form->parentWidget()) : nullptr;
        QVERIFY(terminalWindow);
        // The new window may have become the active one, so the terminal is made active again
        // before any key is pressed.
        terminal.host.mdi->setActiveSubWindow(terminalWindow);
        int mainShortcut = 0;
        // This shortcut stands for one of the main window's own. Its counter rises only if Ctrl+F4
        // gets past the filter.
        QShortcut ctrlF4(QKeySequence(Qt::CTRL | Qt::Key_F4), &terminal.host);
        connect(&ctrlF4, &QShortcut::activated, [&] { ++mainShortcut; });
        QWidget *elsewhere = terminal.host.pages;
        // The positions follow the same sum as in the command line: Ctrl+F4 is 12 + 3, so C15.
        // Shift makes no difference to F10 here, which still sends C9.
        const struct {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            const char *command;
        } taken[] = {{Qt::Key_F10, Qt::NoModifier, "C9"},       {Qt::Key_F12, Qt::NoModifier, "C11"},
                     {Qt::Key_F4, Qt::ControlModifier, "C15"},  {Qt::Key_F6, Qt::ControlModifier, "C17"},
                     {Qt::Key_F11, Qt::ControlModifier, "C22"}, {Qt::Key_F10, Qt::ShiftModifier, "C9"}};
        for (const auto &press : taken) {
            channel.device().clearReceived();
            QTest::keyClick(elsewhere, press.key, press.modifiers);
            QVERIFY2(channel.device().waitForBytes(std::strlen(press.command) + 3, 2000ms), press.command);
            QCOMPARE(channel.device().received(), frame(press.command));
        }
        QCOMPARE(mainShortcut, 0);
        // Ctrl+F4 and Ctrl+F6 are common keys for closing and switching inner windows. Two windows
        // and the same active one show that neither press had that effect.
        QCOMPARE(terminal.host.mdi->subWindowList().size(), 2);
        QCOMPARE(terminal.host.mdi->activeSubWindow(), terminalWindow);
        // Other keys pass.
        channel.device().clearReceived();
        // F5 has a command, C4, but the filter does not take it outside the terminal.
        QTest::keyClick(elsewhere, Qt::Key_F5);
        QVERIFY(!channel.device().waitForBytes(1, 100ms));
        delete other;
        // Without a terminal window nothing is taken.
        terminal.form->close();
        // The form is deleted through the event loop, so the global pointer becomes null some time
        // after close returns.
        QTRY_VERIFY(!TerminalForm);
        QTest::keyClick(elsewhere, Qt::Key_F4, Qt::ControlModifier);
        // The same press that was swallowed before now reaches the shortcut.
        QCOMPARE(mainShortcut, 1);
    }
};

// The class is declared in a source file, so the generated moc code has to be included after it.
QTEST_MAIN(TerminalSendTest)
#include "TerminalSendTest.moc"
