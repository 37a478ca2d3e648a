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
    std::vector<Case> cases;
    cases.push_back(
        {"rising, 1000 per mille", input(0, 1000), {"pen 008000 1 solid", "line 10,100 110,0"}, {}, {}});
    cases.push_back(
        {"falling, 500 per mille", input(1, 500), {"pen 008000 1 solid", "line 10,50 110,100"}, {}, {}});
    cases.push_back(
        {"slope held at 1000", input(0, 20000), {"pen 008000 1 solid", "line 10,100 110,-900"}, {}, {}});
    cases.push_back({"slope held at 10", input(0, 50), {"pen 008000 1 solid", "line 10,100 110,90"}, {}, {}});
    cases.push_back({"falling, slope held at 1000",
                     input(1, 30000),
                     {"pen 008000 1 solid", "line 10,-900 110,100"},
                     {},
                     {}});
    cases.push_back(
        {"limits reversed", input(0, 1000, 10000, 0), {"pen 008000 1 solid", "line 10,100 110,0"}, {}, {}});
    {
        // k = 100: the decade of 5 gives 500000 / 100 pixels.
        LoggingDiagramInput in = input(0, 0);
        in.offset = 5;
        cases.push_back(
            {"offset without a line", in, {"pen FF0000 1 solid", "line 10,-4900 110,-4900"}, {}, -4905});
        in.offset = -5;
        in.scalingFactor = 1000;
        cases.push_back(
            {"negative offset",
             in,
             {"pen FF0000 1 solid", "line 10,5100 110,5100", "pen 008000 1 solid", "line 10,5100 110,5000"},
             {},
             5095});
        in.countDirection = 1;
        in.offset = 11;
        cases.push_back({"offset of the next decade, falling",
                         in,
                         {"pen FF0000 1 solid", "line 10,-9900 110,-9900", "pen 008000 1 solid",
                          "line 10,-10000 110,-9900"},
                         {},
                         -9905});
    }
    {
        // The preset point in the middle of the band: the line passes it on the axis.
        LoggingDiagramInput in = input(0, 1000);
        in.presetPoint = 5000.0;
        in.offset = 7; // ignored beside a preset point
        cases.push_back(
            {"preset point",
             in,
             {"pen FFFF00 1 solid", "line 10,100 60,100", "pen FFFF00 1 dot", "line 60,100 110,100",
              "pen FFFF00 1 solid", "pen 008000 1 solid", "line 10,150 110,50"},
             {},
             {}});
        in.preset = -50; // decade 100: -1000000 / 100
        cases.push_back({"preset point and preset value",
                         in,
                         {"pen FFFF00 1 solid", "line 60,10100 60,100", "line 10,10100 60,10100",
                          "pen FFFF00 1 dot", "line 60,10100 110,10100", "pen FFFF00 1 solid",
                          "pen 008000 1 solid", "line 10,10150 110,10050"},
                         10095,
                         {}});
        in.countDirection = 1;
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
        in.offset = 5;
        in.presetPoint = 3.0;
        cases.push_back({"span below 100", in, {}, {}, {}});
        in.pMax = 500;
        cases.push_back({"equal limits", in, {}, {}, {}});
    }
    {
        // The ends of the 32-bit range: worked in 64 bits.
        LoggingDiagramInput in = input(0, 1000, INT_MIN, INT_MAX);
        cases.push_back({"whole 32-bit range", in, {"pen 008000 1 solid", "line 10,100 110,0"}, {}, {}});
        // k = 1: steps far beyond the painter's range are held at its edge.
        in = input(1, 1000, 0, 100);
        in.offset = INT_MAX;
        cases.push_back({"offset beyond 16 bits",
                         in,
                         {"pen FF0000 1 solid", "line 10,-32768 110,-32768", "pen 008000 1 solid",
                          "line 10,-32768 110,-32768"},
                         {},
                         -32768});
        in.steps = StepRule::ValueByScale;
        in.offset = INT_MIN;
        cases.push_back({"offset by value beyond 16 bits",
                         in,
                         {"pen FF0000 1 solid", "line 10,32767 110,32767", "pen 008000 1 solid",
                          "line 10,32767 110,32767"},
                         {},
                         32767});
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

TEST(TarnelLoggingDiagram, StepsByDecadeOrByValue)
{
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
    RecordingCanvas canvas;
    tarnel::paintPerMille(canvas, 0xF0F0F0);
    EXPECT_EQ(canvas.commands(),
              (Commands{"brush F0F0F0", "pen 000000 1 solid", "fill 0,0 16,15", "ellipse 2,2 6,6",
                        "ellipse 6,8 10,12", "ellipse 11,8 15,12", "line 2,10 10,2"}));
}

TEST(TarnelLoggingDiagram, ScanTimeText)
{
    using tarnel::ScanTimeRule;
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
    for (const Case &c : cases)
        EXPECT_EQ(tarnel::scanTimeText(c.rule, c.scans, c.depth, c.point),
                  std::string("  ( = ") + c.shown + " ms)")
            << c.scans << " " << c.depth;
}
