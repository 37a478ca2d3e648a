/*
 * Supplies the sensor page's menu tables, decides which items a firmware may offer, and computes
 * and paints the timing diagram and the logic picture on a Canvas. For the timing, forImage lays
 * out four segments, placeSensorArrow turns a time into an arrow position and dragSensorArrow
 * turns a position back into a time. All three work on one SensorTiming, which paintSensorTiming
 * also changes: each arrow's column fixes where the next segment starts. So the debounce arrow has
 * to be placed before painting, and a drag is measured against the starts left by the last
 * placement or paint.
 */
#include "TarnelSensorPage.h"

#include "TarnelFormFrame.h"

#include <cmath>

namespace tarnel {

namespace {

using Gate = SensorMenuItem::Gate;

constexpr SensorMenuItem modeItems[] = {
    {0, 0, 0, "sensor.sensor0.mode.disabled"},
    {1, 1, 1, "sensor.sensor0.mode.output_is_input"},
};

// The Never rows are refused by sensorItemOffered whatever the version, and sensorItemOfValue
// turns down a negative value before it searches, so looking up -1 cannot land on one of them.
constexpr SensorMenuItem functionItems[] = {
    {0, 0, 0, "sensor.sensor0.function.none"},
    {1, 1, 1, "sensor.sensor0.function.tarnel_preset"},
    {2, 4, 4, "sensor.sensor0.function.tarnel_start_mess"},
    {3, 5, 5, "sensor.sensor0.function.tarnel_stop_mess"},
    {4, 11, 11, "sensor.sensor0.function.tarnel_start_stop_autocontrol", Gate::ClassTable},
    {-1, 6, -1, nullptr, Gate::Never},
    {-1, 7, -1, nullptr, Gate::Never},
    {-1, 8, -1, nullptr, Gate::Never},
    {-1, 9, -1, nullptr, Gate::Never},
    {-1, 10, -1, nullptr, Gate::Never},
};

// The ten function items of the Tarnel 37 and Tarnel 34; the three
// velocity functions from the version given.
constexpr std::array<SensorMenuItem, 10> tarnel3xFunctions(int velocityFrom)
{
    return {{
        {0, 0, 0, "sensor.sensor0.function.none"},
        {4, 1, 1, "sensor.sensor0.function.tarnel_preset"},
        {5, 2, 2, "sensor.sensor0.function.tarnel_min_max_init"},
        {7, 4, 4, "sensor.sensor0.function.tarnel_start_mess"},
        {9, 5, 5, "sensor.sensor0.function.tarnel_stop_mess"},
        {10, 6, 6, "sensor.sensor0.function.tarnel_teach_in_limit_1"},
        {11, 7, 7, "sensor.sensor0.function.tarnel_teach_in_limit_2"},
        {12, 8, 8, "sensor.sensor0.function.tarnel_v_min_max_init", Gate::FromVersion, velocityFrom},
        {13, 9, 9, "sensor.sensor0.function.tarnel_v_start_mess", Gate::FromVersion, velocityFrom},
        {14, 10, 10, "sensor.sensor0.function.tarnel_v_stop_mess", Gate::FromVersion, velocityFrom},
    }};
}

// The two forms share their rows and differ only in the velocity gate: version 150 is offered the
// three velocity functions on the Tarnel 37 but not on the Tarnel 34.
constexpr auto tarnel37Functions = tarnel3xFunctions(108);
constexpr auto tarnel34Functions = tarnel3xFunctions(200);

// The blue part sits in the highest of the three bytes and red in the lowest, so 0xFF0000 is blue
// here, not red.
constexpr Colour aquaColour = 0xFFFF00;
constexpr Colour blueColour = 0xFF0000;
constexpr int thinPen = 1;
constexpr int thickPen = 2;
constexpr int bubble = 6;

void box(Canvas &canvas, int x1, int y1, int x2, int y2)
{
    // The first corner is repeated at the end so that the outline is closed.
    canvas.polyline({{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}});
}

std::size_t at(SensorArrow arrow)
{
    // The enumerator is the index into the editors, times, arrow widths, lefts and arrow canvases
    // alike, so the values must stay below sensorArrowCount and all these arrays must keep the
    // same order.
    return static_cast<std::size_t>(arrow);
}

// Middle column of an arrow in the timing image.
int arrowX(const SensorTimingInput &in, const std::array<int, sensorArrowCount> &lefts, SensorArrow arrow)
{
    // The lefts count from the same origin as imageLeft, while the diagram is drawn from the
    // image's own edge. A left of 115 with the image at 100 and an arrow 9 wide gives 15 + 4 = 19.
    return lefts[at(arrow)] - in.imageLeft + in.arrowWidth[at(arrow)] / 2;
}

// The leader from an editor to its arrow, above or below the diagram.
void leader(Canvas &diagram, const SensorTiming &t, int e, int a, bool above)
{
    if (above)
        diagram.polyline(
            {{e, t.upperLeaderY}, {e, t.upperLeaderY + 2}, {a, t.upperLeaderY + 2}, {a, t.upperLeaderY + 4}});
    else
        diagram.polyline(
            {{e, t.lowerLeaderY}, {e, t.lowerLeaderY - 2}, {a, t.lowerLeaderY - 2}, {a, t.lowerLeaderY - 4}});
}

int editorLeader(const SensorTimingInput &in, SensorArrow arrow, bool offset)
{
    const Rect &editor = in.editors[at(arrow)];
    // Two thirds of the way across the editor; dividing first drops the remainder, so a width of
    // 50 gives 32. Without the offset the column is counted as if the editor began at the image's
    // left edge.
    return (editor.width / 3) * 2 + (offset ? editor.left - in.imageLeft : 0);
}

struct Levels {
    int high, low;
};

Levels levels(const SensorTiming &t, bool inverted)
{
    // Inversion only swaps the two heights, so the painting steps can go on drawing "high" and
    // "low" without asking about it again.
    return inverted ? Levels{t.low, t.high} : Levels{t.high, t.low};
}

} // namespace

std::span<const SensorMenuItem> tarnel8SensorModeItems()
{
    return modeItems;
}

std::span<const SensorMenuItem> tarnel8SensorFunctionItems()
{
    return functionItems;
}

std::span<const SensorMenuItem> tarnel37SensorFunctionItems()
{
    return tarnel37Functions;
}

std::span<const SensorMenuItem> tarnel34SensorFunctionItems()
{
    return tarnel34Functions;
}

bool sensorItemByVersionClass(std::uint8_t versionClass, int version)
{
    // Indexed by version class. Class 0 is turned away before the lookup, so its entry just keeps
    // the index straight; class 3, for example, passes from version 241 on.
    static constexpr int from[] = {0, 202, 221, 241, 251, 261, 272};
    if (versionClass == 7)
        return true;
    // Also keeps the index inside the table, whose last entry belongs to class 6.
    if (versionClass == 0 || versionClass > 7)
        return false;
    return version >= from[versionClass];
}

bool sensorItemOffered(const SensorMenuItem &item, std::uint8_t versionClass, int version)
{
    switch (item.gate) {
    case Gate::Always:
        return true;
    case Gate::ClassTable:
        return sensorItemByVersionClass(versionClass, version);
    case Gate::FromVersion:
        return version >= item.fromVersion;
    case Gate::Never:
        break;
    }
    return false;
}

std::optional<std::size_t> sensorItemOfValue(std::span<const SensorMenuItem> items, int value)
{
    // Negative numbers mark rows without a value of their own, so they must not match; otherwise
    // the first row with the value wins.
    if (value < 0)
        return std::nullopt;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].value == value)
            return i;
    return std::nullopt;
}

