#include "ViewerAxis.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tarnel::viewer;

namespace {

ValueWindow windowOf(const std::vector<float> &values)
{
    ValueWindow window;
    for (float v : values)
        window.push(v);
    return window;
}

} // namespace

TEST(ViewerAxis, XScrollsOneSamplePerTick)
{
    // Polygon size 500, x start 0: the range at chosen counters.
    struct Step {
        std::uint32_t counter;
        AxisRange range;
    } steps[] = {
        {1, {0, 500}}, {500, {0, 500}}, {501, {1, 551}}, {551, {1, 551}}, {552, {52, 602}}, {603, {103, 653}},
    };
    AxisRange range = resetX(500, 0);
    std::uint32_t counter = 0;
    for (const Step &s : steps) {
        while (counter < s.counter)
            range = scrollX(range, ++counter, 500, 0);
        EXPECT_EQ(range, s.range) << s.counter;
    }
}

TEST(ViewerAxis, XScrollKeepsTheStartAndJumpsWithBatches)
{
    EXPECT_EQ(scrollX({300, 600}, 350, 100, 300), (AxisRange{300, 600})); // below the maximum
    EXPECT_EQ(scrollX({300, 400}, 401, 500, 300), (AxisRange{300, 451})); // never left of x start
    EXPECT_EQ(scrollX({0, 500}, 2000, 500, 0), (AxisRange{1500, 2050}));  // a batch of many samples
}

TEST(ViewerAxis, ZoomAllX)
{
    EXPECT_EQ(zoomAllX(120, 500, 0), (AxisRange{0, 120}));
    EXPECT_EQ(zoomAllX(500, 500, 0), (AxisRange{0, 500}));
    EXPECT_EQ(zoomAllX(900, 500, 0), (AxisRange{400, 900}));
    EXPECT_EQ(zoomAllX(900, 500, 600), (AxisRange{600, 900}));
}

TEST(ViewerAxis, FixedRangeAndTheOrderOfItsEnds)
{
    std::int32_t start = 50, stop = 10;
    EXPECT_EQ(fixedRange(start, stop), (AxisRange{50, 50}));
    EXPECT_EQ(stop, 50); // kept in the setting
    start = -5, stop = 7;
    EXPECT_EQ(fixedRange(start, stop), (AxisRange{-5, 7}));

    EXPECT_EQ(firstEnd({0, 100}, {200, 300}), FirstEnd::Max); // the new minimum lies above the maximum
    EXPECT_EQ(firstEnd({0, 100}, {50, 300}), FirstEnd::Min);
    EXPECT_EQ(firstEnd({200, 300}, {0, 100}), FirstEnd::Min);
}

TEST(ViewerAxis, TrimValueWindow)
{
    struct Case {
        std::vector<float> values;
        std::int32_t polygon;
        std::int32_t min, max;
        std::size_t size;
    } cases[] = {
        {{100, 101, 103}, 500, 96, 106, 3},            // a span of 10 or less is widened
        {{0, 50, 20, 30}, 3, 20, 50, 3},               // the minimum left
        {{90, 10, 20, 30}, 3, 10, 30, 3},              // the maximum left
        {{40, 10, 80, 30}, 3, 10, 80, 3},              // neither extreme left
        {{-5.9F, 200, -300, 7.9F}, 500, -300, 200, 4}, // truncated toward zero
        {{-1000, -995}, 500, -1002, -992, 2},          // the middle truncated toward zero
        {{5, 6}, 0, 0, 10, 0},                         // an empty window keeps its extremes
    };
    for (const Case &c : cases) {
        ValueWindow window = windowOf(c.values);
        window.trim(c.polygon);
        EXPECT_EQ(window.minimum(), c.min) << c.values.front();
        EXPECT_EQ(window.maximum(), c.max) << c.values.front();
        EXPECT_EQ(window.size(), c.size) << c.values.front();
    }
}

TEST(ViewerAxis, AWindowWidenedAtTheStartFollowsARampTickByTick)
{
    // One sample a tick: the first ticks widen the span to 995..1005, which
    // no later value reaches; the extremes still follow the window.
    ValueWindow window;
    for (int i = 0; i < 10; ++i) {
        window.push(static_cast<float>(1000 + 5 * i));
        window.trim(3);
    }
    EXPECT_EQ(window.minimum(), 1035);
    EXPECT_EQ(window.maximum(), 1045);
}

TEST(ViewerAxis, ClearedWindowTakesItsExtremesFromTheNextValue)
{
    ValueWindow window = windowOf({1000, 2000});
    window.clear();
    window.push(5);
    window.trim(500);
    EXPECT_EQ(window.minimum(), 0);
    EXPECT_EQ(window.maximum(), 10);
}

TEST(ViewerAxis, FitYNeverTurnsTheRangeOver)
{
    struct Case {
        AxisRange current;
        std::int32_t min, max;
    } cases[] = {{{0, 1000000}, 96, 106}, {{-50, -20}, 100, 300}, {{500, 900}, -10, 20}, {{0, 10}, 0, 10}};
    for (const Case &c : cases) {
        ValueWindow window;
        window.setExtremes(c.min, c.max);
        EXPECT_EQ(fitY(c.current, window), (AxisRange{double(c.min), double(c.max)}));
    }
}
