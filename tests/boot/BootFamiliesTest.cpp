// The firmware download dialog for the devices of the Quilby 8 and Dremo 200
// engines: the Tarnel 8 and the Dremo 200 through their real packages in the
// real main window, the Quilby 8 and the Korvel 7 (no package) through the
// dialog alone, each against the simulated boot loader of its family on a
// pseudo-terminal. The Boot Selection "Application" writes the image; a file
// the device cannot take is refused before anything is written; a Cancel
// ends a Tarnel 8 download with the device back in its application.
#include "BootRoad.h"
#include "BootTestSupport.h"
#include "CfgQuilbyDevice.h"
#include "LangReader.h"
#include "MessageBoxAnswerer.h"
#include "SRecordWriter.h"
#include "SerialPort.h"
#include "SimulatedBootLoader.h"
#include "TBootForm.h"
#include "TKommunicationDialogForm.h"

#include <QDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <algorithm>

using namespace boottest;
using Family = SimulatedBootLoader::Family;

namespace {

// The image's range and control block in the device's flash.
bool holds(const SimulatedBootLoader &device, const srec::Quilby8File &file)
{
    // The copy of the flash starts at the flash base, which the tests set to the file's control
    // block address. With cb 0xF80000 the address 0xF80100 is index 0x100 in both vectors; at()
    // throws if a range runs past the end.
    const std::vector<std::uint8_t> flash = device.flash();
    for (std::uint32_t a = file.start; a < file.end; ++a)
        if (flash.at(a - file.cb) != file.image.at(a - file.cb))
            return false;
    // The control block is the first 64 bytes and is compared on its own, apart from the range of
    // the loop.
    return std::equal(file.image.begin(), file.image.begin() + 64, flash.begin());
}

// Boot with the chosen file, every question answered No; the boxes shown.
QStringList bootWith(QWidget *dialog, const std::filesystem::path &file)
{
    chooseFile(dialog, file);
    // On a timeout the returned text has no question mark and is not the report of success, so
    // noFailure turns it down and the test prints it.
    if (!QTest::qWaitFor([dialog] { return child<QPushButton>(dialog, "BootPerformBoot")->isEnabled(); },
                         5000))
        return {"Boot stayed off"};
    // Must exist before the click, as the boxes come up while click() runs. There are answers for
    // three questions.
    MessageBoxAnswerer answerer({QMessageBox::No, QMessageBox::No, QMessageBox::No});
    child<QPushButton>(dialog, "BootPerformBoot")->click();
    return answerer.texts();
}

// Questions and the report of success only.
bool noFailure(const QStringList &boxes)
{
    // An empty list passes as well, so the callers also compare the device's flash with the file.
    return std::all_of(boxes.begin(), boxes.end(), [](const QString &t) {
        return t.contains('?') || t == QLatin1String("The firmware has been written.");
    });
}

} // namespace

// The tests follow one road: srec builds a file, the dialog downloads it to a SimulatedBootLoader,
// and the boxes shown and the simulated flash are checked afterwards. BootRoad brings the main
// window and the package; where there is no package, the test sets up the port and the dialogs
// itself.
class BootFamiliesTest : public QObject {
    Q_OBJECT
private slots:
    void theTarnel8WritesItsApplicationThroughItsPackage()
    {
        BootRoad road(boottarget::tarnel8);
        // Must equal the address given to quilby8File below, since holds() uses one offset for the
        // flash and the image.
        road.device->setFlashBase(0xF80000);
        QTemporaryDir files;
        const srec::Quilby8File file = srec::quilby8File("tarnel8.mot", 0xF80000, 0x2C0);
        srec::writeLines(files.filePath("tarnel8.mot").toStdString(), file.lines);
        QStringList boxes;
        // A failed check in the lambda leaves just the lambda. boxes then stays empty, and the
        // comparison of the flash catches the missing download.
        QVERIFY(road.inDialog([&](QDialog *dialog) {
            auto *selection = child<QWidget>(dialog, "BootSelectionRadioGroup");
            QVERIFY(selection && !selection->isHidden());
            boxes = bootWith(dialog, files.filePath("tarnel8.mot").toStdString());
        }));
        QVERIFY2(noFailure(boxes), qPrintable(boxes.join(" | ")));
        QVERIFY(holds(*road.device, file));
        QCOMPARE(road.device->state(), SimulatedBootLoader::State::Application);
        QVERIFY(road.terminalReachesDevice());
    }

