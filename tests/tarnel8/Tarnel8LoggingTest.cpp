// The Logging, VelocityLogging and TapeCorrection pages of the Tarnel 8 form
// with the real configuration manager over the shipped layout.
#include "Tarnel8FormPackage.h"

#include "TVUND_CfgBit.h"
#include "TVUND_CfgCombo.h"
#include "TVUND_CfgNumeric.h"
#include "TarnelImage.h"

#include <QGroupBox>
#include <QLabel>
#include <QtTest>

namespace {

const std::string logging = "tarnel_measurement.value_logging.";

// Object names make the order comparable with a written list and readable in a failure, which
// pointers would not be.
QStringList namesOf(const std::vector<TVUND_CfgBase *> &editors)
{
    QStringList names;
    for (const TVUND_CfgBase *e : editors)
        names << e->objectName();
    return names;
}

// Values that leave the Logging group valid: the device's image starts empty.
void validLogging(Package &p)
{
    // The scaling factor must be at least 1, so an untouched image counts as an error. The length
    // of 10000 also fixes the diagram's scale k at 100 units a pixel, on which the pixel positions
    // in the tests below rest.
    p.set(logging + "integration_depth", "10");
    p.set(logging + "scaling_factor", "1000");
    p.set(logging + "max_measure_length", "10000");
}

// The position counts from the canvas's own top left corner and not from the form's, unlike the
// positions of the symbols placed over the image.
QColor pixel(TarnelImage *image, int x, int y)
{
    return image->canvasImage().pixelColor(x, y);
}

} // namespace

// The tests set parameters through the manager and read the result from editors, labels, tab marks
// and single pixels of the drawn diagram. The Logging page is bound when the form is made; the
// velocity and tape pages have to be initialised and displayed by the test, and react only from a
// certain device version on.
class Tarnel8LoggingTest : public QObject {
    Q_OBJECT
private slots:
    void bindingAndRereadOrders()
    {
        Package p;
        TGraphicConfigTarnel8Form *form = p.form();
        std::vector<TVUND_CfgBase *> bound, reread;
        // The form has bound its editors before the hook can be set, so both steps are run once
        // more by hand. The hook sorts the editors by step in the order in which they come.
        form->onEditorStep = [&](const char *step, TVUND_CfgBase *e) {
            (std::string(step) == "bind" ? bound : reread).push_back(e);
        };
        form->InitComponentPageLoggingExecute();
        form->DisplayPageLoggingExecute();
        const QStringList common = {
            "LoggingResolution",           "LoggingPresetMode",        "LoggingPresetSaveMode",
            "LoggingPresetValue",          "LoggingStartValue",        "LoggingMaxMeasurementLength",
            "LoggingMinMeasurementLength", "LoggingIntegrationDepth",  "LoggingScallingFactor",
            "LoggingCountDirection",       "LoggingNoPositionTimeout", "LoggingNoPositionValue"};
        // The first twelve editors come in the same order in both steps. The last two swap:
        // binding takes the no-position delay first, rereading the error flag delay.
        QCOMPARE(namesOf(bound), common + QStringList({"LoggingNoPositionDelay", "LoggingErrorFlagDelay"}));
        QCOMPARE(namesOf(reread), common + QStringList({"LoggingErrorFlagDelay", "LoggingNoPositionDelay"}));
        const std::pair<TVUND_CfgBase *, std::string> paths[] = {
            {form->LoggingResolution, "resolution_host"},
            {form->LoggingPresetValue, "preset.preset_value"},
            {form->LoggingStartValue, "start_position"},
            {form->LoggingNoPositionDelay, "error_tolerance.pos_no_position_delay"},
            {form->LoggingErrorFlagDelay, "error_tolerance.position_error_flag_delay"},
        };
        for (const auto &[e, path] : paths)
            QCOMPARE(e->CmpCfgManName(), logging + path);
        for (TVUND_CfgBase *e : bound) {
            // TColor holds blue, green and red from high to low byte: 0x0000FF is red and 0xB3F2F1
            // the pale yellow with red 0xF1, green 0xF2 and blue 0xB3.
            QCOMPARE(e->CmpStatusColorOoR(), TColor(0x0000FF));
            QCOMPARE(e->CmpStatusColorStdDiff(), TColor(0xB3F2F1));
            QVERIFY(e->OnComponentChange);
        }
        // The Tarnel 8 form leaves the gated pages alone.
        QVERIFY(form->VelocityLoggingResolution->CmpCfgManName().empty());
        QVERIFY(form->TapeCorrectionEnabled->CmpCfgManName().empty());
    }