SensorTiming SensorTiming::forImage(int width, int height, int upArrowHeight)
{
    SensorTiming t;
    t.width = width;
    t.height = height;
    // Heights grow downwards, so high is the smaller number. The top and margin used here come
    // from the struct's own initial values.
    t.high = t.top + 13;
    t.low = height - 2 * t.top - 1;
    // With a margin of 5, a width of 425 gives segments of 100: debounce from 15 to 100, then
    // starts at 100, 200 and 300. These later starts are provisional, as painting moves them up to
    // the arrow before them.
    t.segment = (width - 5 * t.margin) / 4;
    t.debounceStart = 15;
    t.debounceWidth = t.segment - t.debounceStart;
    t.delayOnStart = t.debounceStart + t.debounceWidth;
    t.delayOnWidth = t.segment;
    t.signalStart = t.delayOnStart + t.segment;
    t.signalWidth = t.segment;
    t.delayOffStart = t.signalStart + t.segment;
    t.delayOffWidth = t.segment;
    t.upperLeaderY = t.top - 2;
    t.lowerLeaderY = t.low + upArrowHeight + 5;
    return t;
}

int SensorTiming::start(SensorArrow arrow) const
{
    switch (arrow) {
    case SensorArrow::Debounce:
        return debounceStart;
    case SensorArrow::DelayOn:
        return delayOnStart;
    case SensorArrow::Signal:
        return signalStart;
    case SensorArrow::DelayOff:
        break;
    }
    return delayOffStart;
}

