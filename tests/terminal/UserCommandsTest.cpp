// The user commands in the terminal: the chains built from the User Command
// File named in the settings (menu entries, buttons, labels, captions), the
// refresh that replaces exactly them and leaves the presets, the warning for
// a named file that is missing, a file that cannot be read, the hot keys'
// captions after a language switch, and the pop-up's check mark with both
// send handlers, checked on the pseudo-terminal.
#include "FramedSerialChannel.h"
#include "LangReader.h"
#include "MessageBoxAnswerer.h"
#include "NotificationQuilby.h"
#include "OpenTerminal.h"
#include "TCmdBase.h"
#include "TPresentationCmdTerminal.h"
#include "TTerminalForm.h"
#include "TTerminalManager.h"
#include "TempFolder.h"
#include "TerminalHost.h"
#include "TerminalPresets.h"
#include "UserCommandFile.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace std::chrono_literals;

namespace {

// This has to equal the last key TerminalHost::dock() passes to the manager. A file name stored
// under another key would not reach the docked terminal.
const std::string deviceKey = TerminalHost::key("Terminal\\Tarnel 8");

// A file of `count` commands N0 = "C0", N1 = "C1", ... and the extra lines.
std::string commandFile(int count, const std::string &extra = {})
{
    // The extra lines go behind the counted ones, so the first of them gets the index `count`.
    // commandFile(25, extra) puts N0 to N24 first and the extra command at index 25.
    std::string text = "[UserCommandFile]\r\n";
    for (int i = 0; i < count; ++i)
        text += "N" + std::to_string(i) + "=\"C" + std::to_string(i) + "\"\r\n";
    return text + extra;
}

// Separators are dropped, so an index into the result is not an index into `actions` once a
// separator has been passed.
QStringList captions(const QList<QAction *> &actions)
{
    QStringList texts;
    for (QAction *action : actions)
        if (!action->isSeparator())
            texts << action->text();
    return texts;
}

// Construction and open() are two steps so that a test can store its file name in between. The
// name must be stored after construction, because the host's constructor redirects the settings to
// a temporary folder, and before open(), which builds the chains. `language` is declared first and
// so outlives host and manager.
struct Terminal {
    explicit Terminal(const std::string &languageFile = "language_eng.txt")
        : language(std::make_unique<LangReader>(terminalLanguageDir + languageFile, 0))
    {
        host.show();
    }
    // Options > language: the new file, then the terminal's relabelling.
    void switchLanguage(const std::string &languageFile)
    {
        // The old reader is destroyed before the new one is built. Assigning the new one directly
        // would have both alive for a moment.
        language.reset();
        language = std::make_unique<LangReader>(terminalLanguageDir + languageFile, 0);
        manager.ReinitLanguage();
    }
    // Docks with two presets and opens the window.
    void open()
    {
        host.dock(manager);
        const auto log = terminalpresets::presetLog();
        terminalpresets::appendTransmit(manager, log, "version", "V", "", &host.images, 7, 5);
        terminalpresets::appendTransmit(manager, log, "factory_default", "PC20", "", &host.images, 8, 5);
        // Kept as pointers, so a test can check after a refresh that the very same preset objects
        // are still in place and not just equal ones.
        presets = {manager.commands_[0], manager.commands_[1]};
        manager.ActivateTabSheet();
        // Runs the event loop until the form exists and has been painted once. On a timeout the
        // macro returns from open() only, so `form` stays null while the calling test goes on.
        QTRY_VERIFY(TerminalForm && !TerminalForm->FirstPaint);
        form = TerminalForm;
    }
    // The first captioned entry of the menu is not a command. Without it the list lines up index
    // by index with buttonCaptions().
    QStringList menuCaptions() const { return captions(manager.commandMenu()->actions()).mid(1); }
    QStringList buttonCaptions() const
    {
        // findChildren() gives the buttons in the order they were added to their parent, and the
        // comparisons with the menu rely on that order.
        QStringList texts;
        for (auto *button : form->TerminalToolCommandPanel->findChildren<QToolButton *>())
            texts << button->text();
        return texts;
    }
    QList<TCmdBase *> userCommands() const
    {
        // A user command is told from a preset by its image index 6 alone, so a preset must not
        // use that index. The cast is unchecked and needs a TPresentationCmdTerminal behind each
        // command of the chain.
        QList<TCmdBase *> list;
        for (TCmdBase *command : manager.commands_)
            if (static_cast<TPresentationCmdTerminal *>(command->getPresentation())->getImageIndex() == 6)
                list << command;
        return list;
    }
    void refresh() { manager.actionList()->findChild<QAction *>("TerminalActionRefreshUserDefinedCommand")->trigger(); }
    // The pop-up as the editor fills it: one entry per key, the file as hint.
    void fillPopup(const std::string &file)
    {
        // An entry carries only the command's name and its file, not the bytes to send. The send
        // handlers have to look these up in the file, which is why a later change of the file
        // matters to an entry already in the pop-up.
        QMenu *popup = manager.popupMenu();
        popup->clear();
        for (const std::string &key : usercommands::IniFile::read(file)->keys(usercommands::sectionName))
            popup->addAction(QString::fromStdString(key))->setToolTip(QString::fromStdString(file));
    }

