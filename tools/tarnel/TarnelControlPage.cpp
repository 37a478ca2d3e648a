#include "TarnelControlPage.h"

#include "TarnelFormFrame.h"

#include <algorithm>

namespace tarnel {

namespace {

constexpr int frameMargin = 5;
constexpr int thickPen = 2;
constexpr int thinPen = 1;
constexpr int wireGap = 25;
constexpr int flipFlopWidth = 50;

void box(Canvas &canvas, int x1, int y1, int x2, int y2)
{
    canvas.polyline({{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}});
}

} // namespace

ControlPageState controlPageState(int startMode, int stopMode)
{
    const bool timeout = stopMode == 2 || stopMode == 3;
    return {startMode != 0, timeout, timeout ? 255 : 205};
}

std::string symbolInscription(const Canvas &symbolCanvas, const std::string &text, int symbolWidth)
{
    if (symbolCanvas.textWidth(text) > symbolWidth - 10)
        return utf8Prefix(text, 8) + "...";
    return text;
}

void paintControlLogic(Canvas &diagram, Canvas &symbol, const ControlDiagram &g, bool startOn,
                       const std::optional<std::string> &inscription)
{
    const int t = g.image.top;
    const Rect &a = g.start;
    const Rect &d = g.stop;
    const Rect &y = g.symbol;

    const int xa1 = a.left - frameMargin, xa2 = a.left + a.width + frameMargin;
    const int ya1 = a.top - frameMargin - t, ya2 = a.top + a.height + frameMargin - t;
    const int xd1 = d.left - frameMargin, xd2 = d.left + d.width + frameMargin;
    const int yd1 = d.top - frameMargin - t, yd2 = d.top + d.height + frameMargin - t;
    const int xb1 = xa2 + wireGap, xb2 = xb1 + flipFlopWidth;
    const int yb1 = y.top - 2 - t, yb2 = yb1 + y.height + 4;
    const int xs1 = y.left - 5, xs2 = xs1 + y.width + 7;

    const Colour c = startOn ? blackColour : grayColour;
    diagram.setBrush(g.background);
    diagram.setPen(c, thinPen, PenStyle::Solid);
    diagram.fillRect(0, 0, g.image.width, g.image.height);
    symbol.setBrush(g.background);
    symbol.setPen(grayColour, thinPen, PenStyle::Solid);
    symbol.fillRect(0, 0, y.width, y.height);

    diagram.setPenWidth(thickPen);
    box(diagram, xa1, ya1, xa2, ya2);
    box(diagram, xd1, yd1, xd2, yd2);

    diagram.setPenWidth(thinPen);
    const int ys = ya1 + (ya2 - ya1) / 2;
    const int xm = xa2 + (xb1 - xa2) / 2;
    diagram.polyline({{xa2, ys}, {xm, ys}, {xm, yb1 + 35}, {xb1, yb1 + 35}});
    diagram.text(xb1 + 5, yb1 + 30, "S");
    const int yr = yd1 + (yd2 - yd1) / 2;
    const int xr = xd2 + (xb1 - xd2) / 2;
    diagram.polyline({{xd2, yr}, {xr, yr}, {xr, yb2 - 35}, {xb1, yb2 - 35}});
    diagram.text(xb1 + 5, yb2 - 40, "R");

    diagram.setPenWidth(thickPen);
    box(diagram, xb1, yb1, xb2, yb2);

    diagram.setPenWidth(thinPen);
    const int ym = yb1 + (yb2 - yb1) / 2;
    diagram.line({xb2, ym}, {xs1, ym});
    diagram.text(xb2 - 10, ym - 8, "Q");

    diagram.setPenWidth(thickPen);
    box(diagram, xs1, yb1, xs2, yb2);

    const int w = y.width;
    symbol.polyline(
        {{2, 40}, {5, 40}, {5, 30}, {25, 30}, {25, 40}, {w - 4, 40}, {w - 4, 90}, {2, 90}, {2, 40}});

    // The inscription alone may fail; the drawing stays. A shortened one can
    // still be wider than the room right of its place: it then starts
    // further left, so that its dots stay on the symbol.
    try {
        if (inscription) {
            const std::string shown = symbolInscription(symbol, *inscription, w);
            symbol.text(std::max(0, std::min(5, w - 2 - symbol.textWidth(shown))), 60, shown);
        }
    } catch (...) {
    }
}

} // namespace tarnel
