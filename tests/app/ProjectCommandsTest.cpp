// The project file commands through the real window: New with its dialog,
// Open of good and broken files, Save with its revisions and failures, the
// recent menu, the properties dialog and the caption.
#include "ProjectCommands.h"
#include "AppTestEnvironment.h"
#include "FileSizeLimit.h"
#include "KelSystemInfo.h"
#include "LangReader.h"
#include "MessageBoxAnswerer.h"
#include "ProjectFiles.h"
#include "ProjectTestFiles.h"
#include "ProjectTree.h"
#include "QuilbyAppHistory.h"
#include "TQuilbyAppNewForm.h"
#include "TQuilbyAppViewForm.h"
#include "TQuilbyMainForm.h"
#include "TempFolder.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace {

// Types the text character by character, also characters without a key.
void typeText(QWidget *widget, const QString &text)
{
    // Each event carries key code 0 and the character as its text, so a widget that reads the
    // event's text gets the character even when no key stands for it. sendEvent delivers at once,
    // so the widget has handled the whole text when the function returns. The loop goes over
    // UTF-16 units: a character outside the basic plane would arrive as two halves.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

QString lang(const char *panel, const char *id)
{
    return QString::fromStdString(getLangText(panel, id));
}

// Closes the dialog when the check that holds it ends early.
struct Closer {
    // Not owned: the struct can end the dialog but does not delete it.
    QDialog *dialog;
    ~Closer()
    {
        // A failed QVERIFY or QCOMPARE returns from the lambda it stands in and from nothing else,
        // so the dialog would stay open and its modal loop would keep the test waiting. The
        // visibility check leaves a dialog alone that OK or Cancel has already closed, so its
        // result is not overwritten.
        if (dialog->isVisible())
            dialog->reject();
    }
};

QAction *recentItem(TQuilbyMainForm &window, int i)
{
    // Slots count from 0, with the most recent project in slot 0. The result is null when the
    // window has no action of that name.
    return window.findChild<QAction *>(QStringLiteral("MainMenuProjectRecent_%1").arg(i));
}

// Hidden and missing slots are skipped, so the list holds just the paths a user would see, top
// entry first. The item texts are the plain file paths, which lets the tests compare them with
// paths directly.
QStringList shownRecent(TQuilbyMainForm &window)
{
    QStringList shown;
    for (int i = 0; i < 5; ++i) {
        if (QAction *item = recentItem(window, i); item && item->isVisible())
            shown << item->text();
    }
    return shown;
}

// The revisions of a project file: "revision user description" each.
QStringList revisionsOf(const std::string &file, unsigned char edition = 2)
{
    // The file is read again from disk and not taken from the window's project, so the result
    // shows what a save really wrote. The edition has to be the one the file was written with. A
    // line looks like "01.00 creator Hall 3".
    QStringList out;
    auto project = ProjectFiles::open(edition, file);
    for (std::size_t i = 0; i < project->getModificationCount(); ++i) {
        const auto m = project->getModification(i);
        out << QString::fromStdString(m.getRevision() + " " + m.getUser() + " " + m.getDescription());
    }
    return out;
}

void writeHistory(const AppTestEnvironment &env, const std::string &title, const QStringList &paths)
{
    // The variable is set before the history object exists, and callers run this before they start
    // the window, so that the history is there when the window starts. Paths go in oldest first:
    // the last one added becomes the top entry of the recent menu.
    qputenv("XDG_DATA_HOME", env.dataHome().toUtf8());
    QuilbyAppHistory history(title);
    for (const QString &path : paths)
        history.addProject("p", path.toStdString());
    // QVERIFY needs a function that returns void. On failure it leaves this helper and marks the
    // test as failed, but the calling test runs on.
    QVERIFY(history.write());
}

} // namespace

