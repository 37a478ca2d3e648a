// The transfer animation and the start options of a package, through their
// real controls on the offscreen platform.
#include "CfgQuilbyDevice.h"
#include "ComWinNTDirectSerialItf.h"
#include "KelRegistry.h"
#include "LangReader.h"
#include "SerialPort.h"
#include "TDeviceToolStartOptionsForm.h"
#include "TKommunikationAVIForm.h"

#include <QLabel>
#include <QListWidget>
#include <QPixmapCache>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

// There is no trailing backslash: the tests join a key with "\\" themselves, and the start-key
// test skips root.size() + 1 characters to get back to the part behind it.
const std::string root = "\\Software\\Varnholt\\TarnelConfigurationTool";

// Answers the next modal start-options window by its button.
void pressWhenShown(const char *button, std::function<void(TDeviceToolStartOptionsForm *)> before = {})
{
    // Has to be called before the window is shown, because showing it blocks in its own event
    // loop. The zero timer fires inside that loop; as long as no start-options window is the
    // active modal one, the function arms itself again, so it polls until the window is up. The
    // lambda copies the button pointer, not the text, hence the string literals at the callers.
    QTimer::singleShot(0, [button, before] {
        auto *form = qobject_cast<TDeviceToolStartOptionsForm *>(QApplication::activeModalWidget());
        if (!form) {
            pressWhenShown(button, before);
            return;
        }
        // Runs while the window is still open, so the callback can read the lines and change ticks
        // that the click below then accepts or drops.
        if (before)
            before(form);
        form->findChild<QPushButton *>(QString::fromLatin1(button))->click();
    });
}

} // namespace