    void theTabMarkFollowsTheGroup()
    {
        Package p;
        TGraphicConfigTarnel8Form *form = p.form();
        QCOMPARE(form->tabImageIndex(form->Logging), 0); // a scaling factor of 0 lies below 1
        validLogging(p);
        QCOMPARE(form->tabImageIndex(form->Logging), -1);
        // One above the limit and then the limit itself, so the pair pins the highest valid
        // time-out at 60000.
        p.set(logging + "error_tolerance.pos_no_position_timeout", "60001");
        QCOMPARE(form->tabImageIndex(form->Logging), 0);
        p.set(logging + "error_tolerance.pos_no_position_timeout", "60000");
        QCOMPARE(form->tabImageIndex(form->Logging), -1);
        QCOMPARE(form->LoggingNoPositionTimeout->CmpValueActual(), 60000);
    }

    // The rows agree with depth times (scans + 1) times 3.3 ms: 10 * 1 * 3.3 = 33 and 7 * 3 * 3.3
    // = 69.3. The result of 199 scans at depth 20, 13200, has five digits and turns into exponent
    // form. The decimal sign follows the language file, a comma in German, and a whole number
    // shows none.
    void scanTimeText_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("scans");
        QTest::addColumn<QString>("depth");
        QTest::addColumn<QString>("shown");
        QTest::newRow("no scan, 10") << "eng"
                                     << "0"
                                     << "10"
                                     << "  ( = 33 ms)";
        QTest::newRow("two scans, 7") << "eng"
                                      << "2"
                                      << "7"
                                      << "  ( = 69.3 ms)";
        QTest::newRow("two scans, 7, German") << "de"
                                              << "2"
                                              << "7"
                                              << "  ( = 69,3 ms)";
        QTest::newRow("whole number, German") << "de"
                                              << "9"
                                              << "20"
                                              << "  ( = 660 ms)";
        QTest::newRow("five digits") << "eng"
                                     << "199"
                                     << "20"
                                     << "  ( = 1.32E+004 ms)";
        QTest::newRow("five digits, German") << "de"
                                             << "199"
                                             << "20"
                                             << "  ( = 1,32E+004 ms)";
    }
    void scanTimeText()
    {
        QFETCH(QString, language);
        QFETCH(QString, scans);
        QFETCH(QString, depth);
        QFETCH(QString, shown);
        Package p("TARNEL8V0100",
                  std::string(KEL_STAGE_DATA) + "/language/qct_language_" + language.toStdString() + ".cfg");
        // The scan count is written first so that the redraw after the depth sees both values and
        // leaves the final text in the label.
        p.set(logging + "scip_scans", scans.toStdString());
        p.set(logging + "integration_depth", depth.toStdString());
        QCOMPARE(p.form()->LoggingIntegrationDepthUnit->text(), shown);
    }

    void withoutScanCountTheCaptionStays()
    {
        // The folder has to outlive the package that is given a layout in it, so it comes first.
        TempFolder folder;
        Package p("TARNEL8V0100", std::string(KEL_STAGE_DATA) + "/language/qct_language_eng.cfg", 1,
                  layoutWithout(folder, {"\"scip_scans\""}));
        QVERIFY(!p.form()->FindConfigParameter(logging + "scip_scans"));
        p.set(logging + "integration_depth", "5");
        // The page is still redrawn and the editor takes the new depth. What falls away without
        // the scan count is the computed time alone, and the unit keeps its translated caption.
        QCOMPARE(p.form()->LoggingIntegrationDepth->CmpValueActual(), 5);
        QCOMPARE(p.form()->LoggingIntegrationDepthUnit->text(), QStringLiteral("measurements"));
    }

    void diagramFollowsTheEditors()
    {
        Package p;
        TGraphicConfigTarnel8Form *form = p.form();
        validLogging(p);
        const QColor green(0, 128, 0);
        // The symbols and the band are placed in the form's coordinates, so their expected
        // positions are offsets from the image's corner.
        const QPoint image = form->LoggingImage->pos();
        // Rising at 1000 per mille from (10, 100) to (110, 0).
        QCOMPARE(pixel(form->LoggingImage, 60, 50), green);
        QCOMPARE(form->LoggingBandImage->pos(), image + QPoint(10, 95));
        QVERIFY(form->LoggingStartValueSymbol->isHidden());
        QVERIFY(form->LoggingPresetValueSymbol->isHidden());
        // Counting down at 500 per mille: (10, 50) to (110, 100).
        p.set(logging + "count_direction", "1");
        p.set(logging + "scaling_factor", "500");
        // At x = 60 the line is half-way along, so a slope of 0.5 has lowered it by 25 from 50 to
        // 75. The check after it makes sure that the earlier line was erased.
        QCOMPARE(pixel(form->LoggingImage, 60, 75), green);
        QVERIFY(pixel(form->LoggingImage, 60, 50) != green);
        // An offset: the blue level and "Of" at its height (k = 100: the
        // step of -5, -5000 pixels, held at -50).
        p.set(logging + "count_direction", "0");
        p.set(logging + "start_position", "-5");
        QVERIFY(form->LoggingStartValueSymbol->isHidden() == false);
        // The level lies 50 below the middle at 100, so at 150, and the symbol's top is 5 above
        // its level.
        QCOMPARE(form->LoggingStartValueSymbol->pos(), image + QPoint(-7, 150 - 5));
        // A preset point with the preset mode off stays an offset.
        p.set(logging + "ti_preset_offset", "500000");
        QVERIFY(form->LoggingStartValueSymbol->isHidden() == false);
        QVERIFY(form->LoggingPresetValueSymbol->isHidden());
        // With a preset mode: the aqua level through the middle, "Pr" with a preset value.
        p.set(logging + "preset.mode", "1");
        // The preset mode takes the offset symbol away at once, although the start position is
        // still -5, but "Pr" waits for a preset value other than 0.
        QVERIFY(form->LoggingStartValueSymbol->isHidden());
        QVERIFY(form->LoggingPresetValueSymbol->isHidden());
        QCOMPARE(pixel(form->LoggingImage, 30, 100), QColor(0, 255, 255));
        // The line crosses the aqua level in the middle of the diagram, and green is the colour
        // that remains visible there.
        QCOMPARE(pixel(form->LoggingImage, 60, 100), green);
        p.set(logging + "preset.preset_value", "5");
        QVERIFY(form->LoggingPresetValueSymbol->isHidden() == false);
        // The preset value of 5 lifts its symbol to 50 above the middle: 100 - 50 gives the level
        // and another 5 the symbol's top.
        QCOMPARE(form->LoggingPresetValueSymbol->pos(), image + QPoint(-7, 100 - 50 - 5));
        // Equal limits: the axes only, both symbols hidden.
        p.set(logging + "max_measure_length", "0");
        // A length of 0 leaves no range to scale, so neither a line nor a level can be placed. The
        // symbols have to be hidden as well, or they would stay from the drawing before.
        QVERIFY(form->LoggingPresetValueSymbol->isHidden());
        QVERIFY(pixel(form->LoggingImage, 60, 100) != green);
        QCOMPARE(pixel(form->LoggingImage, 110, 150), QColor(Qt::black)); // the dashed band end
        // The per-mille sign: its stroke through (6, 6).
        QCOMPARE(pixel(form->LoggingScallingFactorUnitImage, 6, 6), QColor(Qt::black));
    }

    // Any offset moves the green line and the blue level with "Of" in sight:
    // by the decade step over k, held to 50 pixels either way.
    void anOffsetKeepsTheLineInSight_data()
    {
        // level is the height of the blue line in the image, with 100 as the height without
        // offset; a positive offset moves it up to smaller numbers. onLine and onLevel are points
        // that must be green and blue.
        QTest::addColumn<QString>("maxLength");
        QTest::addColumn<QString>("offset");
        QTest::addColumn<QString>("scalingFactor");
        QTest::addColumn<QString>("countDirection");
        QTest::addColumn<int>("level"); // -1: no offset level
        QTest::addColumn<QPoint>("onLine");
        QTest::addColumn<QPoint>("onLevel");
        // Without offset the line climbs from (10, 100), so 20 pixels to the right it is at 80.
        // The rows below shift this point by their own offset.
        QTest::newRow("0") << "10000"
                           << "0"
                           << "1000"
                           << "0" << -1 << QPoint(30, 80) << QPoint();
        // Four offsets of very different size reach the same limit of 50 pixels, so the line
        // passes (30, 30) in each of them, 50 above its place without offset.
        for (const char *offset : {"1", "250", "5000", "50000"})
            QTest::addRow("%s", offset) << "10000" << offset << "1000"
                                        << "0" << 50 << QPoint(30, 30) << QPoint(80, 50);
        QTest::newRow("-5000") << "10000"
                               << "-5000"
                               << "1000"
                               << "0" << 150 << QPoint(30, 130) << QPoint(80, 150);
        // Falling at 500 the line starts at (10, 50) and is at 60 when x is 30; the offset of 50
        // lifts it to 10.
        QTest::newRow("250, falling at 500") << "10000"
                                             << "250"
                                             << "500"
                                             << "1" << 50 << QPoint(30, 10) << QPoint(30, 50);
        // At 2000 the line falls two pixels for one to the right and would start far above the
        // image, at -100. At x = 60 it reaches 0, and the negative offset lowers it by 50 into
        // sight.
        QTest::newRow("-1, falling at 2000") << "10000"
                                             << "-1"
                                             << "2000"
                                             << "1" << 150 << QPoint(60, 50) << QPoint(30, 150);
        // k = 100000: the decade of 50000 gives 25 pixels.
        QTest::newRow("50000, whole range") << "10000000"
                                            << "50000"
                                            << "1000"
                                            << "0" << 75 << QPoint(30, 55) << QPoint(80, 75);
    }
    void anOffsetKeepsTheLineInSight()
    {
        QFETCH(QString, maxLength);
        QFETCH(QString, offset);
        QFETCH(QString, scalingFactor);
        QFETCH(QString, countDirection);
        QFETCH(int, level);
        QFETCH(QPoint, onLine);
        QFETCH(QPoint, onLevel);
        Package p;
        TGraphicConfigTarnel8Form *form = p.form();
        validLogging(p);
        p.set(logging + "max_measure_length", maxLength.toStdString());
        p.set(logging + "scaling_factor", scalingFactor.toStdString());
        p.set(logging + "count_direction", countDirection.toStdString());
        p.set(logging + "start_position", offset.toStdString());
        QCOMPARE(pixel(form->LoggingImage, onLine.x(), onLine.y()), QColor(0, 128, 0));
        QCOMPARE(form->LoggingStartValueSymbol->isHidden(), level < 0);
        // The row without offset has no level and leaves onLevel at its default, which must not be
        // read as a point to check.
        if (level < 0)
            return;
        QCOMPARE(pixel(form->LoggingImage, onLevel.x(), onLevel.y()), QColor(0, 0, 255));
        QCOMPARE(form->LoggingStartValueSymbol->y(), form->LoggingImage->y() + level - 5);
    }

    void extremeLimitsDrawADiagram()
    {
        Package p;
        TGraphicConfigTarnel8Form *form = p.form();
        validLogging(p);
        // Lengths across the whole signed range and the largest offset: a
        // scale of 21474836 units a pixel, an offset step of 0.
        p.set(logging + "max_measure_length", "2147483647");
        p.set(logging + "start_position", "99999999");
        // With a step of 0 the line runs as if there were no offset, through the centre point (60,
        // 50). The offset symbol is shown all the same, at the unshifted level of 100, because the
        // start position is not 0.
        QCOMPARE(pixel(form->LoggingImage, 60, 50), QColor(0, 128, 0));
        QVERIFY(form->LoggingStartValueSymbol->isHidden() == false);
        QCOMPARE(form->LoggingStartValueSymbol->y(), form->LoggingImage->y() + 100 - 5);
    }

    // The pairs 107 and 108, and 199 and 200, lie on either side of the versions at which the
    // velocity page and the tape page start to work.
    void velocityAndTapeByVersion_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("velocity");
        QTest::addColumn<bool>("tape");
        QTest::newRow("107") << "TARNEL8V0107" << false << false;
        QTest::newRow("108") << "TARNEL8V0108" << true << false;
        QTest::newRow("199") << "TARNEL8V0199" << true << false;
        QTest::newRow("200") << "TARNEL8V0200" << true << true;
    }
    void velocityAndTapeByVersion()
    {
        QFETCH(QString, version);
        QFETCH(bool, velocity);
        QFETCH(bool, tape);
        Package p(version.toStdString());
        TGraphicConfigTarnel8Form *form = p.form();
        // Making the form does not bind the page even where the version would allow it; the calls
        // below do that.
        QVERIFY(form->VelocityLoggingResolution->CmpCfgManName().empty());
        // A mark of 1 is neither the error mark 0 nor the cleared -1. If it is still there after
        // the display, the display did nothing at all.
        form->setTabImageIndex(form->VelocityLogging, 1);
        form->setTabImageIndex(form->TapeCorrection, 1);
        form->InitComponentPageVelocityLoggingExecute();
        form->InitComponentPageTapeCorrectionExecute();
        form->DisplayPageVelocityLoggingExecute();
        form->DisplayPageTapeCorrectionExecute();
        // Below the required version the binding list is still complete, but the editors stay
        // without a path. The same comparison thus covers both cases.
        for (const auto &b : form->velocityBindings())
            QCOMPARE(b.editor->CmpCfgManName(), velocity ? b.path : std::string());
        for (const auto &b : form->tapeBindings())
            QCOMPARE(b.editor->CmpCfgManName(), tape ? b.path : std::string());
        // Below its version a display leaves even the tab mark; the empty image is valid there.
        QCOMPARE(form->tabImageIndex(form->VelocityLogging), velocity ? 0 : 1);
        QCOMPARE(form->tabImageIndex(form->TapeCorrection), tape ? -1 : 1);
        QCOMPARE(form->velocityBindings().size(), std::size_t(8));
        QCOMPARE(form->tapeBindings().size(), std::size_t(13));
        // Editor names count the tapes from 1 and paths from 0, so the editor for tape 2 belongs
        // to tape_1. The entry is pinned because the shift is easily taken for a slip.
        QCOMPARE(form->tapeBindings()[4].editor->objectName(), QStringLiteral("TapeCorrectionTape2Real"));
        QCOMPARE(form->tapeBindings()[4].path,
                 std::string("tarnel_measurement.tape_correction.tape_1.real_tape_length"));
        QCOMPARE(form->velocityBindings()[2].path,
                 std::string("tarnel_measurement.velocity_logging.velocity_average_time"));
        if (!tape)
            return;
        p.set("tarnel_measurement.tape_correction.tape_3.end_pos", "100000000");
        // Called directly after the write, like the first display of this page above.
        form->DisplayPageTapeCorrectionExecute();
        QCOMPARE(form->tabImageIndex(form->TapeCorrection), 0);
        // The array index is the number in the path, unlike the number in the editors' names. The
        // editor shows the stored value although it is out of range.
        QCOMPARE(form->TapeCorrectionEnd[3]->CmpValueActual(), 100000000);
    }
};

QTEST_MAIN(Tarnel8LoggingTest)
#include "Tarnel8LoggingTest.moc"
