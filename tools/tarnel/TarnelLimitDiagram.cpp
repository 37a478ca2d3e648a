/*
 * Draws a fixed schematic of a value curve passing a limit and its hysteresis band. The input
 * chooses the colours, the curve's direction and the image size; the limit and the band keep their
 * pixel heights, while the X axis and the curve's low points are measured from the bottom.
 */
#include "TarnelLimitDiagram.h"

#include "TarnelFormFrame.h"

namespace tarnel {

namespace {

// Blue sits in the high byte of a Colour.
constexpr Colour blueColour = 0xFF0000;

} // namespace

bool fallingCurve(long long switchMode)
{
    return switchMode == 1;
}

void paintLimitDiagram(Canvas &canvas, const LimitDiagramInput &in)
{
    const int w = in.width;
    const int h = in.height;
    canvas.setBrush(in.background);
    canvas.setPen(blackColour, 1, PenStyle::Solid);
    canvas.fillRect(0, 0, w, h);

    const Colour axis = in.on ? blackColour : grayColour;
    const Colour limit = in.on ? redColour : grayColour;
    const Colour hysteresis = in.on ? blueColour : grayColour;
    const Colour curve = in.on ? greenColour : grayColour;

    canvas.setPen(axis, 1, PenStyle::Solid);
    canvas.line({2, 8}, {5, 5});
    canvas.line({8, 8}, {5, 5});
    canvas.line({5, 5}, {5, h - 7});
    canvas.line({2, h - 10}, {w - 10, h - 10});
    canvas.line({w - 13, h - 13}, {w - 10, h - 10});
    canvas.line({w - 13, h - 7}, {w - 10, h - 10});

    canvas.setPen(limit, 1, PenStyle::Solid);
    canvas.line({5, 30}, {105, 30});

    canvas.setPen(hysteresis, 1, PenStyle::Dash);
    canvas.line({5, 20}, {105, 20});
    canvas.line({5, 40}, {105, 40});
    canvas.setPen(hysteresis, 1, PenStyle::Solid);
    canvas.line({115, 40}, {130, 40});
    canvas.line({125, 20}, {140, 20});
    canvas.line({120, 40}, {125, 20});
    canvas.line({130, 40}, {135, 20});

    // The falling curve takes the rising one's heights in swapped halves;
    // it is not its mirror image.
    const int below = h - 15, inBand = h - 25;
    // At the default height of 60, below is 45 and inBand is 35. The band covers y 20 to 40, so
    // the rising curve starts under it at 45 and ends over it at 11.
    const int rising[] = {below, inBand, 11, 18, 11};
    const int falling[] = {18, 11, inBand, below, inBand};
    const int *y = in.falling ? falling : rising;
    canvas.setPen(curve, 2, PenStyle::Solid);
    canvas.polyline({{5, y[0]}, {35, y[1]}, {55, y[2]}, {95, y[3]}, {115, y[4]}});
}

} // namespace tarnel