int SensorTiming::segmentWidth(SensorArrow arrow) const
{
    switch (arrow) {
    case SensorArrow::Debounce:
        return debounceWidth;
    case SensorArrow::DelayOn:
        return delayOnWidth;
    case SensorArrow::Signal:
        return signalWidth;
    case SensorArrow::DelayOff:
        break;
    }
    return delayOffWidth;
}

int placeSensorArrow(SensorTiming &t, SensorArrow arrow, const SensorTime &time, int imageLeft)
{
    if (arrow == SensorArrow::Debounce) {
        // A time of 0 lets the segment begin almost at the edge. The width is adjusted with it, so
        // the segment's end stays put, and this must happen before the start is read below.
        t.debounceStart = time.value != 0 ? 15 : 2;
        t.debounceWidth = t.segment - t.debounceStart;
    }
    // An activation time of 0 puts the arrow at the far end, where the maximum would be, not at
    // the start; paintSensorTiming draws the matching broken line.
    if (arrow == SensorArrow::Signal && time.value == 0)
        return imageLeft + t.signalStart + t.signalWidth;
    const int start = t.start(arrow);
    // Without a usable maximum there is no scale and the division below must not run, so the arrow
    // rests at its start.
    if (time.maximum <= 0)
        return imageLeft + start;
    const double scale = static_cast<double>(t.segmentWidth(arrow)) / time.maximum;
    // With the image at 10, a start of 15, a width of 85 and a time of 50 out of 100, this is 42.5
    // + 25 = 67.5, cut to 67.
    return static_cast<int>(std::trunc(time.value * scale + imageLeft + start));
}

std::optional<SensorDrag> dragSensorArrow(const SensorTiming &t, SensorArrow arrow, std::int32_t maximum,
                                          int newLeft, int imageLeft)
{
    if (maximum <= 0)
        return std::nullopt;
    const int width = t.segmentWidth(arrow);
    const int lo = imageLeft + t.start(arrow);
    const int hi = lo + width;
    // Held within the segment, so the resulting value runs from 0 to exactly the maximum.
    const int left = newLeft < lo ? lo : newLeft > hi ? hi : newLeft;
    // A segment without width has no scale; returning 0 avoids dividing by it.
    if (width <= 0)
        return SensorDrag{left, 0};
    // Multiplied in 64 bits, since a large maximum times the distance can exceed 32. The fraction
    // is dropped: left 67 with lo 25, width 85 and maximum 100 gives 4200 / 85 = 49.
    const std::int64_t value = static_cast<std::int64_t>(left - lo) * maximum / width;
    return SensorDrag{left, static_cast<std::int32_t>(value)};
}

void paintArrowGlyph(Canvas &arrow, bool up, Colour colour, Colour background, int width, int height)
{
    arrow.setBrush(background);
    arrow.setPen(colour, thinPen, PenStyle::Solid);
    // Width and height only size the erased area; the glyph itself has fixed points from 0 to 8
    // and so needs nine pixels each way.
    arrow.fillRect(0, 0, width, height);
    if (up)
        arrow.polyline({{3, 8}, {3, 4}, {0, 4}, {4, 0}, {8, 4}, {5, 4}, {5, 8}, {3, 8}});
    else
        arrow.polyline({{3, 0}, {3, 4}, {0, 4}, {4, 8}, {8, 4}, {5, 4}, {5, 0}, {3, 0}});
    arrow.setBrush(colour);
    // The start point lies inside the shaft, between its sides at 3 and 5, so the outline has to
    // be drawn first.
    arrow.floodFill(up ? Point{4, 7} : Point{4, 1}, colour);
}

void clearSensorImage(Canvas &image, int width, int height, Colour background)
{
    // paintSensorTiming does not erase what is on its canvas, so an earlier diagram shows through
    // unless the image is cleared before it.
    image.setBrush(background);
    image.setPen(background, thinPen, PenStyle::Solid);
    image.fillRect(0, 0, width, height);
}

