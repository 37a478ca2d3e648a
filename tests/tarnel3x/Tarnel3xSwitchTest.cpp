// The Switch page and its logic diagram on the Tarnel 37 and Tarnel 34
// forms through their real controls: the devices' own events with their
// masks and gates, the pictures of the limit events following the
// Monitoring page, each button's write, the fieldbus colour, and the
// diagram's gates, lines, function list and pulse arrow.
#include "Tarnel3xFormPackage.h"

#include "TVUND_CfgBit.h"
#include "TVUND_CfgCombo.h"
#include "TVUND_CfgNumeric.h"
#include "TarnelArrow.h"
#include "TarnelCanvas.h"
#include "TarnelImage.h"
#include "TarnelSwitchControls.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>

#include <algorithm>
#include <map>

namespace {

using tarnel::Tarnel3xForm;
using tarnel::pagecontrols::imageIndexOf;

constexpr const char *pulse = "switch.switch0.pulse_duration";

std::span<const tarnel::SwitchEvent> eventsOf(int code)
{
    return code == 881 ? tarnel::tarnel37SwitchEvents() : tarnel::tarnel34SwitchEvents();
}

std::string side(bool activation, const char *leaf)
{
    return (activation ? tarnel::switchActivationPrefix : tarnel::switchDeactivationPrefix) +
           std::string(leaf);
}

void move(QWidget *w, int x, int y, Qt::MouseButtons held = Qt::NoButton)
{
    QMouseEvent e(QEvent::MouseMove, QPointF(x, y), w->mapToGlobal(QPointF(x, y)), Qt::NoButton, held,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}
void press(QWidget *w, int x)
{
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(x, 4), w->mapToGlobal(QPointF(x, 4)), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}
void release(QWidget *w, int x)
{
    QMouseEvent e(QEvent::MouseButtonRelease, QPointF(x, 4), w->mapToGlobal(QPointF(x, 4)), Qt::LeftButton,
                  Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

int shownButtons(const std::vector<QToolButton *> &buttons)
{
    return int(std::count_if(buttons.begin(), buttons.end(), [](QToolButton *b) { return !b->isHidden(); }));
}

// The y of the input lines drawn from the panel start to the gate's left.
QList<int> inputLines(const tarnel::RecordingCanvas &canvas, int start, int gateLeft)
{
    QList<int> ys;
    for (const std::string &c : canvas.commands()) {
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (std::sscanf(c.c_str(), "line %d,%d %d,%d", &x1, &y1, &x2, &y2) == 4 && x1 == start &&
            x2 == gateLeft && y1 == y2)
            ys << y1;
    }
    return ys;
}

// Which way the arrow in a limit event's picture points, read from its
// pixels: the rightmost glyph is the arrow, and its widest row, the head,
// lies above (1, up) or below (-1, down) its middle.
int arrowOf(const QToolButton *button)
{
    const QImage image = button->icon().pixmap(24).toImage();
    const auto ink = [&image](int x, int y) {
        const QColor c = image.pixelColor(x, y);
        return c.alpha() > 128 && c.red() > 200 && c.green() > 200 && c.blue() > 200;
    };
    std::vector<int> columns(std::size_t(image.width()));
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            columns[std::size_t(x)] += ink(x, y);
    int right = image.width() - 1;
    while (right > 0 && columns[std::size_t(right)] == 0)
        --right;
    int left = right;
    while (left > 0 && columns[std::size_t(left - 1)] != 0)
        --left;
    int top = -1, bottom = -1, widest = 0, head = -1;
    for (int y = 0; y < image.height(); ++y) {
        int width = 0;
        for (int x = left; x <= right; ++x)
            width += ink(x, y);
        if (width == 0)
            continue;
        if (top < 0)
            top = y;
        bottom = y;
        if (width > widest) {
            widest = width;
            head = y;
        }
    }
    return head < 0 ? 0 : 2 * head < top + bottom ? 1 : -1;
}

std::map<std::string, std::string> switchValues(Package &p, int code)
{
    std::map<std::string, std::string> values;
    for (const tarnel::SwitchEvent &e : eventsOf(code))
        for (const bool activation : {true, false})
            values[side(activation, e.leaf)] = p.actual(side(activation, e.leaf));
    return values;
}

// The newest version of the form, offering every event.
std::string newest(int code)
{
    return code == 881 ? "TARNEL37V0200" : "TARNEL34V0202";
}

// The standard set uses some events; the cases start from none.
void clearEvents(Package &p, int code)
{
    for (const tarnel::SwitchEvent &e : eventsOf(code))
        for (const bool activation : {true, false})
            p.set(side(activation, e.leaf), "0");
}

} // namespace

class Tarnel3xSwitchTest : public QObject {
    Q_OBJECT
private slots:
    // Every event set on both sides: the functions, the tool bar, the sets
    // and the panels by the device's version; events below the gate are
    // neither shown nor read. The 0108 and 0200 layouts hold the gated
    // events' parameters, so an older device's version is put on them.
    void eventsByFormAndVersion_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("device");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("toolBar");
        QTest::addColumn<int>("buttonHeight");
        QTest::addColumn<int>("panelWidth");
        QTest::addColumn<int>("scrollWidth");
        QTest::newRow("37 V0107") << 881 << "TARNEL37V0108"
                                  << "TARNEL37V0107" << 8 << 244 << 31 << 61 << 56;
        QTest::newRow("37 V0108") << 881 << "TARNEL37V0108"
                                  << "" << 12 << 375 << 31 << 61 << 56;
        QTest::newRow("37 no device") << 881 << ""
                                      << "" << 8 << 244 << 31 << 61 << 56;
        QTest::newRow("34 V0199") << 833 << "TARNEL34V0200"
                                  << "TARNEL34V0199" << 8 << 244 << 30 << 65 << 60;
        QTest::newRow("34 V0200") << 833 << "TARNEL34V0200"
                                  << "" << 14 << 424 << 30 << 65 << 60;
    }
    void eventsByFormAndVersion()
    {
        QFETCH(int, code);
        QFETCH(QString, layout);
        QFETCH(QString, device);
        QFETCH(int, shown);
        QFETCH(int, toolBar);
        QFETCH(int, buttonHeight);
        QFETCH(int, panelWidth);
        QFETCH(int, scrollWidth);
        Package p(code, layout.toStdString());
        Tarnel3xForm *form = p.form();
        const auto events = eventsOf(code);
        for (const tarnel::SwitchEvent &e : events) {
            p.set(side(true, e.leaf), "1");
            p.set(side(false, e.leaf), "2"); // any whole number but 0 counts
        }
        if (!device.isEmpty()) {
            p.device->setVersionText(device.toStdString());
            form->InitExecute();
        }
        std::uint32_t expected = 0;
        for (std::size_t k = 0; k < events.size(); ++k) {
            const bool offered = int(k) < shown;
            QCOMPARE(!form->Switch1FunctionToolButton[k]->isHidden(), offered);
            QCOMPARE(!form->Switch1FunctionLabel[k]->isHidden(), offered);
            if (offered)
                expected |= events[k].mask;
        }
        QCOMPARE(form->Switch1FunctionToolBar->height(), toolBar);
        QCOMPARE(form->functionButtonHeight(), buttonHeight);
        QCOMPARE(form->Switch1ActivationPanelTag, expected);
        QCOMPARE(form->Switch1DeactivationPanelTag, expected);
        QCOMPARE(form->Switch1ActivationToolBarTag, expected);
        for (const bool activation : {true, false}) {
            const auto &buttons =
                activation ? form->Switch1ActivationToolButton : form->Switch1DeactivationToolButton;
            QCOMPARE(shownButtons(buttons), shown);
            QCOMPARE((activation ? form->Switch1ActivationPanel : form->Switch1DeactivationPanel)->width(),
                     panelWidth);
            QScrollArea *scroll =
                activation ? form->Switch1ActivationScrollBox : form->Switch1DeactivationScrollBox;
            QCOMPARE(scroll->width(), scrollWidth);
            QCOMPARE(scroll->widget()->height(), 30 * shown + 3);
        }
    }

    // One leaf set gives that event's mask on that form only.
    void aLeafSetsTheFormsOwnMask_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("leaf");
        QTest::addColumn<uint>("mask");
        QTest::newRow("37 limit_1_hit") << 881 << "limit_1_hit" << 0x4u;
        QTest::newRow("37 meas_area_err_true") << 881 << "meas_area_err_true" << 0x10u;
        QTest::newRow("37 meas_val_err_false") << 881 << "meas_val_err_false" << 0x800u;
        QTest::newRow("37 v_limit_reached") << 881 << "v_limit_reached" << 0x1000u;
        QTest::newRow("37 velocity_correct") << 881 << "velocity_correct" << 0x4000u;
        QTest::newRow("34 limit_2_not_hit") << 833 << "limit_2_not_hit" << 0x80u;
        QTest::newRow("34 profibus_rising_edge") << 833 << "profibus_rising_edge" << 0x1000u;
        QTest::newRow("34 profibus_falling_edge") << 833 << "profibus_falling_edge" << 0x2000u;
        QTest::newRow("34 v_limit_reached") << 833 << "v_limit_reached" << 0x4000u;
        QTest::newRow("34 velocity_correct") << 833 << "velocity_correct" << 0x1u;
        QTest::newRow("34 velocity_incorrect") << 833 << "velocity_incorrect" << 0x2u;
    }
    void aLeafSetsTheFormsOwnMask()
    {
        QFETCH(int, code);
        QFETCH(QString, leaf);
        QFETCH(uint, mask);
        Package p(code, newest(code));
        Tarnel3xForm *form = p.form();
        clearEvents(p, code);
        p.set(side(false, leaf.toLatin1().constData()), "1");
        QCOMPARE(form->Switch1DeactivationPanelTag, mask);
        QCOMPARE(form->Switch1ActivationPanelTag, 0u);
        QCOMPARE(shownButtons(form->Switch1DeactivationToolButton), 1);
        p.set(side(false, leaf.toLatin1().constData()), "0");
        QCOMPARE(form->Switch1DeactivationPanelTag, 0u);
    }

    // Panels by the number of events: narrow up to four, the range 30 n + 1
    // up to four and 30 n + 3 from five.
    void panelSizesByEventCount_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("events");
        QTest::addColumn<int>("panelWidth");
        QTest::addColumn<int>("scrollWidth");
        QTest::addColumn<int>("range");
        QTest::newRow("37 none") << 881 << 0 << 45 << 40 << 1;
        QTest::newRow("37 four") << 881 << 4 << 45 << 40 << 121;
        QTest::newRow("37 five") << 881 << 5 << 61 << 56 << 153;
        QTest::newRow("37 all") << 881 << 12 << 61 << 56 << 363;
        QTest::newRow("34 none") << 833 << 0 << 49 << 44 << 1;
        QTest::newRow("34 four") << 833 << 4 << 49 << 44 << 121;
        QTest::newRow("34 all") << 833 << 14 << 65 << 60 << 423;
    }
    void panelSizesByEventCount()
    {
        QFETCH(int, code);
        QFETCH(int, events);
        QFETCH(int, panelWidth);
        QFETCH(int, scrollWidth);
        QFETCH(int, range);
        Package p(code, newest(code));
        Tarnel3xForm *form = p.form();
        clearEvents(p, code);
        // From the last event backwards, so that the gated ones are among them.
        const auto table = eventsOf(code);
        for (int i = 0; i < events; ++i)
            p.set(side(true, table[table.size() - 1 - std::size_t(i)].leaf), "1");
        QCOMPARE(form->Switch1ActivationPanel->width(), panelWidth);
        QCOMPARE(form->Switch1ActivationScrollBox->width(), scrollWidth);
        QCOMPARE(form->Switch1ActivationScrollBox->widget()->height(), range);
        QCOMPARE(form->Switch1DeactivationPanel->width(), code == 881 ? 45 : 49);
    }

