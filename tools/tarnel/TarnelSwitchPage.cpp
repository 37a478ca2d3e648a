/*
 * Supplies the event tables, geometry and painting of a switch page without touching any widget.
 * The look-up and layout functions keep no state, so their results follow from their arguments and
 * the constant tables. paintSwitchLogic takes a snapshot of places and values, counts the set
 * events through a table, draws from left to right and returns the new control places for the
 * caller to apply. Its last argument carries the pulse arrow's origin out of a complete paint;
 * placePulseArrow and dragPulseArrow need that same origin to convert between width and position.
 */
#include "TarnelSwitchPage.h"

#include "TarnelFormFrame.h"

#include <algorithm>
#include <cmath>

namespace tarnel {

namespace {

// Masks are single bits and distinct within a table, so one word can hold any combination of
// events. They have meaning only with their own table: 0x4 is meas_val_err_true here but
// limit_1_hit in tarnel3xEvents.
constexpr SwitchEvent tarnel8Events[] = {
    {"meas_val_err_true", 0x4, 10, "Out of tape error"},
    {"meas_val_err_false", 0x8, 11, "no error"},
    {"meas_area_err_true", 0x40, 8, "position value out of range"},
    {"meas_area_err_false", 0x80, 9, "position value in range"},
    {"mvs_tape_switch_event", 0x4000, 18, "mvs_tape_switch_event", 103},
};

// The events the Tarnel 37 and Tarnel 34 share, then each device's own.
constexpr SwitchEvent tarnel3xEvents[] = {
    {"limit_1_hit", 0x4, 0, "limit_1_hit"},
    {"limit_1_not_hit", 0x8, 1, "limit_1_not_hit"},
    {"limit_2_hit", 0x40, 2, "limit_2_hit"},
    {"limit_2_not_hit", 0x80, 3, "limit_2_not_hit"},
    {"meas_area_err_true", 0x10, 8, "meas_area_err_true"},
    {"meas_area_err_false", 0x20, 9, "meas_area_err_false"},
    {"meas_val_err_true", 0x400, 10, "meas_val_err_true"},
    {"meas_val_err_false", 0x800, 11, "meas_val_err_false"},
};
constexpr SwitchEvent tarnel37Own[] = {
    {"v_limit_reached", 0x1000, 14, "v_limit_reached", 108},
    {"v_limit_not_reached", 0x2000, 15, "v_limit_not_reached", 108},
    {"velocity_correct", 0x4000, 16, "velocity_correct", 108},
    {"velocity_incorrect", 0x8000, 17, "velocity_incorrect", 108},
};
// Mask 0x4000 stands for v_limit_reached here and for velocity_correct in tarnel37Own, so a set
// must not be carried from one table to the other.
constexpr SwitchEvent tarnel34Own[] = {
    {"profibus_rising_edge", 0x1000, 12, "profibus_rising_edge", 200},
    {"profibus_falling_edge", 0x2000, 13, "profibus_falling_edge", 200},
    {"v_limit_reached", 0x4000, 14, "v_limit_reached", 200},
    {"v_limit_not_reached", 0x8000, 15, "v_limit_not_reached", 200},
    {"velocity_correct", 0x1, 16, "velocity_correct", 200},
    {"velocity_incorrect", 0x2, 17, "velocity_incorrect", 200},
};

// Keeps the order of both parts, since an event's position is its index: with eight shared events,
// the first own event gets index 8.
template <class Row, std::size_t N, std::size_t M>
constexpr std::array<Row, N + M> joined(const Row (&first)[N], const Row (&second)[M])
{
    std::array<Row, N + M> rows{};
    for (std::size_t i = 0; i < N; ++i)
        rows[i] = first[i];
    for (std::size_t i = 0; i < M; ++i)
        rows[N + i] = second[i];
    return rows;
}

// Static storage keeps the spans handed out below valid for the whole run.
constexpr auto tarnel37Events = joined(tarnel3xEvents, tarnel37Own);
constexpr auto tarnel34Events = joined(tarnel3xEvents, tarnel34Own);

constexpr int thinPen = 1;
constexpr int thickPen = 2;
constexpr int maxInputLines = 4;

void box(Canvas &canvas, int x1, int y1, int x2, int y2)
{
    canvas.polyline({{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}});
}

// Bits that no event of the table owns are ignored. The count may exceed four; gateInputs does the
// capping.
int inputLines(std::span<const SwitchEvent> events, std::uint32_t set)
{
    int n = 0;
    for (const SwitchEvent &event : events)
        if ((set & event.mask) != 0)
            ++n;
    return n;
}

// One gate's input lines, from the panel to the gate, each marked "1".
void gateInputs(Canvas &c, int lines, int start, int left, int top, int bottom)
{
    // Each line sits in the middle of a quarter of the gate. A height of 135 gives q = 33 and
    // lines at 16, 49, 82 and 115 below the top; a fifth would fall at 148, outside the gate.
    const int q = (bottom - top) / 4;
    int y = top + q / 2;
    for (int i = 0; i < std::min(lines, maxInputLines); ++i, y += q) {
        c.line({start, y}, {left, y});
        c.text(left - 10, y - 14, "1");
    }
}

void gate(Canvas &c, int left, int top, int right, int bottom)
{
    box(c, left, top, right, bottom);
    c.text(right - 30, top + 10, "OR");
    c.text(right - 10, top + (bottom - top) / 2 - 8, "Q");
}

} // namespace

std::span<const SwitchEvent> tarnel8SwitchEvents()
{
    return tarnel8Events;
}

std::span<const SwitchEvent> tarnel37SwitchEvents()
{
    return tarnel37Events;
}

std::span<const SwitchEvent> tarnel34SwitchEvents()
{
    return tarnel34Events;
}

std::array<int, 2> limitEventImages(int limit, int switchMode)
{
    // The modes run in opposite directions: mode 1 takes the lower pair for limit 1 but the upper
    // pair for limit 2. Any limit other than 2 counts as limit 1.
    const int first = limit == 2 ? (switchMode == 1 ? 6 : 4) : (switchMode == 1 ? 0 : 2);
    return {first, first + 1};
}

// An event without a fromVersion keeps the INT_MIN default and so passes for every version.
bool switchEventOffered(const SwitchEvent &event, int version)
{
    return version >= event.fromVersion;
}

// Compares for equality, not for overlap: a set of several events such as 0xC finds nothing.
std::optional<std::size_t> switchEventOfMask(std::span<const SwitchEvent> events, std::uint32_t mask)
{
    for (std::size_t k = 0; k < events.size(); ++k)
        if (events[k].mask == mask)
            return k;
    return std::nullopt;
}

// Searches the table's fixed images, not those limitEventImages selects: image 2 finds limit_2_hit
// in the joined tables, even while limit 1 shows it in mode 0.
std::optional<std::size_t> switchEventOfImage(std::span<const SwitchEvent> events, int image)
{
    for (std::size_t k = 0; k < events.size(); ++k)
        if (events[k].image == image)
            return k;
    return std::nullopt;
}

SwitchPanelSizes switchPanelSizes(int n, const SwitchPanelWidths &widths)
{
    SwitchPanelSizes sizes;
    sizes.panelWidth = n > 4 ? widths.wide : widths.narrow;
    sizes.scrollWidth = n > 4 ? widths.scrollWide : widths.scrollNarrow;
    // Gives 1 for no events, 121 for four and 153 for five; the extra pixels change at the same
    // count as the widths.
    sizes.range = 30 * n + (n >= 5 ? 3 : 1);
    return sizes;
}

SwitchListPlaces switchListPlaces(bool open, int inputButtonWidth, int functionWidth)
{
    SwitchListPlaces places;
    places.functionWidth = functionWidth;
    places.buttonsLeft = places.functionLeft + places.functionWidth + 7;
    // A closed list gives its place to the panels, at 20. Open, with a width of 300 and an input
    // button of 23, they start at 327 + 23 + 7 = 357.
    places.panelLeft = open ? places.buttonsLeft + inputButtonWidth + 7 : places.functionLeft;
    places.labelLeft = places.panelLeft - 17;
    return places;
}

int placePulseArrow(const SensorTime &pulse, int origin, int range)
{
    if (pulse.maximum <= 0)
        return origin;
    // Truncates after adding the origin: value 333 of 1000 over a range of 180 from origin 300
    // gives 359.94, hence 359.
    return static_cast<int>(std::trunc(pulse.value * (static_cast<double>(range) / pulse.maximum) + origin));
}

std::optional<SensorDrag> dragPulseArrow(int newLeft, int origin, std::int32_t maximum, int range)
{
    if (maximum <= 0 || range <= 0)
        return std::nullopt;
    const int left = std::clamp(newLeft, origin, origin + range);
    // The product can exceed 32 bits, so it is widened first. With origin 300, range 180 and
    // maximum 1000, a Left of 390 gives 500. Both directions truncate: a Left of 301 gives 5,
    // which placePulseArrow puts back at 300.
    const std::int64_t value = static_cast<std::int64_t>(left - origin) * maximum / range;
    return SensorDrag{left, static_cast<std::int32_t>(value)};
}

SwitchPlaces paintSwitchLogic(Canvas &c, Canvas *arrow, const SwitchDiagram &g,
                              std::span<const SwitchEvent> events, int &origin)
{
    const int imageTop = g.image.top;
    const int H = g.activationPanel.height;
    // The port's vertical middle fixes the output line, and the set/reset, driver and pulse blocks
    // are centred on it.
    const int yOut = g.port.top - imageTop + g.port.height / 2;
    int aL = g.activationPanel.left + g.activationPanel.width + 20, aR = aL + 40;
    const int aT = g.activationPanel.top - imageTop, aB = aT + H;
    int dL = g.deactivationPanel.left + g.deactivationPanel.width + 20, dR = dL + 40;
    const int dT = g.deactivationPanel.top - imageTop, dB = dT + H;
    // Both gates move to the further right of the two columns, so a wider panel on one side shifts
    // everything after them.
    if (aL < dL) {
        aL = dL;
        aR = dR;
    } else {
        dL = aL;
        dR = aR;
    }
    const int sL = dR + 20, sR = sL + 40;
    const int sT = yOut - H / 2, sB = sT + H;
    const int iL = sR + 20, iR = iL + 40;
    const int pL = iR + 20, pR = g.port.left - 20;

    // Filled before the early return below, because the editors need their places with the list
    // open too.
    SwitchPlaces places;
    places.signalInvertLeft = sR + 2;
    places.pulseWidthLeft = pL + 5;
    places.pulseUnitLeft = places.pulseWidthLeft + g.pulseWidth.width + 5;

    c.setBrush(g.background);
    c.setPen(blackColour, thinPen, PenStyle::Solid);
    c.fillRect(0, 0, g.image.width, g.image.height);
    gateInputs(c, inputLines(events, g.activationSet), g.activationPanel.left + 10, aL, aT, aB);
    gateInputs(c, inputLines(events, g.deactivationSet), g.deactivationPanel.left + 10, dL, dT, dB);
    c.setPenWidth(thickPen);
    gate(c, aL, aT, aR, aB);
    gate(c, dL, dT, dR, dB);
    c.setPenWidth(thinPen);
    c.polyline({{aR, aT + H / 2}, {aR + 10, aT + H / 2}, {aR + 10, sT + H / 4}, {sL, sT + H / 4}});
    c.text(sL + 5, sT + H / 4 - 8, "S");
    c.polyline({{dR, dT + H / 2}, {dR + 10, dT + H / 2}, {dR + 10, sB - H / 4}, {sL, sB - H / 4}});
    c.text(sL + 5, sB - H / 4 - 8, "R");
    c.setPenWidth(thickPen);
    box(c, sL, sT, sR, sB);
    c.text(sR - 10, sT + (sB - sT) / 2 - 8, "Q");

    // Leaves origin untouched and arrowLeft empty, so the arrow keeps its last scale while the
    // list is open.
    if (g.listOpen) {
        c.setPen(c.penColour(), thinPen, PenStyle::Dot);
        c.line({sR, yOut}, {sR + 20, yOut});
        places.portShown = false;
        return places;
    }
    c.setPenWidth(thinPen);
    c.line({sR, yOut}, {sR + 20, yOut});
    c.setPenWidth(thickPen);
    box(c, iL, sT, iR, sB);
    c.text(iR - 23, sT + 10, "1");
    c.setPenWidth(thinPen);
    if (g.inverted) {
        c.text(iR - 15, sT + (sB - sT) / 2 - 8, "/Q");
        c.ellipse(iR, yOut - 3, iR + 6, yOut + 3);
        c.line({iR + 6, yOut}, {iR + 20, yOut});
    } else {
        c.text(iR - 10, sT + (sB - sT) / 2 - 8, "Q");
        c.line({iR, yOut}, {iR + 20, yOut});
    }
    c.setPenWidth(thickPen);
    box(c, pL, sT, pR, sB);
    c.setPenWidth(thinPen);
    c.line({pR, yOut}, {pR + 20, yOut});
    places.portShown = true;

    // The pulse diagram's axes.
    const int x0 = pL + 10, xE = pR - 10, yA = sT + 32, yB = sB - 44;
    // Must be stored before placePulseArrow reads it a few lines down. With the default places pL
    // is 265, so the origin becomes 275.
    origin = x0;
    c.setPen(blackColour, thinPen, PenStyle::Solid);
    c.line({x0, yA}, {x0 - 3, yA + 3});
    c.line({x0, yA}, {x0 + 3, yA + 3});
    c.line({x0, yA}, {x0, yB + 3});
    c.line({x0 - 3, yB}, {xE, yB});
    c.line({xE, yB}, {xE - 3, yB - 3});
    c.line({xE, yB}, {xE - 3, yB + 3});

    // The arrow, its glyph and the leader from the edit box.
    const int arrowLeft = placePulseArrow(g.pulse, origin, g.range);
    places.arrowLeft = arrowLeft;
    if (arrow)
        paintArrowGlyph(*arrow, true, greenColour, g.formColour, g.arrow.width, g.arrow.height);
    // The arrow's Left is in group-box coordinates; taking off the image's left and adding half
    // the glyph gives its centre in the picture: 365 - 2 + 4 = 367.
    const int xa = arrowLeft - g.image.left + g.arrow.width / 2;
    c.setPen(greenColour, c.penWidth(), c.penStyle());
    const int xN = places.pulseWidthLeft + g.pulseLabelSize + g.pulseComponentSize / 2 + 20;
    const int y0 = g.arrowTop + 5;
    c.polyline({{xN, y0}, {xN, y0 - 2}, {xa, y0 - 2}, {xa, y0 - 4}});

    // The trace: a pulse falling at the arrow, or a steady output broken
    // in the middle for a width of 0.
    const int xs = x0 + 1, yH = yA + 12, yL = yB - 1;
    // Y grows downwards, so yH is the smaller number. Inversion swaps the two levels, and the
    // pulse then rises at the arrow.
    const int startLevel = g.inverted ? yL : yH, endLevel = g.inverted ? yH : yL;
    c.setPen(greenColour, thickPen, PenStyle::Dash);
    if (g.pulse.value != 0) {
        c.polyline({{xs, startLevel}, {xa, startLevel}, {xa, endLevel}, {xE - 10, endLevel}});
    } else {
        // The line stops from xm - 20 to xm - 10, and the two slanted strokes fill that gap as a
        // break mark.
        const int xm = x0 + (xE - x0) / 2;
        c.line({xs, startLevel}, {xm - 20, startLevel});
        c.line({xm - 10, startLevel}, {xE - 10, startLevel});
        c.setPenWidth(thinPen);
        c.line({xm - 12, startLevel - 3}, {xm - 16, startLevel + 3});
        c.line({xm - 14, startLevel - 3}, {xm - 18, startLevel + 3});
    }
    return places;
}

} // namespace tarnel
