// The Logging, VelocityLogging and TapeCorrection pages of the Tarnel 37 and
// Tarnel 34 forms with the shipped layout of each version: what they do
// otherwise than the Tarnel 8's.
#include "Tarnel3xFormPackage.h"

#include "ListTexts.h"
#include "TVUND_CfgBit.h"
#include "TVUND_CfgCombo.h"
#include "TVUND_CfgNumeric.h"
#include "TarnelImage.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QtTest>

namespace {

using tarnel::Tarnel3xForm;

const std::string logging = "tarnel_measurement.value_logging.";

QStringList namesOf(const std::vector<TVUND_CfgBase *> &editors)
{
    QStringList names;
    for (const TVUND_CfgBase *e : editors)
        names << e->objectName();
    return names;
}

const QStringList tenEditors = {"LoggingResolution",           "LoggingPresetMode",
                                "LoggingPresetSaveMode",       "LoggingPresetValue",
                                "LoggingStartValue",           "LoggingMaxMeasurementLength",
                                "LoggingMinMeasurementLength", "LoggingIntegrationDepth",
                                "LoggingScallingFactor",       "LoggingCountDirection"};

} // namespace

class Tarnel3xLoggingTest : public QObject {
    Q_OBJECT
private slots:
    void loggingByFormAndVersion_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("tolerance");
        QTest::newRow("37, 102") << 881 << "TARNEL37V0102" << false;
        QTest::newRow("37, 108") << 881 << "TARNEL37V0108" << true;
        QTest::newRow("37, 200") << 881 << "TARNEL37V0200" << true;
        QTest::newRow("34, 200") << 833 << "TARNEL34V0200" << false;
        QTest::newRow("34, 202") << 833 << "TARNEL34V0202" << true;
    }
    void loggingByFormAndVersion()
    {
        QFETCH(int, code);
        QFETCH(QString, version);
        QFETCH(bool, tolerance);
        Package p(code, version.toStdString());
        Tarnel3xForm *form = p.form();
        QVERIFY(form);
        QVERIFY(!form->LoggingNoPositionValue && !form->LoggingNoPositionDelay);
        QCOMPARE(form->LoggingResolution->CmpCfgManName(), logging + "resolution");
        QCOMPARE(form->LoggingPresetValue->CmpCfgManName(), logging + "preset.offset");
        std::vector<TVUND_CfgBase *> bound, reread;
        form->onEditorStep = [&](const char *step, TVUND_CfgBase *e) {
            (std::string(step) == "bind" ? bound : reread).push_back(e);
        };
        form->InitComponentPageLoggingExecute();
        form->DisplayPageLoggingExecute();
        form->onEditorStep = nullptr;
        QCOMPARE(namesOf(bound),
                 tolerance ? tenEditors + QStringList({"LoggingNoPositionTimeout", "LoggingErrorFlagDelay"})
                           : tenEditors);
        QCOMPARE(namesOf(reread), tenEditors);
        QCOMPARE(form->LoggingErrorFlagDelay->CmpCfgManName().empty(), !tolerance);
        // The error-tolerance editors are stored without the change handler.
        QVERIFY(!form->LoggingErrorFlagDelay->OnComponentChange);
        QVERIFY(!form->LoggingNoPositionTimeout->OnComponentChange);
        QVERIFY(form->LoggingCountDirection->OnComponentChange);
        for (QWidget *w :
             std::initializer_list<QWidget *>{form->LoggingNoPositionTimeout, form->LoggingErrorFlagDelay,
                                              form->LoggingErrorToleranceLabel, form->LoggingBevel2})
            QCOMPARE(w->isHidden(), !tolerance);
        // Three loads and a language switch bind again: the box keeps its height.
        const int height = tolerance ? 390 : 340;
        QCOMPARE(form->LoggingGroupBox->height(), height);
        for (int i = 0; i < 3; ++i)
            p.manager->loadStandard();
        // The two editors the display leaves alone take the new language's
        // captions all the same, and keep the values read at the binding.
        const int timeout = form->LoggingNoPositionTimeout->CmpValueActual();
        if (tolerance)
            p.set(logging + "error_tolerance.pos_no_position_timeout", std::to_string(timeout + 1));
        reread.clear();
        form->onEditorStep = [&](const char *step, TVUND_CfgBase *e) {
            if (std::string(step) == "reread")
                reread.push_back(e);
        };
        p.switchLanguage(std::string(KEL_STAGE_DATA) + "/language/qct_language_fr.cfg");
        form->onEditorStep = nullptr;
        QVERIFY(!namesOf(reread).contains("LoggingNoPositionTimeout"));
        QVERIFY(!namesOf(reread).contains("LoggingErrorFlagDelay"));
        if (tolerance) {
            QCOMPARE(form->LoggingErrorFlagDelay->CmpLabelCaption(),
                     std::string("Retarder l'indicateur d'erreur"));
            QCOMPARE(form->LoggingNoPositionTimeout->CmpValueActual(), timeout);
        }
        QCOMPARE(form->LoggingGroupBox->height(), height);
        // The design's width, grown by as much as the diagram gave way to the
        // preset lists.
        const int shift = form->LoggingImage->x() - (code == 881 ? 371 : 421);
        QCOMPARE(form->LoggingGroupBox->width(), (code == 881 ? 575 : 607) + shift);
    }

    void scanTimeAndDiagramByValue_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("version");
        QTest::newRow("37") << 881 << "TARNEL37V0200";
        QTest::newRow("34") << 833 << "TARNEL34V0202";
    }
    void scanTimeAndDiagramByValue()
    {
        QFETCH(int, code);
        QFETCH(QString, version);
        Package p(code, version.toStdString());
        Tarnel3xForm *form = p.form();
        p.set(logging + "scip_scans", "2");
        p.set(logging + "integration_depth", "7");
        QCOMPARE(form->LoggingIntegrationDepthUnit->text(), QStringLiteral("  ( = 21 ms)"));
        // At its design top; right of its design left only where the preset
        // lists need the room.
        QCOMPARE(form->LoggingImage->y(), code == 881 ? 115 : 110);
        QVERIFY(form->LoggingImage->x() >= (code == 881 ? 371 : 421));
        // k = 100: the offset moves the level and the rising line by the
        // value divided by k, held to 50 pixels so that both stay in sight.
        p.set(logging + "min_measure_length", "0");
        p.set(logging + "max_measure_length", "10000");
        p.set(logging + "count_direction", "0");
        p.set(logging + "scaling_factor", "1000");
        const struct {
            const char *offset;
            int level;
        } steps[] = {{"250", 98}, {"-250", 102}, {"99", 100}, {"5000", 50}, {"50000", 50}, {"-50000", 150}};
        for (const auto &step : steps) {
            p.set(logging + "start_position", step.offset);
            QVERIFY2(!form->LoggingStartValueSymbol->isHidden(), step.offset);
            QCOMPARE(form->LoggingStartValueSymbol->y(), form->LoggingImage->y() + step.level - 5);
            const QImage &image = form->LoggingImage->canvasImage();
            QCOMPARE(image.pixelColor(30, step.level - 20), QColor(0, 128, 0));
            QCOMPARE(image.pixelColor(80, step.level), QColor(0, 0, 255));
        }
        // k = 0: no marker.
        p.set(logging + "max_measure_length", "99");
        QVERIFY(form->LoggingStartValueSymbol->isHidden());
    }

    // The preset lists as wide as their longest items in each language;
    // where they reach the diagram, it moves right as one block, the group
    // grows by as much, and the picture and every top stay.
    void presetListsWidenAndTheDiagramGivesWay_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("version");
        QTest::newRow("37") << 881 << "TARNEL37V0200";
        QTest::newRow("34") << 833 << "TARNEL34V0202";
    }
    void presetListsWidenAndTheDiagramGivesWay()
    {
        QFETCH(int, code);
        QFETCH(QString, version);
        Package p(code, version.toStdString());
        Tarnel3xForm *form = p.form();
        p.set(logging + "min_measure_length", "0");
        p.set(logging + "max_measure_length", "10000");
        p.set(logging + "start_position", "250");
        const QList<QWidget *> diagram = {form->LoggingImage,
                                          form->LoggingBandImage,
                                          form->LoggingImageYCoordinateLabel,
                                          form->LoggingImageXCoordinateLabel,
                                          form->LoggingMinMeasurementLengthSymbol,
                                          form->LoggingMaxMeasurementLengthSymbol,
                                          form->LoggingStartValueSymbol};
        const auto places = [&] {
            QList<QPoint> at;
            for (const QWidget *w : diagram)
                at << w->pos();
            return at;
        };
        const QList<QPoint> english = places();
        const int englishGroup = form->LoggingGroupBox->width();
        const QImage picture = form->LoggingImage->canvasImage();
        for (const char *language : {"fr", "de", "eng"}) {
            p.switchLanguage(std::string(KEL_STAGE_DATA) + "/language/qct_language_" + language + ".cfg");
            const int shift = form->LoggingImage->x() - english[0].x();
            int listsRight = 0;
            for (TVUND_CfgCombo *list : {form->LoggingPresetMode, form->LoggingPresetSaveMode}) {
                const QComboBox *box = list->findChild<QComboBox *>();
                QVERIFY2(gui::closedBoxWidth(box) <= box->width(), language);
                listsRight = std::max(listsRight, list->x() + list->width());
            }
            QCOMPARE(form->LoggingPresetMode->width(), form->LoggingPresetSaveMode->width());
            QVERIFY2(listsRight <= form->LoggingStartValueSymbol->x(), language);
            QVERIFY2(listsRight <= form->LoggingImageYCoordinateLabel->x(), language);
            QList<QPoint> shifted;
            for (const QPoint &at : english)
                shifted << at + QPoint(shift, 0);
            QCOMPARE(places(), shifted);
            QCOMPARE(form->LoggingGroupBox->width(), englishGroup + shift);
            QCOMPARE(form->LoggingImage->canvasImage(), picture);
            QCOMPARE(shift > 0, std::string(language) != "eng");
        }
    }

    void velocityAndTapeByFormAndVersion_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("velocity");
        QTest::addColumn<bool>("tape");
        QTest::newRow("37, 108") << 881 << "TARNEL37V0108" << true << false;
        QTest::newRow("37, 200") << 881 << "TARNEL37V0200" << true << true;
        QTest::newRow("34, 200") << 833 << "TARNEL34V0200" << true << false;
        QTest::newRow("34, 202") << 833 << "TARNEL34V0202" << true << true;
    }
    void velocityAndTapeByFormAndVersion()
    {
        QFETCH(int, code);
        QFETCH(QString, version);
        QFETCH(bool, velocity);
        QFETCH(bool, tape);
        Package p(code, version.toStdString());
        Tarnel3xForm *form = p.form();
        for (const auto &b : form->velocityBindings())
            QCOMPARE(b.editor->CmpCfgManName(), velocity ? b.path : std::string());
        for (const auto &b : form->tapeBindings())
            QCOMPARE(b.editor->CmpCfgManName(), tape ? b.path : std::string());
        // Below its version the tape display leaves even the tab mark.
        form->setTabImageIndex(form->TapeCorrection, 1);
        form->DisplayPageTapeCorrectionExecute();
        QCOMPARE(form->tabImageIndex(form->TapeCorrection), tape ? -1 : 1);
        if (code == 881) {
            QCOMPARE(form->VelocityLoggingBevel0->geometry(),
                     QRect(175, form->VelocityLoggingBevel0->y(), 350, 2));
            QCOMPARE(form->VelocityLoggingIntegrationDepth->y(), 9);
        } else {
            QCOMPARE(form->VelocityLoggingGroupBox->width(), 583);
            QCOMPARE(form->VelocityLoggingResolution->y(), 12);
            QCOMPARE(form->VelocityLoggingScallingFactor->y(), 41);
            QCOMPARE(form->VelocityLoggingIntegrationDepth->y(), 70);
        }
    }

    void theTarnel37VelocityHandlersWaitFor108()
    {
        Package p(881, "TARNEL37V0102");
        Tarnel3xForm *form = p.form();
        form->setTabImageIndex(form->VelocityLogging, 1);
        form->InitComponentPageVelocityLoggingExecute();
        form->DisplayPageVelocityLoggingExecute();
        QVERIFY(form->VelocityLoggingResolution->CmpCfgManName().empty());
        QCOMPARE(form->tabImageIndex(form->VelocityLogging), 1);
    }
};

QTEST_MAIN(Tarnel3xLoggingTest)
#include "Tarnel3xLoggingTest.moc"
