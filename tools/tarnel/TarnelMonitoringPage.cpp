/*
 * Builds and runs a page with a min/max group and two limit groups, each limit with a small
 * painted diagram. buildMonitoringPage has to come first, since the other methods use the editors
 * it creates; InitComponentPageMonitoringExecute then ties these to their parameter paths.
 * DisplayPageMonitoringExecute re-reads the editors, adapts visibility, stacking and caption
 * widths to what it read, and ends by painting the diagrams. Each diagram remembers the input it
 * was last painted from, so an unchanged one is not painted again.
 */
#include "TarnelMonitoringPage.h"

#include "TVUND_CfgCombo.h"
#include "TVUND_CfgNumeric.h"
#include "TarnelFormFrame.h"
#include "TarnelFormWidgets.h"
#include "TarnelImage.h"
#include "TarnelPainterCanvas.h"
#include "TarnelSensorControls.h"

#include <QGroupBox>
#include <QLabel>

#include <algorithm>
#include <utility>

namespace tarnel {

// The diagram is 150 wide, so from 375 it ends at 525 inside a group of 551, and from 399 at 549
// inside 583.
const MonitoringPageRow tarnel37MonitoringRow = {551, 375};
const MonitoringPageRow tarnel34MonitoringRow = {583, 399};

namespace {

constexpr const char *valueMonitoring = "tarnel_measurement.value_monitoring";

using widgets::colourOf;
using widgets::label;
using widgets::make;
using widgets::WaitCursor;
using pagecontrols::besideEditor;

// The design's label widths and the left of a limit's column of switch mode,
// value and hysteresis.
constexpr int minMaxModeLabel = 230, minMaxDurationLabel = 232;
constexpr int limitModeLabel = 50, switchModeLabel = 83, limitValueLabel = 85;
constexpr int limitColumnLeft = 150;

template <class Editor>
Editor *editor(QWidget *parent, const char *name, int left, int top, int width, int labelSize,
               int componentSize)
{
    auto *e = make<Editor>(parent, name, left, top, width, 27);
    layOutEditor(e, labelSize, componentSize);
    return e;
}

} // namespace

void layOutEditor(TVUND_CfgBase *editor, int labelSize, int componentSize)
{
    // The sizes are set between beginLoading and Loaded; a further size setting belongs inside
    // this pair as well.
    editor->beginLoading();
    editor->SetCmpLabelSize(labelSize);
    editor->SetCmpComponentSize(componentSize);
    editor->SetCmpComponentHeight(21);
    editor->Loaded();
}

// Gathers what the picture depends on. The result doubles as the key for skipping a repaint, so a
// new size or window colour leads to a new painting just as a changed limit does.
LimitDiagramInput limitDiagramInputOf(const TarnelImage *image, QWidget *form, bool on, bool falling)
{
    LimitDiagramInput in;
    in.width = image->width();
    in.height = image->height();
    in.background = colourOf(form->palette().color(QPalette::Window));
    in.on = on;
    in.falling = falling;
    return in;
}

void paintLimitImage(TarnelImage *image, const LimitDiagramInput &input,
                     std::optional<LimitDiagramInput> &painted)
{
    // An empty optional equals no input, so the first call paints.
    if (painted == input)
        return;
    // Before the painting: a failure in it paints again next time.
    painted.reset();
    {
        // The block ends the canvas's life before the input is recorded and the image is told to
        // update.
        PainterCanvas canvas(image->canvasImage(), image->font());
        paintLimitDiagram(canvas, input);
    }
    painted = input;
    image->update();
}

void MonitoringPage::buildMonitoringPage(QWidget *sheet)
{
    // The tops follow the stacking that the display repeats with a gap of 9: 6 + 75 + 9 = 90 for
    // the first limit and 90 + 105 + 9 = 204 for the second.
    m_monitoringSheet = sheet;
    const int width = m_monitoringRow.groupWidth;
    QGroupBox *g = MonitoringMinMaxFunctionGroupBox =
        make<QGroupBox>(sheet, "MonitoringMinMaxFunctionGroupBox", 10, 6, width, 75);
    MonitoringMinMaxMode =
        editor<TVUND_CfgCombo>(g, "MonitoringMinMaxMode", 3, 12, 521, minMaxModeLabel, 270);
    MonitoringMinMaxDuration =
        editor<TVUND_CfgNumeric>(g, "MonitoringMinMaxDuration", 3, 41, 343, minMaxDurationLabel, 90);
    MonitoringMinMaxDurationUnit = label(g, "MonitoringMinMaxDurationUnit", 350, 54, "Scans");
    for (int i = 0; i < 2; ++i) {
        Limit &l = MonitoringLimit[i];
        const std::string n = "MonitoringLimit" + std::to_string(i + 1);
        const auto name = [&n](const char *part) { return n + part; };
        l.group = make<QGroupBox>(sheet, name("GroupBox").c_str(), 10, i == 0 ? 90 : 204, width, 105);
        l.group->setTitle(QString::fromStdString("Limit " + std::to_string(i + 1)));
        l.enabled = editor<TVUND_CfgCombo>(l.group, name("Enabled").c_str(), 3, 12, 141, limitModeLabel, 70);
        l.mode = editor<TVUND_CfgCombo>(l.group, name("Mode").c_str(), limitColumnLeft, 12, 374,
                                        switchModeLabel, 270);
        l.value = editor<TVUND_CfgNumeric>(l.group, name("Value").c_str(), limitColumnLeft, 41, 196,
                                           limitValueLabel, 90);
        l.hysterese = editor<TVUND_CfgNumeric>(l.group, name("Hysterese").c_str(), limitColumnLeft, 71, 196,
                                               limitValueLabel, 90);
        l.unit = label(l.group, name("Unit").c_str(), 350, 54, "mm");
        l.hystereseUnit = label(l.group, name("HystereseUnit").c_str(), 350, 84, "mm");
        l.image = make<TarnelImage>(l.group, name("Image").c_str(), m_monitoringRow.imageLeft, 40, 150, 60);
    }
    MonitoringLimit1GroupBox = MonitoringLimit[0].group;
    MonitoringLimit2GroupBox = MonitoringLimit[1].group;
}

// Lists the editors with their paths, the min/max pair first and then four per limit. The display
// also passes this list to captionsChanged, so an editor added here takes part in binding and in
// the caption check alike.
std::vector<MonitoringPage::MonitoringBinding> MonitoringPage::monitoringBindings() const
{
    std::vector<MonitoringBinding> list = {
        {MonitoringMinMaxMode, "tarnel_measurement.value_monitoring.min_max_function.mode"},
        {MonitoringMinMaxDuration, "tarnel_measurement.value_monitoring.min_max_function.duration"},
    };
    static const char *const limitPaths[2][4] = {
        {"tarnel_measurement.value_monitoring.limit_1.mode",
         "tarnel_measurement.value_monitoring.limit_1.switch_mode",
         "tarnel_measurement.value_monitoring.limit_1.value",
         "tarnel_measurement.value_monitoring.limit_1.hysterese"},
        {"tarnel_measurement.value_monitoring.limit_2.mode",
         "tarnel_measurement.value_monitoring.limit_2.switch_mode",
         "tarnel_measurement.value_monitoring.limit_2.value",
         "tarnel_measurement.value_monitoring.limit_2.hysterese"},
    };
    for (int i = 0; i < 2; ++i) {
        const Limit &l = MonitoringLimit[i];
        list.insert(list.end(), {{l.enabled, limitPaths[i][0]},
                                 {l.mode, limitPaths[i][1]},
                                 {l.value, limitPaths[i][2]},
                                 {l.hysterese, limitPaths[i][3]}});
    }
    return list;
}

void MonitoringPage::InitComponentPageMonitoringExecute()
{
    for (const MonitoringBinding &b : monitoringBindings()) {
        // Set outside the try, so an editor whose binding fails still has its change handler.
        b.editor->OnComponentChange = [this](TVUND_CfgBase *sender) {
            ComponentChangeActualValueExecute(sender);
        };
        try {
            widgets::bindEditor(b.editor, b.path);
        } catch (...) {
            // A parameter the layout lacks leaves its editor empty, the others bound.
        }
    }
}

// The labels as wide as the language's captions, from the design's places
// each time, so that a shorter language gives the room back.
void MonitoringPage::fitMonitoringCaptions()
{
    pagecontrols::fitEditorLabel(MonitoringMinMaxMode, minMaxModeLabel);
    pagecontrols::fitEditorLabel(MonitoringMinMaxDuration, minMaxDurationLabel);
    besideEditor(MonitoringMinMaxDurationUnit, MonitoringMinMaxDuration);
    for (Limit &l : MonitoringLimit) {
        pagecontrols::fitEditorLabel(l.enabled, limitModeLabel);
        pagecontrols::fitListBoxes({l.enabled});
        // A longer limit-mode caption pushes the column's captions along (the
        // column's status pictures keep the room to its box); the column's
        // boxes stay where they are while the captions leave them room, else
        // they move together.
        const int push = std::max(0, l.enabled->x() + l.enabled->width() - limitColumnLeft);
        // Suppose the limit-mode editor ends at 173: push is 23, which leaves the mode caption 83
        // - 23 = 60 and the other two 62. If the captions need 80, 70 and 70, move becomes the
        // largest shortfall, 20. The editors then start at 173 with label widths 80, 82 and 82,
        // which puts their boxes at 253, 255 and 255, each 20 right of the design.
        const std::pair<TVUND_CfgBase *, int> column[] = {
            {l.mode, switchModeLabel}, {l.value, limitValueLabel}, {l.hysterese, limitValueLabel}};
        int move = 0;
        for (const auto &[e, label] : column)
            move = std::max(move, pagecontrols::editorLabelWidth(e) - (label - push));
        for (const auto &[e, label] : column) {
            e->move(limitColumnLeft + push, e->y());
            pagecontrols::fitEditorLabel(e, label - push + move);
        }
        besideEditor(l.unit, l.value);
        besideEditor(l.hystereseUnit, l.hysterese);
        // The diagram gives way to units that moved along.
        int unitsEnd = 0;
        // Measured by the text, not by the label's width, which may be larger. Units ending at 390
        // push a diagram designed at 375 to 391; units ending at 360 leave it at 375.
        for (const QLabel *unit : {l.unit, l.hystereseUnit})
            unitsEnd = std::max(unitsEnd, unit->x() + unit->fontMetrics().size(0, unit->text()).width());
        l.image->move(std::max(m_monitoringRow.imageLeft, unitsEnd + 1), l.image->y());
        // The units' labels end where the diagram begins.
        for (QLabel *unit : {l.unit, l.hystereseUnit})
            unit->resize(std::min(unit->width(), l.image->x() - unit->x()), unit->height());
    }
}

void MonitoringPage::DisplayPageMonitoringExecute()
{
    try {
        WaitCursor cursor;
        // Cleared first, so a mark from an earlier display goes away once the group is valid
        // again.
        setTabImageIndex(m_monitoringSheet, -1);
        // A value that only differs from its standard does not mark the tab.
        if (const Parameter *group = FindConfigParameter(valueMonitoring))
            if (GetParameterGroupState(group) & stateInvalid)
                setTabImageIndex(m_monitoringSheet, 0);

        MonitoringMinMaxMode->reInitFromCongigManager();
        // Read after the re-read above, as the layout has to follow the stored mode and not the
        // previous one.
        const bool timeWindow = MonitoringMinMaxMode->CmpValueActual() == 2;
        QGroupBox *minMax = MonitoringMinMaxFunctionGroupBox;
        minMax->resize(minMax->width(), timeWindow ? 75 : 45);
        MonitoringMinMaxDuration->setVisible(timeWindow);
        MonitoringMinMaxDurationUnit->setVisible(timeWindow);
        if (timeWindow)
            MonitoringMinMaxDuration->reInitFromCongigManager();
        // Each limit group goes below the one before it. With the min/max group shrunk to 45 the
        // first limit moves up to 6 + 45 + 9 = 60 and the second to 60 + 105 + 9 = 174.
        QGroupBox *above = minMax;
        for (Limit &l : MonitoringLimit) {
            l.group->move(l.group->x(), above->y() + above->height() + 9);
            above = l.group;
        }

        for (Limit &l : MonitoringLimit) {
            l.enabled->reInitFromCongigManager();
            const bool on = l.enabled->CmpValueActual() != 0;
            for (QWidget *w :
                 std::initializer_list<QWidget *>{l.mode, l.value, l.hysterese, l.unit, l.hystereseUnit})
                w->setEnabled(on);
            // A limit that is off has its editors disabled but still re-read, so they show the
            // stored values.
            l.mode->reInitFromCongigManager();
            l.value->reInitFromCongigManager();
            l.hysterese->reInitFromCongigManager();
        }
        // Fitting waits until the editors of both limits are re-read, and the painting below takes
        // its on and falling states from those same values.
        if (captionsChanged(monitoringBindings(), m_fittedCaptions))
            fitMonitoringCaptions();
        for (Limit &l : MonitoringLimit)
            PaintPageMonitoringExecute(l.image);
    } catch (...) {
    }
}

// Takes the state from the editors, not from the parameters, so they have to be re-read before
// this is called.
LimitDiagramInput MonitoringPage::limitDiagramInput(int limit)
{
    const Limit &l = MonitoringLimit[limit];
    return limitDiagramInputOf(l.image, formWindow(), l.enabled->CmpValueActual() != 0,
                               fallingCurve(l.mode->CmpValueActual()));
}

void MonitoringPage::PaintPageMonitoringExecute(QObject *sender)
{
    try {
        // The sender selects the limit by its image; any other sender paints nothing.
        for (int i = 0; i < 2; ++i)
            if (sender == MonitoringLimit[i].image)
                paintLimitImage(MonitoringLimit[i].image, limitDiagramInput(i), m_paintedLimit[i]);
    } catch (...) {
    }
}

} // namespace tarnel
