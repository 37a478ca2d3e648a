/*
 * Checks the switch page of the Tarnel 8, 37 and 34: event tables, panel and list sizes, limit
 * pictures, pulse arrow and logic diagram. paintSwitchLogic() draws into a RecordingCanvas that
 * keeps its drawing commands as texts, so a picture is tested by looking up exact texts. A diagram
 * goes from formDiagram() through the painting into a Painted, which has() and count() then
 * search. The expected positions depend on one another, so moving a panel or block changes many of
 * these texts.
 */
#include "TarnelSwitchPage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

using tarnel::RecordingCanvas;
using tarnel::SwitchDiagram;

namespace {

bool has(const RecordingCanvas &canvas, const std::string &command)
{
    const auto &all = canvas.commands();
    return std::find(all.begin(), all.end(), command) != all.end();
}

std::size_t count(const RecordingCanvas &canvas, const std::string &prefix)
{
    // rfind from position 0 matches only at the very beginning, so "text 75," counts the input
    // labels but not "text 175,149 Q". The two ends come from separate calls, so commands() must
    // return a reference to one list.
    return static_cast<std::size_t>(
        std::count_if(canvas.commands().begin(), canvas.commands().end(),
                      [&](const std::string &c) { return c.rfind(prefix, 0) == 0; }));
}

// The form's places with the list closed and narrow panels.
SwitchDiagram formDiagram()
{
    SwitchDiagram d;
    d.pulse = {0, 1000};
    d.background = 0xF0F0F0;
    d.formColour = 0xF0F0F0;
    return d;
}

// Both canvases are kept so that their commands can be searched after the painting. origin goes
// into paintSwitchLogic() and may come back changed; 141 differs from the 275 of a closed picture,
// so a test can tell that it was written.
struct Painted {
    RecordingCanvas image, arrow;
    int origin = 141;
    tarnel::SwitchPlaces places;
};

Painted paint(const SwitchDiagram &d)
{
    Painted p;
    p.places = tarnel::paintSwitchLogic(p.image, &p.arrow, d, tarnel::tarnel8SwitchEvents(), p.origin);
    return p;
}

} // namespace

TEST(TarnelSwitchPage, EventsOfTheTarnel8)
{
    const auto events = tarnel::tarnel8SwitchEvents();
    ASSERT_EQ(events.size(), 5u);
    const std::uint32_t masks[] = {4, 8, 0x40, 0x80, 0x4000};
    const int images[] = {10, 11, 8, 9, 18};
    // Picture number and mask must both lead back to position k. The fifth event is offered at 103
    // but not at 102 or -1; the first four are offered at all three.
    for (std::size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(events[k].mask, masks[k]);
        EXPECT_EQ(tarnel::switchEventOfImage(events, images[k]), k);
        EXPECT_EQ(tarnel::switchEventOfMask(events, masks[k]), k);
        EXPECT_TRUE(tarnel::switchEventOffered(events[k], 103));
        EXPECT_EQ(tarnel::switchEventOffered(events[k], 102), k < 4);
        EXPECT_EQ(tarnel::switchEventOffered(events[k], -1), k < 4);
    }
    EXPECT_FALSE(tarnel::switchEventOfImage(events, 12));
    EXPECT_FALSE(tarnel::switchEventOfMask(events, 0x44)); // a set, not one event
}

TEST(TarnelSwitchPage, PanelSizesByEventCount)
{
    using S = tarnel::SwitchPanelSizes;
    // The third number is 30 per event plus 1 for the small counts and plus 3 for the large ones:
    // 4 * 30 + 1 = 121, but 5 * 30 + 3 = 153. With five events the first two numbers are also 16
    // larger.
    EXPECT_EQ(tarnel::switchPanelSizes(0), (S{45, 40, 1}));
    EXPECT_EQ(tarnel::switchPanelSizes(4), (S{45, 40, 121}));
    EXPECT_EQ(tarnel::switchPanelSizes(5), (S{61, 56, 153}));
    EXPECT_EQ(tarnel::switchPanelSizes(12), (S{61, 56, 363}));
    using L = tarnel::SwitchListPlaces;
    // Open, the fourth number lies 64 past the second, 300 + 64 = 364; closed, it is 20. The fifth
    // is 17 less than the fourth either way.
    EXPECT_EQ(tarnel::switchListPlaces(true, 30), (L{20, 300, 327, 364, 347}));
    EXPECT_EQ(tarnel::switchListPlaces(false, 30), (L{20, 300, 327, 20, 3}));
}

