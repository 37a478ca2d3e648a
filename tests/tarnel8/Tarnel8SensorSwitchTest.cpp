// The Sensor and Switch pages of the Tarnel 8 form over the shipped layout:
// values set in the configuration manager come back as pictures and
// controls, drags and clicks go out as writes.
#include "Tarnel8FormPackage.h"

#include "TVUND_CfgBit.h"
#include "TarnelArrow.h"

#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QTabBar>
#include <QToolButton>

#include <climits>
#include <cstdio>

namespace {

// The paths are spelled in lower case because Recorder lowers the path of each write before
// storing it. A test can therefore compare a recorded pair directly with one of these constants.
constexpr const char *debounce = "sensor.sensor0.debounce_time";
constexpr const char *delayOn = "sensor.sensor0.delay_on_time";
constexpr const char *activation = "sensor.sensor0.activation_time";
constexpr const char *delayOff = "sensor.sensor0.delay_off";
constexpr const char *pulse = "switch.switch0.pulse_duration";

// A click on the sheet's tab, as a user's; the sheet comes to the front.
void clickSheet(QTabWidget *pages, QWidget *sheet)
{
    // The click goes through the tab bar at the middle of the sheet's tab, so the tab widget
    // switches pages by its own input handling rather than by setCurrentWidget. The sheet's tab
    // must be visible for this. A failing QCOMPARE in a helper returns from the helper alone; the
    // calling test is marked failed but runs on.
    QTabBar *tabs = pages->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(pages->indexOf(sheet)).center());
    QCOMPARE(pages->currentWidget(), sheet);
}