// The tests share no state: each slot builds its own environment and window. The order inside a
// test matters. An answerer must exist before the step that raises a box, and whenModalShown must
// be set up before the action is triggered, because trigger() comes back after the modal dialog
// has closed. The lambda therefore runs in the middle of that call, and the checks behind
// trigger() see the finished command.
class ProjectCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void newProjectThroughItsDialog()
    {
        AppTestEnvironment env;
        ProjectTestFiles files;
        auto window = env.startWindow();
        // The temporary stream closes at the end of the statement, so the file is complete on disk
        // before the dialog opens. It must exist for OK to ask about overwriting.
        std::ofstream(files.path("plant.TCT")) << "old";
        // The answers are used in order: No for the first overwrite question, Yes for the second.
        MessageBoxAnswerer answerer({QMessageBox::No, QMessageBox::Yes});
        // Set as the last step of the lambda. A check that fails in there returns from the lambda
        // alone, and a dialog that does not appear would not run it, so the QVERIFY after the
        // trigger catches both.
        bool filled = false;
        whenModalShown<TQuilbyAppNewForm>([&](TQuilbyAppNewForm *dialog) {
            Closer closer{dialog};
            QCOMPARE(dialog->AppFileName->text(), QStringLiteral("Noname.TCT"));
            QCOMPARE(dialog->AppProjectPath->text(), QDir::currentPath());
            QVERIFY(dialog->AppProjectName->text().isEmpty());
            QVERIFY(!dialog->ButtonOK->isEnabled());
            QVERIFY(!dialog->ButtonHelp->isEnabled());
            // The file name has a default, so the project name is the one missing entry and typing
            // it enables OK.
            QTest::keyClicks(dialog->AppProjectName, QStringLiteral("Plant A"));
            QVERIFY(dialog->ButtonOK->isEnabled());
            // An empty file name disables OK and also locks the project name and the "..." button.
            // One typed character brings OK back, as the project name was kept.
            dialog->AppFileName->clear();
            QVERIFY(!dialog->ButtonOK->isEnabled());
            QVERIFY(!dialog->AppProjectName->isEnabled());
            QVERIFY(!dialog->AppProjectNameButton->isEnabled());
            QTest::keyClicks(dialog->AppFileName, QStringLiteral("x"));
            QVERIFY(dialog->ButtonOK->isEnabled());
            // The quotes are dropped and the euro sign turns into a question mark while typing:
            // Hall "3" € becomes Hall 3 ?. The same text is expected in the written file further
            // down.
            typeText(dialog->AppProjectDescription, QStringLiteral("Hall \"3\" \u20ac"));
            QCOMPARE(dialog->AppProjectDescription->toPlainText(), QStringLiteral("Hall 3 ?"));
            // The folder and file through "...".
            whenModalShown<QFileDialog>([&](QFileDialog *save) {
                // This chooser is modal inside the modal New dialog, so its handler is set up
                // before the button is clicked and has finished when mouseClick returns. The
                // checks below then see both fields filled from the one chosen path.
                Closer saveCloser{save};
                guitest::chooseInFileDialog(save, files.folder() + QStringLiteral("/plant.cfg"));
            });
            QTest::mouseClick(dialog->AppProjectNameButton, Qt::LeftButton);
            QCOMPARE(dialog->AppFileName->text(), QStringLiteral("plant.cfg"));
            QCOMPARE(dialog->AppProjectPath->text(), files.folder());
            // The file exists: No keeps the dialog open with the normalised name.
            QTest::mouseClick(dialog->ButtonOK, Qt::LeftButton);
            QVERIFY(dialog->isVisible());
            QCOMPARE(dialog->AppFileName->text(), QStringLiteral("plant.TCT"));
            // The second click meets the same existing file, now named plant.TCT, gets the Yes and
            // ends the dialog.
            QTest::mouseClick(dialog->ButtonOK, Qt::LeftButton);
            filled = true;
        });
        window->action("ProjectNew")->trigger();
        QVERIFY(filled);
        // Two boxes are the two overwrite questions. A third would mean that creating the file
        // failed after the Yes.
        QCOMPARE(answerer.seen().size(), 2);
        QVERIFY(answerer.seen()[0].text.contains(QStringLiteral("plant.TCT")));

        const std::string path = files.path("plant.TCT");
        QCOMPARE(window->projectFilePath(), path);
        // Reading the project back from disk shows that the "old" content was replaced, which the
        // window's own state could not prove.
        auto written = ProjectFiles::open(2, path);
        QCOMPARE(written->getProjects().begin()->id.name, std::string("Plant A"));
        QCOMPARE(written->getDescription(), std::string("Hall 3 ?"));
        QCOMPARE(written->getUser(), KelSystemInfo::getUserName());
        QCOMPARE(window->projectTreeView()->topLevelItem(0)->text(0), QStringLiteral("Plant A"));
        QCOMPARE(window->windowTitle(),
                 QStringLiteral("Tarnel Configuration Tool [ %1 ] ").arg(QString::fromStdString(path)));
        QCOMPARE(shownRecent(*window), QStringList{QString::fromStdString(path)});
        QVERIFY(!window->projectChanged());
    }

    void aPathTypedAsTheFileNameIsTheFileToCreate()
    {
        AppTestEnvironment env;
        ProjectTestFiles files;
        auto window = env.startWindow();
        MessageBoxAnswerer answerer;
        // The first path leads into a folder that is not there, the second into an existing one
        // but without an extension. Together they cover the refusal and the added .TCT.
        const QString missing = files.folder() + QStringLiteral("/missing/plant.TCT");
        const QString wanted = files.folder() + QStringLiteral("/plant");
        bool filled = false;
        whenModalShown<TQuilbyAppNewForm>([&](TQuilbyAppNewForm *dialog) {
            Closer closer{dialog};
            dialog->AppFileName->clear();
            QTest::keyClicks(dialog->AppFileName, missing);
            QTest::keyClicks(dialog->AppProjectName, QStringLiteral("Plant A"));
            QTest::keyClicks(dialog->AppProjectDescription, QStringLiteral("Hall 3"));
            // A folder that does not exist: the reason, and the dialog keeps what was typed.
            QTest::mouseClick(dialog->ButtonOK, Qt::LeftButton);
            QVERIFY(dialog->isVisible());
            QCOMPARE(answerer.seen().size(), 1);
            QVERIFY2(answerer.seen()[0].text.startsWith(lang("EXCEPTIONS", "error.cannot_create_new_prj")),
                     qPrintable(answerer.seen()[0].text));
            QVERIFY2(answerer.seen()[0].text.contains(QStringLiteral("no such folder: ") + files.folder() +
                                                      QStringLiteral("/missing")),
                     qPrintable(answerer.seen()[0].text));
            // The typed path has been split: the file name field keeps plant.TCT and the folder
            // field shows the missing folder, although nothing was typed there.
            QCOMPARE(dialog->AppFileName->text(), QStringLiteral("plant.TCT"));
            QCOMPARE(dialog->AppProjectPath->text(), files.folder() + QStringLiteral("/missing"));
            QCOMPARE(dialog->AppProjectName->text(), QStringLiteral("Plant A"));
            QCOMPARE(dialog->AppProjectDescription->toPlainText(), QStringLiteral("Hall 3"));
            // The folder field still points to the missing folder at this moment. The full path
            // typed as the file name must win over it, or the second OK would fail like the first.
            dialog->AppFileName->clear();
            QTest::keyClicks(dialog->AppFileName, wanted);
            QTest::mouseClick(dialog->ButtonOK, Qt::LeftButton);
            filled = true;
        });
        window->action("ProjectNew")->trigger();
        QVERIFY(filled);
        // Still the one box from the first attempt, so the second went through without a message.
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(window->projectFilePath(), files.path("plant.TCT"));
        QCOMPARE(ProjectFiles::open(2, files.path("plant.TCT"))->getDescription(), std::string("Hall 3"));
    }

    void openGoodAndBrokenFiles()
    {
        AppTestEnvironment env;
        ProjectTestFiles files;
        // The lambda changes the project before it is written. The one device gives the tree two
        // items after loading: the project as the root and the device below it.
        const std::string good = files.write("good.TCT", 2, [](AppEditionProject &p) {
            p.addSingleDevice(1u << 28, "project_0", 0x01000000, 129, "T8", "Tarnel8-V0105");
        });
        auto window = env.startWindow();
        whenModalShown<QFileDialog>([&](QFileDialog *dialog) {
            Closer closer{dialog};
            guitest::chooseInFileDialog(dialog, QString::fromStdString(good));
        });
        window->action("ProjectOpen")->trigger();
        QVERIFY(window->projectCommands().project());
        QCOMPARE(window->projectFilePath(), good);
        QCOMPARE(window->projectTree().itemCount(), 2);

        // Each file with the reason its box gives after the file's path, in the window's language.
        const std::string picture = files.path("picture.TCT");
        std::ofstream(picture, std::ios::binary) << "\x89PNG\r\n\x1a\n\0\0\0\rIHDR";
        // Pairs of a file and the reason expected in the last line of its box. An empty reason
        // means that just the headline and the path are checked.
        std::vector<std::pair<std::string, QString>> broken = {
            {files.path("missing.TCT"), lang("EXCEPTIONS", "cause.no_such_file")},
            {picture, lang("EXCEPTIONS", "cause.bad_checksum")},
            {files.pack("plain.TCT", "not a container"), lang("EXCEPTIONS", "cause.project_text_damaged")},
            {files.write("quilby.QCT", 1), lang("EXCEPTIONS", "cause.no_project_file")}};
        // Root can read a file whatever its mode bits say, so the case without read permission
        // would open normally there and is left out.
        if (geteuid() != 0) {
            const std::string locked = files.write("locked.TCT");
            ::chmod(locked.c_str(), 0);
            broken.push_back({locked, lang("EXCEPTIONS", "cause.permission_denied")});
        }
        // Each fixture is packed into a container first, so that the open gets past the container
        // to the damaged content inside.
        for (const auto &entry :
             std::filesystem::directory_iterator(std::string(KEL_FIXTURE_DIR) + "/projects/broken"))
            broken.push_back(
                {files.pack(entry.path().filename().string(), readFileBytes(entry.path().string())), ""});
        for (const auto &[file, reason] : broken) {
            // Every round starts from an open project. Without it the checks below could not tell
            // whether a failed open drops the project that was there before.
            window->projectCommands().loadProjectFile(good);
            MessageBoxAnswerer answerer;
            env.mainLog();
            window->loadProjectFile(file);
            QCOMPARE(answerer.texts().size(), 1);
            // The box has the general message in its first line, the file's path on a line of its
            // own and the reason in its last line.
            const QStringList boxLines = answerer.texts().front().split('\n');
            QCOMPARE(boxLines.front(), lang("EXCEPTIONS", "error.cannot_open_prj"));
            QVERIFY2(boxLines.contains(QString::fromStdString(file)), qPrintable(answerer.texts().front()));
            if (!reason.isEmpty())
                QVERIFY2(boxLines.back().contains(reason), qPrintable(answerer.texts().front()));
            QVERIFY2(!window->projectCommands().project(), file.c_str());
            QVERIFY(window->projectFilePath().empty());
            // Nothing changed: closing asks nothing.
            QVERIFY(!window->projectChanged());
            // The tree shows the old items and reaches nothing.
            QCOMPARE(window->projectTree().itemCount(), 2);
            const int lines = env.mainLog().size();
            // The tree still holds the device item of a project that is gone. Selecting it must
            // not touch that project, and an unchanged number of log lines shows that the
            // selection had no logged effect.
            window->projectTreeView()->setCurrentItem(window->projectTreeView()->topLevelItem(0)->child(0));
            QCOMPARE(env.mainLog().size(), lines);
            window->action("ProjectView")->trigger();
            // Called directly and not through the menu action, so the command itself has to cope
            // with having no project, whatever state the action is in.
            window->projectCommands().projectSave();
            QCOMPARE(answerer.seen().size(), 1);
        }
        // A changed project whose saving the user declines before the open
        // goes with the failed open: closing has nothing left to ask about.
        window->projectCommands().loadProjectFile(good);
        window->SetButtonsProjectChangedExecute();
        {
            // No declines to save the changed project, Ok closes the error box for the picture.
            // The order of the answers follows the order of the two boxes.
            MessageBoxAnswerer answerer({QMessageBox::No, QMessageBox::Ok});
            whenModalShown<QFileDialog>([&](QFileDialog *dialog) {
                Closer closer{dialog};
                guitest::chooseInFileDialog(dialog, QString::fromStdString(picture));
            });
            window->action("ProjectOpen")->trigger();
            QCOMPARE(answerer.texts().size(), 2);
            QVERIFY(!window->projectCommands().project());
            QVERIFY(!window->projectChanged());
        }

        // Save as without a project writes nothing and adds no entry.
        const auto before = shownRecent(*window);
        window->projectCommands().projectSaveAs();
        QCOMPARE(shownRecent(*window), before);
    }

    void eachSaveAddsARevision()
    {
        AppTestEnvironment env;
        ProjectTestFiles files;
        const std::string file = files.write("plant.TCT");
        auto window = env.startWindow();
        window->loadProjectFile(file);
        // The change mark is set anew in each round, so the check after the save proves that this
        // save cleared it. The numbers go from 01.00 to 01.01 and then to 01.02.
        for (int save = 0; save < 2; ++save) {
            window->SetButtonsProjectChangedExecute();
            window->action("ProjectSave")->trigger();
            QVERIFY(!window->projectChanged());
        }
        const QString user = QString::fromStdString(KelSystemInfo::getUserName());
        // The file starts with the one revision that write() gave it. A save adds the current user
        // and takes over the description, and the earlier entries stay as they were.
        QCOMPARE(revisionsOf(file), (QStringList{"01.00 creator Hall 3", "01.01 " + user + " Hall 3",
                                                 "01.02 " + user + " Hall 3"}));

        // The properties: the root and three revision items, the creator's fields.
        bool shown = false;
        whenModalShown<TQuilbyAppViewForm>([&](TQuilbyAppViewForm *view) {
            Closer closer{view};
            QTreeWidgetItem *root = view->SftTree->topLevelItem(0);
            QCOMPARE(root->text(0), lang("APPLICATION_PROPORTIES", "label_prj"));
            // The children stand in file order: child 0 is 01.00 and child 2 is 01.02.
            QCOMPARE(root->childCount(), 3);
            QCOMPARE(root->child(2)->text(0), lang("APPLICATION_PROPORTIES", "label_revision") + "  01.02");
            QCOMPARE(view->ApplicationHistoryGroupBoxUser->text(), QStringLiteral("creator"));
            QCOMPARE(view->ApplicationHistoryGroupBoxDescription->toPlainText(), QStringLiteral("Hall 3"));
            QVERIFY(!view->ApplicationHistoryGroupBoxUser->isEnabled());
            view->SftTree->setCurrentItem(root->child(1));
            QCOMPARE(view->ApplicationHistoryGroupBoxUser->text(), user);
            // Selecting the root shows the creator's fields again, the same ones as when the
            // dialog opened, and not those of the latest revision.
            view->SftTree->setCurrentItem(root);
            QCOMPARE(view->ApplicationHistoryGroupBoxUser->text(), QStringLiteral("creator"));
            QTest::mouseClick(view->ButtonOK, Qt::LeftButton);
            shown = true;
        });
        window->action("ProjectView")->trigger();
        QVERIFY(shown);
    }

    // The file keeps the month in English; the window shows the date in its language's form.
    void theRevisionDateIsInTheWindowsLanguage()
    {
        AppTestEnvironment env;
        ProjectTestFiles files;
        // The three entries come after the first revision that the file already has, which is why
        // the loop below starts at child 1. The second date has a blank in place of its first
        // digit and must be shown with a zero, as 08. The third is no date and must come through
        // unchanged.
        const std::string file = files.write("dated.TCT", 2, [](AppEditionProject &p) {
            p.addModification({"u", "28.Dec.2026", "10:15:42", "01.01", "d"});
            p.addModification({"u", " 8.Mar.2027", "10:15:42", "01.02", "d"});
            p.addModification({"u", "someday", "10:15:42", "01.03", "d"});
        });
        auto window = env.startWindow();
        window->loadProjectFile(file);
        for (const auto &[language, december, march] :
             {std::tuple{"LanguageGerman", "28.12.2026", "08.03.2027"},
              {"LanguageFrance", "28/12/2026", "08/03/2027"},
              {"LanguageEnglish", "28/12/2026", "08/03/2027"}}) {
            window->action(language)->trigger();
            // The dates are collected inside the dialog and compared after it has closed. If the
            // dialog did not appear, the list would be empty and the comparison would fail, so no
            // separate flag is needed.
            QStringList dates;
            whenModalShown<TQuilbyAppViewForm>([&](TQuilbyAppViewForm *view) {
                Closer closer{view};
                QTreeWidgetItem *root = view->SftTree->topLevelItem(0);
                for (int revision = 1; revision <= 3; ++revision) {
                    view->SftTree->setCurrentItem(root->child(revision));
                    dates << view->ApplicationHistoryGroupBoxDate->text();
                }
                QTest::mouseClick(view->ButtonOK, Qt::LeftButton);
            });
            window->action("ProjectView")->trigger();
            QCOMPARE(dates, (QStringList{december, march, "someday"}));
        }
    }

    void failedSavesLeaveTheFile()
    {
        AppTestEnvironment env;
        ProjectTestFiles files;
        auto window = env.startWindow();

        // A revision that is not numeric.
        const std::string odd = files.write("odd.TCT", 2, [](AppEditionProject &p) {
            // The next revision number is counted up from the last one, and "1.x" gives nothing to
            // count from, so the save has to stop before it writes.
            p.addModification({"u", "1.Jan.2027", "01:00:00", "1.x", "d"});
        });
        window->loadProjectFile(odd);
        const std::string oddBytes = readFileBytes(odd);
        {
            MessageBoxAnswerer answerer;
            window->SetButtonsProjectChangedExecute();
            window->action("ProjectSave")->trigger();
            QCOMPARE(answerer.texts(), QStringList{lang("EXCEPTIONS", "error.cannot_save_prj")});
            // The project stays marked as changed after a failed save, so the user is still asked
            // about it later and can try again.
            QVERIFY(window->projectChanged());
        }
        QCOMPARE(readFileBytes(odd), oddBytes);

        // A read-only file: the message, then Save as, cancelled here.
        const std::string locked = files.write("locked.TCT");
        // The file is loaded before it loses its write permission, so the save is the step that
        // meets the read-only state.
        window->loadProjectFile(locked);
        ::chmod(locked.c_str(), 0444);
        const std::string lockedBytes = readFileBytes(locked);
        {
            MessageBoxAnswerer answerer;
            bool asked = false;
            whenModalShown<QFileDialog>([&](QFileDialog *dialog) {
                // The accept mode tells a Save as dialog from an Open dialog. No Closer is needed
                // here, because the lambda has no check that could leave it before reject().
                asked = dialog->acceptMode() == QFileDialog::AcceptSave;
                dialog->reject();
            });
            window->SetButtonsProjectChangedExecute();
            window->action("ProjectSave")->trigger();
            QVERIFY(asked);
            QCOMPARE(answerer.texts(), QStringList{lang("EXCEPTIONS", "message.prj_file_is_read_only")});
        }
        QCOMPARE(readFileBytes(locked), lockedBytes);

        // A write that fails part way (a file-size limit holds for root too).
        const std::string plant = files.write("plant.TCT");
        window->loadProjectFile(plant);
        const std::string plantBytes = readFileBytes(plant);
        {
            MessageBoxAnswerer answerer;
            {
                // The limit is the size of the present file, while a save adds a revision to it.
                // The inner block lifts the limit as soon as the save is over, before the results
                // are examined.
                const FileSizeLimit limit(plantBytes.size());
                QVERIFY(limit.ok());
                window->SetButtonsProjectChangedExecute();
                window->action("ProjectSave")->trigger();
            }
            QCOMPARE(answerer.texts(), QStringList{lang("EXCEPTIONS", "error.cannot_save_prj")});
        }
        QCOMPARE(readFileBytes(plant), plantBytes);
        // Exactly the three files of this test: odd, locked and plant. A fourth would be a
        // leftover from a save that was broken off.
        QCOMPARE(std::distance(std::filesystem::directory_iterator(files.folder().toStdString()),
                               std::filesystem::directory_iterator()),
                 3);
    }

    void saveAsFromAReadOnlyFile()
    {
        AppTestEnvironment env;
        ProjectTestFiles files;
        auto window = env.startWindow();
        const std::string locked = files.write("locked.TCT");
        ::chmod(locked.c_str(), 0444);
        window->loadProjectFile(locked);
        const std::string copy = files.path("copy.TCT");
        MessageBoxAnswerer answerer;
        // Set up before the save, as the save itself opens the file dialog once the read-only
        // message is closed.
        whenModalShown<QFileDialog>([&](QFileDialog *dialog) {
            Closer closer{dialog};
            guitest::chooseInFileDialog(dialog, QString::fromStdString(copy));
        });
        window->SetButtonsProjectChangedExecute();
        window->action("ProjectSave")->trigger();
        QCOMPARE(answerer.texts(), QStringList{lang("EXCEPTIONS", "message.prj_file_is_read_only")});
        QCOMPARE(window->projectFilePath(), copy);
        // The new revision goes to the copy alone: two entries there, still one in the read-only
        // file.
        QCOMPARE(revisionsOf(copy).size(), 2);
        QCOMPARE(revisionsOf(locked).size(), 1);
        QVERIFY(window->windowTitle().contains(QString::fromStdString(copy)));
        QCOMPARE(shownRecent(*window).front(), QString::fromStdString(copy));
        QVERIFY(!window->projectChanged());
    }

    void aNewProjectThatCannotBeWritten()
    {
        AppTestEnvironment env;
        ProjectTestFiles files;
        auto window = env.startWindow();
        // A project is open beforehand so that the end of the test can show what a failed New does
        // to it.
        window->loadProjectFile(files.write("plant.TCT"));
        // The folder takes files, but a folder stands where the file would go.
        std::filesystem::create_directory(files.path("Noname.TCT"));
        // The single Yes is for the first box. The second box is the error that is checked below.
        MessageBoxAnswerer answerer({QMessageBox::Yes});
        whenModalShown<TQuilbyAppNewForm>([&](TQuilbyAppNewForm *dialog) {
            Closer closer{dialog};
            // The file name is left at its default, Noname.TCT, which is the name the blocking
            // folder was given.
            QTest::keyClicks(dialog->AppProjectName, QStringLiteral("Hall"));
            dialog->AppProjectPath->setText(files.folder());
            QTest::mouseClick(dialog->ButtonOK, Qt::LeftButton);
        });
        window->action("ProjectNew")->trigger();
        QCOMPARE(answerer.texts().size(), 2);
        QVERIFY2(answerer.texts()[1].startsWith(lang("EXCEPTIONS", "error.cannot_create_new_prj") + "\n\n"),
                 qPrintable(answerer.texts()[1]));
        QVERIFY2(answerer.texts()[1].contains(QString::fromStdString(files.path("Noname.TCT"))),
                 qPrintable(answerer.texts()[1]));
        // The earlier project is gone and the tree is empty. This differs from a failed open,
        // where the tree keeps showing its old items.
        QVERIFY(!window->projectCommands().project());
        QCOMPARE(window->projectTree().itemCount(), 0);
        QVERIFY(!window->action("ProjectSave")->isEnabled());
    }

    void recentMenu()
    {
        AppTestEnvironment env;
        ProjectTestFiles files;
        QStringList paths;
        // Seven files for five menu places, so two entries stay out of sight at first.
        for (int i = 1; i <= 7; ++i)
            paths << QString::fromStdString(files.write("p" + std::to_string(i) + ".TCT"));
        writeHistory(env, "Tarnel Configuration Tool", paths);
        auto window = env.startWindow();
        // Newest first: paths[6] is p7, the last one added, and paths[2] is p3.
        QCOMPARE(shownRecent(*window), (QStringList{paths[6], paths[5], paths[4], paths[3], paths[2]}));
        QVERIFY(
            window->findChild<QMenu *>(QStringLiteral("MainMenuProjectRecent"))->menuAction()->isEnabled());

        // A file that was deleted: its path in the box, the entry gone.
        std::filesystem::remove(paths[6].toStdString());
        {
            MessageBoxAnswerer answerer;
            recentItem(*window, 0)->trigger();
            QCOMPARE(answerer.seen().size(), 1);
            QVERIFY(answerer.seen()[0].text.contains(paths[6]));
            QCOMPARE(answerer.seen()[0].caption, lang("EXCEPTIONS", "error"));
        }
        // With p7 gone the others move up and p2 takes the free fifth place, so the history keeps
        // more entries than the menu shows.
        QCOMPARE(shownRecent(*window), (QStringList{paths[5], paths[4], paths[3], paths[2], paths[1]}));
        // An existing one opens.
        recentItem(*window, 2)->trigger();
        // After the removal the slots hold p6, p5, p4, p3 and p2, so slot 2 was p4, which is
        // paths[3]. Opening it moves it to the front.
        QCOMPARE(window->projectFilePath(), paths[3].toStdString());
        QCOMPARE(shownRecent(*window).front(), paths[3]);
    }

    void anEmptyListDisablesTheRecentMenu()
    {
        AppTestEnvironment env;
        auto window = env.startWindow();
        QVERIFY(
            !window->findChild<QMenu *>(QStringLiteral("MainMenuProjectRecent"))->menuAction()->isEnabled());
        QVERIFY(shownRecent(*window).isEmpty());
    }

    void captionWithoutALanguageReader()
    {
        for (const char *title :
             {"Tarnel Configuration Tool", "Zirn Configuration Tool", "Quilby Configuration Tool"}) {
            // The title decides the window's edition, yet without the language reader the caption
            // reads "Quilby Configuration Tool" for all three titles.
            AppTestEnvironment env(title);
            ProjectTestFiles files;
            auto window = env.makeWindow();
            // Written in the window's own edition, otherwise the open would be refused. The name
            // has no extension, which loading accepts.
            const std::string file = files.write("plant", window->edition().edition);
            window->loadProjectFile(file);
            QVERIFY(window->projectCommands().project());
            QCOMPARE(window->windowTitle(),
                     QStringLiteral("Quilby Configuration Tool [ %1 ] ").arg(QString::fromStdString(file)));
        }
    }

    // New and Save as start in the open project's folder; without one in
    // the folder of the last project; when that is gone in the working folder.
    void newAndSaveAsStartInTheProjectsFolder()
    {
        AppTestEnvironment env;
        ProjectTestFiles files;
        TempFolder last;
        const QString lastFolder = QString::fromStdString(last.path().string());
        // The file last.TCT is not created, just its folder exists. That keeps the window from
        // reopening a project at its start and still gives it a last folder.
        writeHistory(env, "Tarnel Configuration Tool", {lastFolder + "/last.TCT"});
        auto window = env.startWindow();
        QVERIFY(!window->projectCommands().project());
        const auto newStartsIn = [&window] {
            QString shown;
            QString browsed;
            whenModalShown<TQuilbyAppNewForm>([&](TQuilbyAppNewForm *dialog) {
                shown = dialog->AppProjectPath->text();
                browsed = dialog->AppNewSaveDialog->directory().absolutePath();
                dialog->reject();
            });
            window->action("ProjectNew")->trigger();
            // Compares the folder shown in the dialog with the one its "..." chooser starts in.
            // When they differ, both are returned as "shown | browsed", so the caller's comparison
            // fails and its message names the two.
            return shown == browsed ? shown : shown + " | " + browsed;
        };
        QCOMPARE(newStartsIn(), lastFolder);

        std::filesystem::create_directory(files.path("hall"));
        const std::string file = files.write("hall/plant.TCT");
        window->loadProjectFile(file);
        const QString projectFolder = QString::fromStdString(files.path("hall"));
        QCOMPARE(newStartsIn(), projectFolder);
        QString saveAsIn;
        whenModalShown<QFileDialog>([&saveAsIn](QFileDialog *dialog) {
            saveAsIn = dialog->directory().absolutePath();
            dialog->reject();
        });
        window->action("ProjectSaveAs")->trigger();
        QCOMPARE(saveAsIn, projectFolder);

        // A failed open leaves no project: the last project's folder again
        // (the failed file is no recent entry), and without it the working folder.
        {
            MessageBoxAnswerer answerer;
            window->loadProjectFile(files.path("missing.TCT"));
            QCOMPARE(answerer.seen().size(), 1);
        }
        QVERIFY(!window->projectCommands().project());
        // The missing file would lie directly in the test folder, not in "hall". Getting "hall"
        // back shows that the failed open did not enter the recent list.
        QCOMPARE(newStartsIn(), projectFolder);
        std::filesystem::remove_all(files.path("hall"));
        // The older entry's folder still exists at this point. The result is the working folder
        // all the same, so just the latest entry is tried.
        QCOMPARE(newStartsIn(), QDir::currentPath());
    }

    void aNewProjectIsThereAfterARestart()
    {
        AppTestEnvironment env;
        ProjectTestFiles files;
        // Declared outside the block, because it has to outlive the first window for the
        // comparison with the second one.
        std::string path;
        {
            auto window = env.startWindow();
            whenModalShown<TQuilbyAppNewForm>([&](TQuilbyAppNewForm *dialog) {
                Closer closer{dialog};
                QTest::keyClicks(dialog->AppProjectName, QStringLiteral("Hall"));
                dialog->AppProjectPath->setText(files.folder());
                QTest::mouseClick(dialog->ButtonOK, Qt::LeftButton);
            });
            window->action("ProjectNew")->trigger();
            path = window->projectFilePath();
            // The window goes through its normal exit and is destroyed at the end of the block,
            // before the second one starts in the same environment.
            window->ExitExecute();
            QVERIFY(window->terminationRequested());
        }
        auto again = env.startWindow();
        // No file is loaded by the test here: the window finds the last project by itself. The
        // single recent entry below shows that reopening does not add the path twice.
        QCOMPARE(again->projectFilePath(), path);
        QCOMPARE(again->projectTreeView()->topLevelItem(0)->text(0), QStringLiteral("Hall"));
        QCOMPARE(shownRecent(*again), QStringList{QString::fromStdString(path)});
    }
};

// Supplies main() with the application object that widgets need and runs the slots of the class.
// The moc include after it is required because the class with Q_OBJECT is defined in a source file
// and not in a header.
QTEST_MAIN(ProjectCommandsTest)
#include "ProjectCommandsTest.moc"
