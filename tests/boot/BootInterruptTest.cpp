// Downloads that do not end well, through the main window and the real
// dialog: a Cancel, a device that falls silent and a device that goes away,
// each at the first, a middle and the last block.
#include "BootRoad.h"
#include "BootTestSupport.h"
#include "MessageBoxAnswerer.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <filesystem>

using namespace boottest;

namespace {

constexpr std::uint32_t imageBytes = 0x1000; // 128 blocks
constexpr int blocks = imageBytes / 32;

bool flashHolds(const SimulatedBootLoader &device, const Firmware &firmware)
{
    const std::vector<std::uint8_t> flash = device.flash();
    return std::equal(firmware.image.begin() + 0x8000, firmware.image.begin() + 0x8000 + imageBytes,
                      flash.begin() + 0x8000);
}

// Idle: Boot, Close and Options on, Cancel off.
bool unlocked(QDialog *dialog)
{
    return child<QPushButton>(dialog, "BootPerformBoot")->isEnabled() &&
           child<QPushButton>(dialog, "BootDisplayFormExit")->isEnabled() &&
           child<QPushButton>(dialog, "BootDisplayFormAccess")->isEnabled() &&
           !child<QPushButton>(dialog, "BootCancel")->isEnabled();
}

} // namespace

class BootInterruptTest : public QObject {
    Q_OBJECT
private slots:
    void interruptedDownloads_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("atBlock");
        QTest::addColumn<QString>("box");
        for (const auto &[name, block] :
             {std::pair{"first", 0}, {"middle", blocks / 2}, {"last", blocks - 1}}) {
            // Each box says what the device was left in after its failure.
            QTest::addRow("Cancel at the %s block", name)
                << "cancel" << block << "The download was cancelled." + partlyWritten;
            QTest::addRow("silent at the %s block", name)
                << "silent" << block << "The device does not answer." + partlyWritten;
            // The reply to the last block the device answered is read; the
            // next wait finds the line gone.
            QTest::addRow("gone at the %s block", name)
                << "gone" << block << "Receiving from the device failed." + partlyWritten;
        }
    }
    void interruptedDownloads()
    {
        QFETCH(QString, how);
        QFETCH(int, atBlock);
        QFETCH(QString, box);
        BootRoad road;
        QTemporaryDir files;
        const Firmware firmware = tarnel34Firmware(files.path().toStdString() + "/tarnel34.mot", imageBytes);
        MessageBoxAnswerer answerer({QMessageBox::Yes});
        SimulatedBootLoader::Faults faults;
        if (how == "silent")
            faults.silentAfterBlock = atBlock;
        if (how == "gone")
            faults.closeAfterBlock = atBlock;
        // A Cancel needs the line's pace to land in its block.
        road.device->setPaced(how == "cancel");
        QVERIFY(road.inDialog([&](QDialog *dialog) {
            chooseFile(dialog, firmware.file);
            QTRY_VERIFY(child<QPushButton>(dialog, "BootPerformBoot")->isEnabled());
            auto *baud = child<QComboBox>(dialog, "CommunicationOptionsBaudComboBox");
            baud->setCurrentIndex(7);
            emit baud->activated(7);
            road.device->setFaults(faults);
            QTimer cancel;
            QObject::connect(&cancel, &QTimer::timeout, [&] {
                if (blocksWritten(*road.device) > atBlock) {
                    cancel.stop();
                    QTest::mouseClick(child<QPushButton>(dialog, "BootCancel"), Qt::LeftButton);
                }
            });
            if (how == "cancel")
                cancel.start(1);
            child<QPushButton>(dialog, "BootPerformBoot")->click();
            // One box with the result; no verification, no factory default.
            // A device gone between answer and next block fails the next
            // send, the clearing of the port before it, or the wait for its
            // reply, whichever comes first; the clearing names why.
            if (const QStringList shownBoxes = answerer.texts(); how == "gone" && shownBoxes.size() == 1) {
                const QString &shown = shownBoxes.front();
                if (shown == "Transmitting to the device failed." + partlyWritten ||
                    (shown.startsWith("Clearing the port failed: the port no longer reaches a device") &&
                     shown.endsWith(partlyWritten)))
                    box = shown;
            }
            QCOMPARE(answerer.texts().join(" | "), box); // joined, so that a failure shows every box
            QVERIFY(unlocked(dialog));
            QVERIFY(!flashHolds(*road.device, firmware));
            if (how == "gone")
                return;
            // Boot again in the same dialog: the whole image.
            answerer.clear();
            road.device->setFaults({});
            road.device->setPaced(false);
            child<QPushButton>(dialog, "BootPerformBoot")->click();
            QVERIFY(flashHolds(*road.device, firmware));
            QVERIFY(answerer.texts().contains("Factory default settings set.\n\nThe device confirmed them (PS0)."));
        }));
        if (how != "gone")
            return;
        // The device comes back on a new pseudo-terminal: a new dialog writes
        // the whole image.
        road.replaceDevice();
        answerer.clear();
        QVERIFY(road.inDialog([&](QDialog *dialog) {
            chooseFile(dialog, firmware.file);
            QTRY_VERIFY(child<QPushButton>(dialog, "BootPerformBoot")->isEnabled());
            child<QPushButton>(dialog, "BootPerformBoot")->click();
            QVERIFY(flashHolds(*road.device, firmware));
            QVERIFY(answerer.texts().contains("Factory default settings set.\n\nThe device confirmed them (PS0)."));
        }));
    }

    void aDeviceThatNeverAnswersIsLeftAsItWas()
    {
        BootRoad road;
        QTemporaryDir files;
        const Firmware firmware = tarnel34Firmware(files.path().toStdString() + "/tarnel34.mot", imageBytes);
        MessageBoxAnswerer answerer({QMessageBox::Yes});
        QVERIFY(road.inDialog([&](QDialog *dialog) {
            chooseFile(dialog, firmware.file);
            QTRY_VERIFY(child<QPushButton>(dialog, "BootPerformBoot")->isEnabled());
            SimulatedBootLoader::Faults faults;
            faults.silent = true;
            road.device->setFaults(faults);
            child<QPushButton>(dialog, "BootPerformBoot")->click();
            QCOMPARE(answerer.texts().size(), 1);
            QVERIFY2(answerer.texts().front().endsWith(nothingWritten), qPrintable(answerer.texts().front()));
            QVERIFY(unlocked(dialog));
        }));
        QCOMPARE(blocksWritten(*road.device), 0);
    }
};

QTEST_MAIN(BootInterruptTest)
#include "BootInterruptTest.moc"