// The slots run in the order they are declared and share one configuration folder, so values one
// test writes to the registry are still there for the next. The animation tests build
// TKommunikationAVIForm directly; the start-option tests go through DeviceToolStartOptions and
// look at the registry afterwards. Whether a LangReader is alive decides if a window has texts, so
// each test that wants them makes its own as a local.
class SmallWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_config.isValid());
        // Set before the first test touches the registry, so that configuration looked up through
        // this variable lands in the temporary folder and not in the user's own.
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        ComWinNTDirectSerialItf::setSettleTime(std::chrono::milliseconds(0));
        // Port 1 is mapped to a path that does not exist, so no serial device of the machine
        // running the tests can be opened through it.
        platform::setComPortPath(1, "/nonexistent/tty-of-the-small-window-tests");
    }

    void theFramesRunInTheDirectionOfTheTransfer()
    {
        // The width is the same for every frame: 15 characters of pattern plus 38 blanks make 53.
        // At step 0 all blanks stand on the right, at step 19 all on the left, so the pattern
        // crosses the label without changing its length.
        for (int step = 0; step < TKommunikationAVIForm::frameCount; ++step)
            QCOMPARE(std::string(TKommunikationAVIForm::frame(step)).size(), std::size_t(53));
        QCOMPARE(std::string(TKommunikationAVIForm::frame(0)),
                 std::string("100111011101101") + std::string(38, ' '));
        QCOMPARE(std::string(TKommunikationAVIForm::frame(19)), std::string(38, ' ') + "100111011101101");

        struct Row {
            int tag;
            int step;
            int next;
        };
        // Tag 1 counts up and wraps from 19 to 0, tag 2 counts down and wraps from 0 to 19. A tag
        // that is neither leaves the step alone, as 7 stays 7.
        const Row rows[] = {{1, 0, 1}, {1, 18, 19}, {1, 19, 0}, {2, 19, 18},
                            {2, 1, 0}, {2, 0, 19},  {3, 7, 7}};
        for (const Row &row : rows)
            QCOMPARE(TKommunikationAVIForm::nextStep(row.tag, row.step), row.next);
    }

    void everyDeviceTypeFindsItsPicture()
    {
        struct Row {
            std::uint32_t type;
            int index;
        };
        // The top byte is the device class, the rest the type number. Neighbouring numbers may
        // share a picture (128 and 129 give 10) or not (2304 gives 8, 2305 gives 9), and 3336 has
        // one while 3328 has none, so the numbers can't be treated as plain ranges. -1 stands for
        // no picture.
        const Row rows[] = {
            {0x01000000 | 528, 0},
            {0x01000000 | 544, 0},
            {0x01000000 | 784, 1},
            {0x02000000 | 1104, 1},
            {0x01000000 | 833, 1},
            {0x01000000 | 2048, 2},
            {0x01000000 | 4224, 3},
            {0x01000000 | 4992, 4},
            {0x01000000 | 5248, 5},
            {0x01000000 | 5249, 5},
            {0x01000000 | 2816, 6},
            {0x01000000 | 2560, 7},
            {0x01000000 | 3072, 7},
            {0x01000000 | 2304, 8},
            {0x01000000 | 2305, 9},
            {0x01000000 | 128, 10},
            {0x01000000 | 129, 10},
            {0x01000000 | 6401, 11},
            {0x01000000 | 6402, 11},
            {0x01000000 | 8304, 16},
            {0x01000000 | 3336, 19},
            {0x01000000 | 3328, -1},
            {0x01000000 | 12800, -1},
            // Only device classes 1 and 2 have pictures.
            {0x03000000 | 129, -1},
            {129, -1},
        };
        for (const Row &row : rows) {
            // The type goes into the failure message in hex, where the class stays readable:
            // 0x01000000 | 128 is reported as 1000080.
            const QByteArray what = QByteArray::number(row.type, 16);
            QVERIFY2(TKommunikationAVIForm::devicePictureIndex(row.type) == row.index, what.constData());
        }
        TKommunikationAVIForm form;
        // Goes through all slots from 0 to 19, including those the rows above don't reach, such as
        // 12 to 15.
        for (int index = 0; index < 20; ++index)
            QVERIFY(form.BigDeviceImageList.hasImage(index));
        // Every transfer makes a window: the pictures are drawn once, and
        // again when the application's pixmap cache let them go.
        TKommunikationAVIForm next;
        // Equal cache keys mean that both windows share the same pixmap data; two separately drawn
        // pictures that merely look alike would have different keys.
        for (const auto image : {&TKommunikationAVIForm::Image1, &TKommunikationAVIForm::PCImage,
                                 &TKommunikationAVIForm::Image2})
            QCOMPARE((next.*image)->pixmap().cacheKey(), (form.*image)->pixmap().cacheKey());
        // The first window keeps its own references to the pixmaps, so the old pictures outlive
        // the clearing and can be compared with the new ones.
        QPixmapCache::clear();
        TKommunikationAVIForm drawnAgain;
        // A different key proves that the picture was drawn anew, the equal images that it came
        // out the same.
        QVERIFY(drawnAgain.PCImage->pixmap().cacheKey() != form.PCImage->pixmap().cacheKey());
        QCOMPARE(drawnAgain.PCImage->pixmap().toImage(), form.PCImage->pixmap().toImage());
        QCOMPARE(drawnAgain.BigDeviceImageList.icon(10).pixmap(80, 80).toImage(),
                 form.BigDeviceImageList.icon(10).pixmap(80, 80).toImage());
    }

    // The row travels step by step while the window thread processes its
    // messages; the caption comes from the language reader when there is one.
    void theWindowAnimatesEachDirection()
    {
        CfgQuilbyDevice tarnel(129, "Halle 2", "Tarnel8-V105", 1, 1);
        for (const int tag : {TKommunikationAVIForm::tagStore, TKommunikationAVIForm::tagLoad}) {
            TKommunikationAVIForm form;
            // Tag and device are set between construction and show(), because the checks right
            // after show() already expect the starting step and the picture that follow from them.
            form.AnimateCommunicationLabel->setProperty("Tag", tag);
            form.device = &tarnel;
            form.show();
            // No LangReader exists in this loop, so the caption stays empty; the loop further down
            // repeats this with one.
            QCOMPARE(form.windowTitle(), QString());
            QVERIFY(form.windowFlags() & Qt::WindowStaysOnTopHint);
            QCOMPARE(form.size(), QSize(432, 143));
            QVERIFY(!form.QuilbyImage->pixmap().isNull());
            QCOMPARE(form.step, tag == TKommunikationAVIForm::tagLoad ? 19 : 0);

            std::vector<int> shown;
            // Notes the step whose frame is on the label at each tick; a text that matches no
            // frame adds nothing. As the expected lists begin with 0 and 19, the starting frame
            // itself has to be shown before the row moves on.
            QObject::connect(form.AnimateTimer, &QTimer::timeout, &form, [&] {
                for (int step = 0; step < TKommunikationAVIForm::frameCount; ++step)
                    if (form.AnimateCommunicationLabel->text() ==
                        QString::fromLatin1(TKommunikationAVIForm::frame(step)))
                        shown.push_back(step);
            });
            // The macro processes events while it waits, which is what lets the timer fire. More
            // than three ticks may have come by then, so just the first three are compared.
            QTRY_VERIFY_WITH_TIMEOUT(shown.size() >= 3, 2000);
            const std::vector<int> expected = tag == TKommunikationAVIForm::tagStore
                                                  ? std::vector<int>{0, 1, 2}
                                                  : std::vector<int>{19, 18, 17};
            QCOMPARE(std::vector<int>(shown.begin(), shown.begin() + 3), expected);
        }

        LangReader reader(std::string(KEL_FIXTURE_DIR) + "/lang/tool_manager.txt", 0);
        // Tag 3 is no direction, so its caption stays empty even though the reader is there.
        for (const int tag : {TKommunikationAVIForm::tagStore, TKommunikationAVIForm::tagLoad, 3}) {
            TKommunikationAVIForm form;
            form.AnimateCommunicationLabel->setProperty("Tag", tag);
            form.show();
            // The menu's mnemonic markers go; "&&" stays one "&".
            const QString expected = tag == 1   ? QStringLiteral("Writing to the device")
                                     : tag == 2 ? QStringLiteral("Reading & checking")
                                                : QString();
            QCOMPARE(form.windowTitle(), expected);
            // No device: no picture, the row moves all the same.
            QVERIFY(form.QuilbyImage->pixmap().isNull());
        }
    }

    // Needs keys without values, so it has to run before the OK and Cancel test: that one stores
    // ticks under TARNEL8, and existing values are not replaced by defaults.
    void everyPackageHasItsStartOptionsRow()
    {
        struct Row {
            const char *package;
            const char *key;
            std::vector<std::string> values;
            // Written and used when missing: as the tools start, in the window.
            std::vector<bool> atStart, inDialog;
        };
        const std::vector<std::string> three = {"Terminal", "TreeConfig", "GrConfig"};
        const std::vector<std::string> four = {"Terminal", "TreeConfig", "GrConfig", "Boot"};
        // The two default lists differ for the hubbo packages: GrConfig is on when the tools start
        // but off in the window. TreeConfig is on in both for hubbo208 alone.
        const Row rows[] = {
            {"hubbo30", "DeviceTools\\HUBBO30", three, {false, false, true}, {false, false, false}},
            {"hubbo21", "DeviceTools\\HUBBO21", three, {false, false, true}, {false, false, false}},
            {"hubbo208", "DeviceTools\\HUBBO208", three, {false, true, true}, {false, true, false}},
            {"tarnel8", "DeviceTools\\TARNEL8", four, {false, false, false, false}, {false, false, false, false}},
            {"tarnel37", "DeviceTools\\TARNEL37", four, {false, false, false, false}, {false, false, false, false}},
            {"tarnel34", "DeviceTools\\TARNEL34", four, {false, false, false, false}, {false, false, false, false}},
            {"dremo200", "DeviceTools\\DREMO200", {"Terminal", "Boot"}, {false, false}, {false, false}},
        };
        // Comparing the counts makes a package that is added to the table but not here fail the
        // test.
        QCOMPARE(DeviceToolStartOptions::rows().size(), std::size(rows));
        for (const Row &row : rows) {
            const DeviceToolStartOptions::Row *found = DeviceToolStartOptions::find(row.package);
            QVERIFY2(found, row.package);
            QCOMPARE(std::string(found->key), std::string(row.key));
            std::vector<std::string> values;
            for (const DeviceToolStartOptions::Line &line : found->lines)
                values.push_back(line.valueName);
            // The order counts too, since ticks are read and written as a plain list matched to
            // the lines by position.
            QCOMPARE(values, row.values);

            // Missing values are written with the window's defaults first,
            // and shown so.
            TDeviceToolStartOptionsForm form;
            DeviceToolStartOptions::fill(form, root, *found);
            QCOMPARE(form.DeviceToolsCheckListBox->count(), int(values.size()));
            KelRegistry registry;
            QVERIFY(registry.openKey(root + "\\" + row.key, false));
            for (int i = 0; i < form.DeviceToolsCheckListBox->count(); ++i) {
                const bool ticked = row.inDialog[std::size_t(i)];
                QCOMPARE(form.DeviceToolsCheckListBox->item(i)->checkState(), ticked ? Qt::Checked : Qt::Unchecked);
                QVERIFY(registry.valueExists(values[std::size_t(i)]));
                QCOMPARE(registry.readBool(values[std::size_t(i)]), ticked);
            }
            // The start's defaults fill only what is missing.
            registry.closeKey();
            // A second key such as DeviceTools\HUBBO30Start has no values yet, so reading it shows
            // the start defaults. The key filled above is read with the same use and must return
            // what the window wrote: for hubbo30 false, false, true against three times false.
            const std::string startKey = root + "\\" + row.key + "Start";
            // The pointer skips root and one backslash and points into startKey, which is
            // therefore a named variable that outlives atStart.
            const DeviceToolStartOptions::Row atStart{found->package, startKey.c_str() + root.size() + 1, found->lines};
            QCOMPARE(DeviceToolStartOptions::read(root, atStart, DeviceToolStartOptions::Use::Start), row.atStart);
            QCOMPARE(DeviceToolStartOptions::read(root, *found, DeviceToolStartOptions::Use::Start), row.inDialog);
        }
        QVERIFY(!DeviceToolStartOptions::find("project"));
    }

    // The lines carry the language texts; OK writes the ticks, Cancel nothing.
    void okWritesTheTicksAndCancelWritesNothing()
    {
        LangReader reader(std::string(KEL_FIXTURE_DIR) + "/lang/tool_manager.txt", 0);
        const DeviceToolStartOptions::Row &row = *DeviceToolStartOptions::find("tarnel8");
        // Sets a known state first, so the outcome does not depend on what earlier tests left
        // under this key.
        DeviceToolStartOptions::write(root, row, {true, false, false, true});

        QStringList labels;
        // A failing check in here leaves just this callback; the button is clicked all the same,
        // so the window closes and the test can't hang in it.
        pressWhenShown("ButtonOK", [&](TDeviceToolStartOptionsForm *form) {
            QVERIFY(!form->ButtonHelp->isEnabled());
            QCOMPARE(form->windowTitle(), QStringLiteral("Tools"));
            for (int i = 0; i < form->DeviceToolsCheckListBox->count(); ++i)
                labels << form->DeviceToolsCheckListBox->item(i)->text();
            QCOMPARE(form->DeviceToolsCheckListBox->item(0)->checkState(), Qt::Checked);
            QCOMPARE(form->DeviceToolsCheckListBox->item(3)->checkState(), Qt::Checked);
            // Takes the first tick away and adds the third: true, false, false, true becomes
            // false, false, true, true, which is read back after OK.
            form->DeviceToolsCheckListBox->item(0)->setCheckState(Qt::Unchecked);
            form->DeviceToolsCheckListBox->item(2)->setCheckState(Qt::Checked);
        });
        QVERIFY(DeviceToolStartOptions::show(root, row));
        QCOMPARE(labels,
                 (QStringList{"Terminal", "Parameter tree", "Graphical configuration", "Firmware download"}));
        QCOMPARE(DeviceToolStartOptions::read(root, row), (std::vector<bool>{false, false, true, true}));

        // Had Cancel stored this tick, the second value would read back as true.
        pressWhenShown("ButtonCancel", [](TDeviceToolStartOptionsForm *form) {
            form->DeviceToolsCheckListBox->item(1)->setCheckState(Qt::Checked);
        });
        QVERIFY(!DeviceToolStartOptions::show(root, row));
        QCOMPARE(DeviceToolStartOptions::read(root, row), (std::vector<bool>{false, false, true, true}));
    }

private:
    // Lives as long as the test object and removes the folder when it goes, so the redirected
    // configuration is valid for all slots.
    QTemporaryDir m_config;
};

// Creates the application object that the windows and the modal lookup need, then runs the slots.
// The moc file is included below because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(SmallWindowsTest)
#include "SmallWindowsTest.moc"
