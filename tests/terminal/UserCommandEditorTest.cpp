// The user-command editor through its grid, buttons and file dialogs, with
// the new/changed-command dialog answered as a user would: the first start,
// the hot-key labels, New, Change and Delete on the editor's own current
// row, OK and Cancel with what each writes, the start folders of Load and
// Save As, a read-only file, a save that fails, and the editor opened from
// the terminal. Settings and user data live in temporary folders.
#include "FileSizeLimit.h"
#include "KelRegistry.h"
#include "KelSingleInstance.h"
#include "LangReader.h"
#include "MessageBoxAnswerer.h"
#include "NotificationItem.h"
#include "NotificationQuilby.h"
#include "OpenTerminal.h"
#include "TTerminalCommandUserDefineForm.h"
#include "TTerminalCommandUserDefineNewForm.h"
#include "TTerminalForm.h"
#include "TTerminalManager.h"
#include "TempFolder.h"
#include "TerminalHost.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <filesystem>

namespace {

const std::string languageDir = std::string(KEL_FIXTURE_DIR) + "/../../app/language/";
const std::string userCommandKey = TerminalHost::key("Terminal\\Tarnel 8");
constexpr const char *header = "[UserCommandFile]\r\n";

std::string storedSetting()
{
    KelRegistry registry;
    registry.openKey(userCommandKey, true);
    return registry.valueExists("UserCmdFile") ? registry.readString("UserCmdFile") : std::string("<none>");
}

void storeSetting(const std::string &value)
{
    KelRegistry registry;
    registry.openKey(userCommandKey, true);
    registry.writeString("UserCmdFile", value);
}

// A file of n entries "C<i>" sending "c<i>".
std::string fileOf(int entries)
{
    std::string text = header;
    for (int i = 0; i < entries; ++i)
        text += "C" + std::to_string(i) + "=\"c" + std::to_string(i) + "\"\r\n";
    return text;
}

// Answers the next new/changed-command dialog: checks what it shows when
// asked, types the name and command, then OK or Cancel.
void answerDialog(const QString &name, const std::string &command, bool ok = true,
                  std::function<void(TTerminalCommandUserDefineNewForm *)> check = {})
{
    whenModalShown<TTerminalCommandUserDefineNewForm>([=](TTerminalCommandUserDefineNewForm *dialog) {
        if (check)
            check(dialog);
        dialog->UserCommandDialogNewCommandName->setText(name);
        dialog->setCommand(command);
        QTest::mouseClick(ok ? dialog->ButtonOK : dialog->ButtonCancel, Qt::LeftButton);
    });
}

// Answers the next file dialog with the path, or cancels it when empty; the
// folder it started in is recorded.
void answerFileDialog(const QString &path, QString *startFolder = nullptr)
{
    whenModalShown<QFileDialog>([=](QFileDialog *dialog) {
        if (startFolder)
            *startFolder = dialog->directory().absolutePath();
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        guitest::chooseInFileDialog(dialog, path);
    });
}

struct Editor {
    Editor()
    {
        host.show();
        make();
    }
    void make()
    {
        delete editor.data();
        editor = new TTerminalCommandUserDefineForm(&host);
        editor->target_popup_menu_ = &popup;
        editor->registry_key_ = userCommandKey;
    }
    std::string file(const std::string &name) const { return host.dataFolder() + "/" + name; }
    QTableWidget *grid() const { return editor->TerminalCommandUserDefineStringGrid; }
    QString cell(int row, int column) const
    {
        const QTableWidgetItem *item = grid()->item(row, column);
        return item ? item->text() : QStringLiteral("<none>");
    }
    QStringList names() const
    {
        QStringList all;
        for (int row = 0; row < grid()->rowCount(); ++row)
            all << cell(row, 0);
        return all;
    }
    QStringList labels() const
    {
        QStringList all;
        for (int row = 0; row < grid()->rowCount(); ++row)
            all << cell(row, 2);
        return all;
    }
    QStringList popupEntries() const
    {
        QStringList all;
        for (QAction *entry : popup.actions())
            all << entry->text();
        return all;
    }
    void add(const QString &name, const std::string &command)
    {
        answerDialog(name, command);
        QTest::mouseClick(editor->NewUserCommandButton, Qt::LeftButton);
    }
    // Starts with the file in use holding the text.
    void useFile(const std::string &name, const std::string &text)
    {
        std::filesystem::create_directories(host.dataFolder());
        writeFileBytes(file(name), text);
        storeSetting(name);
        editor->InitExecute();
    }