    void aCancelledTarnel8DownloadLeavesTheDeviceInItsApplication()
    {
        BootRoad road(boottarget::tarnel8);
        road.device->setFlashBase(0xF80000);
        // Slows the simulated device down, so that the timer below finds the download still under
        // way.
        road.device->setPaced(true);
        QTemporaryDir files;
        const srec::Quilby8File file = srec::quilby8File("tarnel8.mot", 0xF80000, 0x4000);
        srec::writeLines(files.filePath("tarnel8.mot").toStdString(), file.lines);
        QStringList boxes;
        QVERIFY(road.inDialog([&](QDialog *dialog) {
            chooseFile(dialog, files.filePath("tarnel8.mot").toStdString());
            QTRY_VERIFY(child<QPushButton>(dialog, "BootPerformBoot")->isEnabled());
            QTimer cancel;
            // The download runs inside the click() below, so Cancel has to come from a timer
            // served meanwhile. It presses once at least four blocks are written, so the device is
            // left with a partial image. The timer stops first, or a later timeout would press
            // again.
            QObject::connect(&cancel, &QTimer::timeout, [&] {
                if (blocksWritten(*road.device) > 3) {
                    cancel.stop();
                    QTest::mouseClick(child<QPushButton>(dialog, "BootCancel"), Qt::LeftButton);
                }
            });
            cancel.start(1);
            MessageBoxAnswerer answerer({QMessageBox::No});
            child<QPushButton>(dialog, "BootPerformBoot")->click();
            boxes = answerer.texts();
            // After a cancel the file is still chosen and Boot must be offered again.
            QVERIFY(child<QPushButton>(dialog, "BootPerformBoot")->isEnabled());
        }));
        // Its engine quits the boot loader at a cancel.
        QCOMPARE(boxes, QStringList{"The download was cancelled." + partlyWrittenLoaderLeft});
        QVERIFY(!holds(*road.device, file));
        QCOMPARE(road.device->state(), SimulatedBootLoader::State::Application);
        QVERIFY(road.terminalReachesDevice());
    }

    void aFileTheDeviceCannotTakeIsRefusedBeforeWriting_data()
    {
        QTest::addColumn<int>("family");
        QTest::addColumn<QString>("blockText");
        QTest::addColumn<QString>("box");
        // A Tarnel 8 file for a boot loader without the Tarnel kernel.
        QTest::newRow("62") << int(Family::Quilby8) << "TARNEL8 APP V 01.02 27.12.2026  "
                            << "The device runs no Tarnel boot kernel: write the boot loader first.";
        // A second-revision file for a first-revision device.
        QTest::newRow("63") << int(Family::Tarnel8) << "TARNEL8 APP V 02.01 27.12.2026  "
                            << "The selected firmware revision is not compatible to the hardware version of "
                               "the connected device.\n\nPlease select another firmware revision.";
    }
    void aFileTheDeviceCannotTakeIsRefusedBeforeWriting()
    {
        QFETCH(int, family);
        QFETCH(QString, blockText);
        QFETCH(QString, box);
        BootTarget target = boottarget::tarnel8;
        // Just the simulated family changes. The package and the dialog stay those of the Tarnel 8
        // while the boot loader answers as the family of the row.
        target.family = static_cast<Family>(family);
        BootRoad road(target);
        road.device->setFlashBase(0xF80000);
        QTemporaryDir files;
        const srec::Quilby8File file =
            srec::quilby8File("tarnel8.mot", 0xF80000, 0x2C0, 0x100, blockText.toStdString());
        srec::writeLines(files.filePath("tarnel8.mot").toStdString(), file.lines);
        QStringList boxes;
        QVERIFY(road.inDialog(
            [&](QDialog *dialog) { boxes = bootWith(dialog, files.filePath("tarnel8.mot").toStdString()); }));
        // Other boxes may come up along with the refusal, so it has to be among them and need not
        // be alone.
        QVERIFY2(boxes.contains(box), qPrintable(boxes.join(" | ")));
        // The text alone would not do: no block may have reached the device by the time of the
        // refusal.
        QCOMPARE(blocksWritten(*road.device), 0);
    }

