// A firmware download end to end: the real main window loads the real
// Tarnel 34 package for a Tarnel 34 on a pseudo-terminal with the
// simulated boot loader; the Boot tab is clicked, the firmware chosen and
// written, verified, shown, the device reset to its factory defaults, and
// afterwards the terminal reaches the device's application again. Broken
// firmware files are refused at once; closing during a run waits for it.
#include "BootRoad.h"
#include "BootTestSupport.h"
#include "MessageBoxAnswerer.h"
#include "StatusPanelBar.h"
#include "TQuilbyMainForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <filesystem>

using namespace boottest;

namespace {

// An absent grid, an empty cell and a cell without text all come back as an empty string, so a
// caller can poll for text that appears later. An expected empty result proves something only
// where the grid is known to exist.
QString cell(QDialog *dialog, const char *grid, int row, int column)
{
    auto *table = dialog->findChild<QTableWidget *>(grid);
    QTableWidgetItem *item = table ? table->item(row, column) : nullptr;
    return item ? item->text() : QString();
}

// The extended options through the access word, then "Display Read" checked.
void checkDisplayRead(QDialog *dialog)
{
    // The answer is arranged before the click that asks for the word, because afterwards it would
    // be too late to supply it.
    answerAccessWord("mirvo");
    child<QPushButton>(dialog, "BootDisplayFormAccess")->click();
    child<QCheckBox>(dialog, "CommunicationOptionsDisplayRead")->setChecked(true);
    child<QPushButton>(dialog, "FileNewOK")->click();
}

// What a run showed, sampled while it ran.
struct Watch {
    // The click on Boot returns when the run is over, so what the dialog shows in between has to
    // be collected by a timer that fires from the events handled during the run. Each field keeps
    // what it has once seen, because the dialog clears part of it at the end.
    int highestProgress = 0;
    bool redLines = false;
    // The distinct captions of the checked state buttons, in the order in which they were first
    // seen.
    QStringList deviceStates;
    QString application;
    QTimer timer;
    // Build it before the click that starts the run. The dialog must outlive it, as the timer's
    // handler keeps the bare pointer. The timer is a member, so the connection ends together with
    // the captured this.
    explicit Watch(QDialog *dialog)
    {
        QObject::connect(&timer, &QTimer::timeout, [this, dialog] {
            highestProgress =
                std::max(highestProgress, child<QProgressBar>(dialog, "BootStateProgressBar")->value());
            // Looked up with findChild and a null test, so a button that does not exist is passed
            // over.
            for (int i = 0; i < 3; ++i)
                if (auto *radio = dialog->findChild<QRadioButton *>("BootMessageBoxStateDeviceState" +
                                                                    QString::number(i));
                    radio && radio->isChecked() && !deviceStates.contains(radio->text()))
                    deviceStates << radio->text();
            // The first text that appears is kept. Row 1, column 3 is empty again after the run,
            // so reading it then would come too late.
            if (application.isEmpty())
                application = cell(dialog, "BootControllGrid", 1, 3);
            // Turning the pixmap into an image is the costly part of a sample, so it stops once
            // red has been found.
            if (!redLines) {
                const QImage picture = child<QLabel>(dialog, "BootDisplayFlashPicture")->pixmap().toImage();
                // One column of pixels, x = 30, is scanned from y = 23 to 275. The colour must be
                // pure red; a point outside the picture yields an invalid colour, which does not
                // match.
                for (int y = 23; y < 276 && !redLines; ++y)
                    redLines = picture.pixelColor(30, y) == QColor(255, 0, 0);
            }
        });
        // A state shown for less than the 20 ms between two samples can be missed.
        timer.start(20);
    }
};

// Used by the tests below that write an image, except the end-to-end one, which takes twice as
// much.
constexpr std::uint32_t smallImage = 0x1000; // 128 blocks

} // namespace

