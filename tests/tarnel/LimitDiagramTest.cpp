/*
 * Checks the small limit diagram by comparing the recorded drawing commands with fixed lists. The
 * drawing depends on two flags: one chooses between the coloured and the grey pens, the other
 * between two shapes of the curve. The curve is drawn last, which the second test relies on, and a
 * separate check covers how a switch mode becomes the falling flag.
 */
#include "TarnelLimitDiagram.h"

#include <gtest/gtest.h>

#include <algorithm>

using tarnel::LimitDiagramInput;
using tarnel::RecordingCanvas;
using Commands = std::vector<std::string>;

namespace {

Commands paint(bool on, bool falling)
{
    LimitDiagramInput in;
    in.background = 0xF0F0F0;
    in.on = on;
    in.falling = falling;
    RecordingCanvas canvas;
    tarnel::paintLimitDiagram(canvas, in);
    return canvas.commands();
}

} // namespace

TEST(LimitDiagram, aLimitThatIsOnDrawsItsSchematicInColour)
{
    // Colours are written with blue first, so 0000FF is the red line at 30 and FF0000 the blue of
    // the two dashed levels 10 above and below it.
    const Commands expected = {
        "brush F0F0F0",       "pen 000000 1 solid",
        "fill 0,0 150,60",    "pen 000000 1 solid",
        "line 2,8 5,5",       "line 8,8 5,5",
        "line 5,5 5,53",      "line 2,50 140,50",
        "line 137,47 140,50", "line 137,53 140,50",
        "pen 0000FF 1 solid", "line 5,30 105,30",
        "pen FF0000 1 dash",  "line 5,20 105,20",
        "line 5,40 105,40",   "pen FF0000 1 solid",
        "line 115,40 130,40", "line 125,20 140,20",
        "line 120,40 125,20", "line 130,40 135,20",
        "pen 008000 2 solid", "polyline 5,45 35,35 55,11 95,18 115,11",
    };
    EXPECT_EQ(paint(true, false), expected);
}

TEST(LimitDiagram, theSwitchModeTurnsTheCurveAndAnOffLimitIsAllGrey)
{
    struct Case {
        bool on, falling;
        const char *curve;
    } const cases[] = {
        {true, false, "polyline 5,45 35,35 55,11 95,18 115,11"},
        // Not the mirror image: the two halves' heights swap.
        {true, true, "polyline 5,18 35,11 55,35 95,45 115,35"},
        {false, false, "polyline 5,45 35,35 55,11 95,18 115,11"},
        {false, true, "polyline 5,18 35,11 55,35 95,45 115,35"},
    };
    for (const Case &c : cases) {
        const Commands log = paint(c.on, c.falling);
        EXPECT_EQ(log.back(), c.curve);
        std::vector<std::string> pens;
        // Starts behind the background brush and the first pen, which belong to the fill and are
        // not part of the schematic being judged.
        std::copy_if(log.begin() + 2, log.end(), std::back_inserter(pens),
                     [](const std::string &s) { return s.rfind("pen ", 0) == 0; });
        for (const std::string &pen : pens)
            if (c.on)
                EXPECT_EQ(pen.find("808080"), std::string::npos) << pen;
            else
                EXPECT_EQ(pen.substr(4, 6), "808080") << pen;
    }
}

TEST(LimitDiagram, onlySwitchModeOneFalls)
{
    // The mode is compared with 1 and not merely tested for being other than 0, so 2, -1 and 255
    // keep the rising curve.
    for (const long long mode : {0LL, 2LL, -1LL, 255LL})
        EXPECT_FALSE(tarnel::fallingCurve(mode)) << mode;
    EXPECT_TRUE(tarnel::fallingCurve(1));
}