    std::unique_ptr<LangReader> language;
    NotificationQuilby notification;
    TerminalHost host;
    TTerminalManager manager;
    QPointer<TTerminalForm> form;
    QList<TCmdBase *> presets;
};

} // namespace

class UserCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void chainsFromTheFileBesideThePresets()
    {
        FramedSerialChannel channel(FramedSerialChannel::addressed(0, 0, 0));
        TempFolder folder;
        const std::string file = folder.file("plant.ucf");
        // Entry 25 is named after a key of section TERMINAL: its caption is that key's text.
        writeFileBytes(file, commandFile(25, "action_terminal_clear=\"CL\"\r\n"));
        Terminal terminal;
        usercommands::storeFileName(deviceKey, file);
        terminal.open();

        const std::string ctrl = usercommands::ctrlText();
        QStringList expected{QStringLiteral("Version"), QStringLiteral("Factory default")};
        // Indexes 0 to 11 carry F1 to F12, 12 to 23 carry Ctrl + F1 to Ctrl + F12, and from 24 on
        // there is no hot key. The two presets shift everything by two, so N12 stands at 14.
        for (int i = 0; i < 25; ++i)
            expected << QString::fromStdString(usercommands::displayName("N" + std::to_string(i), i, ctrl));
        expected << QStringLiteral("Clear");
        // The list was computed with the program's own displayName(), so a mistake in there would
        // cancel out below. These literals pin both ends of each hot key range.
        QCOMPARE(expected.at(2), QStringLiteral("N0 [F1]"));
        QCOMPARE(expected.at(13), QStringLiteral("N11 [F12]"));
        QCOMPARE(expected.at(14), QStringLiteral("N12 [Ctrl + F1]"));
        QCOMPARE(expected.at(25), QStringLiteral("N23 [Ctrl + F12]"));
        QCOMPARE(expected.at(26), QStringLiteral("N24"));
        QCOMPARE(terminal.menuCaptions(), expected);
        QCOMPARE(terminal.buttonCaptions(), expected);
        // 25 counted commands and the one named after a language key. The two presets are not
        // among them.
        QCOMPARE(terminal.userCommands().size(), 26);
        QCOMPARE(terminal.manager.commands_.front(), terminal.presets[0]);
        QVERIFY(terminal.form->TerminalCommandScrollBox->isVisibleTo(terminal.form));

        // A button sends its command; so does a menu entry.
        auto buttons = terminal.form->TerminalToolCommandPanel->findChildren<QToolButton *>();
        // Buttons 0 and 1 are the presets and 2 is N0, so 3 is N1, which sends C1.
        QTest::mouseClick(buttons.at(3), Qt::LeftButton);
        // Five bytes are the start byte, two characters, CR and LF. The received bytes are cleared
        // afterwards, so that the next wait counts only the new frame.
        QVERIFY(channel.device().waitForBytes(5, 2000ms));
        QCOMPARE(channel.device().received(), frame("C1"));
        channel.device().clearReceived();
        terminal.manager.commandMenu()->actions().last()->trigger();
        QVERIFY(channel.device().waitForBytes(5, 2000ms));
        QCOMPARE(channel.device().received(), frame("CL"));

        // The refresh replaces exactly the user commands, in menu and panel.
        writeFileBytes(file, "[UserCommandFile]\r\nReset=\"R\x8d\"\r\n");
        terminal.refresh();
        QCOMPARE(terminal.menuCaptions(),
                 (QStringList{QStringLiteral("Version"), QStringLiteral("Factory default"), QStringLiteral("Reset [F1]")}));
        QCOMPARE(terminal.buttonCaptions(), terminal.menuCaptions());
        QCOMPARE(terminal.manager.commands_.size(), std::size_t(3));
        // Compared by address: the refresh must leave the preset objects alone and not build them
        // anew.
        QCOMPARE(terminal.manager.commands_[0], terminal.presets[0]);
        QCOMPARE(terminal.manager.commands_[1], terminal.presets[1]);
        channel.device().clearReceived();
        terminal.manager.commandMenu()->actions().last()->trigger();
        // The byte 0x8D of the file goes out as 0x0D, a carriage return. With the frame around it
        // that makes start byte, R, CR, CR, LF, again five bytes.
        QVERIFY(channel.device().waitForBytes(5, 2000ms));
        QCOMPARE(channel.device().received(), frame("R\r"));

        // An emptied section removes them all; the presets stay shown.
        writeFileBytes(file, "[UserCommandFile]\r\n");
        terminal.refresh();
        QCOMPARE(terminal.menuCaptions(), (QStringList{QStringLiteral("Version"), QStringLiteral("Factory default")}));
        QCOMPARE(terminal.buttonCaptions(), terminal.menuCaptions());
        QVERIFY(terminal.form->TerminalCommandScrollBox->isVisibleTo(terminal.form));
    }

    void hotKeyOfAUserCommandFollowsTheLanguage()
    {
        TempFolder folder;
        const std::string file = folder.file("plant.ucf");
        // Fourteen commands reach just past F12: N12 and N13 get a Ctrl key, the part of a hot
        // key's caption that changes with the language.
        writeFileBytes(file, commandFile(14));
        Terminal terminal;
        usercommands::storeFileName(deviceKey, file);
        terminal.open();
        QCOMPARE(terminal.buttonCaptions().at(14), QStringLiteral("N12 [Ctrl + F1]"));

        terminal.switchLanguage("language_de.txt");
        const QStringList captions = terminal.buttonCaptions();
        // The presets take their whole caption from the language file, while a user command keeps
        // its name and changes only the key text. N0 [F1] therefore reads the same in both
        // languages.
        QCOMPARE(captions.at(0), QStringLiteral("Version"));
        QCOMPARE(captions.at(1), QStringLiteral("Werkseinstellung"));
        QCOMPARE(captions.at(2), QStringLiteral("N0 [F1]"));
        QCOMPARE(captions.at(14), QStringLiteral("N12 [Strg + F1]"));
        QCOMPARE(captions.at(15), QStringLiteral("N13 [Strg + F2]"));
        QCOMPARE(terminal.menuCaptions(), captions);

        // After a refresh the chains are new, and a switch back still finds them.
        terminal.refresh();
        terminal.switchLanguage("language_eng.txt");
        QCOMPARE(terminal.buttonCaptions().at(15), QStringLiteral("N13 [Ctrl + F2]"));
    }
    void namedFileMissingWarnsAndTakesTheDefault()
    {
        Terminal terminal;
        usercommands::storeFileName(deviceKey, "/nowhere/line 2.ucf");
        // The box appears while open() is running and would wait there for a click, so the
        // answerer must be in place before.
        MessageBoxAnswerer answerer;
        terminal.open();
        // first() needs a list that is not empty. This check ends the test before it is called on
        // an empty one.
        QVERIFY(!answerer.seen().isEmpty());
        QCOMPARE(answerer.seen().first().caption, QStringLiteral("Warning"));
        QCOMPARE(answerer.seen().first().icon, QMessageBox::Warning);
        QCOMPARE(answerer.seen().first().text,
                 QStringLiteral("The user command file /nowhere/line 2.ucf does not exist. The file .//default.ucf "
                                "is used instead."));
        // The name of the default also replaces the stored one, so the settings no longer point to
        // the missing file.
        QCOMPARE(usercommands::storedFileName(deviceKey), std::optional<std::string>(".//default.ucf"));
        // One box; the default file comes into being with Version on F1.
        QCOMPARE(answerer.seen().size(), 1);
        // The stored name begins with .// but the file is found in the per-user data folder, not
        // in the working folder.
        QCOMPARE(readFileBytes(terminal.host.dataFolder() + "/default.ucf"),
                 std::string("[UserCommandFile]\r\nVersion=V\r\n"));
        // Two entries come from different sources: the plain Version is the preset, Version [F1]
        // is the only command of the new default file.
        QCOMPARE(terminal.menuCaptions(), (QStringList{"Version", "Factory default", "Version [F1]"}));
        QCOMPARE(terminal.buttonCaptions(), terminal.menuCaptions());
    }

    void warningInEveryLanguage_data()
    {
        QTest::addColumn<QString>("language");
        // Each row name is the middle part of a language file's name, as in language_de.txt.
        for (const char *language : {"de", "eng", "fr"})
            QTest::newRow(language) << QString::fromLatin1(language);
    }
    void warningInEveryLanguage()
    {
        QFETCH(QString, language);
        Terminal terminal("language_" + language.toStdString() + ".txt");
        usercommands::storeFileName(deviceKey, "/nowhere/gone.ucf");
        MessageBoxAnswerer answerer;
        terminal.open();
        QVERIFY(!answerer.seen().isEmpty());
        const auto &box = answerer.seen().first();
        // A text missing from the language file would show as its key. A dot gives that away in
        // the caption; the message holds file names with dots, so there the search is for a piece
        // of the key and for a placeholder left unfilled.
        QVERIFY2(!box.caption.contains(QLatin1Char('.')) && !box.caption.isEmpty(), qPrintable(box.caption));
        QVERIFY2(!box.text.contains(QStringLiteral("user_cmd")) && !box.text.contains(QStringLiteral("%s")),
                 qPrintable(box.text));
        QVERIFY(box.text.contains(QStringLiteral("/nowhere/gone.ucf")));
        QVERIFY(box.text.contains(QStringLiteral(".//default.ucf")));
    }

    void fileThatCannotBeReadGivesNoCommands()
    {
        Terminal terminal;
        TempFolder folder;
        const std::string file = folder.file("folder.ucf");
        // A folder with the name of the command file exists, so it does not count as missing, yet
        // it cannot be read as a file.
        std::filesystem::create_directory(file);
        usercommands::storeFileName(deviceKey, file);
        // No warning: the file exists; the editor says it cannot be read.
        MessageBoxAnswerer answerer;
        terminal.open();
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().first().icon, QMessageBox::Critical);
        QVERIFY(answerer.seen().first().text.contains(QString::fromStdString(file)));
        QCOMPARE(terminal.userCommands().size(), 0);
        QCOMPARE(terminal.menuCaptions(), (QStringList{QStringLiteral("Version"), QStringLiteral("Factory default")}));
        QVERIFY(std::filesystem::is_directory(file));
        // Unlike with a missing file, the stored name is kept and no default takes its place.
        QCOMPARE(usercommands::storedFileName(deviceKey), std::optional<std::string>(file));
    }

    void popupCheckMarkAndBothSendHandlers()
    {
        FramedSerialChannel channel(FramedSerialChannel::addressed(0, 0, 0));
        TempFolder folder;
        const std::string file = folder.file("plant.ucf");
        // The fourth command sends A, CR and LF from the file's bytes 0x41, 0x8D and 0x8A. Its
        // frame has six bytes, as the closing CR LF comes on top of the command's own.
        writeFileBytes(file, commandFile(3, "Cr=\"A\x8d\x8a\"\r\n"));
        Terminal terminal;
        usercommands::storeFileName(deviceKey, file);
        terminal.open();
        terminal.fillPopup(file);
        QMenu *popup = terminal.manager.popupMenu();
        QCOMPARE(captions(popup->actions()), (QStringList{"N0", "N1", "N2", "Cr"}));
        auto *send = terminal.manager.actionList()->findChild<QAction *>("TerminalActionSendUserCommand");

        // Nothing marked yet: the drop-down button sends nothing.
        send->trigger();
        // A wait that is meant to run out: it costs the full 100 ms whenever the test passes.
        QVERIFY(!channel.device().waitForBytes(1, 100ms));

        popup->popup(terminal.form->mapToGlobal(QPoint(10, 10)));
        QTRY_VERIFY(popup->isVisible());
        // Index 3 is Cr, behind N0 to N2. Triggering it both sends the command and sets the mark
        // that the send action goes by afterwards.
        popup->actions().at(3)->trigger();
        QVERIFY(channel.device().waitForBytes(6, 2000ms));
        QCOMPARE(channel.device().received(), frame("A\r\n"));
        QVERIFY(popup->actions().at(3)->isChecked());
        channel.device().clearReceived();
        send->trigger();
        QVERIFY(channel.device().waitForBytes(6, 2000ms));
        QCOMPARE(channel.device().received(), frame("A\r\n"));

        // Another click moves the mark.
        channel.device().clearReceived();
        popup->actions().at(1)->trigger();
        QVERIFY(channel.device().waitForBytes(5, 2000ms));
        QCOMPARE(channel.device().received(), frame("C1"));
        QVERIFY(popup->actions().at(1)->isChecked());
        // The marks exclude each other, otherwise the send action would have two candidates.
        QVERIFY(!popup->actions().at(3)->isChecked());
        channel.device().clearReceived();
        send->trigger();
        QVERIFY(channel.device().waitForBytes(5, 2000ms));
        QCOMPARE(channel.device().received(), frame("C1"));
        popup->hide();

        // An entry whose name the file no longer holds sends nothing.
        writeFileBytes(file, commandFile(1));
        // The mark is still on N1 from the click above, but the file now holds N0 alone. The
        // lookup finds nothing, so nothing may be sent.
        channel.device().clearReceived();
        send->trigger();
        QVERIFY(!channel.device().waitForBytes(1, 100ms));
    }
};

// The test class is declared in this source file and has Q_OBJECT, so moc's output must be
// included behind it.
QTEST_MAIN(UserCommandsTest)
#include "UserCommandsTest.moc"
