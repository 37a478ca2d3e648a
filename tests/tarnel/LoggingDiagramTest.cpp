/*
 * Checks the logging diagram: the characteristic line, the preset and offset levels, the places of
 * their symbols, and the scan time text. Each painting begins with the same frame, so a case lists
 * only the commands that come after it. The axis is at height 100 and the band runs from 10 to
 * 110; a tenth of the scaling factor is the line's rise in pixels over that band. Steps for offset
 * and preset come from one of two rules and are limited only when painted.
 */
#include "TarnelLoggingDiagram.h"

#include <gtest/gtest.h>

#include <climits>

using tarnel::LoggingDiagramInput;
using tarnel::LoggingDiagramPlaces;
using tarnel::RecordingCanvas;
using tarnel::StepRule;
using Commands = std::vector<std::string>;

namespace {

// What every painting draws first, on a 130 x 200 image.
const Commands frame = {
    "brush F0F0F0",       "pen 000000 1 solid", "fill 0,0 130,200",    "line 7,3 10,0",
    "line 13,3 10,0",     "line 10,0 10,200",   "line 117,97 120,100", "line 117,103 120,100",
    "line 9,100 120,100", "text 1,94 0",        "pen 000000 1 dash",   "line 110,-10 110,200",
};

// The default limits of 0 and 10000 give a scale of 100, the span divided by the 100 pixels of the
// band.
LoggingDiagramInput input(int countDirection, std::int64_t s, std::int64_t pMin = 0,
                          std::int64_t pMax = 10000)
{
    LoggingDiagramInput in;
    in.countDirection = countDirection;
    in.scalingFactor = s;
    in.pMin = pMin;
    in.pMax = pMax;
    in.background = 0xF0F0F0;
    return in;
}

Commands after(const Commands &tail)
{
    // Works on a copy, as the shared frame serves every case.
    Commands all = frame;
    all.insert(all.end(), tail.begin(), tail.end());
    return all;
}

} // namespace

TEST(TarnelLoggingDiagram, CharacteristicByDirectionScaleLimitsOffsetAndPreset)
{
    struct Case {
        const char *name;
        LoggingDiagramInput in;
        Commands tail;
        std::optional<int> presetTop, offsetTop;
    };
    // The two optional places stay empty when no symbol is to be shown. A symbol otherwise stands
    // 5 above its level.
    std::vector<Case> cases;
    cases.push_back(
        {"rising, 1000 per mille", input(0, 1000), {"pen 008000 1 solid", "line 10,100 110,0"}, {}, {}});
    cases.push_back(
        {"falling, 500 per mille", input(1, 500), {"pen 008000 1 solid", "line 10,50 110,100"}, {}, {}});
    // 20000 per mille would be a rise of 2000 pixels; it is held at 1000, so the line ends at 100
    // - 1000 = -900, outside the image.
    cases.push_back(
        {"slope held at 1000", input(0, 20000), {"pen 008000 1 solid", "line 10,100 110,-900"}, {}, {}});
    // 50 per mille would be only 5 pixels, so the lower bound of 10 applies.
    cases.push_back({"slope held at 10", input(0, 50), {"pen 008000 1 solid", "line 10,100 110,90"}, {}, {}});
    cases.push_back({"falling, slope held at 1000",
                     input(1, 30000),
                     {"pen 008000 1 solid", "line 10,-900 110,100"},
                     {},
                     {}});
    cases.push_back(
        {"limits reversed", input(0, 1000, 10000, 0), {"pen 008000 1 solid", "line 10,100 110,0"}, {}, {}});
    {
        // The preset point in the middle of the band: the line passes it on the axis.
        LoggingDiagramInput in = input(0, 1000);
        // 5000 of 10000 is the middle of the band, 10 + 50 = 60. The line has to cross the axis
        // there, so with a rise of 100 it runs from 150 to 50.
        in.presetPoint = 5000.0;
        in.offset = 7; // ignored beside a preset point
        cases.push_back(
            {"preset point",
             in,
             {"pen FFFF00 1 solid", "line 10,100 60,100", "pen FFFF00 1 dot", "line 60,100 110,100",
              "pen FFFF00 1 solid", "pen 008000 1 solid", "line 10,150 110,50"},
             {},
             {}});
        in.preset = -50; // decade 100: -1000000 / 100, held at -50
        // Each case copies the input, so the same object can be changed from case to case. A step
        // of -50 lowers the level from 100 to 150, the whole line moves down with it, and the
        // symbol's top is 150 - 5 = 145.
        cases.push_back(
            {"preset point and preset value",
             in,
             {"pen FFFF00 1 solid", "line 60,150 60,100", "line 10,150 60,150", "pen FFFF00 1 dot",
              "line 60,150 110,150", "pen FFFF00 1 solid", "pen 008000 1 solid", "line 10,200 110,100"},
             145,
             {}});
        in.countDirection = 1;
        // Taken back to 0 so that the preset of the case before does not carry over; without it
        // there is no symbol either.
        in.preset = 0;
        cases.push_back(
            {"preset point, falling",
             in,
             {"pen FFFF00 1 solid", "line 10,100 60,100", "pen FFFF00 1 dot", "line 60,100 110,100",
              "pen FFFF00 1 solid", "pen 008000 1 solid", "line 10,50 110,150"},
             {},
             {}});
    }
    {
        // Shorter than the band, or equal: only the frame.
        LoggingDiagramInput in = input(0, 1000, 500, 599);
        // Offset and preset point are set on purpose: neither may be drawn once the span, here 99,
        // is below 100.
        in.offset = 5;
        in.presetPoint = 3.0;
        cases.push_back({"span below 100", in, {}, {}, {}});
        // A span of 0 would give a scale of 0 to divide by, so this too must end with the frame.
        in.pMax = 500;
        cases.push_back({"equal limits", in, {}, {}, {}});
    }
    {
        // The ends of the 32-bit range: worked in 64 bits.
        LoggingDiagramInput in = input(0, 1000, INT_MIN, INT_MAX);
        cases.push_back({"whole 32-bit range", in, {"pen 008000 1 solid", "line 10,100 110,0"}, {}, {}});
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingCanvas canvas;
        const LoggingDiagramPlaces places = tarnel::paintLoggingDiagram(canvas, c.in);
        EXPECT_EQ(canvas.commands(), after(c.tail));
        EXPECT_EQ(places.presetSymbolTop, c.presetTop);
        EXPECT_EQ(places.offsetSymbolTop, c.offsetTop);
        EXPECT_EQ(places.bandLeft, 10);
        EXPECT_EQ(places.bandTop, 95);
        EXPECT_EQ(places.symbolLeft, -7);
    }
}