void paintSensorAxes(Canvas &d, const SensorTiming &t, bool enabled)
{
    // The time axis lies one pixel below the low level set by forImage, so a signal resting low
    // does not cover it.
    const int g = t.margin, W = t.width, y = t.height - 2 * t.top;
    d.setPen(enabled ? blackColour : grayColour, thinPen, PenStyle::Solid);
    d.line({g - 3, t.top + 3}, {g, t.top});
    d.line({g + 3, t.top + 3}, {g, t.top});
    d.line({g, t.top}, {g, y + 3});
    d.line({g - 3, y}, {W - g, y});
    d.line({W - g - 3, y - 3}, {W - g, y});
    d.line({W - g - 3, y + 3}, {W - g, y});
}

void paintSensorTiming(Canvas &d, const std::array<Canvas *, sensorArrowCount> &arrows, SensorTiming &t,
                       const SensorTimingInput &in, std::array<int, sensorArrowCount> &lefts)
{
    const auto colourOf = [&in](Colour colour) { return in.enabled ? colour : grayColour; };
    const auto glyph = [&in, &arrows](SensorArrow arrow, bool up, Colour colour) {
        // An arrow without a canvas is just not drawn; its position is still worked out below,
        // because the following segments depend on it.
        if (Canvas *canvas = arrows[at(arrow)])
            paintArrowGlyph(*canvas, up, colour, in.background, in.arrowWidth[at(arrow)],
                            in.arrowWidth[at(arrow)]);
    };
    // On entry only the debounce left has to be valid. The other three are overwritten one after
    // another, so the four blocks must keep their order.
    const Levels lv = levels(t, in.inverted);
    const int g = t.margin;

    // Debounce: the bouncing input up to its arrow.
    {
        const Colour c = colourOf(in.debounceColour);
        glyph(SensorArrow::Debounce, false, c);
        const int a = arrowX(in, lefts, SensorArrow::Debounce);
        d.setPen(c, thinPen, PenStyle::Solid);
        leader(d, t, editorLeader(in, SensorArrow::Debounce, false), a, true);
        // Changes level every 3 pixels, odd steps falling and even ones rising. With g = 5 and the
        // arrow at 18 the steps are at 9, 12 and 15, which leaves k at 4 and the last point on the
        // low level, where the third step ended.
        std::vector<Point> bounce{{g + 1, lv.high}};
        int x = g + 4, k = 1;
        for (; x < a; x += 3, ++k) {
            if (k % 2 == 1)
                bounce.insert(bounce.end(), {{x, lv.high}, {x, lv.low}});
            else
                bounce.insert(bounce.end(), {{x, lv.low}, {x, lv.high}});
        }
        bounce.push_back({a, k % 2 == 1 ? lv.high : lv.low});
        d.polyline(bounce);
        // The 4 is half of a nine pixel arrow, turning its middle column back into a left edge. A
        // delay of 0 then puts the next arrow in the same column as this one.
        t.delayOnStart = a - 4;
        lefts[at(SensorArrow::DelayOn)] =
            placeSensorArrow(t, SensorArrow::DelayOn, in.times[at(SensorArrow::DelayOn)], in.imageLeft);
    }
    // Delay on: dashed from the low level up to its arrow.
    {
        const Colour c = colourOf(aquaColour);
        glyph(SensorArrow::DelayOn, true, c);
        const int a = arrowX(in, lefts, SensorArrow::DelayOn);
        d.setPen(c, thinPen, PenStyle::Solid);
        leader(d, t, editorLeader(in, SensorArrow::DelayOn, false), a, false);
        // Adding the 4 again gives the debounce arrow's column, where the dashed line starts.
        const int x1 = t.delayOnStart + 4;
        d.setPen(c, thinPen, PenStyle::Dash);
        d.polyline({{x1, lv.low}, {x1, lv.high}, {a, lv.high}});
        d.setPen(c, thinPen, PenStyle::Solid);
        // signalOffset shifts the activation segment, and with it the arrow, away from the
        // delay-on arrow; xr below takes it out again so that the output still rises in the
        // delay-on column.
        t.signalStart = a + t.signalOffset - 4;
        lefts[at(SensorArrow::Signal)] =
            placeSensorArrow(t, SensorArrow::Signal, in.times[at(SensorArrow::Signal)], in.imageLeft);
    }
    // Activation: the output signal, broken before its arrow for a time of 0.
    {
        const Colour c = colourOf(in.signalColour);
        glyph(SensorArrow::Signal, false, c);
        const int a = arrowX(in, lefts, SensorArrow::Signal);
        d.setPen(c, thinPen, PenStyle::Solid);
        leader(d, t, editorLeader(in, SensorArrow::Signal, true), a, true);
        const int xr = t.signalStart + 4 - t.signalOffset;
        d.setPenWidth(thickPen);
        if (in.times[at(SensorArrow::Signal)].value != 0) {
            d.polyline({{g + 1, lv.low}, {xr, lv.low}, {xr, lv.high}, {a, lv.high}});
        } else {
            // With the arrow at 300, the line stops at 268, two slanted strokes stand between 271
            // and 276, and the line resumes at 278.
            d.polyline({{g + 1, lv.low}, {xr, lv.low}, {xr, lv.high}, {a - 32, lv.high}});
            d.setPenWidth(thinPen);
            d.line({a - 27, lv.high - 3}, {a - 29, lv.high + 3});
            d.line({a - 24, lv.high - 3}, {a - 26, lv.high + 3});
            d.setPenWidth(thickPen);
            d.line({a - 22, lv.high}, {a, lv.high});
        }
        d.setPenWidth(thinPen);
        t.delayOffStart = a - 4;
        lefts[at(SensorArrow::DelayOff)] =
            placeSensorArrow(t, SensorArrow::DelayOff, in.times[at(SensorArrow::DelayOff)], in.imageLeft);
    }
    // Delay off: dashed down to its arrow, the output falling there.
    {
        const Colour c = colourOf(blueColour);
        glyph(SensorArrow::DelayOff, true, c);
        const int a = arrowX(in, lefts, SensorArrow::DelayOff);
        d.setPen(c, thinPen, PenStyle::Solid);
        leader(d, t, editorLeader(in, SensorArrow::DelayOff, true), a, false);
        const int x1 = t.delayOffStart + 4;
        d.setPen(c, thinPen, PenStyle::Dash);
        d.polyline({{x1, lv.high}, {x1, lv.low}, {a, lv.low}});
        // Back to the signal's colour and thick pen: the output holds its level through the delay
        // and falls only at the delay-off arrow, then runs on to the right.
        d.setPen(colourOf(in.signalColour), thickPen, PenStyle::Solid);
        d.polyline({{x1, lv.high}, {a, lv.high}, {a, lv.low}, {t.width - 2 * g, lv.low}});
        d.setPenWidth(thinPen);
    }
    paintSensorAxes(d, t, in.enabled);
}

