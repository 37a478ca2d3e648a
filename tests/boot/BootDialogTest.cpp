// The firmware download dialog on its own, through its real controls: the
// layout by device type, the stored options, the file choice, the extended
// options behind the access word, and the flash monitor's drawing.
#include "BootAccessWord.h"
#include "BootTestSupport.h"
#include "CfgQuilbyDevice.h"
#include "KelRegistry.h"
#include "LangReader.h"
#include "MessageBoxAnswerer.h"
#include "TBootForm.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QFileSystemModel>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

#include <filesystem>
#include <fstream>

using namespace boottest;

namespace {

// A cell without an item reads as an empty string, so tests can compare unfilled cells with
// QString().
QString gridCell(QTableWidget *grid, int row, int column)
{
    QTableWidgetItem *item = grid->item(row, column);
    return item ? item->text() : QString();
}

// A path of exactly the length, in the folder (which must be shorter).
std::filesystem::path pathOfLength(const std::filesystem::path &folder, std::size_t length)
{
    std::string name = "/";
    // Takes off the slash and the four characters of ".mot". With a folder of 12 characters, a
    // length of 29 leaves 12 for the f's. The folder must be at least five characters shorter than
    // the length, as the unsigned subtraction would wrap round otherwise.
    const std::size_t stem = length - folder.string().size() - 1 - 4;
    name += std::string(stem, 'f');
    return folder.string() + name + ".mot";
}

} // namespace