// The offset moves the line and its blue level by its step, which is held to
// a quarter of the 200-pixel height either way: at any value, sign, scale
// or slope the line stays in sight and starts (or, counting down, ends) on
// the level.
TEST(TarnelLoggingDiagram, OffsetMovesTheLineAndStaysInSight)
{
    // A positive step moves the level up, to a smaller number. With k = 100000 the offset 50000
    // gives 2500000 / 100000 = 25 and so level 75; with k = 100 the same step is 25000, held at
    // 50. A rising line starts on the level at 10, a falling one ends on it at 110.
    struct Case {
        const char *name;
        StepRule rule;
        std::int64_t pMax, offset, scalingFactor;
        int countDirection;
        int level;             // of the blue offset line
        const char *greenLine; // none without a scaling factor
    } cases[] = {
        // k = 100: every decade step is 5000 pixels or more.
        {"decade, 1", StepRule::DecadeTable, 10000, 1, 1000, 0, 50, "line 10,50 110,-50"},
        {"decade, 250, falling", StepRule::DecadeTable, 10000, 250, 500, 1, 50, "line 10,0 110,50"},
        {"decade, 5000", StepRule::DecadeTable, 10000, 5000, 1000, 0, 50, "line 10,50 110,-50"},
        {"decade, -5000", StepRule::DecadeTable, 10000, -5000, 1000, 0, 150, "line 10,150 110,50"},
        {"decade, 50000, gentle", StepRule::DecadeTable, 10000, 50000, 200, 0, 50, "line 10,50 110,30"},
        {"decade, no line", StepRule::DecadeTable, 10000, 5, 0, 0, 50, nullptr},
        // k = 100000: the steps of the whole measuring range fit.
        {"decade, wide range, 50000", StepRule::DecadeTable, 10000000, 50000, 1000, 0, 75,
         "line 10,75 110,-25"},
        {"decade, wide range, -1", StepRule::DecadeTable, 10000000, -1, 1000, 0, 105, "line 10,105 110,5"},
        {"decade, largest offset", StepRule::DecadeTable, 100, INT_MAX, 1000, 1, 50, "line 10,-50 110,50"},
        // k = 100, the value divided by it.
        {"value, 250", StepRule::ValueByScale, 10000, 250, 1000, 0, 98, "line 10,98 110,-2"},
        {"value, 5000", StepRule::ValueByScale, 10000, 5000, 1000, 0, 50, "line 10,50 110,-50"},
        {"value, 50000", StepRule::ValueByScale, 10000, 50000, 1000, 0, 50, "line 10,50 110,-50"},
        {"value, -50000, steep, falling", StepRule::ValueByScale, 10000, -50000, 2000, 1, 150,
         "line 10,-50 110,150"},
        {"value, smallest offset", StepRule::ValueByScale, 100, INT_MIN, 1000, 1, 150, "line 10,50 110,150"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LoggingDiagramInput in = input(c.countDirection, c.scalingFactor, 0, c.pMax);
        in.steps = c.rule;
        in.offset = c.offset;
        // The level is drawn before the characteristic. FF0000 is blue here, as colours are
        // written with blue first.
        Commands tail = {"pen FF0000 1 solid",
                         "line 10," + std::to_string(c.level) + " 110," + std::to_string(c.level)};
        // A scaling factor of 0 leaves out the green pen as well as the line.
        if (c.greenLine)
            tail.insert(tail.end(), {"pen 008000 1 solid", c.greenLine});
        RecordingCanvas canvas;
        const LoggingDiagramPlaces places = tarnel::paintLoggingDiagram(canvas, in);
        EXPECT_EQ(canvas.commands(), after(tail));
        EXPECT_EQ(places.offsetSymbolTop, c.level - 5);
        // Without a preset value there is no preset symbol, even though the offset has one.
        EXPECT_FALSE(places.presetSymbolTop);
    }
}

TEST(TarnelLoggingDiagram, StepsByDecadeOrByValue)
{
    // The decade rule adds 500000 for each power of ten the value reaches, then divides by the
    // scale: 10 gives 500000 / 100 = 5000, 11 already 10000. It ends at 4500000 for values above
    // 100000000. Both rules work on the size and keep the sign, and fractions are dropped towards
    // zero, so -250 by 100 is -2.
    struct Case {
        StepRule rule;
        std::int64_t value, scale, step;
    } cases[] = {
        {StepRule::DecadeTable, 5, 100, 5000},          {StepRule::DecadeTable, -5, 100, -5000},
        {StepRule::DecadeTable, 10, 100, 5000},         {StepRule::DecadeTable, 11, 100, 10000},
        {StepRule::DecadeTable, -50, 100, -10000},      {StepRule::DecadeTable, 1000, 100, 15000},
        {StepRule::DecadeTable, 1001, 100, 20000},      {StepRule::DecadeTable, 100000000, 100, 40000},
        {StepRule::DecadeTable, 100000001, 100, 45000}, {StepRule::DecadeTable, INT_MIN, 7, -642857},
        {StepRule::ValueByScale, 250, 100, 2},          {StepRule::ValueByScale, -250, 100, -2},
        {StepRule::ValueByScale, 99, 100, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(tarnel::loggingStep(c.rule, c.value, c.scale), c.step) << c.value;
}

TEST(TarnelLoggingDiagram, PerMilleSign)
{
    // The sign is drawn from three small circles and a slanting line on a canvas of its own, with
    // no text command.
    RecordingCanvas canvas;
    tarnel::paintPerMille(canvas, 0xF0F0F0);
    EXPECT_EQ(canvas.commands(),
              (Commands{"brush F0F0F0", "pen 000000 1 solid", "fill 0,0 16,15", "ellipse 2,2 6,6",
                        "ellipse 6,8 10,12", "ellipse 11,8 15,12", "line 2,10 10,2"}));
}

TEST(TarnelLoggingDiagram, ScanTimeText)
{
    using tarnel::ScanTimeRule;
    // The general rule multiplies scans + 1 by the depth and by 3.3, so 0 scans still count as
    // one: 3 x 7 x 3.3 = 69.3. Four significant digits are kept, which turns 1943.7 into 1944 and
    // 13200 into 1.32E+004 with a three-digit exponent. The whole number rule leaves out the 3.3
    // and gives 3 x 7 = 21.
    struct Case {
        ScanTimeRule rule;
        std::int64_t scans, depth;
        char point;
        const char *shown;
    } cases[] = {
        {ScanTimeRule::General, 0, 10, '.', "33"},
        {ScanTimeRule::General, 2, 7, '.', "69.3"},
        {ScanTimeRule::General, 2, 7, ',', "69,3"},
        {ScanTimeRule::General, 1, 1, ',', "6,6"},
        {ScanTimeRule::General, 30, 19, '.', "1944"},
        {ScanTimeRule::General, 9, 19, ',', "627"},
        {ScanTimeRule::General, 199, 20, '.', "1.32E+004"},
        {ScanTimeRule::General, 199, 20, ',', "1,32E+004"},
        {ScanTimeRule::General, 150, 20, '.', "9966"},
        {ScanTimeRule::WholeNumber, 2, 7, ',', "21"},
    };
    // The decimal point is a parameter and replaces the point in the exponent form too, so the
    // result does not hang on the locale of the machine that runs the test.
    for (const Case &c : cases)
        EXPECT_EQ(tarnel::scanTimeText(c.rule, c.scans, c.depth, c.point),
                  std::string("  ( = ") + c.shown + " ms)")
            << c.scans << " " << c.depth;
}
