// The Tarnel 37 and Tarnel 34 forms through their tool managers, in the
// test's own process: a configuration manager over the shipped layout of the
// device's version, the language reader of a language file and the
// components' link, as a package has them.
#include "CfgLayoutFileChoice.h"
#include "CfgQuilbyConfigManager.h"
#include "CfgQuilbyDevice.h"
#include "ComWinNTDirectSerialItf.h"
#include "DataFolder.h"
#include "ImageList.h"
#include "LangReader.h"
#include "NotificationQuilby.h"
#include "Paints.h"
#include "SerialPort.h"
#include "TGrConfigManagerTarnel34.h"
#include "TGrConfigManagerTarnel37.h"
#include "TVUND_CfgBit.h"
#include "TVUND_CfgCombo.h"
#include "TVUND_CfgNumeric.h"
#include "Tarnel3xFormPackage.h"
#include "TarnelCanvas.h"
#include "TarnelControlPage.h"
#include "TarnelImage.h"
#include "TempFolder.h"
#include "TraceFolder.h"
#include "VUNDCfgManager.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

using tarnel::Tarnel3xForm;

// Swaps in its own page-step hook for the length of one call, so the result holds the steps of
// that call alone, in the order the form reports them. The hook writes to a local list by
// reference and must be cleared before the return. A hook the caller had set earlier is replaced
// and not restored.
QStringList record(Tarnel3xForm *form, const std::function<void()> &run)
{
    QStringList steps;
    form->onPageStep = [&steps](const char *step) { steps << QString::fromLatin1(step); };
    run();
    form->onPageStep = nullptr;
    return steps;
}

// The tabs expected below the version gates, also with no device and with a version text that has
// no number. The order counts, because the lists are compared whole with what the package reports
// as shown.
const QStringList ungated37{"Control", "Logging", "Monitoring", "Output", "Sensor", "Switch1"};
const QStringList ungated34{"Control", "Logging", "Monitoring", "Sensor", "Switch1"};
const QStringList velocityPages{"VelocityLogging", "VelocityMonitoring"};

// Takes the base list by value, so the shared constants stay as they are and the same base can
// serve several versions. The new entries keep their own order behind the anchor.
QStringList insertAfter(QStringList list, const QString &after, const QStringList &more)
{
    // For ungated34 and "Monitoring" the index is 2, so VelocityLogging goes to 3,
    // VelocityMonitoring to 4 and Sensor moves on to 5. An anchor that is not in the list gives -1
    // + 1 = 0 and puts the entries at the front, so a misspelt anchor shows up as a wrong order.
    int at = list.indexOf(after) + 1;
    for (const QString &m : more)
        list.insert(at++, m);
    return list;
}

// The start mode is the value most tests turn: "0" switches velocity control off, "1" and "2" are
// accepted modes, and "9" lies above the maximum and serves as the invalid value.
constexpr const char *velocityStart = "tarnel_measurement.control.velocity.start_mode";
constexpr const char *velocityStop = "tarnel_measurement.control.velocity.stop_mode";

} // namespace