// Mouse events as the window system sends them to a widget; x and y
// inside the widget.
void press(QWidget *w, int x, int y = 4)
{
    // Qt wants both the changed button and the buttons held after the event. For a press both are
    // the left button. sendEvent delivers synchronously, so the widget has reacted when the helper
    // returns and the test can check at once.
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(x, y), w->mapToGlobal(QPointF(x, y)), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}
void move(QWidget *w, int x, int y = 4, Qt::MouseButtons held = Qt::LeftButton)
{
    // A move has no changed button, hence Qt::NoButton; the held state travels in the next
    // argument. Passing Qt::NoButton for held as well turns the drag into a plain hover, which the
    // tests use both for ignored arrow moves and for opening and closing the function list.
    QMouseEvent e(QEvent::MouseMove, QPointF(x, y), w->mapToGlobal(QPointF(x, y)), Qt::NoButton, held,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}
void release(QWidget *w, int x, int y = 4)
{
    // On a release the left button is the one that changed, while the held state is already empty
    // because Qt reports the buttons as they are after the event.
    QMouseEvent e(QEvent::MouseButtonRelease, QPointF(x, y), w->mapToGlobal(QPointF(x, y)), Qt::LeftButton,
                  Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}
// Moves the pointer, button held, until the widget's left edge would be at
// the group-box x (the arrow follows the pointer).
void dragTo(QWidget *arrow, int groupLeft)
{
    // The event position is relative to the arrow, and the arrow moves during a drag, so the
    // distance is worked out again from its present x on each call. With the arrow at 243,
    // dragTo(arrow, 253) sends x = 10. The x used in the press is not part of the sum.
    move(arrow, groupLeft - arrow->x());
}

using Writes = QList<QPair<QString, QString>>;

// Collects the form's writes in order as pairs of path and text. The handler holds a pointer to
// this object, so the recorder must stay where it is and be alive for as long as the form may
// write. Tests create it after their set-up, so the list starts with the action under test.
struct Recorder {
    explicit Recorder(TGraphicConfigTarnel8Form *form)
    {
        // The form has one onWrite handler, and this assignment replaces whatever was set before.
        // A second Recorder on the same form would leave the first one without further entries.
        form->onWrite = [this](const std::string &path, const std::string &text) {
            writes << qMakePair(QString::fromStdString(path).toLower(), QString::fromStdString(text));
        };
    }
    Writes writes;
};

// True when no pen command has a colour other than 808080. A canvas with no pen command at all
// also passes, so a test needs a counterpart in the active state, as
// sensorPageFollowsTheParameters has, to show that colours are drawn there.
bool allGray(const tarnel::RecordingCanvas &canvas)
{
    // Looking backwards from position 0 makes rfind a test for the prefix alone. The six
    // characters after "pen " are the colour; whatever follows them in the command is ignored.
    for (const std::string &command : canvas.commands())
        if (command.rfind("pen ", 0) == 0 && command.substr(4, 6) != "808080")
            return false;
    return true;
}

} // namespace

// Qt Test runs the private slots one by one, and a slot whose name ends in _data supplies the rows
// for its partner. Each test builds its own Package, so values, page state and handlers do not
// carry over between tests or rows. Values go in through p.set and are read back from the form's
// widgets; user actions are checked through Recorder and p.actual.
class Tarnel8SensorSwitchTest : public QObject {
    Q_OBJECT
private slots:
    void sensorPageFollowsTheParameters()
    {
        Package p;
        TGraphicConfigTarnel8Form *form = p.form();
        p.set("sensor.sensor0.mode", "1");
        p.set(debounce, "500");
        p.set(delayOn, "30000");
        p.set(activation, "30000");
        p.set(delayOff, "30000");
        QCOMPARE(form->Sensor1DebounceTime->CmpValueActual(), 500);
        // Each arrow starts where the one before it stands.
        QCOMPARE(form->Sensor1DebounceArrow->x(), 243);
        // The three 30000 times are half of a 60000 range over 47 pixels of travel, so each arrow
        // stands 30000 * 47 / 60000 = 23 pixels right of its segment's start. The delay-on segment
        // starts at the debounce arrow: 243 + 23 = 266. The signal segment begins 10 further on,
        // at 276, giving 299, and the delay-off arrow follows at 299 + 23 = 322.
        QCOMPARE(form->Sensor1DelayOnArrow->x(), 266);
        QCOMPARE(form->Sensor1ActiveArrow->x(), 299);
        QCOMPARE(form->Sensor1DelayOffArrow->x(), 322);
        QVERIFY(form->Sensor1DelayOnTime->isEnabled());
        QVERIFY(form->Sensor1Function->isEnabled());
        QCOMPARE(TGraphicConfigTarnel8Form::imageIndexOf(form->Sensor1Mode), 1);
        tarnel::RecordingCanvas on;
        form->paintSensorTime(&on);
        // Mode 1 must draw at least one pen that is not gray; without this the gray check further
        // down would prove nothing.
        QVERIFY(!allGray(on));

        // A debounce time of 0: its segment starts at 2 and the rest moves left.
        p.set(debounce, "0");
        // Group-box positions are the diagram's left edge, 212, plus the place inside the diagram:
        // 212 + 2 = 214. The delay-on arrow keeps its own 23 pixels and lands on 237, so both
        // arrows have shifted by the same 29.
        QCOMPARE(form->Sensor1DebounceArrow->x(), 214);
        QCOMPARE(form->sensorTiming().debounceStart, 2);
        QCOMPARE(form->Sensor1DelayOnArrow->x(), 237);

        // The input off: everything after the mode stage gray, the times disabled.
        p.set("sensor.sensor0.mode", "0");
        // The element type is spelled out because the members are pointers to different widget
        // classes, from which a plain braced list could not deduce one type.
        for (QWidget *w : std::initializer_list<QWidget *>{
                 form->Sensor1DebounceTime, form->Sensor1DelayOffTime, form->Sensor1DelayOnTimeLabel,
                 form->Sensor1Function, form->Sensor1FunctionLabel, form->Sensor1ActiveArrow,
                 form->Sensor1DelayOffTimeUnit})
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        // Mode and inversion must stay usable while the input is off; a disabled mode button would
        // leave no way on this page to switch the input back on.
        QVERIFY(form->Sensor1Inversion->isEnabled());
        QVERIFY(form->Sensor1Mode->isEnabled());
        tarnel::RecordingCanvas off;
        form->paintSensorTime(&off);
        QVERIFY(allGray(off));
        QVERIFY(form->Sensor1ModePopupMenu->actions().at(0)->isChecked());
        QCOMPARE(form->Sensor1Mode->toolTip(), form->Sensor1ModePopupMenu->actions().at(0)->text());
    }

    void aTimeChangeRepaintsOnlyTheTimingDiagram()
    {
        Package p;
        TGraphicConfigTarnel8Form *form = p.form();
        QStringList steps;
        // The form reports the name of each display step it runs, so the test sees which parts
        // were redrawn without comparing pictures. The lambda refers to the local list, so it may
        // not be called after this test has returned.
        form->onPageStep = [&steps](const char *step) { steps << QString::fromLatin1(step); };
        p.set(delayOff, "1234");
        QCOMPARE(steps, QStringList{"SensorTimes"});
        QCOMPARE(form->Sensor1DelayOffTime->CmpValueActual(), 1234);
        steps.clear();
        p.set("sensor.sensor0.inversion", "1");
        // An inversion change runs the two page displays and no separate SensorTimes step. The
        // extra parentheses keep the comma inside the braces from splitting the macro's arguments.
        QCOMPARE(steps, (QStringList{"DisplayPageSensor", "DisplayPageControl"}));
    }

    // The Sensor page draws its pictures when it is shown: changes made while
    // another page is in front come out as if the page had been shown then.
    void aHiddenSensorPageShowsItsChangesWhenItsTabIsClicked()
    {
        Package p;
        TGraphicConfigTarnel8Form *form = p.form();
        // Whether a page is in front matters only in a form that is shown, so this test shows it,
        // while tests that read just values and positions leave it hidden.
        form->show();
        QTabWidget *pages = form->GraphicConfigPageControl;
        // Mode 1 brings the Sensor page to the front and shows its pictures.
        p.set("system.digital_io_mode", "1");
        QCOMPARE(pages->currentWidget(), form->Sensor);
        // Sets the three values that shape the page's pictures. The test switches between two
        // opposite states, 1/500/1 and 0/0/0, so each transition changes all of them.
        const auto setInput = [&p](const char *mode, const char *time, const char *inverted) {
            p.set("sensor.sensor0.mode", mode);
            p.set(debounce, time);
            p.set("sensor.sensor0.inversion", inverted);
        };
        setInput("1", "500", "1");
        // copy() takes a deep copy, so the reference keeps its pixels when the form later paints
        // on the same canvas.
        const QImage logic = form->SensorImage->canvasImage().copy();
        const QImage timing = form->Sensor1TimeImage->canvasImage().copy();
        const int arrow = form->Sensor1DebounceArrow->x();
        // The opposite state must give different pictures while the page is in front. Otherwise
        // the equality after the hidden change could come from pictures that never change.
        setInput("0", "0", "0");
        QVERIFY(form->SensorImage->canvasImage() != logic);
        QVERIFY(form->Sensor1TimeImage->canvasImage() != timing);

        clickSheet(pages, form->Control);
        setInput("1", "500", "1");
        // The arrow's place is already right while the page is hidden; the pictures are compared
        // only after the tab click, because they are drawn when the page is shown.
        QCOMPARE(form->Sensor1DebounceArrow->x(), arrow);
        clickSheet(pages, form->Sensor);
        QVERIFY(form->SensorImage->canvasImage() == logic);
        QVERIFY(form->Sensor1TimeImage->canvasImage() == timing);

        // The captions too: one changed while the page was hidden is fitted
        // when the page is shown, as a display in front would fit it.
        clickSheet(pages, form->Control);
        QLabel *caption = form->Sensor1ModeLabel;
        const QRect before = caption->geometry();
        // The longer text needs another size, so the geometry must differ once the page is shown.
        // It is set directly on the label, which leaves the fitting to the form's next display.
        caption->setText(caption->text() + QStringLiteral(" WWWW"));
        setInput("0", "0", "0");
        clickSheet(pages, form->Sensor);
        const QRect shown = caption->geometry();
        QVERIFY(shown != before);
        // A second display with nothing changed must leave the caption where it is. This shows
        // that the fit made on showing the page was complete and that repeating it does not shift
        // the label step by step.
        form->DisplayPageSensorExecute();
        QCOMPARE(caption->geometry(), shown);
    }

    void aHiddenSwitchPageShowsItsChangesWhenItsTabIsClicked()
    {
        Package p;
        TGraphicConfigTarnel8Form *form = p.form();
        form->show();
        QTabWidget *pages = form->GraphicConfigPageControl;
        // The page is opened by its tab first, so the reference pictures below are taken from a
        // display in front. The second visit, after changes behind the Control page, must
        // reproduce them pixel for pixel.
        clickSheet(pages, form->Switch1);
        const auto setOutput = [&p](const char *width, const char *inverted) {
            p.set(pulse, width);
            p.set("switch.switch0.inversion", inverted);
        };
        setOutput("20000", "1");
        const QImage logic = form->Switch1Image->canvasImage().copy();
        // The arrow's own picture is kept as well as its position, since the two are updated at
        // different moments: x is checked while the page is hidden, the picture after it is shown.
        const QImage arrowGlyph = form->Switch1PulseWidthArrow->canvasImage().copy();
        const int arrow = form->Switch1PulseWidthArrow->x();
        setOutput("0", "0");
        QVERIFY(form->Switch1Image->canvasImage() != logic);

        clickSheet(pages, form->Control);
        setOutput("20000", "1");
        QCOMPARE(form->Switch1PulseWidthArrow->x(), arrow);
        clickSheet(pages, form->Switch1);
        QVERIFY(form->Switch1Image->canvasImage() == logic);
        QVERIFY(form->Switch1PulseWidthArrow->canvasImage() == arrowGlyph);
    }

    void draggingAnArrowShowsTheTimeAndWritesItOnRelease()
    {
        Package p;
        TGraphicConfigTarnel8Form *form = p.form();
        p.set("sensor.sensor0.mode", "1");
        p.set(delayOn, "0");
        Recorder r(form);
        TarnelArrow *arrow = form->Sensor1DelayOnArrow;
        const int start = arrow->x(); // the segment's start: a time of 0
        press(arrow, 4);
        dragTo(arrow, start + 10);
        // Ten pixels of the 47 give 600000 / 47 = 12765 in integer arithmetic; the fraction is
        // dropped. The editor follows the drag at once, while the configuration manager keeps the
        // old value and nothing is written until the release.
        QCOMPARE(form->Sensor1DelayOnTime->CmpValueActual(), 10 * 60000 / 47);
        QCOMPARE(p.actual(delayOn), std::string("0"));
        QVERIFY(r.writes.isEmpty());
        dragTo(arrow, start + 500); // past the end
        QCOMPARE(form->Sensor1DelayOnTime->CmpValueActual(), 60000);
        // The arrow stops at the end of its travel, 47 pixels from the start, however far the
        // pointer goes. Dragging back afterwards works from there, because dragTo measures from
        // the arrow's actual place.
        QCOMPARE(arrow->x(), start + 47);
        dragTo(arrow, start + 20);
        const int shown = form->Sensor1DelayOnTime->CmpValueActual();
        QCOMPARE(shown, 20 * 60000 / 47);
        // The arrows to its right moved with it.
        QCOMPARE(form->Sensor1ActiveArrow->x(),
                 tarnel::placeSensorArrow(const_cast<tarnel::SensorTiming &>(form->sensorTiming()),
                                          tarnel::SensorArrow::Signal,
                                          {form->Sensor1ActiveTime->CmpValueActual(), 60000}, 212));
        release(arrow, 4);
        QCOMPARE(p.actual(delayOn), std::to_string(shown));
        QVERIFY(!r.writes.isEmpty());
        // Only the first entry is compared, so the test allows further writes after it but
        // requires that the dragged time goes out before anything else.
        QCOMPARE(r.writes.first(), qMakePair(QString(delayOn), QString::number(shown)));
        // The editor's link to the configuration manager must be on again after the release; if it
        // stayed off, later values would not reach the editor.
        QVERIFY(form->Sensor1DelayOnTime->CmpCfgManEnabled());

        // A click without movement writes nothing.
        r.writes.clear();
        press(form->Sensor1DebounceArrow, 4);
        release(form->Sensor1DebounceArrow, 4);
        // Nor does a movement without the button held.
        move(form->Sensor1DebounceArrow, 30, 4, Qt::NoButton);
        QVERIFY(r.writes.isEmpty());
        // The editor and the configuration manager must still agree after the click and the hover,
        // so neither of them has changed the shown time on its own.
        QCOMPARE(p.actual(debounce), std::to_string(form->Sensor1DebounceTime->CmpValueActual()));
    }

    void arrowsWithoutScaleOrAtThe32BitTop()
    {
        Package p;
        TGraphicConfigTarnel8Form *form = p.form();
        p.set("sensor.sensor0.mode", "1");
        p.set(activation, "100");
        // A maximum of 0: the arrow stands at its segment's start, drags do nothing.
        form->Sensor1ActiveTime->SetCmpValueMaximum(0);
        // The diagram is laid out again by hand after the maximum is changed directly on the
        // editor, since the arrow's place depends on that maximum. The same is needed after the
        // change to INT_MAX below.
        form->paintSensorTime();
        const int left = form->Sensor1ActiveArrow->x();
        QCOMPARE(left, 212 + form->sensorTiming().signalStart);
        press(form->Sensor1ActiveArrow, 4);
        move(form->Sensor1ActiveArrow, 30);
        release(form->Sensor1ActiveArrow, 4);
        QCOMPARE(form->Sensor1ActiveArrow->x(), left);
        // The value itself stays at 100, although a maximum of 0 leaves nothing to scale it by.
        // Position and value are separate: the arrow falls back to the start without altering the
        // time.
        QCOMPARE(form->Sensor1ActiveTime->CmpValueActual(), 100);
        QVERIFY(form->Sensor1ActiveTime->CmpCfgManEnabled());

        // A maximum near the top of 32 bits: the end of the travel is that maximum.
        form->Sensor1ActiveTime->SetCmpValueMaximum(INT_MAX);
        form->paintSensorTime();
        TarnelArrow *arrow = form->Sensor1ActiveArrow;
        const int lo = 212 + form->sensorTiming().signalStart;
        press(arrow, 4);
        dragTo(arrow, lo + 47);
        QCOMPARE(form->Sensor1ActiveTime->CmpValueActual(), INT_MAX);
        dragTo(arrow, lo + 20);
        // The product 20 * INT_MAX does not fit into 32 bits, so the expected value is computed
        // with 20LL: 42949672940 / 47 = 913822828. The form's own conversion has to use a wide
        // type for the same reason.
        QCOMPARE(form->Sensor1ActiveTime->CmpValueActual(), std::int32_t(20LL * INT_MAX / 47));
        form->Sensor1ActiveTime->SetCmpCfgManEnabled(true); // the editor's own limit refuses the write
    }

    void modeAndFunctionMenus_data()
    {
        QTest::addColumn<bool>("mode");
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("written");
        QTest::addColumn<int>("buttonImage");
        // The columns are: mode menu or function menu, index of the item, text expected in the
        // write, and index of the button picture afterwards. For functions the picture index does
        // not follow the value: values 2, 3 and 4 give pictures 4, 5 and 11.
        QTest::newRow("mode off") << true << 0 << "0" << 0;
        QTest::newRow("mode on") << true << 1 << "1" << 1;
        QTest::newRow("no function") << false << 0 << "0" << 0;
        QTest::newRow("preset") << false << 1 << "1" << 1;
        QTest::newRow("start") << false << 2 << "2" << 4;
        QTest::newRow("stop") << false << 3 << "3" << 5;
        QTest::newRow("start and stop") << false << 4 << "4" << 11;
    }
    void modeAndFunctionMenus()
    {
        QFETCH(bool, mode);
        QFETCH(int, item);
        QFETCH(QString, written);
        QFETCH(int, buttonImage);
        // This version offers the fifth function item, which the "start and stop" row triggers;
        // functionItemFiveByVersion covers the limits.
        Package p("TARNEL8V0202");
        TGraphicConfigTarnel8Form *form = p.form();
        const char *path = mode ? "sensor.sensor0.mode" : "sensor.sensor0.function";
        p.set("sensor.sensor0.mode", "1");
        // The starting value differs from the item to be clicked, so the click is a real change:
        // item 0 starts from "1", the others from "0". For the function rows mode 1 from the line
        // above stays in force; the mode rows overwrite it.
        p.set(path, item == 0 ? "1" : "0");
        QMenu *menu = mode ? form->Sensor1ModePopupMenu : form->Sensor1FunctionPopupMenu;
        QToolButton *button = mode ? form->Sensor1Mode : form->Sensor1Function;
        Recorder r(form);
        menu->actions().at(item)->trigger();
        // The whole list is compared, so a click must cause exactly one write and no additional
        // ones for dependent values.
        QCOMPARE(r.writes, (Writes{qMakePair(QString(path), written)}));
        QCOMPARE(QString::fromStdString(p.actual(path)), written);
        for (int i = 0; i < menu->actions().size(); ++i)
            QCOMPARE(menu->actions().at(i)->isChecked(), i == item);
        QCOMPARE(TGraphicConfigTarnel8Form::imageIndexOf(button), buttonImage);
        QCOMPARE(button->toolTip(), menu->actions().at(item)->text());
        // The checked item again: written again, still checked.
        menu->actions().at(item)->trigger();
        // A second click on the same item is not filtered out as unchanged. It must not toggle the
        // check mark off either, as a lone checkable action would do.
        QCOMPARE(r.writes.size(), 2);
        QVERIFY(menu->actions().at(item)->isChecked());
    }

    void aValueNoItemHasChecksNothing()
    {
        Package p;
        TGraphicConfigTarnel8Form *form = p.form();
        p.set("sensor.sensor0.function", "3");
        // The known value 3 comes first so that there is a check mark to remove and a picture to
        // keep. Value 9 then clears the marks but leaves picture 5.
        p.set("sensor.sensor0.function", "9");
        for (QAction *item : form->Sensor1FunctionPopupMenu->actions())
            QVERIFY(!item->isChecked());
        QCOMPARE(TGraphicConfigTarnel8Form::imageIndexOf(form->Sensor1Function), 5); // as it was
        p.set("sensor.sensor0.mode", "2");
        // For the mode button, unlike the function button, a value without a menu item still
        // selects a picture, here 2. The input also counts as on, so the times stay enabled.
        QCOMPARE(TGraphicConfigTarnel8Form::imageIndexOf(form->Sensor1Mode), 2);
        QVERIFY(form->Sensor1DelayOnTime->isEnabled());
        for (QAction *item : form->Sensor1ModePopupMenu->actions())
            QVERIFY(!item->isChecked());
    }

    void functionItemFiveByVersion_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("shown");
        // The version is the digits at the end of the string, and the rows sit on both sides of a
        // limit: 0201 hides the item, 0202 shows it, yet 0220 hides it again. The condition is
        // therefore not a single minimum version but depends on the class as well.
        QTest::newRow("class 1 below 202") << "TARNEL8V0201" << false;
        QTest::newRow("class 1 from 202") << "TARNEL8V0202" << true;
        QTest::newRow("class 2 below 221") << "TARNEL8V0220" << false;
        QTest::newRow("class 6 from 272") << "TARNEL8V0272" << true;
        QTest::newRow("class 7") << "TARNEL8V0285" << true;
        QTest::newRow("class 0") << "TARNEL8V0180" << false;
        QTest::newRow("no version") << "Valve" << false;
    }
    void functionItemFiveByVersion()
    {
        QFETCH(QString, version);
        QFETCH(bool, shown);
        Package p(version.toStdString());
        const QList<QAction *> items = p.form()->Sensor1FunctionPopupMenu->actions();
        // The menu holds ten actions whatever the version; items are hidden rather than removed,
        // so their indexes stay valid for the lookups in the other tests.
        QCOMPARE(items.size(), 10);
        for (int i = 0; i < 4; ++i)
            QVERIFY(items.at(i)->isVisible());
        QCOMPARE(items.at(4)->isVisible(), shown);
        for (int i = 5; i < 10; ++i)
            QVERIFY(!items.at(i)->isVisible());
    }

    void digitalIoModeShowsAndHidesThePages()
    {
        Package p;
        TGraphicConfigTarnel8Form *form = p.form();
        QTabWidget *pages = form->GraphicConfigPageControl;
        const auto tab = [pages](QWidget *sheet) { return pages->isTabVisible(pages->indexOf(sheet)); };
        struct Case {
            const char *mode;
            bool sensorTab, switchTab, sensorBox, switchBox;
            QWidget *current;
        } cases[] = {
            {"3", true, false, true, false, form->Sensor},  {"0", true, true, false, false, form->Sensor},
            {"4", false, true, false, true, form->Switch1}, {"1", true, true, true, true, form->Sensor},
            {"2", true, true, true, true, form->Sensor},
        };
        for (const Case &c : cases) {
            p.set("system.digital_io_mode", c.mode);
            QCOMPARE(tab(form->Sensor), c.sensorTab);
            QCOMPARE(tab(form->Switch1), c.switchTab);
            // isHidden asks for the widget's own flag. isVisible would be false throughout,
            // because the form has not been shown in this test.
            QCOMPARE(!form->SensorGroupBox->isHidden(), c.sensorBox);
            QCOMPARE(!form->Switch1GroupBox->isHidden(), c.switchBox);
            QCOMPARE(pages->currentWidget(), c.current);
            QCOMPARE(form->SensorSystemDigitalIOMode->CmpValueActual(), std::atoi(c.mode));
        }
    }

    void switchPanelsBySetEvents_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QStringList>("set");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("panelWidth");
        QTest::addColumn<int>("range");
        // The last three columns are the number of buttons shown, the panel's width and the height
        // of the scrolled content. Up to four buttons the height is 30 per button plus 1, so 4
        // gives 121; the fifth makes the panel 16 wider and the content 153 high.
        QTest::newRow("none") << "TARNEL8V0103" << QStringList{} << 0 << 45 << 1;
        QTest::newRow("a value 2 counts")
            << "TARNEL8V0103" << QStringList{"meas_val_err_true=2"} << 1 << 45 << 31;
        QTest::newRow("four") << "TARNEL8V0103"
                              << QStringList{"meas_val_err_true=1", "meas_val_err_false=1",
                                             "meas_area_err_true=1", "meas_area_err_false=1"}
                              << 4 << 45 << 121;
        QTest::newRow("five") << "TARNEL8V0103"
                              << QStringList{"meas_val_err_true=1", "meas_val_err_false=1",
                                             "meas_area_err_true=1", "meas_area_err_false=1",
                                             "mvs_tape_switch_event=1"}
                              << 5 << 61 << 153;
        // The tape event is set here but not offered by this version, so it must count neither in
        // the buttons nor in the Tags: two entries set, one shown.
        QTest::newRow("tape event below its version")
            << "TARNEL8V0102" << QStringList{"meas_val_err_true=1", "mvs_tape_switch_event=1"} << 1 << 45
            << 31;
    }
    void switchPanelsBySetEvents()
    {
        QFETCH(QString, version);
        QFETCH(QStringList, set);
        QFETCH(int, shown);
        QFETCH(int, panelWidth);
        QFETCH(int, range);
        Package p(version.toStdString());
        TGraphicConfigTarnel8Form *form = p.form();
        for (const bool activation : {true, false}) {
            const std::string prefix =
                activation ? tarnel::switchActivationPrefix : tarnel::switchDeactivationPrefix;
            // An entry such as "meas_val_err_true=2" is split at the equals sign into the event's
            // name and the text to set. The prefix puts the same set first on the activation side,
            // then on the deactivation side.
            for (const QString &entry : set)
                p.set(prefix + entry.section('=', 0, 0).toStdString(), entry.section('=', 1).toStdString());
            QFrame *panel = activation ? form->Switch1ActivationPanel : form->Switch1DeactivationPanel;
            QScrollArea *scroll =
                activation ? form->Switch1ActivationScrollBox : form->Switch1DeactivationScrollBox;
            const auto &buttons =
                activation ? form->Switch1ActivationToolButton : form->Switch1DeactivationToolButton;
            QCOMPARE(panel->width(), panelWidth);
            QCOMPARE(scroll->width(), panelWidth - 5);
            QCOMPARE(scroll->widget()->height(), range);
            int visible = 0;
            for (QToolButton *button : buttons)
                visible += button->isHidden() ? 0 : 1;
            QCOMPARE(visible, shown);
            // Both Tags hold the set.
            const std::uint32_t tag =
                activation ? form->Switch1ActivationPanelTag : form->Switch1DeactivationPanelTag;
            QCOMPARE(tag,
                     activation ? form->Switch1ActivationToolBarTag : form->Switch1DeactivationToolBarTag);
            // Each event is one bit in the Tag, so the number of set bits must equal the number of
            // visible buttons.
            QCOMPARE(std::popcount(tag), shown);
        }
        const bool tape = version == "TARNEL8V0103";
        QCOMPARE(!form->Switch1FunctionToolButton[4]->isHidden(), tape);
        QCOMPARE(!form->Switch1FunctionLabel[4]->isHidden(), tape);
        // The function list keeps its height and button height whether four or five functions are
        // offered.
        QCOMPARE(form->Switch1FunctionToolBar->height(), 190);
        QCOMPARE(form->functionButtonHeight(), 28);
    }

    void switchButtonsWriteExactlyOneEvent()
    {
        Package p("TARNEL8V0103");
        TGraphicConfigTarnel8Form *form = p.form();
        p.set("switch.switch0.activation.meas_area_err_false", "1");
        Recorder r(form);
        // Nothing selected yet: the input buttons write nothing.
        form->Switch1ActivationInputButtonClick(form->Switch1ActivationInputButton);
        QVERIFY(r.writes.isEmpty());
        // Function 4 is in the activation panel only.
        form->Switch1FunctionToolButton[3]->click();
        // Two kinds of Tag are at work here: a tool bar's Tag holds what is selected, a panel's
        // Tag holds the events that are set. Bit 0x80 is meas_area_err_false. As it is already in
        // the activation panel, only the deactivation side may take it.
        QCOMPARE(form->Switch1FunctionToolBarTag, 0x80u);
        QVERIFY(!form->Switch1ActivationInputButton->isEnabled());
        QVERIFY(form->Switch1DeactivationInputButton->isEnabled());
        QVERIFY(!form->Switch1ActivationOutputButton->isEnabled());
        form->Switch1DeactivationInputButton->click();
        QCOMPARE(r.writes, (Writes{qMakePair(QString("switch.switch0.deactivation.meas_area_err_false"),
                                             QString("1"))}));
        // After the write the selection is cleared and the input button disabled, so a second
        // click cannot write the same event again.
        QVERIFY(!form->Switch1FunctionToolButton[3]->isChecked());
        QVERIFY(!form->Switch1DeactivationInputButton->isEnabled());
        QCOMPARE(form->Switch1DeactivationPanelTag, 0x80u);

        // The tape event goes into the activation panel beside it.
        r.writes.clear();
        form->Switch1FunctionToolButton[4]->click();
        QVERIFY(form->Switch1ActivationInputButton->isEnabled());
        form->Switch1ActivationInputButton->click();
        QCOMPARE(r.writes, (Writes{qMakePair(QString("switch.switch0.activation.mvs_tape_switch_event"),
                                             QString("1"))}));
        // The panel's Tag now joins both events: 0x4000 for the tape event and 0x80 for the one
        // set at the beginning.
        QCOMPARE(form->Switch1ActivationPanelTag, 0x4080u);

        // An activation panel button selects one event; the panel keeps the set.
        r.writes.clear();
        form->Switch1ActivationToolButton[4]->click();
        QCOMPARE(form->Switch1ActivationToolBarTag, 0x4000u);
        QCOMPARE(form->Switch1ActivationPanelTag, 0x4080u);
        QVERIFY(form->Switch1ActivationOutputButton->isEnabled());
        QVERIFY(!form->Switch1ActivationInputButton->isEnabled());
        form->Switch1ActivationOutputButton->click();
        QCOMPARE(r.writes, (Writes{qMakePair(QString("switch.switch0.activation.mvs_tape_switch_event"),
                                             QString("0"))}));
        // Taking out 0x4000 leaves 0x80. The remaining event is not treated as selected, so both
        // output buttons are off until the user picks something.
        QCOMPARE(form->Switch1ActivationPanelTag, 0x80u);
        QVERIFY(!form->Switch1ActivationOutputButton->isEnabled());
        QVERIFY(!form->Switch1DeactivationOutputButton->isEnabled());

        // Removing with several events restored in the Tag writes nothing.
        p.set("switch.switch0.activation.meas_val_err_true", "1");
        r.writes.clear();
        form->Switch1ActivationOutputButtonClick();
        QVERIFY(r.writes.isEmpty());
    }

    void logicDiagramAtTheFormsPlacesAndTheFunctionList()
    {
        Package p;
        TGraphicConfigTarnel8Form *form = p.form();
        form->show();
        p.set("switch.switch0.activation.meas_val_err_true", "1");
        p.set("switch.switch0.activation.meas_area_err_true", "1");
        p.set("switch.switch0.activation.mvs_tape_switch_event", "1");
        // This Tag is the open state of the function list: 0 closed, 1 open. The positions that
        // follow are those of the closed layout, to which the form has to return at the end.
        QCOMPARE(form->Switch1FunctionPanelTag, 0);
        QCOMPARE(form->Switch1ActivationPanel->x(), 20);
        QVERIFY(form->Switch1FunctionPanel->isHidden());
        QCOMPARE(form->Switch1SignalInvert->x(), 187);
        QCOMPARE(form->Switch1PulseWidth->x(), 270);
        QCOMPARE(form->Switch1PulseWidthUnit->x(), 446);
        QCOMPARE(form->pulseWidthOrigin(), 275);
        QVERIFY(!form->Switch1PortImage->isHidden());
        tarnel::RecordingCanvas closed;
        form->PaintSwitchLogicExecute(&closed);
        // Two input lines: version 100 offers no tape event.
        QVERIFY(std::count(closed.commands().begin(), closed.commands().end(), "line 30,86 85,86") == 1);
        QVERIFY(std::count(closed.commands().begin(), closed.commands().end(), "line 30,119 85,119") == 1);
        QVERIFY(std::count(closed.commands().begin(), closed.commands().end(), "line 30,152 85,152") == 0);

        // The pointer over a panel opens the list; off the editing area closes it.
        move(form->Switch1ActivationToolBar, 5, 5, Qt::NoButton);
        QCOMPARE(form->Switch1FunctionPanelTag, 1);
        QVERIFY(!form->Switch1FunctionPanel->isHidden());
        QCOMPARE(form->Switch1FunctionPanel->geometry(), QRect(20, 56, 300, 345));
        QCOMPARE(form->Switch1ActivationInputButton->x(), 327);
        QVERIFY(!form->Switch1ActivationInputButton->isHidden());
        QCOMPARE(form->Switch1ActivationPanel->x(), 364);
        QCOMPARE(form->Switch1DeactivationPanelLabel->x(), 347);
        QVERIFY(form->Switch1PulseWidth->isHidden());
        QVERIFY(form->Switch1PulseWidthArrow->isHidden());
        QVERIFY(form->Switch1PortImage->isHidden());
        // An ordinary display runs while the list is open. It must respect the open state and not
        // bring back controls that belong to the closed layout.
        p.set(pulse, "77"); // a display keeps the inversion editor hidden
        QVERIFY(form->Switch1SignalInvert->isHidden());
        move(form->Switch1Image, 200, 200, Qt::NoButton); // inside: stays open
        QCOMPARE(form->Switch1FunctionPanelTag, 1);
        move(form->Switch1Image, 500, 200, Qt::NoButton);
        QCOMPARE(form->Switch1FunctionPanelTag, 0);
        QCOMPARE(form->Switch1ActivationPanel->x(), 20);
        QCOMPARE(form->Switch1ActivationPanelLabel->x(), 3);
        QVERIFY(!form->Switch1SignalInvert->isHidden());
        // Painting again after closing shows that the lines are back at the closed layout's
        // coordinates and not at those of the moved panel.
        tarnel::RecordingCanvas again;
        form->PaintSwitchLogicExecute(&again);
        QCOMPARE(std::count(again.commands().begin(), again.commands().end(), "line 30,119 85,119"), 1);
        QVERIFY(std::find(again.commands().begin(), again.commands().end(), "line 493,157 513,157") !=
                again.commands().end());
    }

    // Each set event of a panel draws an input line into its gate, the tape
    // switch event too, four at most: alone, beside another event and all
    // five together, on either side.
    void everyEventDrawsItsInputLine_data()
    {
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<int>("lines");
        // The rows come from the form's own event table, so an event added there gets its test row
        // by itself. The row name is built with a printf format, which takes the leaf as a C
        // string.
        for (const tarnel::SwitchEvent &e : tarnel::tarnel8SwitchEvents())
            QTest::addRow("%s alone", e.leaf) << QStringList{e.leaf} << 1;
        QTest::newRow("the tape event beside another")
            << QStringList{"mvs_tape_switch_event", "meas_area_err_false"} << 2;
        QTest::newRow("the tape event among three")
            << QStringList{"meas_val_err_true", "mvs_tape_switch_event", "meas_area_err_true"} << 3;
        QStringList all;
        for (const tarnel::SwitchEvent &e : tarnel::tarnel8SwitchEvents())
            all << e.leaf;
        // Five events give four lines, because the gate takes no more than four.
        QTest::newRow("all five") << all << 4;
    }
    void everyEventDrawsItsInputLine()
    {
        QFETCH(QStringList, events);
        QFETCH(int, lines);
        for (const bool activation : {true, false}) {
            Package p("TARNEL8V0202");
            TGraphicConfigTarnel8Form *form = p.form();
            const std::string side = activation ? "activation." : "deactivation.";
            // All events on both sides are set to 0 first, so the lines counted below come from
            // the row's events alone and not from values the package starts with.
            for (const tarnel::SwitchEvent &e : tarnel::tarnel8SwitchEvents()) {
                p.set("switch.switch0.activation." + std::string(e.leaf), "0");
                p.set("switch.switch0.deactivation." + std::string(e.leaf), "0");
            }
            for (const QString &leaf : events)
                p.set("switch.switch0." + side + leaf.toStdString(), "1");
            QVERIFY(!form->Switch1FunctionToolButton[4]->isHidden()); // the tape event offered
            tarnel::RecordingCanvas canvas;
            form->PaintSwitchLogicExecute(&canvas);
            // Input lines run from the panel's left plus 10 to the gate, level,
            // within the gate's height: 70 to 205 and 241 to 376.
            int shown = 0, other = 0;
            for (const std::string &c : canvas.commands()) {
                int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
                // Commands that are not lines, such as pens, fail the scan and are skipped. Of the
                // lines, only level ones starting at x = 30 count as input lines, which leaves out
                // the rest of the diagram.
                if (std::sscanf(c.c_str(), "line %d,%d %d,%d", &x1, &y1, &x2, &y2) != 4 || x1 != 30 ||
                    y1 != y2)
                    continue;
                const bool inActivationGate = y1 > 70 && y1 < 205;
                const bool inDeactivationGate = y1 > 241 && y1 < 376;
                QVERIFY2(inActivationGate || inDeactivationGate, c.c_str());
                // A line counts as shown when its gate is on the side under test. With the
                // deactivation side chosen, a line at y = 257 is not in the activation gate, false
                // equals false, and shown goes up; a line at 86 would go to other.
                ++(inActivationGate == activation ? shown : other);
            }
            QCOMPARE(shown, lines);
            QCOMPARE(other, 0);
        }
    }

    void draggingThePulseArrowSetsThePulseWidth()
    {
        Package p;
        TGraphicConfigTarnel8Form *form = p.form();
        p.set(pulse, "1");
        const int origin = form->pulseWidthOrigin();
        const int maximum = form->Switch1PulseWidth->CmpValueMaximum();
        QCOMPARE(maximum, 65535);
        Recorder r(form);
        TarnelArrow *arrow = form->Switch1PulseWidthArrow;
        press(arrow, 4);
        dragTo(arrow, origin + 50);
        // The arrow's travel is 180 pixels for the full range, so 50 pixels give 50 * 65535 / 180
        // = 18204 with the fraction dropped.
        const int shown = 50 * maximum / 180;
        QCOMPARE(form->Switch1PulseWidth->CmpValueActual(), shown);
        QCOMPARE(p.actual(pulse), std::string("1"));
        QVERIFY(r.writes.isEmpty());
        // Snapped to the whole value's place.
        QCOMPARE(arrow->x(), origin + int(shown * (180.0 / maximum)));
        dragTo(arrow, origin + 400);
        // A pointer far to the right is held at the end of the travel, which must give exactly the
        // maximum and not a value lost to rounding.
        QCOMPARE(form->Switch1PulseWidth->CmpValueActual(), maximum);
        QCOMPARE(arrow->x(), origin + 180);
        dragTo(arrow, origin + 50);
        release(arrow, 4);
        QCOMPARE(p.actual(pulse), std::to_string(shown));
        QCOMPARE(r.writes.first(), qMakePair(QString(pulse), QString::number(shown)));
        // The place after the release equals the place during the drag, so the display that
        // follows the write does not make the arrow jump.
        QCOMPARE(arrow->x(), origin + int(shown * (180.0 / maximum)));
        // A click alone writes nothing.
        r.writes.clear();
        press(arrow, 4);
        release(arrow, 4);
        QVERIFY(r.writes.isEmpty());
        // Without a scale the arrow stays at the origin and ignores drags.
        form->Switch1PulseWidth->SetCmpValueMaximum(0);
        // The placement is called directly because the maximum was changed on the editor and not
        // through the configuration manager. With a maximum of 0 there is no ratio of pixels to
        // value, so the origin is the one place left.
        form->SetSwitchPulseWidthArrowToActualPositionExecute();
        QCOMPARE(arrow->x(), origin);
        press(arrow, 4);
        move(arrow, 60);
        release(arrow, 4);
        QCOMPARE(arrow->x(), origin);
        QVERIFY(r.writes.isEmpty());
    }
};

// QTEST_MAIN creates the QApplication that widgets need before any Package is built. The moc
// include after it is required because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_MAIN(Tarnel8SensorSwitchTest)
#include "Tarnel8SensorSwitchTest.moc"
