// The new/changed-command dialog of the user-command editor, through its
// controls: the code list's 134 items, picking items, the enabling rules of
// name, command and OK, control characters shown as pictures and kept as
// bytes, and the refusals of names and commands the User Command File cannot
// keep (the dialog stays open).
#include "LangReader.h"
#include "MessageBoxAnswerer.h"
#include "TTerminalCommandUserDefineNewForm.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// The trailing slash lets a bare file name be appended directly, as everyLanguageHasEveryText()
// does.
const std::string languageDir = std::string(KEL_FIXTURE_DIR) + "/../../app/language/";

// setCurrentIndex() alone does not emit activated(), which Qt reserves for a choice made by the
// user, so the helper emits it by hand. It also fires when the item is already the current one.
void pick(TTerminalCommandUserDefineNewForm &dialog, int item)
{
    QComboBox *list = dialog.UserCommandDialogNewCommandASCII;
    list->setCurrentIndex(item);
    emit list->activated(item);
}

} // namespace

// Every test function builds its own dialog, so no text, selection or result carries over from one
// to the next. Qt Test pairs a slot with the _data slot of the same name and runs it once per row.
class UserCommandDialogTest : public QObject {
    Q_OBJECT
private slots:
    void codeListItems_data()
    {
        // The code doubles as the item's index in the list. In the texts the decimal code is
        // padded to seven columns, so the hex digits start at column 7 whether the code has two
        // digits or three. The name follows after four blanks, or five for the irregular items.
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("NULL") << 0 << QStringLiteral("00     00 Hex    NULL");
        QTest::newRow("CR") << 13 << QStringLiteral("13     0D Hex    CR");
        QTest::newRow("SI, five blanks") << 15 << QStringLiteral("15     0F Hex     SI");
        QTest::newRow("US, five blanks") << 31 << QStringLiteral("31     1F Hex     US");
        QTest::newRow("SP") << 32 << QStringLiteral("32     20 Hex    SP");
        QTest::newRow("slash, five blanks") << 47 << QStringLiteral("47     2F Hex     /");
        QTest::newRow("question mark, five blanks") << 63 << QStringLiteral("63     3F Hex     ?");
        QTest::newRow("at sign, no name") << 64 << QStringLiteral("64     40 Hex    ");
        QTest::newRow("A") << 65 << QStringLiteral("65     41 Hex    A");
        QTest::newRow("acute accent, five blanks") << 96 << QStringLiteral("96     60 Hex     \u00B4");
        QTest::newRow("three digits") << 100 << QStringLiteral("100    64 Hex    d");
        QTest::newRow("o, five blanks") << 111 << QStringLiteral("111    6F Hex     o");
        QTest::newRow("DEL, no name") << 127 << QStringLiteral("127    7F Hex    ");
        QTest::newRow("empty 128") << 128 << QString();
        QTest::newRow("empty 133") << 133 << QString();
    }
    void codeListItems()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        TTerminalCommandUserDefineNewForm dialog;
        // The count has to be checked as well, because itemText() returns an empty string for an
        // index past the end. Without it the rows for 128 and 133 would also pass on a shorter
        // list.
        QCOMPARE(dialog.UserCommandDialogNewCommandASCII->count(), 134);
        QCOMPARE(dialog.UserCommandDialogNewCommandASCII->itemText(code), text);
    }

    void codeListNamesThePrintableCharacters()
    {
        TTerminalCommandUserDefineNewForm dialog;
        for (int code = 33; code < 127; ++code) {
            // These two do not end in their own character: item 64 has no name and item 96 shows
            // an acute accent. Both have their own row in codeListItems_data().
            if (code == 64 || code == 96)
                continue;
            const QString item = dialog.UserCommandDialogNewCommandASCII->itemText(code);
            // 18 is seven columns of decimal code, two hex digits, " Hex", four blanks and the
            // character itself. The three codes with a fifth blank come to 19.
            QCOMPARE(item.size(), 18 + (code == 47 || code == 63 || code == 111 ? 1 : 0));
            QCOMPARE(item.back(), QChar(code));
            QCOMPARE(item.mid(7, 2), QString::number(code, 16).toUpper().rightJustified(2, QLatin1Char('0')));
        }
    }

    void enablingRules()
    {
        TTerminalCommandUserDefineNewForm dialog;
        dialog.show();
        QLineEdit *name = dialog.UserCommandDialogNewCommandName;
        QLineEdit *command = dialog.UserCommandDialogNewCommand;
        QVERIFY(!dialog.ButtonOK->isEnabled());
        QVERIFY(!command->isEnabled());
        QVERIFY(!dialog.ButtonHelp->isEnabled());
        QCOMPARE(dialog.UserCommandDialogNewCommandASCII->currentIndex(), -1);
        QCOMPARE(dialog.focusWidget(), name);

        // The command field starts disabled and would ignore key events, so the name has to be
        // typed first.
        QTest::keyClicks(name, QStringLiteral("Reset"));
        QVERIFY(command->isEnabled());
        QVERIFY(!dialog.ButtonOK->isEnabled());
        QTest::keyClicks(command, QStringLiteral("R"));
        QVERIFY(dialog.ButtonOK->isEnabled());
        QTest::keyClick(command, Qt::Key_Backspace);
        QVERIFY(!dialog.ButtonOK->isEnabled());
        QTest::keyClicks(command, QStringLiteral("R"));
        // Clearing the name disables the command field but leaves its "R" in place, which the pick
        // below builds on.
        name->clear();
        QVERIFY(!command->isEnabled());
        QVERIFY(!dialog.ButtonOK->isEnabled());

        // The code list stays usable without a name, and a pick enables OK.
        QVERIFY(dialog.UserCommandDialogNewCommandASCII->isEnabled());
        // Item 86 is "V", added after the remaining "R". The name is still empty here, so OK
        // follows from the pick and not from the name.
        pick(dialog, 86);
        QCOMPARE(command->text(), QStringLiteral("RV"));
        QVERIFY(dialog.ButtonOK->isEnabled());
    }

    void pickedAndTypedBytes()
    {
        TTerminalCommandUserDefineNewForm dialog;
        dialog.show();
        QTest::keyClicks(dialog.UserCommandDialogNewCommandName, QStringLiteral("Line"));
        QTest::keyClicks(dialog.UserCommandDialogNewCommand, QStringLiteral("AT"));
        pick(dialog, 13);
        pick(dialog, 10);
        pick(dialog, 0);
        // Each picture is U+2400 plus the control code: 13 gives U+240D, 10 gives U+240A and 0
        // gives U+2400.
        QCOMPARE(dialog.UserCommandDialogNewCommand->text(), QStringLiteral("AT\u240D\u240A\u2400"));
        // The explicit length of 5 keeps the final NUL; built from the literal alone, the string
        // would end after "\n".
        QCOMPARE(dialog.command(), std::string("AT\r\n\0", 5));
        // Pasted control characters show as pictures, the cursor stays.
        dialog.UserCommandDialogNewCommand->setText(QStringLiteral("a\tb\x7F"));
        // DEL falls outside the U+2400-plus-code rule: 0x7F is shown as U+2421.
        QCOMPARE(dialog.UserCommandDialogNewCommand->text(), QStringLiteral("a\u2409b\u2421"));
        QCOMPARE(dialog.command(), std::string("a\tb\x7F"));
        // Set from a grid row, every byte below 0x80 comes back as it was.
        std::string every;
        for (int byte = 0; byte < 0x80; ++byte)
            every += static_cast<char>(byte);
        dialog.setCommand(every);
        QCOMPARE(dialog.command(), every);
        QVERIFY(!dialog.UserCommandDialogNewCommand->text().contains(QChar(u'\r')));
    }

    void refusals_data()
    {
        // An empty refusal marks a row that must be accepted, and only then is kept compared with
        // the resulting name.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("kept");
        QTest::newRow("taken, other case") << "VERSION" << "V" << "error.user_cmd_name_exists" << "";
        QTest::newRow("taken after trimming") << "  Reset\t" << "R" << "error.user_cmd_name_exists" << "";
        // In the file an entry is written as name=command and a section line begins with "[", so
        // either would make the name unreadable there. A bracket further inside, as in "a[1]", is
        // accepted.
        QTest::newRow("holds =") << "a=b" << "V" << "error.user_cmd_name_invalid" << "";
        QTest::newRow("begins with [") << "[Test]" << "V" << "error.user_cmd_name_invalid" << "";
        QTest::newRow("only blanks") << "   " << "V" << "error.user_cmd_name_invalid" << "";
        // The umlaut is refused in the command only; the last row accepts one in the name.
        QTest::newRow("typed umlaut") << "Pruefen" << "Pr\u00FCf" << "error.user_cmd_byte_not_storable" << "";
        QTest::newRow("bracket inside") << "a[1]" << "V" << "" << "a[1]";
        QTest::newRow("trimmed") << "  Info " << "I" << "" << "Info";
        QTest::newRow("umlaut in the name") << "Pr\u00FCfen" << "P" << "" << "Pr\u00FCfen";
    }
    void refusals()
    {
        QFETCH(QString, name);
        QFETCH(QString, command);
        QFETCH(QString, refusal);
        QFETCH(QString, kept);
        TTerminalCommandUserDefineNewForm dialog;
        dialog.other_names_ = {"Version", "Reset"};
        dialog.show();
        dialog.UserCommandDialogNewCommandName->insert(name);
        dialog.UserCommandDialogNewCommand->insert(command);
        // OK is enabled even for a name of blanks only, so these refusals come from the click and
        // not from the enabling rules.
        QVERIFY(dialog.ButtonOK->isEnabled());
        // Created before the click so that it is already in place when a refusal box opens.
        MessageBoxAnswerer answerer;
        QTest::mouseClick(dialog.ButtonOK, Qt::LeftButton);
        if (refusal.isEmpty()) {
            QVERIFY(answerer.seen().isEmpty());
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(QString::fromStdString(dialog.commandName()), kept);
            return;
        }
        QTRY_COMPARE(answerer.seen().size(), 1);
        // Without a language reader the box shows the key.
        QCOMPARE(answerer.seen().first().text, refusal);
        QCOMPARE(answerer.seen().first().icon, QMessageBox::Critical);
        QVERIFY(dialog.isVisible());
        // Rejected is also the result of a dialog that was never closed, so it is the visibility
        // check above that shows the dialog stayed open.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    void pickingAnUnstorableItemIsRefused()
    {
        TTerminalCommandUserDefineNewForm dialog;
        dialog.show();
        QTest::keyClicks(dialog.UserCommandDialogNewCommandName, QStringLiteral("X"));
        QTest::keyClicks(dialog.UserCommandDialogNewCommand, QStringLiteral("ab"));
        MessageBoxAnswerer answerer;
        // Item 128 is one of the empty entries after the ASCII codes; the command must keep its
        // "ab" unchanged.
        pick(dialog, 128);
        QTRY_COMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().first().text, QStringLiteral("error.user_cmd_byte_not_storable"));
        QCOMPARE(dialog.command(), std::string("ab"));
    }

    // Each language file has every text of the dialog and of its refusals.
    void everyLanguageHasEveryText()
    {
        for (const char *file : {"language_de.txt", "language_eng.txt", "language_fr.txt"}) {
            // The reader has to exist before the dialog is built and shown, and lasts for one pass
            // of the loop, so each pass sees one language.
            LangReader language{languageDir + file, 0};
            TTerminalCommandUserDefineNewForm dialog;
            dialog.show();
            // A missing text shows up as its key, recognised by an underscore or a key prefix.
            // QFAIL returns from the lambda only, so the remaining texts are still checked after a
            // failure.
            const auto noKey = [file](const QString &text) {
                if (text.isEmpty() || text.contains(QLatin1Char('_')) || text.startsWith(QLatin1String("error."))
                    || text.startsWith(QLatin1String("TERMINAL")))
                    QFAIL(qPrintable(QStringLiteral("%1: \"%2\"").arg(QString::fromLatin1(file), text)));
            };
            noKey(dialog.windowTitle());
            for (auto *label : dialog.findChildren<QLabel *>())
                noKey(label->text());
            for (auto *button : dialog.findChildren<QPushButton *>())
                noKey(button->text());
            // No refusal box opens in this test, so these texts are looked up directly by key.
            for (const char *key : {"error", "error.user_cmd_byte_not_storable", "error.user_cmd_name_exists",
                                    "error.user_cmd_name_invalid"})
                noKey(QString::fromStdString(getLangText("EXCEPTIONS", key)));
        }
    }
};

QTEST_MAIN(UserCommandDialogTest)
#include "UserCommandDialogTest.moc"