// Every test builds its own Package, so no version, language or edited value carries over from one
// row to the next. Code 881 stands for the Tarnel 37 and 833 for the Tarnel 34. The form is
// watched through two hooks, onPageStep for page work and onCaption for language keys, and through
// the state of its widgets. QtTest pairs a slot with its table by name: a slot X takes its rows
// from X_data, so the two must be renamed together.
class Tarnel3xFormTest : public QObject {
    Q_OBJECT
private slots:
    // The rows sit on both sides of each gate. The Tarnel 37 gains the velocity pages at 108 and
    // the tape page at 200, the Tarnel 34 gains them at 200 and 202. Moving a gate in the form
    // means moving the pair of rows around it.
    void tabsAndStepsByVersion_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("number");
        QTest::addColumn<QStringList>("tabs");
        QTest::addColumn<QStringList>("initSteps");
        // The binding steps run in the order of the tabs, but the last one is named after "Switch"
        // while the tab itself is "Switch1". The step lists therefore can't be derived from the
        // tab lists and are built up beside them.
        const QStringList low37 = {"InitComponentPageControl",    "InitComponentPageLogging",
                                   "InitComponentPageMonitoring", "InitComponentPageOutput",
                                   "InitComponentPageSensor",     "InitComponentPageSwitch"};
        const QStringList vel37 =
            insertAfter(low37, "InitComponentPageMonitoring",
                        {"InitComponentPageVelocityLogging", "InitComponentPageVelocityMonitoring"});
        // Built on the velocity list, since the tape page comes after both velocity pages:
        // Monitoring, VelocityLogging, VelocityMonitoring, TapeCorrection, Output, Sensor, Switch.
        const QStringList all37 =
            insertAfter(vel37, "InitComponentPageVelocityMonitoring", {"InitComponentPageTapeCorrection"});
        QStringList low34 = low37;
        // The Tarnel 34 has no Output page, so its binding must not report that step at any
        // version.
        low34.removeAll("InitComponentPageOutput");
        const QStringList vel34 =
            insertAfter(low34, "InitComponentPageMonitoring",
                        {"InitComponentPageVelocityLogging", "InitComponentPageVelocityMonitoring"});
        const QStringList all34 =
            insertAfter(vel34, "InitComponentPageVelocityMonitoring", {"InitComponentPageTapeCorrection"});
        const QStringList withVelocity37 = insertAfter(ungated37, "Monitoring", velocityPages);
        const QStringList withVelocity34 = insertAfter(ungated34, "Monitoring", velocityPages);
        QTest::newRow("37 V0107") << 881 << "TARNEL37V0107" << 107 << ungated37 << low37;
        QTest::newRow("37 V0108") << 881 << "TARNEL37V0108" << 108 << withVelocity37 << vel37;
        QTest::newRow("37 V0199") << 881 << "TARNEL37V0199" << 199 << withVelocity37 << vel37;
        QTest::newRow("37 V0200") << 881 << "TARNEL37V0200" << 200
                                  << insertAfter(withVelocity37, "VelocityMonitoring", {"TapeCorrection"})
                                  << all37;
        // An empty version text stands for no device. The number is then -1, which lies below
        // every gate, so the form shows and binds the same pages as at 107.
        QTest::newRow("37 no device") << 881 << "" << -1 << ungated37 << low37;
        QTest::newRow("34 V0199") << 833 << "TARNEL34V0199" << 199 << ungated34 << low34;
        // 200 opens the velocity pages here but not yet the tape page, unlike on the Tarnel 37,
        // where 200 opens the tape page. The row for 201 holds that gap.
        QTest::newRow("34 V0200") << 833 << "TARNEL34V0200" << 200 << withVelocity34 << vel34;
        QTest::newRow("34 V0201") << 833 << "TARNEL34V0201" << 201 << withVelocity34 << vel34;
        QTest::newRow("34 V0202") << 833 << "TARNEL34V0202" << 202
                                  << insertAfter(withVelocity34, "VelocityMonitoring", {"TapeCorrection"})
                                  << all34;
        QTest::newRow("34 no device") << 833 << "" << -1 << ungated34 << low34;
    }
    // Checks the tabs the opened form shows, then runs the binding and the display once more under
    // the recorder. The expected display steps are derived from the binding steps, which ties the
    // two together: a page that is bound but not displayed, or the reverse, fails here.
    void tabsAndStepsByVersion()
    {
        QFETCH(int, code);
        QFETCH(QString, version);
        QFETCH(int, number);
        QFETCH(QStringList, tabs);
        QFETCH(QStringList, initSteps);
        Package p(code, version.toStdString());
        Tarnel3xForm *form = p.form();
        // QVERIFY leaves the test on failure, so the lines below can use the form without a null
        // check.
        QVERIFY(form);
        QCOMPARE(form->objectName(), QStringLiteral("DeviceGraphicalConfig"));
        QCOMPARE(form->versionNumber(), number);
        QVERIFY(!form->busy());
        QCOMPARE(p.shownTabs(), tabs);
        // No Communication page on either, no Output page on the Tarnel 34.
        QVERIFY(!form->findChild<QWidget *>(QStringLiteral("Communication")));
        // On the Tarnel 34 the member itself stays null, it is not just a hidden page. Code shared
        // by both forms has to test it before use.
        QCOMPARE(form->Output != nullptr, code == 881);
        // The package has already opened the form at this point. The recorder is set afterwards,
        // so the list holds this one binding run and nothing from the opening.
        const QStringList steps = record(form, [form] { form->InitComponentExecute(); });
        QCOMPARE(steps, initSteps);
        // The display runs the displays of the pages the binding set up.
        QStringList displays =
            record(form, [form] { form->RefreshAndDisplayGUIWithGivenParameterExecute(); });
        QStringList expected;
        // The loop variable is a copy because QString::replace changes the string in place.
        // InitComponentPageTapeCorrection becomes DisplayPageTapeCorrection and initSteps stays
        // untouched.
        for (QString step : initSteps)
            expected << step.replace(QStringLiteral("InitComponentPage"), QStringLiteral("DisplayPage"));
        // A full display ends with this one step after the last page. It has no counterpart in the
        // binding, so it is added by hand.
        expected << "SwitchZoomInFunctionPanel";
        QCOMPARE(displays, expected);
    }

    // Opens below the velocity gate and then raises the version on the same form. A new
    // InitExecute takes over the new number and binds the velocity group, yet the tabs that were
    // hidden at the opening do not come back. Showing them takes a newly built form.
    void tabsOnceHiddenStayHidden()
    {
        Package p(881, "TARNEL37V0102");
        Tarnel3xForm *form = p.form();
        QVERIFY(!form->tabShown(form->VelocityLogging));
        // The text changes on the device alone; the form takes up the new number with the
        // InitExecute that follows.
        p.device->setVersionText("TARNEL37V0200");
        form->InitExecute();
        QCOMPARE(form->versionNumber(), 200);
        QVERIFY(!form->tabShown(form->VelocityLogging));
        QVERIFY(!form->tabShown(form->TapeCorrection));
        // Bound and displayed all the same.
        QVERIFY(!form->VelocityControlGroupBox->isHidden());
    }

    // Each row names a changed parameter and the page steps it must cause, in order. An empty list
    // means that no rule matches at that form and version, and the form then redraws nothing.
    void redrawTableByFormAndVersion_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("steps");
        // A change on the control side redraws the Sensor page first and the Control page second.
        // Other tests below expect the same pair after an edit.
        const QStringList control{"DisplayPageSensor", "DisplayPageControl"};
        QTest::newRow("control") << 881 << "TARNEL37V0200"
                                 << "TARNEL_MEASUREMENT.CONTROL.POSITION.TIMEOUT" << control;
        // Two rules match this path and both run in full, without merging equal steps. The
        // expected list is therefore Sensor, Control, Sensor, Control.
        QTest::newRow("34 velocity-limit control: control row and sensor rule")
            << 833 << "TARNEL34V0200"
            << "SENSOR.SENSOR0.VELOCITY_LIMIT_CONTROL.VELOCITY_LIMIT1" << control + control;
        // The redraw rules are gated by the same numbers as the pages: 150 is below 200, so a tape
        // parameter has no page to redraw. The next row is the same path at 200.
        QTest::newRow("37 tape at 150")
            << 881 << "TARNEL37V0150"
            << "TARNEL_MEASUREMENT.TAPE_CORRECTION.ENABLE_TAPE_CORRECTION" << QStringList{};
        QTest::newRow("37 tape at 200") << 881 << "TARNEL37V0200"
                                        << "TARNEL_MEASUREMENT.TAPE_CORRECTION.ENABLE_TAPE_CORRECTION"
                                        << QStringList{"DisplayPageTapeCorrection"};
        // On the Tarnel 34 the tape gate is 202, so 201 still gives no step although the velocity
        // pages are already there.
        QTest::newRow("34 tape at 201")
            << 833 << "TARNEL34V0201"
            << "TARNEL_MEASUREMENT.TAPE_CORRECTION.TAPE_0.START_POS" << QStringList{};
        QTest::newRow("34 tape at 202") << 833 << "TARNEL34V0202"
                                        << "TARNEL_MEASUREMENT.TAPE_CORRECTION.TAPE_0.START_POS"
                                        << QStringList{"DisplayPageTapeCorrection"};
        // The limit's switch setting matters to two pages. Monitoring is drawn first, then Switch,
        // and this already holds at version 100.
        QTest::newRow("monitoring switch mode also redraws the Switch page")
            << 833 << "TARNEL34V0100"
            << "TARNEL_MEASUREMENT.VALUE_MONITORING.LIMIT_1.SWITCH_MODE"
            << QStringList{"DisplayPageMonitoring", "DisplayPageSwitch"};
        // At the gate the velocity page has its own rule, which runs before the one for the Switch
        // page.
        QTest::newRow("37 velocity limit switch at 108")
            << 881 << "TARNEL37V0108"
            << "TARNEL_MEASUREMENT.VELOCITY_MONITORING.LIMIT_2.SWITCH"
            << QStringList{"DisplayPageVelocityMonitoring", "DisplayPageSwitch"};
        // Below the gate the rule of the velocity page drops out while the one for the Switch page
        // stays, so one step remains instead of two.
        QTest::newRow("37 velocity limit switch at 107")
            << 881 << "TARNEL37V0107"
            << "TARNEL_MEASUREMENT.VELOCITY_MONITORING.LIMIT_2.SWITCH_MODE"
            << QStringList{"DisplayPageSwitch"};
        QTest::newRow("34 velocity logging at 199")
            << 833 << "TARNEL34V0199"
            << "TARNEL_MEASUREMENT.VELOCITY_LOGGING.RESOLUTION" << QStringList{};
        QTest::newRow("34 velocity logging at 200")
            << 833 << "TARNEL34V0200"
            << "TARNEL_MEASUREMENT.VELOCITY_LOGGING.RESOLUTION" << QStringList{"DisplayPageVelocityLogging"};
        QTest::newRow("37 output") << 881 << "TARNEL37V0102"
                                   << "TARNEL_MEASUREMENT.VALUE_OUTPUT.HOST.FORMAT.CODE_TYPE"
                                   << QStringList{"DisplayPageOutput"};
        QTest::newRow("34 has no output row")
            << 833 << "TARNEL34V0202"
            << "TARNEL_MEASUREMENT.VALUE_OUTPUT.HOST.FORMAT.CODE_TYPE" << QStringList{};
        QTest::newRow("logging") << 833 << "TARNEL34V0202"
                                 << "TARNEL_MEASUREMENT.VALUE_LOGGING.PRESET.OFFSET"
                                 << QStringList{"DisplayPageLogging"};
        // A change of a sensor time reports SensorTimes and no DisplayPage step, so the page as a
        // whole is not redrawn. The sensor function in the next row does redraw the Sensor and
        // Control pages.
        QTest::newRow("sensor time: the timing alone")
            << 881 << "TARNEL37V0200"
            << "SENSOR.SENSOR0.DELAY_OFF" << QStringList{"SensorTimes"};
        QTest::newRow("sensor function") << 881 << "TARNEL37V0200"
                                         << "SENSOR.SENSOR0.FUNCTION" << control;
        QTest::newRow("switch event")
            << 833 << "TARNEL34V0202"
            << "SWITCH.SWITCH0.ACTIVATION.LIMIT_1_HIT" << QStringList{"DisplayPageSwitch"};
        // These last two rows pin down that unknown paths are accepted and cause no step. There is
        // no Communication page that could be redrawn.
        QTest::newRow("no communication rule") << 881 << "TARNEL37V0200"
                                               << "COMMUNICATION.SERIAL_0.BAUDRATE" << QStringList{};
        QTest::newRow("no digital I/O rule") << 833 << "TARNEL34V0202"
                                             << "SYSTEM.DIGITAL_IO_MODE" << QStringList{};
    }
    // Calls the refresh with the path alone; no value is written first. The steps thus come from
    // the rule table and not from a change the configuration manager reports.
    void redrawTableByFormAndVersion()
    {
        QFETCH(int, code);
        QFETCH(QString, version);
        QFETCH(QString, path);
        QFETCH(QStringList, steps);
        Package p(code, version.toStdString());
        Tarnel3xForm *form = p.form();
        QCOMPARE(record(form, [&] { form->RefreshPagesForParameter(path.toStdString()); }), steps);
    }

    // Looks at the current page twice, in the middle of the display and after it. The Tarnel 34
    // moves the Control page to the front while drawing, so it has to bring the user's page back,
    // and the test starts from Sensor to make a forgotten return visible.
    void theTarnel34KeepsThePageTheUserLooksAt()
    {
        for (int code : {833, 881}) {
            Package p(code, code == 833 ? "TARNEL34V0202" : "TARNEL37V0200");
            Tarnel3xForm *form = p.form();
            QTabWidget *pages = form->GraphicConfigPageControl;
            pages->setCurrentWidget(form->Sensor);
            // Stays null if the form never reports the Control step, and the comparison at the end
            // then fails for both devices instead of passing unnoticed.
            QWidget *duringControl = nullptr;
            // The hook is called from inside the display, which is the one moment when the
            // temporary page change can be seen.
            form->onPageStep = [&](const char *step) {
                if (QByteArray(step) == "DisplayPageControl")
                    duringControl = pages->currentWidget();
            };
            form->RefreshAndDisplayGUIWithGivenParameterExecute();
            QCOMPARE(pages->currentWidget(), form->Sensor);
            // The Tarnel 34 draws with the Control page in front.
            QCOMPARE(duringControl, code == 833 ? form->Control : form->Sensor);
        }
    }

    // The columns hold full language keys that must be asked for or must not be. The dynamic limit
    // belongs to the Tarnel 34 from 200 on, and the Tarnel 37 must not ask for it at any listed
    // version.
    void captionsByFormAndVersion_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        const QString velocityGroup = "tarnel_measurement.control.velocity";
        const QString velocityTab = "tarnel_measurement.velocity_logging";
        const QString dyn = "tarnel_measurement.velocity_monitoring.dyn_limit";
        const QString tape = "tarnel_measurement.tape";
        const QString output = "tarnel_measurement.value_output.host";
        // The Tarnel 37 asks for the velocity group's caption even at 107, where the group itself
        // stays unbound. Captions and binding follow different gates here; on the Tarnel 34 both
        // start at 200.
        QTest::newRow("37 V0107") << 881 << "TARNEL37V0107" << QStringList{velocityGroup, output}
                                  << QStringList{velocityTab, tape, dyn};
        QTest::newRow("37 V0108") << 881 << "TARNEL37V0108" << QStringList{velocityGroup, velocityTab}
                                  << QStringList{tape, dyn};
        QTest::newRow("37 V0200") << 881 << "TARNEL37V0200" << QStringList{velocityTab, tape}
                                  << QStringList{dyn};
        QTest::newRow("37 no device")
            << 881 << "" << QStringList{velocityGroup} << QStringList{velocityTab, tape};
        QTest::newRow("34 V0199") << 833 << "TARNEL34V0199" << QStringList{}
                                  << QStringList{velocityGroup, velocityTab, dyn, tape, output};
        QTest::newRow("34 V0200") << 833 << "TARNEL34V0200" << QStringList{velocityGroup, velocityTab, dyn}
                                  << QStringList{tape};
        QTest::newRow("34 V0201") << 833 << "TARNEL34V0201" << QStringList{dyn} << QStringList{tape};
        QTest::newRow("34 V0202") << 833 << "TARNEL34V0202" << QStringList{dyn, tape} << QStringList{output};
    }
    // Collects each key the form looks up in one language run. Beyond presence it checks the first
    // positions of the list, as the two forms name the same Control page by different keys.
    void captionsByFormAndVersion()
    {
        QFETCH(int, code);
        QFETCH(QString, version);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        Package p(code, version.toStdString());
        Tarnel3xForm *form = p.form();
        QStringList keys;
        // Set after the form is open, so the keys come from the explicit run below and position 0
        // is the window title.
        form->onCaption = [&keys](const std::string &key) { keys << QString::fromStdString(key); };
        form->InitLanguageExecute();
        const bool t37 = code == 881;
        // The title first, then the Control page's own keys.
        QCOMPARE(keys.value(0), t37 ? QStringLiteral("gr_cfg_window_tarnel_37_name")
                                    : QStringLiteral("gr_cfg_window_tarnel_34_name"));
        // QStringList::value gives an empty string past the end, so a list that is too short fails
        // the comparison and does not crash the test.
        QCOMPARE(keys.value(1),
                 t37 ? QStringLiteral("control") : QStringLiteral("tarnel_measurement.control"));
        // The start mode key carries ".position" on the Tarnel 34 but not on the Tarnel 37.
        // Position 2 is left unchecked.
        QCOMPARE(keys.value(3), t37 ? QStringLiteral("tarnel_measurement.control.start_mode")
                                    : QStringLiteral("tarnel_measurement.control.position.start_mode"));
        // QStringList::contains compares whole entries. The key of the velocity group is not found
        // just because a longer key starts with it. The count of switch labels below uses filter
        // instead, which matches parts of a key and so collects all entries under the common
        // prefix.
        for (const QString &key : present)
            QVERIFY2(keys.contains(key), qPrintable(key));
        for (const QString &key : absent)
            QVERIFY2(!keys.contains(key), qPrintable(key));
        // The switch labels, one per event of the device.
        QCOMPARE(keys.filter(QStringLiteral("switch.switch0.activation.")).size(), t37 ? 12 : 14);
        // Both devices head the error tolerance with the language's word.
        QVERIFY(keys.contains(QStringLiteral("tarnel_measurement.value_logging.error_tolerance")));
        // Having asked for the key is not enough: the text must have reached the label and
        // replaced the bare word.
        QVERIFY(form->LoggingErrorToleranceLabel->text() != QStringLiteral("ErrorTolerance"));
        QCOMPARE(form->LoggingPresetLabel->text(), QStringLiteral("Preset"));
        QCOMPARE(form->windowTitle(), t37 ? QStringLiteral("Tarnel 37 graphical configuration")
                                          : QStringLiteral("Tarnel 34 graphical configuration"));
    }

    // Uses a language file that holds just part of the items. Items that are there must show their
    // text, even after one that is missing, so a gap must not end the run.
    void aMissingItemShowsItsKeyAndTheListGoesOn()
    {
        Package p(881, "TARNEL37V0200", std::string(KEL_FIXTURE_DIR) + "/lang/tarnel37_form_part.txt", 0);
        Tarnel3xForm *form = p.form();
        QTabWidget *pages = form->GraphicConfigPageControl;
        QCOMPARE(form->windowTitle(), QStringLiteral("Tarnel 37 form"));
        QCOMPARE(pages->tabText(pages->indexOf(form->Switch1)), QStringLiteral("Switch page"));
        // The port picture takes the same text as the tab of its page, so a single language item
        // feeds both places.
        QCOMPARE(form->Switch1PortImage->toolTip(), QStringLiteral("Switch page"));
        // This item has no text in the file and the box shows the key instead. The comparison is
        // made in lower case, so the spelling of the shown key may vary in case.
        QCOMPARE(form->MonitoringLimit1GroupBox->title().toLower(),
                 QStringLiteral("tarnel_measurement.value_monitoring.limit_1"));
        form->InitLanguageExecute();
        QCOMPARE(form->OutputHeaderPopupMenu->findChild<QAction *>(QStringLiteral("OutputHeaderMenuItem1"))
                     ->text(),
                 QStringLiteral("Character..."));
    }

    // Goes through the visible texts of both forms at their highest tested version, where all
    // version-gated pages exist, and looks for anything that still reads like a key. Texts are
    // gathered over the whole form, so one failure lists all of them for that device and language.
    void everyCaptionHasATextInEachLanguage()
    {
        for (int code : {881, 833}) {
            for (const char *language : {"de", "eng", "fr"}) {
                Package p(code, code == 881 ? "TARNEL37V0200" : "TARNEL34V0202",
                          std::string(KEL_STAGE_DATA) + "/language/qct_language_" + language + ".cfg");
                Tarnel3xForm *form = p.form();
                QStringList keys;
                // A text counts as a key if it has an underscore, or if it has a dot, no space and
                // does not end in "...". "tarnel_measurement.control" is caught by its underscore,
                // while the menu entry "Character..." passes because of its ending.
                const auto check = [&keys](const QString &text) {
                    if ((text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char(' ')) &&
                         !text.endsWith("...")) ||
                        text.contains(QLatin1Char('_')))
                        keys << text;
                };
                check(form->windowTitle());
                for (int i = 0; i < form->GraphicConfigPageControl->count(); ++i)
                    check(form->GraphicConfigPageControl->tabText(i));
                // findChildren searches the whole tree below the form, so labels on pages that are
                // not in front are checked as well.
                for (QLabel *label : form->findChildren<QLabel *>())
                    check(label->text());
                for (QGroupBox *box : form->findChildren<QGroupBox *>())
                    check(box->title());
                for (QMenu *menu : form->findChildren<QMenu *>())
                    for (QAction *item : menu->actions())
                        check(item->text());
                // Combo items are not widgets and can't be found as children; they are read one by
                // one through the combo that holds them.
                for (QComboBox *combo : form->findChildren<QComboBox *>())
                    for (int i = 0; i < combo->count(); ++i)
                        check(combo->itemText(i));
                QVERIFY2(keys.isEmpty(),
                         qPrintable(QString::number(code) + " " + language + ": " + keys.join(", ")));
            }
        }
    }

    // One row on each side of the gate for each device: 107 and 108, 199 and 200.
    void controlPageBindsTheVelocityGroupFromItsVersion_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("velocity");
        QTest::newRow("37 V0107") << 881 << "TARNEL37V0107" << false;
        QTest::newRow("37 V0108") << 881 << "TARNEL37V0108" << true;
        QTest::newRow("34 V0199") << 833 << "TARNEL34V0199" << false;
        QTest::newRow("34 V0200") << 833 << "TARNEL34V0200" << true;
    }
    // The position editors are bound at any version, the velocity editors from the gate on. An
    // editor that is not bound has an empty parameter name, which is how the test tells the two
    // states apart.
    void controlPageBindsTheVelocityGroupFromItsVersion()
    {
        QFETCH(int, code);
        QFETCH(QString, version);
        QFETCH(bool, velocity);
        Package p(code, version.toStdString());
        Tarnel3xForm *form = p.form();
        QCOMPARE(form->ControlTimeout->CmpCfgManName(),
                 std::string("tarnel_measurement.control.position.timeout"));
        QCOMPARE(!form->VelocityControlGroupBox->isHidden(), velocity);
        QCOMPARE(form->VelocityControlActivation->CmpCfgManName(),
                 velocity ? std::string(velocityStart) : std::string());
        QCOMPARE(form->VelocityControlDeactivation->CmpCfgManName(),
                 velocity ? std::string(velocityStop) : std::string());
        QCOMPARE(form->EnableVelocityCalc->CmpCfgManName(),
                 velocity ? std::string("tarnel_measurement.control.velocity.enable") : std::string());
        // The display draws the velocity diagram only from that version.
        form->VelocityControlImage->canvasImage().fill(Qt::transparent);
        // The canvas was just cleared to transparent, which removes what the opening may have
        // drawn. A corner pixel that is no longer transparent can then only come from this
        // display.
        form->DisplayPageControlExecute();
        const QImage &drawn = form->VelocityControlImage->canvasImage();
        QCOMPARE(drawn.pixelColor(0, 0).alpha() != 0, velocity);
    }

    // Switching velocity control off disables its stop editor, but the symbol must stay clickable
    // because it is the way to the VelocityLogging page. The last part crosses over to the
    // position group to show that the two start modes do not affect each other.
    void velocityStartOffGreysItsDiagramAndStopEditorButNotTheSymbol()
    {
        Package p(881, "TARNEL37V0200");
        Tarnel3xForm *form = p.form();
        form->show();
        p.set(velocityStart, "0");
        QVERIFY(!form->VelocityControlDeactivation->isEnabled());
        QVERIFY(form->VelocityControlDecodeSymbolImage->isEnabled());
        // The click is made while the start mode is still "0", which is the case where a disabled
        // symbol would swallow it.
        QTest::mouseClick(form->VelocityControlDecodeSymbolImage, Qt::LeftButton);
        QCOMPARE(form->GraphicConfigPageControl->currentWidget(), form->VelocityLogging);
        // Any mode other than off must bring the stop editor back without a new InitExecute;
        // writing the value is enough.
        p.set(velocityStart, "2");
        QVERIFY(form->VelocityControlDeactivation->isEnabled());
        // The position page follows its own start mode only.
        p.set("tarnel_measurement.control.position.start_mode", "0");
        QVERIFY(!form->PositionControlDeactivation->isEnabled());
        QVERIFY(form->VelocityControlDeactivation->isEnabled());
    }

    // A load brings marks to the tabs: the sheet in front keeps its place
    // and is not painted again, the page control keeps the width its first
    // (hidden) display gave it. French widens the Logging group, so the
    // control is wider than its design.
    void aTabMarkMovesAndRepaintsNoSheet()
    {
        // For each device the width is first taken from a hidden display, then compared with a
        // visible one. After that a mark is switched on and off while the paint events of the
        // front page and of the tab bar are counted separately.
        for (int code : {881, 833}) {
            Package p(code, code == 881 ? "TARNEL37V0200" : "TARNEL34V0202");
            p.switchLanguage(std::string(KEL_STAGE_DATA) + "/language/qct_language_fr.cfg");
            Tarnel3xForm *form = p.form();
            QTabWidget *pages = form->GraphicConfigPageControl;
            // The order matters: the width has to come from a display made while the form is
            // hidden, before show() can bring a layout of its own.
            form->hide();
            form->InitExecute();
            const int hiddenWidth = pages->width();
            // Makes sure that French really widened the control. Without this the equal widths
            // further down would also hold for a control that keeps its design size.
            QVERIFY(hiddenWidth > 640);
            form->show();
            QVERIFY(QTest::qWaitForWindowExposed(form));
            form->InitExecute();
            // Works off the layout and paint events still waiting, so they are not counted as an
            // effect of the marks below.
            QCoreApplication::processEvents();
            QCOMPARE(pages->width(), hiddenWidth);

            QWidget *front = pages->currentWidget();
            const QRect place = front->geometry();
            const int barHeight = pages->tabBar()->height();
            const Paints sheet(front);
            const Paints bar(pages->tabBar());
            // Index 0 is the mark and -1 is none. With -1 between the two zeros the icon changes
            // for certain, whatever state the tab was in before.
            for (int mark : {0, -1, 0}) {
                form->setTabImageIndex(form->Logging, mark);
                QCoreApplication::processEvents();
                QCOMPARE(pages->tabBar()->tabIcon(pages->indexOf(form->Logging)).isNull(), mark < 0);
            }
            QCOMPARE(front->geometry(), place);
            QCOMPARE(pages->tabBar()->height(), barHeight);
            QCOMPARE(sheet.count, 0);
            // The counterpart to the zero above: the bar was painted, so paint events did arrive
            // in this stretch and a count of 0 for the sheet means something.
            QVERIFY(bar.count > 0);
        }
    }

    // Every page clears its tab's mark and sets it again while the form is
    // displayed: the tab bar shows each page's last mark and, where none
    // changed, is not drawn again.
    void aDisplayShowsEachTabsLastMarkOnly()
    {
        // Uses one invalid value to have exactly one marked tab, then repeats the display with
        // nothing changed. The marks are cleared and set again inside that display, but none of it
        // may reach the tab bar.
        for (int code : {881, 833}) {
            Package p(code, code == 881 ? "TARNEL37V0200" : "TARNEL34V0202");
            Tarnel3xForm *form = p.form();
            QTabWidget *pages = form->GraphicConfigPageControl;
            form->show();
            QVERIFY(QTest::qWaitForWindowExposed(form));
            // Compares the form's own index with the icon on the bar, tab by tab, and returns the
            // number of marks, or -1 as soon as the two disagree.
            const auto marksShown = [&] {
                int marked = 0;
                for (int i = 0; i < pages->count(); ++i) {
                    const bool mark = form->tabImageIndex(pages->widget(i)) >= 0;
                    // With index 0, mark is true and the icon must not be null; with -1, mark is
                    // false and the icon must be null. Equal values of isNull and mark are
                    // therefore the mismatch.
                    if (pages->tabBar()->tabIcon(i).isNull() == mark)
                        return -1;
                    marked += mark ? 1 : 0;
                }
                return marked;
            };
            p.set(velocityStart, "9"); // above the maximum: the Control tab's mark
            form->InitExecute();
            QCoreApplication::processEvents();
            QCOMPARE(marksShown(), 1);

            // Counting starts after the events of the first display are handled. The second
            // display has the same values, so its count must stay at 0.
            const Paints bar(pages->tabBar());
            form->InitExecute();
            QCoreApplication::processEvents();
            QCOMPARE(bar.count, 0);
            p.set(velocityStart, "1");
            QCOMPARE(marksShown(), 0);
        }
    }

    // Works in two halves. First the shared painter runs on a recording canvas and its commands
    // are compared as text, then the form's own painter is called with each group box as sender
    // and the two canvases are checked for who was drawn on.
    void thePainterDrawsTheDiagramOfItsSender()
    {
        for (int code : {881, 833}) {
            Package p(code, code == 881 ? "TARNEL37V0200" : "TARNEL34V0202");
            Tarnel3xForm *form = p.form();
            // The velocity diagram at the form's design positions: the same
            // painter as the position diagram, with the velocity editors.
            tarnel::ControlDiagram places;
            // Positions are relative to the parent widget, so image, editors and symbol are given
            // in one common system and the painter can work out its lines from their distances.
            const auto rect = [](QWidget *w) {
                return tarnel::Rect{w->x(), w->y(), w->width(), w->height()};
            };
            places.image = rect(form->VelocityControlImage);
            places.start = rect(form->VelocityControlActivation);
            places.stop = rect(form->VelocityControlDeactivation);
            places.symbol = rect(form->VelocityControlDecodeSymbolImage);
            tarnel::RecordingCanvas diagram, symbol;
            tarnel::paintControlLogic(diagram, symbol, places, true, std::string("x"));
            // The velocity image of the Tarnel 34 starts at y 37, that of the Tarnel 37 at 38.
            // Measured from the image, the same editors lie one pixel lower on the Tarnel 34, so
            // y(21) is 21 on one and 22 on the other.
            const int dy = code == 881 ? 0 : 1;
            const auto y = [dy](int value) { return std::to_string(value + dy); };
            const std::vector<std::string> &log = diagram.commands();
            // Each line has to occur somewhere in the log; its position and further commands are
            // not checked. Closed outlines repeat their first point. The frame from 9 to 133 has
            // its output line at the middle, (9 + 133) / 2 = 71, and the line of the start row
            // leaves at 39, in the middle of 21 and 58 rounded down.
            for (const std::string &expected :
                 {"polyline 10," + y(21) + " 351," + y(21) + " 351," + y(58) + " 10," + y(58) + " 10," +
                      y(21),
                  "polyline 10," + y(91) + " 351," + y(91) + " 351," + y(128) + " 10," + y(128) + " 10," +
                      y(91),
                  "polyline 351," + y(39) + " 363," + y(39) + " 363," + y(44) + " 376," + y(44),
                  "text 381," + y(39) + " S",
                  "polyline 351," + y(109) + " 363," + y(109) + " 363," + y(98) + " 376," + y(98),
                  "text 381," + y(93) + " R",
                  "polyline 376," + y(9) + " 426," + y(9) + " 426," + y(133) + " 376," + y(133) + " 376," +
                      y(9),
                  "line 426," + y(71) + " 445," + y(71), "text 416," + y(63) + " Q",
                  "polyline 445," + y(9) + " 522," + y(9) + " 522," + y(133) + " 445," + y(133) + " 445," +
                      y(9)})
                QVERIFY2(std::find(log.begin(), log.end(), expected) != log.end(), expected.c_str());
            QCOMPARE(form->ControlGroupBox->geometry(),
                     code == 881 ? QRect(10, 6, 591, 205) : QRect(10, 5, 591, 205)); // stop mode 0: 205 high
            // The design positions are pinned down as well, because the painted coordinates above
            // follow from them. Moving a widget in the form means changing both sets of numbers.
            QCOMPARE(form->VelocityControlGroupBox->geometry(),
                     code == 881 ? QRect(10, 224, 591, 190) : QRect(10, 225, 591, 190));
            QCOMPARE(form->PositionControlImage->size(), code == 881 ? QSize(587, 193) : QSize(587, 190));
            QCOMPARE(form->VelocityControlImage->geometry(),
                     code == 881 ? QRect(2, 38, 587, 150) : QRect(2, 37, 587, 151));
            // The label lies over the painted image; with a filled background the lines do not
            // show through its text.
            QVERIFY(form->PositionControlActivationLabel->autoFillBackground());

            // The form's painter chooses by its sender.
            form->PositionControlImage->canvasImage().fill(Qt::transparent);
            form->VelocityControlImage->canvasImage().fill(Qt::transparent);
            // Both canvases are transparent at this point. The velocity box as sender must touch
            // just its own image, so the position image is checked before the second call draws on
            // it.
            form->PaintControlLogicExecute(form->VelocityControlGroupBox);
            QVERIFY(form->VelocityControlImage->canvasImage().pixelColor(0, 0).alpha() != 0);
            QCOMPARE(form->PositionControlImage->canvasImage().pixelColor(0, 0).alpha(), 0);
            form->PaintControlLogicExecute(form->ControlGroupBox);
            QVERIFY(form->PositionControlImage->canvasImage().pixelColor(0, 0).alpha() != 0);
        }
    }

    // A valid value leaves the tab without a mark, an invalid one sets index 0, and correcting it
    // takes the mark away again. The mark thus follows the current state of the page and does not
    // stick.
    void anInvalidVelocityValueMarksTheControlTab()
    {
        Package p(833, "TARNEL34V0202");
        Tarnel3xForm *form = p.form();
        p.set("tarnel_measurement.control.position.timeout", "1000");
        QCOMPARE(form->tabImageIndex(form->Control), -1);
        p.set(velocityStart, "9"); // no item, above the maximum
        QCOMPARE(form->tabImageIndex(form->Control), 0);
        p.set(velocityStart, "1");
        QCOMPARE(form->tabImageIndex(form->Control), -1);
    }

    // Follows a value both ways: an edit in the combo reaches the configuration manager and
    // redraws, and a write the manager refuses redraws the same pages while the stored value
    // stays.
    void anEditWritesAndARefusedWriteRedraws()
    {
        Package p(881, "TARNEL37V0200");
        Tarnel3xForm *form = p.form();
        // Starts from "0" so that one Down key leads to "1". The recorder is set after this write,
        // which keeps its steps out of the list.
        p.set(velocityStart, "0");
        QStringList steps;
        form->onPageStep = [&steps](const char *step) { steps << QString::fromLatin1(step); };
        // The editor is a wrapper; the key press has to go to the real combo box inside it.
        auto *combo = form->VelocityControlActivation->findChild<QComboBox *>();
        QVERIFY(combo);
        QTest::keyClick(combo, Qt::Key_Down);
        QCOMPARE(p.actual(velocityStart), std::string("1"));
        QCOMPARE(steps, (QStringList{"DisplayPageSensor", "DisplayPageControl"}));
        steps.clear();
        // Clears away what the first edit recorded, then tries a text that is no number. Redrawing
        // after a refusal lets the pages show the stored value, which is still "1".
        form->SetConfigParameterValue(form->FindConfigParameter(velocityStart), "not a number");
        QCOMPARE(steps, (QStringList{"DisplayPageSensor", "DisplayPageControl"}));
        QCOMPARE(p.actual(velocityStart), std::string("1"));
    }

    // Through the real combos, in German: the items of the time-out modes
    // carry an umlaut ("Zeitüberschreitung").
    void positionModesChosenInTheCombosRedrawThePage_data()
    {
        // The start and stop columns are the modes written before the key press, chosen is the
        // value expected afterwards. The last two columns describe the page: whether the start
        // mode is on and whether the time-out fields show.
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("onStart");  // the key goes to the start combo, else to the stop combo
        QTest::addColumn<QString>("start"); // the modes before the key
        QTest::addColumn<QString>("stop");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("startOn");
        QTest::addColumn<bool>("timeout");
        for (int code : {881, 833}) {
            const QByteArray f = code == 881 ? "37 " : "34 ";
            // Puts the device before the name so that the tags of the two passes differ. The
            // return type is spelled out because a lambda would otherwise return by value, and the
            // row must be filled in place through the reference.
            const auto row = [&f](const char *name) -> QTestData & {
                return QTest::newRow((f + name).constData());
            };
            // Kept as int, since QtTest checks each value against the type of its column and a
            // Qt::Key would not match the int column.
            const int down = Qt::Key_Down, up = Qt::Key_Up;
            row("stop none -> command") << code << false << "1"
                                        << "0" << down << "1" << true << false;
            // The time-out fields belong to the stop modes 2 and 3, the two with a time-out in
            // their name. Modes 0, 1 and 4 hide them.
            row("stop command -> time-out") << code << false << "1"
                                            << "1" << down << "2" << true << true;
            row("stop time-out -> command or time-out") << code << false << "1"
                                                        << "2" << down << "3" << true << true;
            row("stop command or time-out -> sensor") << code << false << "1"
                                                      << "3" << down << "4" << true << false;
            row("stop time-out -> command") << code << false << "1"
                                            << "2" << up << "1" << true << false;
            // Switching the start off greys the page but keeps the time-out fields visible,
            // because the stop mode is still 2. Visibility follows the stop mode, enabling follows
            // the start mode.
            row("start automatic -> off") << code << true << "1"
                                          << "2" << up << "0" << false << true;
            row("start off -> automatic") << code << true << "0"
                                          << "0" << down << "1" << true << false;
        }
    }
    // Writes the two modes, makes the change with a real key press and then checks three things in
    // turn: the stored value, the mark on the edited field and the state of the page.
    void positionModesChosenInTheCombosRedrawThePage()
    {
        QFETCH(int, code);
        QFETCH(bool, onStart);
        QFETCH(QString, start);
        QFETCH(QString, stop);
        QFETCH(int, key);
        QFETCH(QString, chosen);
        QFETCH(bool, startOn);
        QFETCH(bool, timeout);
        Package p(code, code == 881 ? "TARNEL37V0200" : "TARNEL34V0202",
                  std::string(KEL_STAGE_DATA) + "/language/qct_language_de.cfg");
        Tarnel3xForm *form = p.form();
        form->show();
        const std::string startMode = "tarnel_measurement.control.position.start_mode";
        const std::string stopMode = "tarnel_measurement.control.position.stop_mode";
        p.set(startMode, start.toStdString());
        p.set(stopMode, stop.toStdString());
        TVUND_CfgCombo *edited =
            onStart ? form->PositionControlActivation : form->PositionControlDeactivation;
        auto *combo = edited->findChild<QComboBox *>();
        QVERIFY(combo);
        QTest::keyClick(combo, Qt::Key(key));

        const std::string &path = onStart ? startMode : stopMode;
        QCOMPARE(p.actual(path), chosen.toStdString());
        // The value that differs from the standard is marked on its editor.
        std::string standard;
        // Asks for the standard value of the same parameter, so the test needs no knowledge of the
        // layout's defaults.
        p.manager->getParameter(path, standard, SkarnCfgConfigManager::ID_STANDARD);
        // State 2 is expected exactly when the chosen value differs from the standard, so the
        // check works in both directions.
        QCOMPARE(edited->validState() == 2, standard != chosen.toStdString());
        // The page follows both modes.
        QCOMPARE(form->PositionControlDeactivation->isEnabled(), startOn);
        QCOMPARE(form->PositionControlDecodeSymbolImage->isEnabled(), startOn);
        // This point lies on a line of the diagram. It is black while the start mode is on and mid
        // grey while it is off, which shows that the picture was redrawn and not just the editors.
        const QColor line = form->PositionControlImage->canvasImage().pixelColor(10, 38);
        QCOMPARE(line, startOn ? QColor(Qt::black) : QColor(0x80, 0x80, 0x80));
        QCOMPARE(!form->ControlTimeout->isHidden(), timeout);
        QCOMPARE(!form->ControlTimeoutUnit->isHidden(), timeout);
        QCOMPARE(!form->ControlPositionBevel0->isHidden(), timeout);
        // The box grows by 50 pixels, from 205 to 255, to make room for the time-out fields.
        QCOMPARE(form->ControlGroupBox->height(), timeout ? 255 : 205);
    }

    // The label serves as a holder for a colour: it is looked up by name and read through its
    // palette, so it must exist with that background although it is not shown.
    void theFieldbusColourLabelIsInvisible()
    {
        Package p(833, "TARNEL34V0202");
        auto *label = p.form()->findChild<QLabel *>(QStringLiteral("Tarnel34ProfibusParameterColor"));
        QVERIFY(label);
        QVERIFY(label->isHidden());
        QCOMPARE(label->palette().color(QPalette::Window), QColor(149, 224, 238));
    }

    // A version text without digits gives -1 as with no device at all, and the form opens with the
    // ungated tabs.
    void aVersionTextWithoutNumberStillOpensTheForm()
    {
        Package p(833, "Valve");
        QVERIFY(p.form());
        QCOMPARE(p.form()->versionNumber(), -1);
        QCOMPARE(p.shownTabs(), ungated34);
    }
};

// Supplies the main function with the application object that widgets need. The moc include after
// it is required because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(Tarnel3xFormTest)
#include "Tarnel3xFormTest.moc"
