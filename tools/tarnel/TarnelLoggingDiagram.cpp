/*
 * Turns the values of a Logging page into a drawing of output position over band position, and
 * into the places of the controls around it. paintLoggingDiagram draws the axes first, derives a
 * scale in units per pixel from the limits, builds the line's end points from direction and
 * scaling factor, shifts them by the preset point and by the preset or offset, and draws the line
 * last. The text functions format the scan time.
 */
#include "TarnelLoggingDiagram.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace tarnel {

namespace {

constexpr Colour aquaColour = 0xFFFF00;
constexpr Colour blueColour = 0xFF0000;
constexpr Colour lineGreen = 0x008000;
constexpr Colour black = 0x000000;

// The painter's coordinates are 16 bits wide.
int clamp16(std::int64_t value)
{
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int16_t>::min(),
                                                     std::numeric_limits<std::int16_t>::max()));
}

std::int64_t truncated(double value)
{
    // Far beyond any coordinate, and inside what a 64-bit integer holds.
    constexpr double bound = 1e15;
    // NaN passes through std::clamp unchanged and has no integer value, so it is caught first.
    if (std::isnan(value))
        return 0;
    return static_cast<std::int64_t>(std::trunc(std::clamp(value, -bound, bound)));
}

void line(Canvas &canvas, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2)
{
    canvas.line({clamp16(x1), clamp16(y1)}, {clamp16(x2), clamp16(y2)});
}

// An offset or preset moves the line by its step, held to a quarter of the
// image height either way: the steps grow with the value and shrink with the
// scale, and a wider step would push the line and its marker off the image.
std::int64_t heldStep(std::int64_t step, std::int64_t height)
{
    // A height of 200 allows 50 pixels either way. The floor of 0 keeps the clamp's bounds in
    // order for a negative height.
    const std::int64_t most = std::max<std::int64_t>(height / 4, 0);
    return std::clamp(step, -most, most);
}

std::int64_t decadeStep(std::int64_t magnitude)
{
    // Each decade above 10 adds 500000, up to 4500000 for magnitudes above 100000000. For 5000 the
    // limit passes 10, 100 and 1000, which gives 2000000.
    std::int64_t limit = 10;
    std::int64_t step = 500000;
    for (; step < 4500000 && magnitude > limit; limit *= 10)
        step += 500000;
    return step;
}

} // namespace

std::int64_t loggingStep(StepRule rule, std::int64_t value, std::int64_t scale)
{
    if (rule == StepRule::ValueByScale)
        return value / scale;
    // The sign is taken off before the table and put back after it: 5000 and -5000 at scale 100000
    // give 20 and -20.
    const std::int64_t step = decadeStep(value < 0 ? -value : value) / scale;
    return value < 0 ? -step : step;
}