TEST(TarnelSwitchPage, ClosedPictureAtTheFormsPlaces)
{
    SwitchDiagram d = formDiagram();
    d.activationSet = 4 | 8 | 0x40 | 0x80;
    // Half of the maximum puts the arrow at 275 + 180 * 500 / 1000 = 365. The pulse falls two
    // pixels further right, at 367.
    d.pulse = {500, 1000};
    const Painted p = paint(d);
    EXPECT_EQ(p.places.signalInvertLeft, 187);
    EXPECT_EQ(p.places.pulseWidthLeft, 270);
    EXPECT_EQ(p.places.pulseUnitLeft, 446);
    EXPECT_TRUE(p.places.portShown);
    EXPECT_EQ(p.origin, 275);
    EXPECT_EQ(p.places.arrowLeft, 365);
    // The first input line lies 16 below the top of the gate, 70 + 16 = 86, and the next ones
    // follow 33 apart.
    for (const int y : {86, 119, 152, 185}) {
        EXPECT_TRUE(has(p.image, "line 30," + std::to_string(y) + " 85," + std::to_string(y))) << y;
        EXPECT_TRUE(has(p.image, "text 75," + std::to_string(y - 14) + " 1")) << y;
    }
    const std::vector<std::string> inOrder{
        "polyline 85,70 125,70 125,205 85,205 85,70", // activation gate
        "text 95,80 OR",
        "polyline 85,241 125,241 125,376 85,376 85,241", // deactivation gate
        "polyline 125,137 135,137 135,123 145,123",      // set line
        "text 150,115 S",
        "polyline 125,308 135,308 135,192 145,192", // reset line
        "text 150,184 R",
        "polyline 145,90 185,90 185,225 145,225 145,90", // set/reset block
        "text 175,149 Q",
        "line 185,157 205,157",
        "polyline 205,90 245,90 245,225 205,225 205,90", // driver
        "text 222,100 1",
        "text 235,149 Q",
        "line 245,157 265,157",
        "polyline 265,90 493,90 493,225 265,225 265,90", // pulse block
        "line 493,157 513,157",
        "line 275,122 272,125", // axes
        "line 275,122 275,184",
        "line 272,181 483,181",
        "line 483,181 480,184",
        "pen 008000 1 solid",
        "polyline 410,191 410,189 367,189 367,187", // leader to the arrow
        "pen 008000 2 dash",
        "polyline 276,134 367,134 367,180 473,180", // the pulse
    };
    // Each search starts one past the last match, so the commands must come in this order, though
    // others may lie between them. A pen has to precede the lines it is meant for.
    std::size_t from = 0;
    for (const std::string &command : inOrder) {
        const auto found =
            std::find(p.image.commands().begin() + std::ptrdiff_t(from), p.image.commands().end(), command);
        ASSERT_NE(found, p.image.commands().end()) << command;
        from = std::size_t(found - p.image.commands().begin()) + 1;
    }
    // The arrow has its own canvas and is compared whole. Its outline must be closed before the
    // flood, which starts at 4,7 inside the shaft and would otherwise run out.
    EXPECT_EQ(p.arrow.commands(),
              (std::vector<std::string>{"brush F0F0F0", "pen 008000 1 solid", "fill 0,0 9,9",
                                        "polyline 3,8 3,4 0,4 4,0 8,4 5,4 5,8 3,8", "brush 008000",
                                        "flood 4,7 008000"}));
}