// Each test builds its own BootRoad and so starts with a fresh window and device. A slot ending in
// _data supplies the rows for the slot of the same name without that ending.
class BootRunTest : public QObject {
    Q_OBJECT
private slots:
    void aDownloadEndToEnd()
    {
        // Declared first and so destroyed last: the files and the answerer made after it go before
        // the window and the device do.
        BootRoad road;
        QTemporaryDir files;
        // 0x2000 bytes are 256 blocks, at addresses 0x8000 to 0x9FFF. One block is less than one
        // percent of that: 255 of 256 are 99.6 percent, so progress that stops one block short
        // still reaches 99.
        const Firmware firmware = tarnel34Firmware(files.path().toStdString() + "/tarnel34.mot", 0x2000);
        MessageBoxAnswerer answerer({QMessageBox::Yes});
        // A failed check inside the lambda leaves just the lambda, not the test. This flag is set
        // on its last line, so the checks after the dialog run only if all those inside it passed.
        bool ran = false;
        QVERIFY(road.inDialog([&](QDialog *dialog) {
            guitest::chooseInNextFileDialog(QString::fromStdString(firmware.file.string()));
            child<QPushButton>(dialog, "CommunicationOptionsAppFileButto")->click();
            QTRY_VERIFY(child<QPushButton>(dialog, "BootPerformBoot")->isEnabled());
            // The file's control block fills its column.
            QVERIFY(!cell(dialog, "BootControllGrid", 1, 1).isEmpty());
            QVERIFY(cell(dialog, "BootControllGrid", 2, 1).startsWith("V"));
            auto *baud = child<QComboBox>(dialog, "CommunicationOptionsBaudComboBox");
            baud->setCurrentIndex(7);
            // setCurrentIndex does not emit activated, which Qt reserves for a choice by the user,
            // so the signal is sent by hand.
            emit baud->activated(7);
            checkDisplayRead(dialog);
            // No box so far, so the texts counted after the run all come from the run.
            QVERIFY(answerer.seen().isEmpty());

            // Started before the click, which does not return until the run has ended.
            Watch watch(dialog);
            child<QPushButton>(dialog, "BootPerformBoot")->click();
            // The last block's event reports the position before it.
            QVERIFY(watch.highestProgress >= 99);
            QVERIFY(watch.redLines);
            QVERIFY(watch.deviceStates.contains("normal boot"));
            QCOMPARE(watch.application, QStringLiteral("TARNEL 37"));
            // The verification question, its message, the factory default
            // question and its box: nothing else.
            const QStringList texts = answerer.texts();
            // The count comes first because a failed comparison returns, which keeps the indexes 0
            // to 3 below within the list.
            QCOMPARE(texts.size(), 4);
            QVERIFY(texts[0].contains("Verify the flash data"));
            QCOMPARE(texts[1], QStringLiteral("Flash data and file data are identical."));
            QVERIFY(texts[2].startsWith("Reset to factory default settings (PC20)?"));
            QCOMPARE(texts[3], QStringLiteral("Factory default settings set.\n\nThe device confirmed them (PS0)."));
            // The bytes read back, shown in the flash-data panel.
            QVERIFY(child<QFrame>(dialog, "FlashData")->isVisible());
            auto *hex = child<QTableWidget>(dialog, "FlashDataHexEdit");
            // Also makes sure that row 0 exists before its items are dereferenced.
            QVERIFY(hex->rowCount() > 2);
            QCOMPARE(hex->item(0, 0)->text(), QStringLiteral("00008000"));
            // Column 0 holds the address, so the first byte stands in column 1, as two upper-case
            // hex digits: 10 would be "0A".
            QCOMPARE(hex->item(0, 1)->text(),
                     QString::asprintf("%02X", static_cast<unsigned>(firmware.image[0x8000])));
            child<QPushButton>(dialog, "FlashDataOK")->click();
            // Idle again, the device state and the device's columns cleared.
            QVERIFY(child<QPushButton>(dialog, "BootPerformBoot")->isEnabled());
            QVERIFY(!child<QPushButton>(dialog, "BootCancel")->isEnabled());
            // An empty text would also come from a missing grid, but the file's column was read
            // from the same grid above.
            QCOMPARE(cell(dialog, "BootControllGrid", 1, 3), QString());
            ran = true;
        }));
        QVERIFY(ran);
        // The image is in the flash; "PC20" went to the device.
        const std::vector<std::uint8_t> flash = road.device->flash();
        // Image and flash are both indexed by device address, so the same offset serves both. The
        // flash must reach at least to 0xA000, as std::equal does not check the second range's
        // end.
        QVERIFY(std::equal(firmware.image.begin() + 0x8000, firmware.image.begin() + 0xA000,
                           flash.begin() + 0x8000));
        // All frames are searched, since other traffic may follow the reset command.
        bool pc20 = false;
        for (const SimulatedBootLoader::Frame &frame : road.device->frames())
            pc20 = pc20 || frame.payload.find("PC20") != std::string::npos;
        QVERIFY(pc20);
        // Back in the main window the package's protocol is there again and
        // the terminal reaches the device.
        QVERIFY(!road.window->statusPanelBar()->panelText(1).isEmpty());
        // A null cursor means that each override set during the run was also restored.
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        // Counted before typing, so that the wait below can tell the new frame from those of the
        // download.
        const std::size_t before = road.device->frames().size();
        QTabBar *bar = road.pages()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
        auto *line = road.window->findChild<QLineEdit *>("TerminalCommandLine");
        QVERIFY(line);
        QTRY_VERIFY(line->isEnabled());
        QTest::keyClicks(line, "V");
        QTest::keyClick(line, Qt::Key_Return);
        QTRY_VERIFY(road.device->frames().size() > before);
        QCOMPARE(QString::fromStdString(road.device->frames().back().payload), QStringLiteral("V"));
        auto *monitor = road.window->findChild<QPlainTextEdit *>("TerminalRichEdit");
        // The reply arrives after the command has been sent, hence another wait.
        QTRY_VERIFY(monitor->toPlainText().contains("TARNEL 37"));
    }

