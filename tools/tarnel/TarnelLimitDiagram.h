#pragma once

#include "TarnelCanvas.h"

namespace tarnel {

// What a limit diagram of the monitoring pages changes with: the limit's
// mode (off greys everything) and the direction of the value curve. The
// limit value and hysteresis move nothing; the diagram is a schematic.
struct LimitDiagramInput {
    int width = 150;
    int height = 60;
    Colour background = 0;
    bool on = true;
    bool falling = false; // the value curve from above the band to below it
    bool operator==(const LimitDiagramInput &) const = default;
};

// The curve of a switch mode: 1 falls, every other value rises.
bool fallingCurve(long long switchMode);

// Axes with arrow heads, the red limit line inside the dashed blue
// hysteresis band, the hysteresis symbol and the green value curve.
void paintLimitDiagram(Canvas &canvas, const LimitDiagramInput &input);

} // namespace tarnel