// The slots open their own dialogs, through DialogCase or over a FreshSettings of their own.
// Answers to modal dialogs and message boxes are set up before the step that brings them up,
// because that step does not return while the box is open. A slot ending in _data fills the rows
// for the slot of the same name.
class BootDialogTest : public QObject {
    Q_OBJECT
private slots:
    // The three rows of code 128 differ in the version text alone, and it decides the block
    // addresses: V0100 expects 00F80000, V0200 expects FFF80000, and a text without the V expects
    // 0003FF80, the same as the devices with an empty version.
    void layoutByDeviceType_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("pathValue");
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("application");
        QTest::addColumn<QString>("bootLoader");
        QTest::addColumn<bool>("bootSelection");
        QTest::newRow("Quilby 8 V01") << 128 << "Quilby8-V0100"
                                      << "PathQuilby8" << 0 << "00F80000"
                                      << "00FFC000" << true;
        QTest::newRow("Quilby 8 V02") << 128 << "Quilby8-V0200"
                                      << "PathQuilby8" << 0 << "FFF80000"
                                      << "FFFF8000" << true;
        QTest::newRow("Quilby 8 no V") << 128 << "Quilby8-0200"
                                       << "PathQuilby8" << 0 << "0003FF80"
                                       << "00007F80" << true;
        QTest::newRow("Tarnel 8") << 129 << "Tarnel8-V0100"
                                  << "Path" << 11 << "00F80000"
                                  << "00FFC000" << true;
        QTest::newRow("Quilby 21") << 528 << ""
                                   << "PathQuilby21" << 1 << "0003FF80"
                                   << "00007F80" << false;
        QTest::newRow("Tarnel 34") << 833 << ""
                                   << "PathTarnel34" << 6 << "0003FF80"
                                   << "00007F80" << false;
        QTest::newRow("Tarnel 37") << 881 << ""
                                   << "PathTarnel37" << 7 << "0003FF80"
                                   << "00007F80" << false;
        QTest::newRow("Korvel 7") << 8304 << "K7-V02"
                                  << "PathKorvel7" << 0 << "FFF80000"
                                  << "FFFF8000" << false;
        QTest::newRow("Dremo 200") << 12800 << ""
                                   << "PathDremo200" << 10 << "0003FF80"
                                   << "00007F80" << false;
    }
    void layoutByDeviceType()
    {
        QFETCH(int, code);
        QFETCH(QString, version);
        QFETCH(QString, pathValue);
        QFETCH(int, item);
        QFETCH(QString, application);
        QFETCH(QString, bootLoader);
        QFETCH(bool, bootSelection);
        DialogCase dialogCase(true, code, version.toStdString());
        auto &settings = dialogCase.settings;
        const auto form = dialogCase.open();
        QCOMPARE(form->windowTitle(), QStringLiteral("Firmware download"));
        // Looks just for the value named after the device type; what is stored in it is the matter
        // of storedOptions.
        QVERIFY(settings.has(pathValue));
        QCOMPARE(form->BootAODeviceType->currentIndex(), item);
        QCOMPARE(form->BootAOAppContBlockStart->text(), application);
        QCOMPARE(form->BootAOBootContBlockStart->text(), bootLoader);
        QCOMPARE(!form->BootSelectionRadioGroup->isHidden(), bootSelection);
        QCOMPARE(form->BootSelectionRadioGroup->title(), QStringLiteral("Boot Selection"));
        QCOMPARE(gridCell(form->BootControllGrid, 1, 0), QStringLiteral("Name"));
        QCOMPARE(gridCell(form->BootControllGrid, 4, 0), QStringLiteral("Checksum"));
        // The second processor of the Dremo 200 needs more columns: the dialog grows by 208 pixels
        // from 692 to 900, the grid from 417 to 625, and the flash picture moves from 480 to 688
        // to stay right of the grid.
        const bool dremo = code == 12800;
        QCOMPARE(form->width(), dremo ? 692 + 208 : 692);
        QCOMPARE(form->BootControllGrid->width(), dremo ? 417 + 208 : 417);
        QCOMPARE(form->BootDisplayFlashPicture->x(), dremo ? 480 + 208 : 480);
        QCOMPARE(gridCell(form->BootControllGrid, 0, 1),
                 dremo ? QStringLiteral("File SH") : QStringLiteral("File"));
        QCOMPARE(gridCell(form->BootControllGrid, 0, 5),
                 dremo ? QStringLiteral("Application DSP") : QString());
        QCOMPARE(!form->BootAODspContBlockStart->isHidden(), dremo);
        QCOMPARE(!form->BootAODspContBlockLabel->isHidden(), dremo);
        if (dremo)
            QCOMPARE(form->BootAODspContBlockStart->text(), QStringLiteral("003F8000"));
        // With the DSP field shown, the boot loader's field sits 30 pixels lower to make room for
        // it.
        QCOMPARE(form->BootAOBootContBlockStart->y(), dremo ? 118 : 88);
        // Nothing to prepare without a file: Boot stays off, nobody is asked.
        QVERIFY(!form->BootPerformBoot->isEnabled());
        QCOMPARE(form->sequence().preparations, 0);
    }

    // Code 12800 is the one that widens the dialog in layoutByDeviceType. Without a reader the
    // width stays 692, the grid stays empty and the Boot Selection stays visible, while the device
    // type and the DSP address are set all the same.
    void layoutWithoutALanguageReader()
    {
        DialogCase dialogCase(false, 12800);
        const auto form = dialogCase.open();
        QCOMPARE(form->windowTitle(), QStringLiteral("BOOT UTILITY"));
        QCOMPARE(gridCell(form->BootControllGrid, 0, 1), QString());
        QCOMPARE(gridCell(form->BootControllGrid, 1, 0), QString());
        QCOMPARE(form->width(), 692);
        QVERIFY(!form->BootSelectionRadioGroup->isHidden());
        QCOMPARE(form->CommunicationOptions->title(), QStringLiteral("Boot options"));
        QCOMPARE(form->BootAODeviceType->currentIndex(), 10);
        QCOMPARE(form->BootAODspContBlockStart->text(), QStringLiteral("003F8000"));
    }

    // Each block has its own FreshSettings, so nothing stored by one reaches the next. The form is
    // declared last in a block and is therefore destroyed before the settings and the answerer it
    // may still use.
    void storedOptions()
    {
        DialogCase dialogCase;
        CfgQuilbyDevice &device = dialogCase.device;
        const auto &files = dialogCase.files;
        const Firmware firmware = dialogCase.firmware("t34.mot", 0x10000);
        {
            // Empty settings: 57600 on item 6, an empty path, 0 written.
            FreshSettings settings;
            const auto form = openDialog(&device);
            QCOMPARE(form->CommunicationOptionsBaudComboBox->currentIndex(), 6);
            QCOMPARE(settings.value("Baudrate"), QStringLiteral("57600"));
            QVERIFY(settings.has("PathTarnel34"));
            QCOMPARE(settings.value("PathTarnel34"), QString());
            QCOMPARE(settings.value("FactoryDefaultSettings"), QStringLiteral("0"));
            QCOMPARE(form->CommunicationOptionsAppFile->text(), QString());
        }
        {
            // A rate the list lacks: no item, and saving keeps path and factory default.
            FreshSettings settings;
            settings.set("Baudrate", "14400");
            settings.set("PathTarnel34", QString::fromStdString(firmware.file.string()));
            settings.set("FactoryDefaultSettings", "1");
            MessageBoxAnswerer answerer;
            const auto form = openDialog(&device);
            QCOMPARE(form->CommunicationOptionsBaudComboBox->currentIndex(), -1);
            QVERIFY(form->BootAOAppPC20Checkbox->isChecked());
            // Closing saves the options. With no entry chosen in the rate list, the stored 14400
            // has to survive instead of being replaced by an empty text.
            form->close();
            QCOMPARE(settings.value("Baudrate"), QStringLiteral("14400"));
            // Stored as the dialog keeps a path of more than 30 characters.
            QCOMPARE(settings.value("PathTarnel34"), QString::fromStdString(firmware.file.string() + "|"));
            QCOMPARE(settings.value("FactoryDefaultSettings"), QStringLiteral("1"));
        }
        {
            // A stored file that is gone: emptied, Tag 1, nothing prepared, Boot off.
            FreshSettings settings;
            settings.set("PathTarnel34", QString::fromStdString(files.path().toStdString() + "/gone.mot"));
            MessageBoxAnswerer answerer;
            const auto form = openDialog(&device);
            QCOMPARE(settings.value("PathTarnel34"), QString());
            QCOMPARE(form->Tag(), 1);
            QCOMPARE(form->sequence().preparations, 0);
            QVERIFY(!form->BootPerformBoot->isEnabled());
            QCOMPARE(form->CommunicationOptionsAppFile->text(), QString());
            // A stored file that is gone is dropped without a message, unlike a typed one, which
            // brings up a box in aTypedFileThatDoesNotExist.
            QVERIFY(answerer.seen().isEmpty());
        }
        {
            // A settings read that fails: 9600 and an empty file edit.
            FreshSettings settings;
            // The text is no number, so reading the rate fails. The path below belongs to an
            // existing file; that the edit stays empty nevertheless shows that the failure drops
            // the path as well.
            settings.set("Baudrate", "fast");
            settings.set("PathTarnel34", QString::fromStdString(firmware.file.string()));
            MessageBoxAnswerer answerer;
            const auto form = openDialog(&device);
            QCOMPARE(form->CommunicationOptionsBaudComboBox->currentIndex(), 3);
            QCOMPARE(form->CommunicationOptionsAppFile->text(), QString());
        }
    }

    // The limit is 30 characters: paths of 29 and 30 are shown whole and get no tool tip, those of
    // 31 and 32 are shown shortened, with the full path and a "|" in the tool tip.
    void fileNamesAroundThirtyCharacters()
    {
        DialogCase dialogCase;
        CfgQuilbyDevice &device = dialogCase.device;
        // A folder short enough for paths of 29 characters.
        const std::filesystem::path folder = "/tmp/kb" + std::to_string(::getpid());
        std::filesystem::create_directories(folder);
        for (const std::size_t length : {29u, 30u, 31u, 32u}) {
            const std::filesystem::path file = pathOfLength(folder, length);
            QCOMPARE(file.string().size(), length);
            tarnel34Firmware(file, 0x100);
            const std::string path = file.string();
            FreshSettings settings;
            MessageBoxAnswerer answerer;
            {
                const auto form = openDialog(&device);
                guitest::chooseInNextFileDialog(QString::fromStdString(path));
                QTest::mouseClick(form->CommunicationOptionsAppFileButto, Qt::LeftButton);
                QTRY_VERIFY(form->BootPerformBoot->isEnabled());
                const QString shown = form->CommunicationOptionsAppFile->text();
                // A freshly chosen file shows its last 31 characters after the dots. At length 31
                // the substring starts at 0, so the whole path follows the dots; at 32 it loses
                // the leading slash.
                QCOMPARE(shown, length <= 30 ? QString::fromStdString(path)
                                             : QString::fromStdString("..." + path.substr(length - 31)));
                QCOMPARE(form->CommunicationOptionsAppFile->toolTip(),
                         length <= 30 ? QString() : QString::fromStdString(path + "|"));
                // Closing stores the path, and the inner scope ends the first form, so the second
                // dialog can take its text from the settings alone.
                form->close();
            }
            const auto again = openDialog(&device);
            // A path read from the settings shows its last 30 characters, one fewer than after the
            // choice: at length 31 the leading slash is now gone.
            QCOMPARE(again->CommunicationOptionsAppFile->text(),
                     length <= 30 ? QString::fromStdString(path)
                                  : QString::fromStdString("..." + path.substr(length - 30)));
            QTRY_VERIFY(again->BootPerformBoot->isEnabled());
            QVERIFY(answerer.seen().isEmpty());
        }
        std::filesystem::remove_all(folder);
    }

    void browseStartsInTheFolderOfTheFile_data()
    {
        QTest::addColumn<QString>("which");
        QTest::newRow("the edit's file") << "text";
        QTest::newRow("the hint's file") << "hint";
        QTest::newRow("the project's folder") << "project";
        QTest::newRow("as it was") << "none";
    }
    // In three of the four rows the main window's title names a project. The rows for the edit and
    // the hint therefore also show that the folder of a chosen file goes before the project's
    // folder.
    void browseStartsInTheFolderOfTheFile()
    {
        QFETCH(QString, which);
        DialogCase dialogCase;
        QTemporaryDir textFolder, hintFolder, projectFolder;
        const std::string shortFile = textFolder.path().toStdString() + "/a.mot";
        std::ofstream(shortFile) << "S0\n";
        const std::string longFile =
            hintFolder.path().toStdString() + "/a-file-name-long-enough-for-the-hint.mot";
        std::ofstream(longFile) << "S0\n";
        const std::string project = projectFolder.path().toStdString() + "/plant.TCT";
        std::ofstream(project) << "x";
        QMainWindow main;
        // The title is the one place where this test names the project, so the dialog has to get
        // the folder from there.
        main.setWindowTitle(QString::fromStdString("Tarnel Configuration Tool - [ " + project + " ]"));
        main.show();
        const auto form = dialogCase.open();
        if (which == "text") {
            form->CommunicationOptionsAppFile->setText(QString::fromStdString(shortFile));
        } else if (which == "hint") {
            // A shortened text is no usable path. The file has to come from the tool tip, which
            // ends in "|" just as the dialog writes it.
            form->CommunicationOptionsAppFile->setText("...x");
            form->CommunicationOptionsAppFile->setToolTip(QString::fromStdString(longFile + "|"));
        } else if (which == "none") {
            main.setWindowTitle("Tarnel Configuration Tool");
        }
        QFileDialog *dialog = form->findChild<QFileDialog *>("BootOpenFile");
        QVERIFY(dialog);
        // Read before the click, because browsing may change the directory; the row "as it was"
        // expects this one.
        const QString before = dialog->directory().absolutePath();
        QString seen;
        // The folder is read while the file dialog is open, and the reject lets the click return.
        // A seen that is no longer empty proves that the dialog came up.
        whenModalShown<QFileDialog>([&](QFileDialog *shown) {
            seen = shown->directory().absolutePath();
            shown->reject();
        });
        QTest::mouseClick(form->CommunicationOptionsAppFileButto, Qt::LeftButton);
        QTRY_VERIFY(!seen.isEmpty());
        const QString expected = which == "text"      ? textFolder.path()
                                 : which == "hint"    ? hintFolder.path()
                                 : which == "project" ? projectFolder.path()
                                                      : before;
        QCOMPARE(seen, QDir(expected).absolutePath());
    }

    void theFileDialogsCompletionListClosesWithIt()
    {
        DialogCase dialogCase;
        auto &files = dialogCase.files;
        const Firmware firmware = dialogCase.firmware("tarnel34.mot", 0x100);
        MessageBoxAnswerer answerer;
        const auto form = dialogCase.open();
        // Returns class names and not a count, so a failed comparison tells which window was left
        // open.
        const auto openPopups = [] {
            QStringList shown;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->windowType() == Qt::Popup)
                    shown << w->metaObject()->className();
            return shown;
        };
        QCompleter *completer = nullptr;
        whenModalShown<QFileDialog>([&](QFileDialog *shown) {
            auto *edit = shown->findChild<QLineEdit *>("fileNameEdit");
            // Kept for the time after the choice, when the late listing is sent through this
            // completer's model.
            completer = edit->completer();
            // The user types the start of the name: the list of matches opens.
            edit->setFocus();
            // Typed key by key, since a completer offers its matches for edited text and not after
            // setText. The start "tarn" fits the firmware file created above.
            QTest::keyClicks(edit, files.path() + "/tarn");
            // The file system model lists the folder in the background, so the matches can take a
            // moment to appear.
            if (!QTest::qWaitFor([&] { return completer->popup()->isVisible(); }, 5000))
                qWarning("the completion list did not open");
            QVERIFY(completer->popup()->isVisible());
            guitest::chooseInFileDialog(shown, QString::fromStdString(firmware.file.string()));
        });
        QTest::mouseClick(form->CommunicationOptionsAppFileButto, Qt::LeftButton);
        QTRY_VERIFY(form->BootPerformBoot->isEnabled());
        QVERIFY(completer);
        QCOMPARE(openPopups(), QStringList{});
        // The folder's listing coming in late does not bring the list back.
        auto *model = qobject_cast<QFileSystemModel *>(completer->model());
        // Sent by hand to stand for a listing that ends after the dialog has closed. The short
        // wait after it gives queued reactions time to run before the popups are looked for again.
        if (model)
            emit model->directoryLoaded(files.path());
        QTest::qWait(20);
        QCOMPARE(openPopups(), QStringList{});
    }

    void aTypedFileThatDoesNotExist()
    {
        DialogCase dialogCase;
        auto &settings = dialogCase.settings;
        auto &files = dialogCase.files;
        const Firmware firmware = dialogCase.firmware("t34.mot", 0x100);
        settings.set("PathTarnel34", QString::fromStdString(firmware.file.string()));
        MessageBoxAnswerer answerer;
        const auto form = dialogCase.open();
        // The stored file is prepared on opening; waiting for Boot makes sure the count taken
        // below already includes that preparation.
        QTRY_VERIFY(form->BootPerformBoot->isEnabled());
        const QString previous = form->CommunicationOptionsAppFile->text();
        const int preparations = form->sequence().preparations;
        // The click turns the read-only edit into a writable one and replaces the shortened text
        // by the full path.
        QTest::mouseClick(form->CommunicationOptionsAppFile, Qt::LeftButton);
        QVERIFY(!form->CommunicationOptionsAppFile->isReadOnly());
        QCOMPARE(form->CommunicationOptionsAppFile->text(), QString::fromStdString(firmware.file.string()));
        form->CommunicationOptionsAppFile->setText(files.path() + "/missing.mot");
        form->CommunicationOptionsBaudComboBox->setFocus(); // leaves the edit
        QTRY_COMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().front().text, QStringLiteral("The firmware file cannot be opened."));
        QVERIFY(!form->BootReady());
        // The previous path, shown by the rule of a chosen file.
        const std::string path = firmware.file.string();
        // Back to the last 31 characters, as after a choice in the file dialog, although the
        // dialog had opened with the form for a stored path.
        QCOMPARE(form->CommunicationOptionsAppFile->text(),
                 QString::fromStdString("..." + path.substr(path.size() - 31)));
        QCOMPARE(form->CommunicationOptionsAppFile->toolTip(), QString::fromStdString(path + "|"));
        // The text at opening had the last 30 characters, so it differs from the present one by a
        // character and just its end can be checked.
        QVERIFY(previous.endsWith("t34.mot"));
        QVERIFY(form->CommunicationOptionsAppFile->isReadOnly());
        // The refused file must not start a preparation; the count is still that of the stored
        // file.
        QCOMPARE(form->sequence().preparations, preparations);
    }

    void aKernelFileFillsOnlyItsRow()
    {
        DialogCase dialogCase(false);
        // The name alone has more than 30 characters, so the row shows a shortened text whatever
        // the temporary folder is called.
        const std::string kernel =
            dialogCase.files.path().toStdString() + "/a-config-kernel-with-a-long-name.mot";
        std::ofstream(kernel) << "S0\n";
        const auto form = dialogCase.open();
        guitest::chooseInNextFileDialog(QString::fromStdString(kernel));
        form->kernelRows[1].browse->click();
        QTRY_COMPARE(form->kernelRows[1].path->toolTip(), QString::fromStdString(kernel + "|"));
        QCOMPARE(form->kernelRows[1].path->text(),
                 QString::fromStdString("..." + kernel.substr(kernel.size() - 31)));
        const char *design[] = {"b_kernel.mot", "b_config.mot", "b_erase.mot",
                                "b_write.mot",  "b_read.mot",   "b_info.mot"};
        // Row 1 took the chosen file; the other five must still show the names they were designed
        // with.
        for (int row = 0; row < 6; ++row)
            if (row != 1)
                QCOMPARE(form->kernelRows[row].path->text(), QString::fromLatin1(design[row]));
        // A kernel is not the firmware to download, so choosing one prepares nothing.
        QCOMPARE(form->sequence().preparations, 0);
    }

    void extendedOptionsBehindTheAccessWord()
    {
        DialogCase dialogCase;
        auto &settings = dialogCase.settings;
        const Firmware firmware = dialogCase.firmware("t34.mot", 0x100);
        settings.set("PathTarnel34", QString::fromStdString(firmware.file.string()));
        MessageBoxAnswerer answerer;
        const auto form = dialogCase.open();
        QTRY_VERIFY(form->BootPerformBoot->isEnabled());
        // The four groups are locked and unlocked together. While the panel is open at least one
        // must be disabled for the negated check; after it closes all four must be enabled.
        const auto groupsEnabled = [&] {
            return form->CommunicationOptions->isEnabled() && form->CommunicationButtons->isEnabled() &&
                   form->BootDisplayButtonGroup->isEnabled() && form->BootDisplayFlashBox->isEnabled();
        };
        // The built-in word opens the panel, the groups stay locked under it.
        answerAccessWord("mirvo");
        form->BootDisplayFormAccess->click();
        QVERIFY(form->BootEnhancedFutures->isVisible());
        QVERIFY(!groupsEnabled());
        // The settings hold the word as a PBKDF2 derivation; the second check makes sure that the
        // plain word is not stored next to it.
        QVERIFY(settings.value("AccessWord").startsWith("pbkdf2-sha256$"));
        QVERIFY(!settings.value("AccessWord").contains("mirvo"));
        // The panel's Cancel keeps the changed fill character for the next preparation.
        form->BootAOFillCharacter->setText("7F");
        form->FileNewCancel->click();
        QVERIFY(!form->BootEnhancedFutures->isVisible());
        QVERIFY(groupsEnabled());
        const int before = form->sequence().preparations;
        form->CommunicationOptionsBaudComboBox->setCurrentIndex(7);
        // Setting the index from code does not emit activated, which a user's choice would, so the
        // signal is sent by hand to start the preparation.
        emit form->CommunicationOptionsBaudComboBox->activated(7);
        QTRY_COMPARE(form->sequence().preparations, before + 1);
        // The text 7F is read as hexadecimal and arrives as the first parameter, though the panel
        // was left with Cancel.
        QCOMPARE(form->sequence().lastPreparation.parameter[0], 0x7F);

        // A wrong word empties the edit and keeps the access dialog open; its Cancel unlocks.
        answerAccessWord("Mirvo", "OKBtn", true);
        form->BootDisplayFormAccess->click();
        QVERIFY(!form->BootEnhancedFutures->isVisible());
        QVERIFY(groupsEnabled());

        // Its close box unlocks as its Cancel does.
        whenModalShown<QDialog>([](QDialog *access) { access->close(); });
        form->BootDisplayFormAccess->click();
        QVERIFY(groupsEnabled());

        // A configured word: the default no longer opens, the new one does;
        // the panel's OK prepares once and saves.
        {
            KelRegistry registry;
            // The word changes in the registry while the form stays open, so the form has to look
            // it up again when access is asked for.
            registry.openKey(dialogKey, true);
            registry.writeString(boot::accessWordValue, boot::accessWordSetting("service 7"));
        }
        answerAccessWord("mirvo", "OKBtn", true);
        form->BootDisplayFormAccess->click();
        QVERIFY(!form->BootEnhancedFutures->isVisible());
        answerAccessWord("service 7");
        form->BootDisplayFormAccess->click();
        QVERIFY(form->BootEnhancedFutures->isVisible());
        form->BootAOAppPC20Checkbox->setChecked(true);
        // Counted after the checkbox is set and before OK, so the one added preparation belongs to
        // the OK.
        const int count = form->sequence().preparations;
        form->FileNewOK->click();
        QTRY_COMPARE(form->sequence().preparations, count + 1);
        QVERIFY(groupsEnabled());
        QCOMPARE(settings.value("FactoryDefaultSettings"), QStringLiteral("1"));
        QVERIFY(answerer.seen().isEmpty());
    }

    // A picture row stands for 1024 bytes and starts at x 23; it has 128 pixels of 8 bytes each,
    // up to x 150. Address 0 lies at y 22, so 0x20000, which is 128 rows on, lands at y 150.
    void theFlashMonitorsLinesInItsPixels()
    {
        DialogCase dialogCase(false);
        const auto form = dialogCase.open();
        form->BootAODeviceType->setCurrentIndex(6);
        // File and device cells are alike (all empty): the overwrite question, answered Yes.
        MessageBoxAnswerer answerer({QMessageBox::Yes});
        // The application area, then a block at 0x20000: red from x 23 to 26 at y 150.
        std::uint8_t answer = 0;
        form->BootPerformBoot->setEnabled(true);
        BootProgressCallback("", 72, 2, &answer, 0x8000, 0x18000);
        QCOMPARE(answer, 0);
        QCOMPARE(answerer.seen().size(), 1);
        answer = 0;
        BootProgressCallback("", 6, 2, &answer, 0x20000, 0x40000);
        const QImage picture = form->flashPicture().toImage();
        QCOMPARE(picture.pixelColor(23, 150), QColor(255, 0, 0));
        QCOMPARE(picture.pixelColor(26, 150), QColor(255, 0, 0));
        QCOMPARE(picture.pixelColor(27, 150), QColor(0, 0, 255));
        // The teal rectangle leaves out its bottom row.
        QCOMPARE(picture.pixelColor(23, 0x8000 / 1024 + 22), QColor(0, 128, 128));
        QCOMPARE(picture.pixelColor(150, 0x18000 / 1024 + 21), QColor(0, 128, 128));
        // One pixel right of the last column nothing is drawn, so the picture is still transparent
        // there.
        QCOMPARE(picture.pixelColor(151, 0x18000 / 1024 + 21).alpha(), 0);
        QCOMPARE(picture.pixelColor(23, 0x18000 / 1024 + 22), QColor(0, 0, 255));
        // The last call reported 0x20000 of 0x40000, which is one half.
        QCOMPARE(form->BootStateProgressBar->value(), 50);
        // A verify line: green, regardless of the drawing switch.
        answer = 0;
        BootProgressCallback("", 73, 2, &answer, 0, 0);
        BootProgressCallback("US0\r\n41\r$$41", 81, 2, &answer, 0x10020, 0x20000);
        // 0x10020 is 64 full rows and 32 bytes: y is 64 + 22 = 86, and 32 bytes at 8 a pixel are 4
        // pixels, so x is 23 + 4 = 27.
        QCOMPARE(form->flashPicture().toImage().pixelColor(27, 86), QColor(0, 128, 0));
        QCOMPARE(answer, 0);
    }
};

// The moc output is included below because the class with Q_OBJECT stands in this source file and
// not in a header.
QTEST_MAIN(BootDialogTest)
#include "BootDialogTest.moc"