    void theDremo200WritesBothProcessorsThroughItsPackage()
    {
        BootRoad road(boottarget::dremo200);
        QTemporaryDir files;
        const srec::Application main = srec::makeApplication({0x8000, 0x8800}, {0x0, 0x7F80});
        const srec::SecondPart second = srec::dremoSecond(0x40, 0x5F);
        // The end record of the first part is taken off, because an S-record file ends there and
        // the second processor's lines still have to follow.
        srec::writeLines(files.filePath("dremo.mot").toStdString(),
                         srec::joined(srec::withoutEnd(srec::applicationLines("tarnel30.mot", main)),
                                      srec::dremoSecondLines(second)));
        QStringList boxes;
        QVERIFY(road.inDialog([&](QDialog *dialog) {
            // The widened dialog, the DSP control block shown, no Boot Selection.
            QCOMPARE(dialog->width(), 692 + 208);
            QVERIFY(child<QWidget>(dialog, "BootSelectionRadioGroup")->isHidden());
            boxes = bootWith(dialog, files.filePath("dremo.mot").toStdString());
        }));
        QVERIFY2(noFailure(boxes), qPrintable(boxes.join(" | ")));
        const std::vector<std::uint8_t> flash = road.device->flash();
        // Compares the 2048 bytes from 0x8000 up to, but not including, 0x8800.
        QVERIFY(std::equal(main.image.begin() + 0x8000, main.image.begin() + 0x8800, flash.begin() + 0x8000));
        const std::vector<std::uint16_t> words = road.device->secondFlash();
        // This flash is counted in 16-bit words. The part was made for 0x40 to 0x5F inclusive, so
        // the end iterator is at 0x60 and 32 words are compared.
        QVERIFY(std::equal(second.words.begin() + 0x40, second.words.begin() + 0x60, words.begin() + 0x40));
    }

    void theQuilby8AndTheKorvel7ThroughTheDialogAlone_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("family");
        QTest::addColumn<QString>("header");
        QTest::addColumn<uint>("cb");
        QTest::addColumn<bool>("selection");
        QTest::newRow("Quilby 8") << 128 << "Quilby8-V0100" << int(Family::Quilby8) << "quilby8.mot"
                                  << 0xF80000u << true;
        QTest::newRow("Korvel 7") << 8304 << "K7-V01" << int(Family::Korvel7) << "korvel7.mot" << 0xF80000u
                                  << false;
    }
    // Without a package the test does by hand what it would do: the port, the device's channel,
    // the communication dialog and then the boot dialog, in this order, as each needs the one
    // before.
    void theQuilby8AndTheKorvel7ThroughTheDialogAlone()
    {
        QFETCH(int, code);
        QFETCH(QString, version);
        QFETCH(int, family);
        QFETCH(QString, header);
        QFETCH(uint, cb);
        QFETCH(bool, selection);
        FreshSettings settings;
        const auto reader = englishReader();
        SimulatedBootLoader device(static_cast<Family>(family), 115200);
        device.setPaced(false);
        device.setFlashBase(cb);
        platform::setComPortPath(5, device.portPath());
        CfgQuilbyDevice quilby(static_cast<std::int16_t>(code), "Halle 2", version.toStdString(), 1, 1);
        // The 5 is the port set two lines up, and 1c200 is hexadecimal for 115200, the rate the
        // simulator was made with.
        quilby.setChannelText("{ 5, 1c200, 0, 1, 8, 1, 1 }");
        QTemporaryDir files;
        const srec::Quilby8File file = srec::quilby8File(header.toStdString(), cb, 0x2C0);
        srec::writeLines(files.filePath("app.mot").toStdString(), file.lines);
        // The dialog takes the port from the package's communication dialog,
        // which reads the device's settings.
        TKommunicationDialogForm comm;
        comm.device = &quilby;
        comm.setTag(1);
        // Reads the options from the device, so device and tag must be set before it.
        comm.DeviceGetSerialOptionsExecute();
        // Created after the device and the communication dialog, hence destroyed before them; it
        // holds pointers to both.
        auto form = std::make_unique<TBootForm>();
        form->BootDevice = &quilby;
        form->BootRegistryKey = dialogKey;
        form->BootCommDialog = &comm;
        form->show();
        // Showing the form starts work of its own. A file is chosen only once the activation has
        // run and no call is under way.
        QVERIFY(QTest::qWaitFor([&] { return form->activations() > 0 && !form->callRunning(); }, 5000));
        QCOMPARE(!form->BootSelectionRadioGroup->isHidden(), selection);
        const QStringList boxes = bootWith(form.get(), files.filePath("app.mot").toStdString());
        QVERIFY2(noFailure(boxes), qPrintable(boxes.join(" | ")));
        QVERIFY(holds(device, file));
        // The port path outlives this function, so it is cleared before the simulator behind it
        // goes.
        platform::setComPortPath(5, {});
    }
};

QTEST_MAIN(BootFamiliesTest)
#include "BootFamiliesTest.moc"