// A gate draws one input line per event in its set, but four at most, so five events still give 4.
TEST(TarnelSwitchPage, InputLinesByEventSet)
{
    struct Case {
        const char *what;
        std::uint32_t set;
        std::size_t lines;
    } cases[] = {
        {"none", 0, 0},
        {"three", 4 | 0x40 | 0x80, 3},
        {"the tape event alone", 0x4000, 1},
        {"four and the tape event", 4 | 8 | 0x40 | 0x80 | 0x4000, 4},
        {"the tape event among two", 8 | 0x4000 | 0x80, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SwitchDiagram d = formDiagram();
        d.deactivationSet = c.set;
        const Painted p = paint(d);
        std::size_t lines = 0;
        for (const int y : {257, 290, 323, 356})
            lines += has(p.image, "line 30," + std::to_string(y) + " 85," + std::to_string(y)) ? 1 : 0;
        EXPECT_EQ(lines, c.lines);
        // The activation set is not touched and draws no labels, so the labels at x 75 must match
        // the deactivation lines in number.
        EXPECT_EQ(count(p.image, "text 75,"), c.lines);
    }
}

TEST(TarnelSwitchPage, WidePanelsMoveTheGatesTogether)
{
    SwitchDiagram d = formDiagram();
    // Only one panel grows, yet both gates move, since the wider panel sets their common left
    // edge: 20 + 61 + 20 = 101 instead of 85. signalInvertLeft follows by the same 16.
    d.activationPanel.width = 61; // five events
    const Painted p = paint(d);
    EXPECT_TRUE(has(p.image, "polyline 101,70 141,70 141,205 101,205 101,70"));
    EXPECT_TRUE(has(p.image, "polyline 101,241 141,241 141,376 101,376 101,241"));
    EXPECT_EQ(p.places.signalInvertLeft, 203);
}

TEST(TarnelSwitchPage, OpenListStopsAfterTheSetResetBlock)
{
    SwitchDiagram d = formDiagram();
    d.listOpen = true;
    d.activationPanel.left = d.deactivationPanel.left = 364;
    Painted p;
    // Stands for the origin of an earlier closed painting. The open picture ends before the pulse
    // block, so it must leave this value alone.
    p.origin = 275;
    p.places = tarnel::paintSwitchLogic(p.image, &p.arrow, d, tarnel::tarnel8SwitchEvents(), p.origin);
    EXPECT_FALSE(p.places.portShown);
    EXPECT_FALSE(p.places.arrowLeft);
    EXPECT_EQ(p.origin, 275); // kept
    EXPECT_TRUE(p.arrow.commands().empty());
    // Gates at 364 + 45 + 20; the stub dotted.
    EXPECT_TRUE(has(p.image, "polyline 429,70 469,70 469,205 429,205 429,70"));
    ASSERT_GE(p.image.commands().size(), 2u);
    // As the last two commands, these show that no driver or pulse block follows. The stub is the
    // closed picture's 185 to 205 shifted by 429 - 85 = 344.
    EXPECT_EQ(p.image.commands()[p.image.commands().size() - 2], "pen 000000 1 dot");
    EXPECT_EQ(p.image.commands().back(), "line 529,157 549,157");
}

// High is y 134 and low is y 180; inversion swaps them and also puts a circle at the driver's
// output, so the line behind it starts at 251 instead of 245. Width 0 has no edge, only a level
// line with a gap from 359 to 369.
TEST(TarnelSwitchPage, PulseTraceByWidthAndInversion)
{
    struct Case {
        const char *what;
        std::int32_t width;
        bool inverted;
        std::vector<std::string> present;
    } cases[] = {
        {"width 0: steady with a gap and two strokes",
         0,
         false,
         {"line 276,134 359,134", "line 369,134 473,134", "pen 008000 1 dash", "line 367,131 363,137",
          "line 365,131 361,137"}},
        {"width 0 inverted: on the low level", 0, true, {"line 276,180 359,180", "line 369,180 473,180"}},
        {"at the maximum", 1000, false, {"polyline 276,134 457,134 457,180 473,180"}},
        {"inverted: starts low and rises at the arrow",
         500,
         true,
         {"polyline 276,180 367,180 367,134 473,134", "text 230,149 /Q", "ellipse 245,154 251,160",
          "line 251,157 265,157"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SwitchDiagram d = formDiagram();
        d.pulse = {c.width, 1000};
        d.inverted = c.inverted;
        const Painted p = paint(d);
        for (const std::string &command : c.present)
            EXPECT_TRUE(has(p.image, command)) << command;
    }
}

TEST(TarnelSwitchPage, PulseArrowPlacementAndDrag)
{
    EXPECT_EQ(tarnel::placePulseArrow({1000, 1000}, 275, 180), 455);
    EXPECT_EQ(tarnel::placePulseArrow({500, 1000}, 275, 180), 365);
    EXPECT_EQ(tarnel::placePulseArrow({277, 1000}, 275, 180), 324);
    EXPECT_EQ(tarnel::placePulseArrow({5, 0}, 275, 180), 275);   // no scale
    EXPECT_EQ(tarnel::placePulseArrow({5, -10}, 275, 180), 275); // no scale
    // The maximum near the top of 32 bits: at the end, or one pixel short of it.
    EXPECT_GE(tarnel::placePulseArrow({INT_MAX, INT_MAX}, 275, 180), 454);
    EXPECT_LE(tarnel::placePulseArrow({INT_MAX, INT_MAX}, 275, 180), 455);

    // Fractions are dropped both ways: 50 pixels give 50 * 1000 / 180 = 277, and placing 277 gives
    // 324. The dragged position is therefore returned as it is, not computed back from the value.
    const auto drag = tarnel::dragPulseArrow(325, 275, 1000, 180);
    ASSERT_TRUE(drag);
    EXPECT_EQ(drag->left, 325);
    EXPECT_EQ(drag->value, 277);
    EXPECT_EQ(tarnel::dragPulseArrow(100, 275, 1000, 180)->left, 275);
    EXPECT_EQ(tarnel::dragPulseArrow(100, 275, 1000, 180)->value, 0);
    EXPECT_EQ(tarnel::dragPulseArrow(900, 275, 1000, 180)->value, 1000);
    EXPECT_EQ(tarnel::dragPulseArrow(900, 275, INT_MAX, 180)->value, INT_MAX);
    // 90 of 180 pixels is half the maximum, but 90 * 2000000000 does not fit 32 bits, so the
    // calculation needs a wider type.
    EXPECT_EQ(tarnel::dragPulseArrow(365, 275, 2000000000, 180)->value, 1000000000);
    EXPECT_FALSE(tarnel::dragPulseArrow(325, 275, 0, 180));
}

// The first eight events of a table are offered even just below the device's limit, 108 for the
// Tarnel 37 and 200 for the Tarnel 34; the others need the limit. A mask can be read only with its
// own device's table: 0x1000 is a velocity event on the 37 and the fieldbus edge on the 34.
TEST(TarnelSwitchPage, Tarnel3xEventsMasksAndGates)
{
    const auto t37 = tarnel::tarnel37SwitchEvents();
    const auto t34 = tarnel::tarnel34SwitchEvents();
    ASSERT_EQ(t37.size(), 12u);
    ASSERT_EQ(t34.size(), 14u);
    const std::uint32_t masks37[] = {4,     8,     0x40,   0x80,   0x10,   0x20,
                                     0x400, 0x800, 0x1000, 0x2000, 0x4000, 0x8000};
    const std::uint32_t masks34[] = {4,     8,      0x40,   0x80,   0x10,   0x20, 0x400,
                                     0x800, 0x1000, 0x2000, 0x4000, 0x8000, 1,    2};
    for (std::size_t k = 0; k < 12; ++k) {
        EXPECT_EQ(t37[k].mask, masks37[k]) << k;
        EXPECT_EQ(tarnel::switchEventOffered(t37[k], 107), k < 8);
        EXPECT_TRUE(tarnel::switchEventOffered(t37[k], 108));
    }
    for (std::size_t k = 0; k < 14; ++k) {
        EXPECT_EQ(t34[k].mask, masks34[k]) << k;
        EXPECT_EQ(tarnel::switchEventOffered(t34[k], 199), k < 8);
        EXPECT_TRUE(tarnel::switchEventOffered(t34[k], 200));
    }
    // The same leaf, different masks on the two devices.
    EXPECT_STREQ(t37[10].leaf, "velocity_correct");
    EXPECT_STREQ(t34[12].leaf, "velocity_correct");
    EXPECT_STREQ(t34[8].leaf, "profibus_rising_edge");
    EXPECT_EQ(t37[10].mask, 0x4000u);
    EXPECT_EQ(t34[12].mask, 1u);
}

// The first argument picks the limit, the second its switch mode. The numbering is not parallel:
// for limit 1 mode 1 has the lower pair, for limit 2 the higher one.
TEST(TarnelSwitchPage, LimitEventPicturesFollowTheSwitchModes)
{
    using P = std::array<int, 2>;
    EXPECT_EQ(tarnel::limitEventImages(1, 0), (P{2, 3}));
    EXPECT_EQ(tarnel::limitEventImages(1, 1), (P{0, 1}));
    EXPECT_EQ(tarnel::limitEventImages(2, 0), (P{4, 5}));
    EXPECT_EQ(tarnel::limitEventImages(2, 1), (P{6, 7}));
    // Another mode shows the pictures of mode 0.
    EXPECT_EQ(tarnel::limitEventImages(1, 3), (P{2, 3}));
    EXPECT_EQ(tarnel::limitEventImages(2, -1), (P{4, 5}));
}

TEST(TarnelSwitchPage, Tarnel3xSizesAndTheWiderList)
{
    using S = tarnel::SwitchPanelSizes;
    EXPECT_EQ(tarnel::switchPanelSizes(12), (S{61, 56, 363}));
    EXPECT_EQ(tarnel::switchPanelSizes(14, tarnel::tarnel34PanelWidths), (S{65, 60, 423}));
    EXPECT_EQ(tarnel::switchPanelSizes(4, tarnel::tarnel34PanelWidths), (S{49, 44, 121}));
    EXPECT_EQ(tarnel::switchPanelSizes(0, tarnel::tarnel34PanelWidths), (S{49, 44, 1}));
    using L = tarnel::SwitchListPlaces;
    EXPECT_EQ(tarnel::switchListPlaces(true, 30, 375), (L{20, 375, 402, 439, 422}));
    EXPECT_EQ(tarnel::switchListPlaces(false, 30, 375), (L{20, 375, 402, 20, 3}));
}

TEST(TarnelSwitchPage, Tarnel3xGatesAndInputLines)
{
    // Both ends are parameters because the gate moves with the panel width: the lines end at 85 in
    // one picture and at 105 in the other.
    const auto linesAt = [](const RecordingCanvas &c, std::initializer_list<int> ys, int from, int to) {
        std::size_t n = 0;
        for (const int y : ys)
            n += has(c, "line " + std::to_string(from) + "," + std::to_string(y) + " " + std::to_string(to) +
                            "," + std::to_string(y))
                     ? 1
                     : 0;
        return n;
    };
    // Tarnel 37, list closed, narrow panels: every set mask a line, four at most.
    SwitchDiagram d = formDiagram();
    // Left, top, width, height. With the top at 53 the gate starts 7 higher, at 46, and its first
    // input line lies at 46 + 16 = 62.
    d.activationPanel = {20, 53, 45, 135};
    d.deactivationPanel = {20, 272, 45, 135};
    d.activationSet = 0x1000 | 0x4000 | 0x8000; // three velocity events
    d.deactivationSet = 0xFCF0 | 0xC;           // all twelve
    Painted p;
    p.places = tarnel::paintSwitchLogic(p.image, &p.arrow, d, tarnel::tarnel37SwitchEvents(), p.origin);
    EXPECT_EQ(linesAt(p.image, {62, 95, 128, 161}, 30, 85), 3u);
    EXPECT_EQ(linesAt(p.image, {281, 314, 347, 380}, 30, 85), 4u);
    EXPECT_TRUE(has(p.image, "polyline 85,46 125,46 125,181 85,181 85,46"));
    EXPECT_TRUE(has(p.image, "polyline 145,90 185,90 185,225 145,225 145,90"));
    EXPECT_EQ(p.origin, 275);

    // Tarnel 34: the fieldbus edge and the velocity event of mask 1 draw lines too.
    SwitchDiagram t34 = formDiagram();
    // The two widths differ, and the wider one places both gates: 20 + 65 + 20 = 105.
    t34.activationPanel = {20, 53, 49, 135};
    t34.deactivationPanel = {20, 272, 65, 135};
    t34.activationSet = 0x1000 | 0x1;
    Painted q;
    q.places = tarnel::paintSwitchLogic(q.image, &q.arrow, t34, tarnel::tarnel34SwitchEvents(), q.origin);
    EXPECT_EQ(linesAt(q.image, {62, 95, 128, 161}, 30, 105), 2u);
    EXPECT_TRUE(has(q.image, "polyline 105,46 145,46 145,181 105,181 105,46"));
}