void paintSensorLogic(Canvas &c, const Rect &input, const SensorFlowLayout &l, bool inverted, bool enabled)
{
    // Every edge follows from the one before it, so changing one width or gap moves everything to
    // its right. An input at 10, 100 wide, with a gap of 20 gives x0 = 107 and x1 = 122; an
    // inversion box of 30 ends at 152 and the mode box begins at 172.
    const int x0 = input.left + input.width - 3;
    const int x1 = x0 + l.gap - 5;
    const int y = input.top + input.height / 2 - 15;
    const int top = y - l.halfHeight, bottom = y + l.halfHeight;
    const int invR = x1 + l.inversionWidth;
    const int modeL = invR + l.gap, modeR = modeL + l.modeWidth;
    const int timeL = modeR + l.gap, timeR = timeL + l.timingWidth;
    const int funcL = timeR + l.gap, funcR = funcL + l.functionWidth;

    c.setPen(blackColour, thinPen, PenStyle::Solid);
    c.line({x0, y}, {x1, y});
    c.setPenWidth(thickPen);
    box(c, x1, top, invR, bottom);
    c.setPenWidth(thinPen);
    if (inverted) {
        // The bubble takes the first 6 pixels of the gap, so the connecting line starts after it
        // instead of at the box edge.
        c.ellipse(invR, y - bubble / 2, invR + bubble, y + bubble / 2);
        c.line({invR + bubble, y}, {modeL, y});
        c.text(x1 + l.inversionWidth / 2 + 7, y - 5, "/Q");
    } else {
        c.line({invR, y}, {modeL, y});
        c.text(x1 + l.inversionWidth / 2 + 12, y - 5, "Q");
    }
    c.text(x1 + l.inversionWidth / 2 - 2, top + 10, "1");
    c.setPenWidth(thickPen);
    box(c, modeL, top, modeR, bottom);

    // From here on the colour follows the enabled state; the input line, inversion box and mode
    // box above stay black even when the sensor is disabled.
    c.setPen(enabled ? blackColour : grayColour, thinPen, PenStyle::Solid);
    c.line({modeR, y}, {timeL, y});
    c.setPenWidth(thickPen);
    box(c, timeL, top, timeR, bottom);
    c.setPenWidth(thinPen);
    c.line({timeR, y}, {funcL, y});
    c.setPenWidth(thickPen);
    box(c, funcL, top, funcR, bottom);
}

} // namespace tarnel