LoggingDiagramPlaces paintLoggingDiagram(Canvas &canvas, const LoggingDiagramInput &in)
{
    LoggingDiagramPlaces places;
    const std::int64_t w = in.width;
    const std::int64_t h = in.height;
    canvas.setBrush(in.background);
    canvas.setPen(black, 1, PenStyle::Solid);
    canvas.fillRect(0, 0, clamp16(w), clamp16(h));

    const std::int64_t x0 = 10;
    const std::int64_t xe = w - 20;
    const std::int64_t y0 = h / 2;
    line(canvas, 7, 3, 10, 0);
    line(canvas, 13, 3, 10, 0);
    line(canvas, 10, 0, 10, h);
    line(canvas, w - 13, y0 - 3, w - 10, y0);
    line(canvas, w - 13, y0 + 3, w - 10, y0);
    line(canvas, 9, y0, w - 10, y0);
    canvas.text(1, clamp16(y0 - 6), "0");
    places.bandLeft = 10;
    places.bandTop = clamp16(y0 - in.bandHeight / 2);

    canvas.setPenStyle(PenStyle::Dash);
    line(canvas, xe, -10, xe, h);

    const std::int64_t span = in.pMax > in.pMin ? in.pMax - in.pMin : in.pMin - in.pMax;
    const std::int64_t band = xe - x0;
    if (band <= 0)
        return places;
    // At the default width the band is 100 pixels, so a span of 1000000 gives 10000 units per
    // pixel. A span shorter than the band gives 0 and returns before anything divides by k or by
    // the span, with both symbols unset.
    const std::int64_t k = span / band;
    if (k == 0)
        return places;
    const std::int64_t offsetStep = heldStep(loggingStep(in.steps, in.offset, k), h);
    const std::int64_t presetStep = heldStep(loggingStep(in.steps, in.preset, k), h);
    const double presetPoint = in.presetPoint.value_or(0.0);

    const bool down = in.countDirection == 1;
    std::int64_t ys = down ? 0 : y0;
    std::int64_t ye = down ? y0 : 0;
    std::int64_t yShift = 0;
    std::int64_t presetPx = 0;
    const std::int64_t s = in.scalingFactor;
    const bool drawLine = s > 0;
    if (drawLine) {
        // The reference picks the line's upper end, left when counting down and right when
        // counting up. 1000 per mille leaves it at 0, 500 lowers it to 50 and 2000 raises it to
        // -100, above the image.
        std::int64_t &top = down ? ys : ye;
        if (s >= 1000)
            top -= std::min<std::int64_t>(s / 10, 1000) - 100;
        else
            top += 100 - std::max<std::int64_t>(s / 10, 10);
    }
    if (presetPoint != 0.0) {
        presetPx = truncated(presetPoint * 100.0 / static_cast<double>(span));
        if (drawLine) {
            const double run = static_cast<double>(xe - x0);
            // m is the horizontal run per pixel of height. Both ends move by px / m, so the line
            // crosses the axis at the preset point: counting down at 1000 per mille, height 200
            // and presetPx 50, it runs from y 50 to 150 and meets 100 halfway.
            const double m = run / static_cast<double>(ye > ys ? ye - ys : ys - ye);
            const double px = static_cast<double>(presetPx);
            if (down) {
                const std::int64_t oldYe = ye;
                ys = truncated(static_cast<double>(oldYe) - (run - px) / m);
                ye = truncated(static_cast<double>(oldYe) + px / m);
                yShift = truncated(-px / m);
            } else {
                const std::int64_t oldYs = ys;
                ye = truncated(static_cast<double>(oldYs) - (run - px) / m);
                ys = truncated(static_cast<double>(oldYs) + px / m);
                yShift = truncated(px / m);
            }
        }
    }

    if (presetPoint != 0.0) {
        canvas.setPen(aquaColour, 1, PenStyle::Solid);
        // yShift takes back the move above, so level starts at the axis height. y grows downwards,
        // so a positive step is subtracted.
        std::int64_t level = down ? ye + yShift : ys - yShift;
        if (in.preset != 0) {
            ys -= presetStep;
            ye -= presetStep;
            level -= presetStep;
            line(canvas, x0 + presetPx, level, x0 + presetPx, y0);
            places.presetSymbolTop = clamp16(level - 5);
        }
        line(canvas, x0, level, x0 + presetPx, level);
        canvas.setPenStyle(PenStyle::Dot);
        line(canvas, x0 + presetPx, level, xe, level);
        canvas.setPenStyle(PenStyle::Solid);
    } else if (in.offset != 0) {
        ys -= offsetStep;
        ye -= offsetStep;
        canvas.setPen(blueColour, 1, PenStyle::Solid);
        // This end stood on the axis before the step, so the marker's distance from the axis is
        // the step itself.
        const std::int64_t level = down ? ye : ys;
        line(canvas, x0, level, xe, level);
        places.offsetSymbolTop = clamp16(level - 5);
    }

    if (drawLine) {
        canvas.setPen(lineGreen, 1, PenStyle::Solid);
        line(canvas, x0, ys, xe, ye);
    }
    return places;
}

void paintPerMille(Canvas &canvas, Colour background, int width, int height)
{
    canvas.setBrush(background);
    canvas.setPen(black, 1, PenStyle::Solid);
    canvas.fillRect(0, 0, width, height);
    canvas.ellipse(2, 2, 6, 6);
    canvas.ellipse(6, 8, 10, 12);
    canvas.ellipse(11, 8, 15, 12);
    canvas.line({2, 10}, {10, 2});
}

std::string generalFourDigits(double value, char decimalPoint)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.4G", value);
    std::string text = buffer;
    const auto e = text.find('E');
    if (e != std::string::npos) {
        // 12346 is printed as 1.235E+04 and becomes 1.235E+004 here.
        const int exponent = std::atoi(text.c_str() + e + 1);
        char tail[16];
        std::snprintf(tail, sizeof tail, "E%c%03d", exponent < 0 ? '-' : '+', std::abs(exponent));
        text = text.substr(0, e) + tail;
    }
    std::replace(text.begin(), text.end(), '.', decimalPoint);
    return text;
}

std::string scanTimeText(ScanTimeRule rule, std::int64_t scans, std::int64_t depth, char decimalPoint)
{
    std::string t;
    if (rule == ScanTimeRule::WholeNumber)
        t = std::to_string((scans + 1) * depth);
    else
        t = generalFourDigits(static_cast<double>(scans + 1) * (static_cast<double>(depth) * 3.3),
                              decimalPoint);
    return "  ( = " + t + " ms)";
}

} // namespace tarnel