    // A block's check "$" stands right before the verify line's "$$": the
    // comparison still tells equal from different.
    void aBlockCheckOfADollarIsVerifiedLikeAnyOther_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QString>("box");
        QTest::newRow("identical") << false << "Flash data and file data are identical.";
        // The read-back left the device in its boot loader.
        QTest::newRow("one bit changed") << true << "The flash data differ from the file." + inBootLoader;
    }
    // Both rows put the "$" check at the same block and differ in one read-back byte alone, so a
    // different result can come from nothing but that byte.
    void aBlockCheckOfADollarIsVerifiedLikeAnyOther()
    {
        QFETCH(bool, changed);
        QFETCH(QString, box);
        BootRoad road;
        QTemporaryDir files;
        const Firmware firmware = tarnel34Firmware(files.path().toStdString() + "/tarnel34.mot", smallImage);
        // Block 11, counted from 0, starts at 0x8000 + 352 = 0x8160; the changed byte is then at
        // 0x8165, inside the same block.
        constexpr long block = 0x8000 + 11 * 32;
        SimulatedBootLoader::Faults faults;
        faults.dollarCheckAt = block;
        // -1 is no address in the flash, so nothing is changed in the "identical" row.
        faults.changedReadBackAt = changed ? block + 5 : -1;
        road.device->setFaults(faults);
        // Verify: yes; then no to the factory-default reset.
        MessageBoxAnswerer answerer({QMessageBox::Yes, QMessageBox::Ok, QMessageBox::No});
        QVERIFY(road.inDialog([&](QDialog *dialog) {
            chooseFile(dialog, firmware.file);
            QTRY_VERIFY(child<QPushButton>(dialog, "BootPerformBoot")->isEnabled());
            child<QPushButton>(dialog, "BootPerformBoot")->click();
        }));
        const QStringList texts = answerer.texts();
        // At least two, as texts 0 and 1 are read next. The joined list in the message shows what
        // came instead.
        QVERIFY2(texts.size() >= 2, qPrintable(texts.join(" | ")));
        QVERIFY2(texts[0].contains("Verify the flash data"), qPrintable(texts.join(" | ")));
        QCOMPARE(texts[1], box);
        // Every block up to the one with the "$" was read back.
        int reads = 0;
        // rfind with position 0 tests for the prefix "UR" without searching the rest of the
        // command.
        for (const std::string &command : road.device->commands())
            reads += command.rfind("UR", 0) == 0 ? 1 : 0;
        // Blocks 0 to 11 make twelve reads. A comparison that stopped earlier would never have met
        // the "$".
        QVERIFY(reads >= 12);
    }

    void theOptionsStayLockedUntilTheRunEnds_data()
    {
        QTest::addColumn<bool>("inBootLoader");
        QTest::newRow("device in its application") << false;
        // The boot loader answers: the buffer is prepared again before the verification.
        QTest::newRow("device in its boot loader") << true;
    }
    void theOptionsStayLockedUntilTheRunEnds()
    {
        // This flag hides the text of the same name that the data of the test before appends to
        // its box.
        QFETCH(bool, inBootLoader);
        BootRoad road;
        if (inBootLoader)
            road.device->setState(SimulatedBootLoader::State::BootLoader);
        QTemporaryDir files;
        const Firmware firmware = tarnel34Firmware(files.path().toStdString() + "/tarnel34.mot", smallImage);
        MessageBoxAnswerer answerer({QMessageBox::Yes, QMessageBox::Yes, QMessageBox::No});
        QVERIFY(road.inDialog([&](QDialog *dialog) {
            chooseFile(dialog, firmware.file);
            QTRY_VERIFY(child<QPushButton>(dialog, "BootPerformBoot")->isEnabled());
            // Cancel is left out, as it has to stay usable during a run.
            const QList<QWidget *> options{child<QWidget>(dialog, "CommunicationOptionsAppFile"),
                                           child<QWidget>(dialog, "CommunicationOptionsAppFileButto"),
                                           child<QWidget>(dialog, "CommunicationOptionsBaudComboBox"),
                                           child<QWidget>(dialog, "BootPerformBoot"),
                                           child<QWidget>(dialog, "BootDisplayFormExit")};
            // Sampled while blocks are read back.
            int samples = 0;
            // Names instead of a flag, so that a failure tells which widgets were open.
            QStringList enabled;
            QTimer timer;
            QObject::connect(&timer, &QTimer::timeout, [&] {
                // A read-back is under way while the latest command starts with "UR"; other
                // moments are not judged. The test for an empty list must precede back().
                const std::vector<std::string> commands = road.device->commands();
                if (commands.empty() || commands.back().rfind("UR", 0) != 0)
                    return;
                // Without this count the test would also pass if no sample had ever been taken.
                ++samples;
                for (QWidget *w : options)
                    if (w->isEnabled() && !enabled.contains(w->objectName()))
                        enabled << w->objectName();
            });
            timer.start(1);
            // At the line's pace a read-back lasts long enough for the 1 ms timer to land in it.
            road.device->setPaced(true);
            child<QPushButton>(dialog, "BootPerformBoot")->click();
            // Stopped before the checks: the last command may still be a "UR", and a late sample
            // would then record widgets that are rightly open again.
            timer.stop();
            QVERIFY(answerer.texts().contains("Flash data and file data are identical."));
            QVERIFY(samples > 0);
            QCOMPARE(enabled, QStringList{});
            // Open again once the run has ended.
            for (QWidget *w : options)
                QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
        }));
    }

    void aLineThatMovedIsFoundAtTheNextBoot()
    {
        BootRoad road;
        QTemporaryDir files;
        const Firmware firmware = tarnel34Firmware(files.path().toStdString() + "/tarnel34.mot", smallImage);
        // Each question is declined, so there is no read-back to rely on and the flash itself is
        // compared at the end.
        MessageBoxAnswerer answerer({QMessageBox::No, QMessageBox::No, QMessageBox::No, QMessageBox::No});
        QVERIFY(road.inDialog([&](QDialog *dialog) {
            chooseFile(dialog, firmware.file);
            QTRY_VERIFY(child<QPushButton>(dialog, "BootPerformBoot")->isEnabled());
            child<QPushButton>(dialog, "BootPerformBoot")->click();
            // The first run must have reached the device, or the move would not be tested on a
            // dialog that has already used the old line.
            QVERIFY(blocksWritten(*road.device) > 0);
            // The device comes back on another pseudo-terminal, its line
            // mapped anew, while the dialog stays open.
            road.replaceDevice();
            // Drops the first run's boxes, so that the search for "failed" covers the second run
            // alone.
            answerer.clear();
            child<QPushButton>(dialog, "BootPerformBoot")->click();
            QVERIFY2(!answerer.texts().join(" ").contains("failed"), qPrintable(answerer.texts().join(" | ")));
            const std::vector<std::uint8_t> flash = road.device->flash();
            QVERIFY(std::equal(firmware.image.begin() + 0x8000, firmware.image.begin() + 0x8000 + smallImage,
                               flash.begin() + 0x8000));
        }));
    }

    void brokenFilesAreRefusedAtOnce_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("box");
        QTest::newRow("corrupt") << "40-app-line-checksum.mot"
                                 << "A line of the firmware file has a wrong checksum.";
        QTest::newRow("truncated") << "30-app-cut-in-the-data.mot"
                                   << "The firmware file is not the one for this device.";
    }
    // The refusal has to come from the file alone: exactly one box, no way to start, and not a
    // byte sent to the device.
    void brokenFilesAreRefusedAtOnce()
    {
        QFETCH(QString, file);
        QFETCH(QString, box);
        BootRoad road;
        MessageBoxAnswerer answerer;
        QVERIFY(road.inDialog([&](QDialog *dialog) {
            // The broken files are a Quilby 21's: its device type in the extended options.
            answerAccessWord("mirvo");
            child<QPushButton>(dialog, "BootDisplayFormAccess")->click();
            child<QComboBox>(dialog, "BootAODeviceType")->setCurrentIndex(1);
            child<QPushButton>(dialog, "FileNewCancel")->click();
            chooseFile(dialog,
                       std::filesystem::path(KEL_FIXTURE_DIR) / "firmware" / "broken" / file.toStdString());
            // Comparing the whole list also rejects a second box. Waiting here first makes the
            // button's state below the one after the refusal.
            QTRY_COMPARE(answerer.texts(), QStringList{box});
            QVERIFY(!child<QPushButton>(dialog, "BootPerformBoot")->isEnabled());
            QCOMPARE(road.device->bytesReceived(), 0u);
        }));
    }

    void closingDuringADownloadWaitsForTheLibrary()
    {
        BootRoad road;
        QTemporaryDir files;
        const Firmware firmware = tarnel34Firmware(files.path().toStdString() + "/tarnel34.mot", smallImage);
        MessageBoxAnswerer answerer({QMessageBox::Yes});
        road.device->setPaced(true);
        // Set from the dialog's visibility right after close(): true means that it was still open.
        // It stays false if the timer never got to close it, so the check after the dialog catches
        // that too.
        bool closedAfterTheCall = false;
        QVERIFY(road.inDialog([&](QDialog *dialog) {
            chooseFile(dialog, firmware.file);
            QTRY_VERIFY(child<QPushButton>(dialog, "BootPerformBoot")->isEnabled());
            QTimer closer;
            QObject::connect(&closer, &QTimer::timeout, [&] {
                // More than 10 of 128 blocks: the download is well under way and far from its end.
                if (blocksWritten(*road.device) > 10) {
                    // Stopped before close(), so that the timer cannot ask for a second close.
                    closer.stop();
                    dialog->close(); // the close box
                    // Still open under the running call.
                    closedAfterTheCall = dialog->isVisible();
                }
            });
            closer.start(1);
            child<QPushButton>(dialog, "BootPerformBoot")->click();
            // Closing during a run ends it as Cancel does, with the same box.
            QCOMPARE(answerer.texts(), QStringList{"The download was cancelled." + partlyWritten});
            // The dialog then goes by itself, without a second close; this may need further
            // events, so it is waited for.
            QTRY_VERIFY(!dialog->isVisible());
        }));
        QVERIFY(closedAfterTheCall);
        QVERIFY(road.terminalReachesDevice());
        // Fewer than all 128 blocks, so the close did cut the download short.
        QVERIFY(blocksWritten(*road.device) < static_cast<int>(smallImage / 32));
    }
};

// Supplies main with the application object that widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(BootRunTest)
#include "BootRunTest.moc"