    TerminalHost host;
    QMenu popup;
    QPointer<TTerminalCommandUserDefineForm> editor;
};

} // namespace

class UserCommandEditorTest : public QObject {
    Q_OBJECT
private slots:
    void init() { QCOMPARE(TerminalCommandUserDefineNewForm.data(), nullptr); }

    // No setting and no file: the default name, a new file with Version,
    // Version in the grid and in the pop-up.
    void firstStart()
    {
        Editor e;
        QCOMPARE(storedSetting(), std::string("<none>"));
        e.editor->InitExecute();
        QCOMPARE(storedSetting(), std::string(".//default.ucf"));
        QCOMPARE(readFileBytes(e.file("default.ucf")), std::string("[UserCommandFile]\r\nVersion=V\r\n"));
        QCOMPARE(e.names(), QStringList{QStringLiteral("Version")});
        QCOMPARE(e.cell(0, 1), QStringLiteral("V"));
        QCOMPARE(e.cell(0, 2), QStringLiteral("F1"));
        QCOMPARE(e.popupEntries(), QStringList{QStringLiteral("Version")});
        QCOMPARE(e.popup.actions().first()->toolTip(),
                 QString::fromStdString(std::filesystem::path(e.file(".//default.ucf")).string()));
    }

    void labelsAtTheBoundaries_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("ctrl");
        QTest::newRow("no language reader") << QString() << QStringLiteral("Ctrl");
        QTest::newRow("German") << QStringLiteral("language_de.txt") << QStringLiteral("Strg");
    }
    void labelsAtTheBoundaries()
    {
        QFETCH(QString, language);
        QFETCH(QString, ctrl);
        std::unique_ptr<LangReader> reader;
        if (!language.isEmpty())
            reader = std::make_unique<LangReader>(languageDir + language.toStdString(), 0);
        Editor e;
        e.useFile("many.ucf", fileOf(26));
        const QStringList labels = e.labels();
        QCOMPARE(labels.size(), 26);
        QCOMPARE(labels[0], QStringLiteral("F1"));
        QCOMPARE(labels[11], QStringLiteral("F12"));
        QCOMPARE(labels[12], ctrl + QStringLiteral(" + F1"));
        QCOMPARE(labels[23], ctrl + QStringLiteral(" + F12"));
        QCOMPARE(labels[24], QString());
        QCOMPARE(labels[25], QString());
    }

    // New on an empty list, a cancelled New still labelling the last row,
    // the labels of the 12th, 24th and 25th entry added.
    void newEntries()
    {
        Editor e;
        e.useFile("empty.ucf", header);
        QCOMPARE(e.names(), QStringList{QString()});
        QCOMPARE(e.cell(0, 2), QString());
        e.editor->FormShow();
        QVERIFY(!e.editor->ButtonOK->isEnabled());

        answerDialog(QStringLiteral("ignored"), "x", false);
        QTest::mouseClick(e.editor->NewUserCommandButton, Qt::LeftButton);
        QCOMPARE(e.names(), QStringList{QString()});
        QCOMPARE(e.cell(0, 2), QStringLiteral("F1"));
        QVERIFY(!e.editor->ButtonOK->isEnabled());

        e.add(QStringLiteral("Reset"), "R\r\n");
        QCOMPARE(e.names(), QStringList{QStringLiteral("Reset")});
        QCOMPARE(e.cell(0, 1), QStringLiteral("R\u240D\u240A"));
        QVERIFY(e.editor->ButtonOK->isEnabled());
        QCOMPARE(e.editor->buttonOKTag(), 0);
        for (int i = 2; i <= 25; ++i)
            e.add(QStringLiteral("N%1").arg(i), "n");
        QCOMPARE(e.grid()->rowCount(), 25);
        QCOMPARE(e.cell(11, 2), QStringLiteral("F12"));
        QCOMPARE(e.cell(23, 2), QStringLiteral("Ctrl + F12"));
        QCOMPARE(e.cell(24, 2), QString());
        QCOMPARE(e.editor->gridEntries().front().command, std::string("R\r\n"));
    }

    // Change and Delete act on the grid's current row, the first while none
    // is selected, also in an editor after one where another row was picked.
    void changeAndDeleteTheCurrentRow()
    {
        Editor e;
        e.useFile("three.ucf", fileOf(3));
        QString shown;
        answerDialog(QStringLiteral("First"), "f\r", true, [&](TTerminalCommandUserDefineNewForm *dialog) {
            shown = dialog->UserCommandDialogNewCommandName->text() + QLatin1Char('|') +
                    QString::fromStdString(dialog->command());
        });
        QTest::mouseClick(e.editor->ChangeUserCommandButton, Qt::LeftButton);
        QCOMPARE(shown, QStringLiteral("C0|c0"));
        QCOMPARE(e.names(), (QStringList{"First", "C1", "C2"}));
        QCOMPARE(e.editor->gridEntries().front().command, std::string("f\r"));
        QCOMPARE(e.editor->buttonOKTag(), 0);

        // The other rows' names are refused, the row's own is not.
        std::vector<std::string> others;
        whenModalShown<TTerminalCommandUserDefineNewForm>([&](TTerminalCommandUserDefineNewForm *dialog) {
            others = dialog->other_names_;
            dialog->reject();
        });
        QTest::mouseClick(e.grid()->viewport(), Qt::LeftButton, {},
                          e.grid()->visualItemRect(e.grid()->item(1, 0)).center());
        QCOMPARE(e.grid()->currentRow(), 1);
        QTest::mouseClick(e.editor->ChangeUserCommandButton, Qt::LeftButton);
        QCOMPARE(others, (std::vector<std::string>{"First", "C2"}));
        QCOMPARE(e.names(), (QStringList{"First", "C1", "C2"}));

        e.grid()->setCurrentCell(2, 0);
        QTest::mouseClick(e.editor->DeleteUserCommandButton, Qt::LeftButton);
        QCOMPARE(e.names(), (QStringList{"First", "C1"}));
        QCOMPARE(e.labels(), (QStringList{"F1", "F2"}));

        // A new editor starts without a selection: its Delete takes the first entry.
        e.make();
        e.editor->InitExecute();
        QCOMPARE(e.names(), (QStringList{"C0", "C1", "C2"}));
        QTest::mouseClick(e.editor->DeleteUserCommandButton, Qt::LeftButton);
        QCOMPARE(e.names(), (QStringList{"C1", "C2"}));
        QCOMPARE(e.editor->gridEntries().front().command, std::string("c1"));
        QTest::mouseClick(e.editor->DeleteUserCommandButton, Qt::LeftButton);
        QTest::mouseClick(e.editor->DeleteUserCommandButton, Qt::LeftButton);
        QCOMPARE(e.names(), QStringList{QString()});
        QCOMPARE(e.cell(0, 1), QString());
        QVERIFY(e.editor->ButtonOK->isEnabled());
    }

    // OK after an edit saves; after Load or Save As it writes nothing more;
    // Cancel drops the edits and gives the settings back the name they had.
    void okAndCancel()
    {
        Editor e;
        e.useFile("start.ucf", fileOf(1));
        const std::string other = e.file("other.ucf");
        const std::string handWritten = std::string(header) + "Hand=abc\r\nSpaced=\"  x  \"\r\n";
        writeFileBytes(other, handWritten);

        // Edited and confirmed: saved, pop-up refilled.
        bool enabledAtFirst = true;
        whenModalShown<TTerminalCommandUserDefineForm>([&](TTerminalCommandUserDefineForm *editor) {
            enabledAtFirst = editor->ButtonOK->isEnabled();
            answerDialog(QStringLiteral("Reset"), "R\r");
            QTest::mouseClick(editor->NewUserCommandButton, Qt::LeftButton);
            QTest::mouseClick(editor->ButtonOK, Qt::LeftButton);
        });
        e.editor->DisplayUserCommandDefineFormExecute();
        QVERIFY(!enabledAtFirst);
        QCOMPARE(readFileBytes(e.file("start.ucf")),
                 std::string(header) + "C0=\"c0\"\r\nReset=\"R\x8D\"\r\n");
        QCOMPARE(e.popupEntries(), (QStringList{"C0", "Reset"}));

        // Another file loaded, then OK: the file stays as written by hand.
        int tag = -1;
        QString title;
        std::string settingMeanwhile;
        whenModalShown<TTerminalCommandUserDefineForm>([&](TTerminalCommandUserDefineForm *editor) {
            answerFileDialog(QString::fromStdString(other));
            QTest::mouseClick(editor->LoadUserCommandButton, Qt::LeftButton);
            tag = editor->buttonOKTag();
            title = editor->windowTitle();
            QTest::mouseClick(editor->ButtonOK, Qt::LeftButton);
        });
        e.editor->DisplayUserCommandDefineFormExecute();
        QCOMPARE(tag, 1);
        QVERIFY(title.endsWith(QString::fromStdString(" [" + other + "]")));
        QCOMPARE(readFileBytes(other), handWritten);
        QCOMPARE(storedSetting(), other);
        QCOMPARE(e.popupEntries(), (QStringList{"Hand", "Spaced"}));
        QCOMPARE(e.editor->gridEntries().back().command, std::string("  x  "));

        // Loaded, then Cancel: back to the name at the start.
        whenModalShown<TTerminalCommandUserDefineForm>([&](TTerminalCommandUserDefineForm *editor) {
            answerFileDialog(QString::fromStdString(e.file("start.ucf")));
            QTest::mouseClick(editor->LoadUserCommandButton, Qt::LeftButton);
            settingMeanwhile = storedSetting();
            QTest::mouseClick(editor->ButtonCancel, Qt::LeftButton);
        });
        e.editor->DisplayUserCommandDefineFormExecute();
        QCOMPARE(settingMeanwhile, e.file("start.ucf"));
        QCOMPARE(storedSetting(), other);

        // Saved under a new name, then OK: the new file holds the list, the
        // old one is untouched; saved as, then Cancel: the file stays.
        const std::string copy = e.file("copy.UCF");
        whenModalShown<TTerminalCommandUserDefineForm>([&](TTerminalCommandUserDefineForm *editor) {
            answerDialog(QStringLiteral("Extra"), "E");
            QTest::mouseClick(editor->NewUserCommandButton, Qt::LeftButton);
            answerFileDialog(QString::fromStdString(copy));
            QTest::mouseClick(editor->SaveUserCommandButton, Qt::LeftButton);
            tag = editor->buttonOKTag();
            QTest::mouseClick(editor->ButtonOK, Qt::LeftButton);
        });
        e.editor->DisplayUserCommandDefineFormExecute();
        QCOMPARE(tag, 2);
        QCOMPARE(readFileBytes(copy),
                 std::string(header) + "Hand=\"abc\"\r\nSpaced=\"  x  \"\r\nExtra=\"E\"\r\n");
        QCOMPARE(readFileBytes(other), handWritten);
        QCOMPARE(storedSetting(), copy);

        const std::string second = e.file("second.UCF");
        whenModalShown<TTerminalCommandUserDefineForm>([&](TTerminalCommandUserDefineForm *editor) {
            answerFileDialog(QString::fromStdString(second));
            QTest::mouseClick(editor->SaveUserCommandButton, Qt::LeftButton);
            QTest::mouseClick(editor->ButtonCancel, Qt::LeftButton);
        });
        e.editor->DisplayUserCommandDefineFormExecute();
        QVERIFY(std::filesystem::exists(second));
        QCOMPARE(storedSetting(), copy);
    }

    // Load and Save As start in the folder of the user command file, else
    // in the folder of the project named in the main window's caption.
    void startFolders()
    {
        TempFolder elsewhere;
        Editor e;
        e.useFile("mine.ucf", fileOf(1));
        QString started;
        answerFileDialog({}, &started);
        QTest::mouseClick(e.editor->LoadUserCommandButton, Qt::LeftButton);
        QTRY_COMPARE(started, QString::fromStdString(e.host.dataFolder()));

        // A file that cannot be made (its folder is missing): the project's folder.
        const std::string project = elsewhere.file("plant.TCT");
        writeFileBytes(project, "project");
        e.host.setWindowTitle(QString::fromStdString("Tarnel Configuration Tool [ " + project + " ] "));
        storeSetting(elsewhere.file("gone/none.ucf"));
        MessageBoxAnswerer answerer;
        e.editor->InitExecute();
        QCOMPARE(answerer.seen().size(), 1);
        started.clear();
        answerFileDialog({}, &started);
        QTest::mouseClick(e.editor->SaveUserCommandButton, Qt::LeftButton);
        QTRY_COMPARE(started, QString::fromStdString(elsewhere.path().string()));
        QCOMPARE(e.editor->buttonOKTag(), 0);
        QVERIFY(!e.editor->ButtonOK->isEnabled());
    }

    // A read-only file: the notification, the save dialog instead, the file
    // unchanged.
    void readOnlyFile()
    {
        NotificationQuilby notification;
        static QStringList posted;
        posted.clear();
        const NotificationItem watcher("EditorTest", [](NotificationMsgBase *message) {
            if (message->isKind(NotificationMsgBase::KindUserMessage))
                posted << QString::fromStdString(message->getMessageText());
        });
        {
            KelSingleInstance<NotificationBase>::User registry;
            registry->registerItem(watcher);
        }
        Editor e;
        e.useFile("locked.ucf", fileOf(2));
        std::filesystem::permissions(e.file("locked.ucf"), std::filesystem::perms::owner_read);
        e.add(QStringLiteral("New"), "n");
        bool asked = false;
        whenModalShown<QFileDialog>([&](QFileDialog *dialog) {
            asked = dialog->acceptMode() == QFileDialog::AcceptSave;
            dialog->reject();
        });
        QVERIFY(!e.editor->SaveUserCommandFileExecute());
        QVERIFY(asked);
        QCOMPARE(posted, QStringList{QStringLiteral("message.utcf_file_is_read_only")});
        QCOMPARE(readFileBytes(e.file("locked.ucf")), fileOf(2));
    }

    // A file that exists and cannot be read (here: a folder) is reported
    // once, left as it is and yields no entries.
    void unreadableFile()
    {
        LangReader language{languageDir + "language_eng.txt", 0};
        Editor e;
        std::filesystem::create_directories(e.file("folder.ucf"));
        storeSetting("folder.ucf");
        MessageBoxAnswerer answerer;
        e.editor->InitExecute();
        e.editor->show();
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().first().text, QStringLiteral("The file %1 cannot be opened.")
                                                   .arg(QString::fromStdString(e.file("folder.ucf"))));
        QCOMPARE(e.names(), QStringList{QString()});
        QVERIFY(e.popupEntries().isEmpty());
        QVERIFY(std::filesystem::is_directory(e.file("folder.ucf")));
        QCOMPARE(storedSetting(), std::string("folder.ucf"));
    }

    // A save that fails (here: a file-size limit) leaves the old file as it
    // was and says so.
    void failedSaveKeepsTheOldFile()
    {
        LangReader language{languageDir + "language_eng.txt", 0};
        Editor e;
        e.useFile("big.ucf", fileOf(3));
        for (int i = 0; i < 20; ++i)
            e.add(QStringLiteral("Long%1").arg(i), std::string(40, 'x'));
        bool savedOk = true;
        MessageBoxAnswerer answerer;
        {
            FileSizeLimit limit(256);
            QVERIFY(limit.ok());
            savedOk = e.editor->SaveUserCommandFileExecute();
        }
        QVERIFY(!savedOk);
        QCOMPARE(answerer.seen().size(), 1);
        QVERIFY(answerer.seen().first().text.contains(QString::fromStdString(e.file("big.ucf"))));
        QCOMPARE(readFileBytes(e.file("big.ucf")), fileOf(3));
        std::error_code error;
        QCOMPARE(std::distance(std::filesystem::directory_iterator(e.host.dataFolder(), error),
                               std::filesystem::directory_iterator()),
                 1);
    }

    // The terminal's Define action opens the editor; a command added there
    // is in the pop-up after OK.
    void openedFromTheTerminal()
    {
        OpenTerminal terminal;
        QMenu *popup = terminal.manager.popupMenu();
        QCOMPARE(popup->actions().size(), 1);
        QCOMPARE(popup->actions().first()->text(), QStringLiteral("Version"));

        QString title;
        whenModalShown<TTerminalCommandUserDefineForm>([&](TTerminalCommandUserDefineForm *editor) {
            title = editor->windowTitle();
            answerDialog(QStringLiteral("Reset"), "R\r");
            QTest::mouseClick(editor->NewUserCommandButton, Qt::LeftButton);
            QTest::mouseClick(editor->ButtonOK, Qt::LeftButton);
        });
        TerminalForm->TerminalDefineCommand->trigger();
        QVERIFY(title.startsWith(QStringLiteral("User commands [")));
        QCOMPARE(TerminalCommandUserDefineForm.data(), nullptr);
        QStringList entries;
        for (QAction *entry : popup->actions())
            entries << entry->text();
        QCOMPARE(entries, (QStringList{"Version", "Reset"}));
        QCOMPARE(readFileBytes(terminal.host.dataFolder() + "/default.ucf"),
                 std::string(header) + "Version=\"V\"\r\nReset=\"R\x8D\"\r\n");
    }

    // Each language file has every text of the editor.
    void everyLanguageHasEveryText()
    {
        for (const char *file : {"language_de.txt", "language_eng.txt", "language_fr.txt"}) {
            LangReader language{languageDir + file, 0};
            Editor e;
            e.editor->show();
            const auto noKey = [file](const QString &text) {
                if (text.isEmpty() || text.contains(QLatin1Char('_')) ||
                    text.startsWith(QLatin1String("error.")) || text.startsWith(QLatin1String("message.")) ||
                    text.startsWith(QLatin1String("TERMINAL")))
                    QFAIL(qPrintable(QStringLiteral("%1: \"%2\"").arg(QString::fromLatin1(file), text)));
            };
            noKey(e.editor->windowTitle().section(QStringLiteral(" ["), 0, 0));
            for (int column = 0; column < 3; ++column)
                noKey(e.grid()->horizontalHeaderItem(column)->text());
            for (auto *button : e.editor->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly))
                noKey(button->text());
            for (const char *key :
                 {"message.utcf_file_is_read_only", "error.cannot_save_file", "error.cannot_open_file"}) {
                const QString text = QString::fromStdString(getLangText("EXCEPTIONS", key));
                noKey(text);
                QVERIFY(text.contains(QStringLiteral("%s")) ==
                        (std::string(key) != "message.utcf_file_is_read_only"));
            }
            noKey(QString::fromStdString(getLangText("TERMINAL_CMD_DEF", "label_cmd_ctrl")));
        }
    }
};

QTEST_MAIN(UserCommandEditorTest)
#include "UserCommandEditorTest.moc"