    // The pictures of functions 1 to 4 by the two limits' switch modes; a
    // mode other than 0 and 1 shows the pictures of mode 0. Panel buttons
    // take their function's picture and its label as their hint.
    void limitPicturesFollowTheSwitchModes_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("mode1");
        QTest::addColumn<QString>("mode2");
        QTest::addColumn<QList<int>>("images");
        for (const int code : {881, 833}) {
            QTest::addRow("%d modes 0 0", code) << code << "0"
                                                << "0" << QList<int>{2, 3, 4, 5};
            QTest::addRow("%d modes 1 1", code) << code << "1"
                                                << "1" << QList<int>{0, 1, 6, 7};
            QTest::addRow("%d modes 1 0", code) << code << "1"
                                                << "0" << QList<int>{0, 1, 4, 5};
            QTest::addRow("%d modes 2 5", code) << code << "2"
                                                << "5" << QList<int>{2, 3, 4, 5};
        }
    }
    void limitPicturesFollowTheSwitchModes()
    {
        QFETCH(int, code);
        QFETCH(QString, mode1);
        QFETCH(QString, mode2);
        QFETCH(QList<int>, images);
        Package p(code, newest(code));
        Tarnel3xForm *form = p.form();
        clearEvents(p, code);
        p.set("tarnel_measurement.value_monitoring.limit_1.switch_mode", mode1.toStdString());
        p.set("tarnel_measurement.value_monitoring.limit_2.switch_mode", mode2.toStdString());
        for (const char *leaf : {"limit_1_hit", "limit_1_not_hit", "limit_2_hit", "limit_2_not_hit"})
            p.set(side(true, leaf), "1");
        for (int k = 0; k < 4; ++k) {
            QCOMPARE(imageIndexOf(form->Switch1FunctionToolButton[std::size_t(k)]), images[k]);
            QToolButton *panelButton = form->Switch1ActivationToolButton[std::size_t(k)];
            QCOMPARE(imageIndexOf(panelButton), images[k]);
            QCOMPARE(panelButton->toolTip(), form->Switch1FunctionLabel[std::size_t(k)]->text());
        }
        // Events 1 to 4 stay apart by their index whatever the pictures.
        form->Switch1FunctionToolButton[2]->click();
        QCOMPARE(form->Switch1FunctionToolBarTag, 0x40u);
        QVERIFY(!form->Switch1ActivationInputButton->isEnabled()); // event 3 is in the panel
        QVERIFY(form->Switch1DeactivationInputButton->isEnabled());
        form->Switch1ActivationToolButton[3]->click();
        QCOMPARE(form->Switch1ActivationToolBarTag, 0x80u);
    }

    // The arrows of "limit reached" and "limit left" by each limit's switch
    // mode: switching above, the value rises to reach the limit and falls
    // to leave it; switching below, the other way round. Both limits alike,
    // whatever the other's mode.
    void limitPicturesPointTheWayTheirModesSwitch_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("mode1");
        QTest::addColumn<QString>("mode2");
        QTest::addColumn<QList<int>>("arrows"); // reached 1, left 1, reached 2, left 2
        // Switch mode 0 is "above", 1 "below".
        for (const int code : {881, 833}) {
            QTest::addRow("%d above, above", code) << code << "0"
                                                   << "0" << QList<int>{1, -1, 1, -1};
            QTest::addRow("%d above, below", code) << code << "0"
                                                   << "1" << QList<int>{1, -1, -1, 1};
            QTest::addRow("%d below, above", code) << code << "1"
                                                   << "0" << QList<int>{-1, 1, 1, -1};
            QTest::addRow("%d below, below", code) << code << "1"
                                                   << "1" << QList<int>{-1, 1, -1, 1};
        }
    }
    void limitPicturesPointTheWayTheirModesSwitch()
    {
        QFETCH(int, code);
        QFETCH(QString, mode1);
        QFETCH(QString, mode2);
        QFETCH(QList<int>, arrows);
        Package p(code, newest(code));
        Tarnel3xForm *form = p.form();
        p.set("tarnel_measurement.value_monitoring.limit_1.switch_mode", mode1.toStdString());
        p.set("tarnel_measurement.value_monitoring.limit_2.switch_mode", mode2.toStdString());
        QList<int> shown;
        for (std::size_t k = 0; k < 4; ++k)
            shown << arrowOf(form->Switch1FunctionToolButton[k]);
        QCOMPARE(shown, arrows);
    }

    void aSwitchModeChosenOnTheMonitoringPageRedrawsThePictures()
    {
        for (const int code : {881, 833}) {
            Package p(code, newest(code));
            Tarnel3xForm *form = p.form();
            clearEvents(p, code);
            p.set("tarnel_measurement.value_monitoring.limit_1.mode", "1"); // the limit on
            p.set("tarnel_measurement.value_monitoring.limit_1.switch_mode", "0");
            p.set(side(false, "limit_1_not_hit"), "1");
            QCOMPARE(imageIndexOf(form->Switch1FunctionToolButton[0]), 2);
            QCOMPARE(form->Switch1FunctionLabel[0]->text(), QStringLiteral("Limit 1 reached"));
            auto *combo = form->MonitoringLimit[0].mode->findChild<QComboBox *>();
            QVERIFY(combo);
            QTest::keyClick(combo, Qt::Key_Down);
            QCOMPARE(p.actual("tarnel_measurement.value_monitoring.limit_1.switch_mode"), std::string("1"));
            QCOMPARE(imageIndexOf(form->Switch1FunctionToolButton[0]), 0);
            QCOMPARE(imageIndexOf(form->Switch1FunctionToolButton[1]), 1);
            QCOMPARE(imageIndexOf(form->Switch1DeactivationToolButton[1]), 1);
        }
    }

    // Every event through the buttons as a user clicks them: the input
    // button writes "1" to that one event's parameter of its side, the
    // output button "0"; nothing else changes.
    void eachButtonWritesItsEvent_data()
    {
        QTest::addColumn<int>("code");
        QTest::newRow("tarnel37") << 881;
        QTest::newRow("tarnel34") << 833;
    }
    void eachButtonWritesItsEvent()
    {
        QFETCH(int, code);
        Package p(code, newest(code));
        Tarnel3xForm *form = p.form();
        clearEvents(p, code);
        form->show();
        const auto events = eventsOf(code);
        auto values = switchValues(p, code);
        for (const auto &[path, value] : values)
            QCOMPARE(value, std::string("0"));
        for (std::size_t k = 0; k < events.size(); ++k) {
            for (const bool activation : {true, false}) {
                const std::string path = side(activation, events[k].leaf);
                // The pointer over a panel opens the function list.
                move(form->Switch1ActivationToolBar, 5, 5);
                QVERIFY(!form->Switch1FunctionPanel->isHidden());
                QTest::mouseClick(form->Switch1FunctionToolButton[k], Qt::LeftButton);
                QCOMPARE(form->Switch1FunctionToolBarTag, events[k].mask);
                QToolButton *input =
                    activation ? form->Switch1ActivationInputButton : form->Switch1DeactivationInputButton;
                QVERIFY(input->isEnabled());
                QTest::mouseClick(input, Qt::LeftButton);
                values[path] = "1";
                QCOMPARE(switchValues(p, code), values);
                QVERIFY(!form->Switch1FunctionToolButton[k]->isChecked());

                auto &buttons =
                    activation ? form->Switch1ActivationToolButton : form->Switch1DeactivationToolButton;
                QVERIFY(!buttons[k]->isHidden());
                QCOMPARE(buttons[k]->toolTip(), form->Switch1FunctionLabel[k]->text());
                QTest::mouseClick(buttons[k], Qt::LeftButton);
                QToolButton *output =
                    activation ? form->Switch1ActivationOutputButton : form->Switch1DeactivationOutputButton;
                QVERIFY(output->isEnabled());
                QTest::mouseClick(output, Qt::LeftButton);
                values[path] = "0";
                QCOMPARE(switchValues(p, code), values);
                QVERIFY(buttons[k]->isHidden());
            }
        }
    }

    // The Tarnel 34 paints its panels' tool bars and scroll boxes in the
    // fieldbus colour, whatever the values; the Tarnel 37 does not.
    void fieldbusColourOnTheTarnel34Panels()
    {
        const QColor fieldbus(0x95, 0xE0, 0xEE);
        for (const int code : {881, 833}) {
            Package p(code, newest(code));
            Tarnel3xForm *form = p.form();
            p.set(side(true, "limit_1_hit"), "1");
            p.set(pulse, "77");
            for (QWidget *w : {form->Switch1ActivationToolBar, form->Switch1DeactivationToolBar,
                               static_cast<QWidget *>(form->Switch1ActivationScrollBox),
                               static_cast<QWidget *>(form->Switch1DeactivationScrollBox)}) {
                QCOMPARE(w->palette().color(QPalette::Window) == fieldbus, code == 833);
                QVERIFY(w->autoFillBackground() || code == 881);
            }
        }
    }

    // The diagram with the list closed: one input line per set event up to
    // four, from y 62 (activation) and 281 (deactivation) in steps of 33;
    // the gates right of the wider panel.
    void logicDiagramLinesAndGates_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("activationEvents");
        QTest::addColumn<int>("deactivationEvents");
        QTest::addColumn<int>("gateLeft");
        QTest::newRow("37 one and none") << 881 << 1 << 0 << 85;
        QTest::newRow("37 four and two") << 881 << 4 << 2 << 85;
        QTest::newRow("37 all and one") << 881 << 12 << 1 << 101;
        QTest::newRow("34 one and none") << 833 << 1 << 0 << 89;
        QTest::newRow("34 three and four") << 833 << 3 << 4 << 89;
        QTest::newRow("34 four and all") << 833 << 4 << 14 << 105;
    }
    void logicDiagramLinesAndGates()
    {
        QFETCH(int, code);
        QFETCH(int, activationEvents);
        QFETCH(int, deactivationEvents);
        QFETCH(int, gateLeft);
        Package p(code, newest(code));
        Tarnel3xForm *form = p.form();
        clearEvents(p, code);
        const auto events = eventsOf(code);
        // The gated events count as any other: set from the end of the table.
        for (int i = 0; i < activationEvents; ++i)
            p.set(side(true, events[events.size() - 1 - std::size_t(i)].leaf), "1");
        for (int i = 0; i < deactivationEvents; ++i)
            p.set(side(false, events[std::size_t(i)].leaf), "1");
        QCOMPARE(form->Switch1FunctionPanelTag, 0);
        tarnel::RecordingCanvas closed;
        form->PaintSwitchLogicExecute(&closed);
        const auto lines = [](int n, int first) {
            QList<int> ys;
            for (int i = 0; i < std::min(n, 4); ++i)
                ys << first + 33 * i;
            return ys;
        };
        QCOMPARE(inputLines(closed, 30, gateLeft),
                 lines(activationEvents, 62) + lines(deactivationEvents, 281));
        // The gates' boxes.
        const auto has = [](const tarnel::RecordingCanvas &c, const std::string &command) {
            return std::find(c.commands().begin(), c.commands().end(), command) != c.commands().end();
        };
        const std::string l = std::to_string(gateLeft), r = std::to_string(gateLeft + 40);
        QVERIFY(has(closed, "polyline " + l + ",46 " + r + ",46 " + r + ",181 " + l + ",181 " + l + ",46"));
        QVERIFY(
            has(closed, "polyline " + l + ",265 " + r + ",265 " + r + ",400 " + l + ",400 " + l + ",265"));
    }

    // The pointer over a panel opens the list (375 wide, the arrow buttons at
    // 402, the panels at 439; the Tarnel 34's function scroll box with it);
    // off the editing area it closes again.
    void theFunctionListOpensAndCloses_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QRect>("openPanel");
        QTest::newRow("tarnel37") << 881 << QRect(20, 40, 375, 377);
        QTest::newRow("tarnel34") << 833 << QRect(20, 8, 375, 426);
    }
    void theFunctionListOpensAndCloses()
    {
        QFETCH(int, code);
        QFETCH(QRect, openPanel);
        Package p(code, newest(code));
        Tarnel3xForm *form = p.form();
        clearEvents(p, code);
        form->show();
        p.set(side(true, "meas_val_err_true"), "1");
        QVERIFY(form->Switch1FunctionPanel->isHidden());
        QVERIFY(!form->Switch1PulseWidthArrow->isHidden());
        form->GraphicConfigPageControl->setCurrentWidget(form->Switch1);
        move(form->Switch1DeactivationScrollBox->viewport(), 5, 5);
        QCOMPARE(form->Switch1FunctionPanelTag, 1);
        QCOMPARE(form->Switch1FunctionPanel->geometry(), openPanel);
        QVERIFY(!form->Switch1FunctionPanel->isHidden());
        QCOMPARE(form->Switch1ActivationInputButton->x(), 402);
        QCOMPARE(form->Switch1DeactivationOutputButton->x(), 402);
        QCOMPARE(form->Switch1ActivationPanel->x(), 439);
        QCOMPARE(form->Switch1DeactivationPanel->x(), 439);
        QVERIFY(form->Switch1PulseWidth->isHidden());
        QVERIFY(form->Switch1SignalInvert->isHidden());
        if (code == 833) {
            QVERIFY(!form->Switch1FunctionScrollBox->isHidden());
            QCOMPARE(form->Switch1FunctionScrollBox->geometry(), QRect(2, 1, 370, 422));
            // Labels and buttons show inside it.
            QVERIFY(form->Switch1FunctionLabel[13]->isVisible());
        }
        tarnel::RecordingCanvas open;
        form->PaintSwitchLogicExecute(&open);
        QCOMPARE(inputLines(open, 449, 504 + (code == 881 ? 0 : 4)).size(), 1);

        move(form->Switch1Image, 300, 200); // inside the editing area
        QCOMPARE(form->Switch1FunctionPanelTag, 1);
        move(form->Switch1Image, 560, 200);
        QCOMPARE(form->Switch1FunctionPanelTag, 0);
        QVERIFY(form->Switch1FunctionPanel->isHidden());
        if (code == 833)
            QVERIFY(form->Switch1FunctionScrollBox->isHidden());
        QCOMPARE(form->Switch1ActivationPanel->x(), 20);
        QVERIFY(!form->Switch1PulseWidthArrow->isHidden());
        QVERIFY(!form->Switch1SignalInvert->isHidden());
        QCOMPARE(form->Switch1SignalInvert->y(), code == 881 ? 75 : 35);
    }

    // The pulse arrow follows the pointer over 180 pixels from its origin,
    // shows the width in the editor and writes it on release.
    void draggingThePulseArrow()
    {
        for (const int code : {881, 833}) {
            Package p(code, newest(code));
            Tarnel3xForm *form = p.form();
            p.set(pulse, "1");
            const int origin = form->pulseWidthOrigin();
            // The Tarnel 34's wider panels move the blocks 4 to the right.
            QCOMPARE(origin, code == 881 ? 275 : 279);
            const int maximum = form->Switch1PulseWidth->CmpValueMaximum();
            TarnelArrow *arrow = form->Switch1PulseWidthArrow;
            press(arrow, 4);
            move(arrow, origin + 90 - arrow->x(), 4, Qt::LeftButton);
            const int shown = int(std::int64_t(90) * maximum / 180);
            QCOMPARE(form->Switch1PulseWidth->CmpValueActual(), shown);
            QCOMPARE(p.actual(pulse), std::string("1"));
            move(arrow, origin + 500 - arrow->x(), 4, Qt::LeftButton);
            QCOMPARE(arrow->x(), origin + 180);
            QCOMPARE(form->Switch1PulseWidth->CmpValueActual(), maximum);
            move(arrow, origin + 90 - arrow->x(), 4, Qt::LeftButton);
            release(arrow, 4);
            QCOMPARE(p.actual(pulse), std::to_string(shown));
            QCOMPARE(arrow->x(), origin + int(shown * (180.0 / maximum)));
        }
    }
};

QTEST_MAIN(Tarnel3xSwitchTest)
#include "Tarnel3xSwitchTest.moc"
