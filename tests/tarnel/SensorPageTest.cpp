#include "TarnelSensorPage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

using tarnel::RecordingCanvas;
using tarnel::SensorArrow;
using tarnel::SensorTime;
using tarnel::SensorTiming;

namespace {

bool has(const RecordingCanvas &canvas, const std::string &command)
{
    const auto &all = canvas.commands();
    return std::find(all.begin(), all.end(), command) != all.end();
}

// The timing diagram's inputs with the form's places.
tarnel::SensorTimingInput formInput(std::int32_t debounce, std::int32_t delayOn, std::int32_t active,
                                    std::int32_t delayOff)
{
    tarnel::SensorTimingInput in;
    in.imageLeft = 212;
    in.times = {SensorTime{debounce, 1000}, SensorTime{delayOn, 60000}, SensorTime{active, 60000},
                SensorTime{delayOff, 60000}};
    in.editors = {tarnel::Rect{206, 63, 86, 27}, tarnel::Rect{206, 176, 86, 27},
                  tarnel::Rect{322, 63, 86, 27}, tarnel::Rect{322, 176, 86, 27}};
    in.background = 0xF0F0F0;
    return in;
}

struct Painted {
    RecordingCanvas diagram;
    std::array<RecordingCanvas, 4> arrows;
    std::array<int, 4> lefts{};
    SensorTiming timing = SensorTiming::forImage(215, 105, 9);
};

void paint(Painted &p, const tarnel::SensorTimingInput &in)
{
    p.lefts[0] = tarnel::placeSensorArrow(p.timing, SensorArrow::Debounce, in.times[0], in.imageLeft);
    tarnel::paintSensorTiming(p.diagram, {&p.arrows[0], &p.arrows[1], &p.arrows[2], &p.arrows[3]}, p.timing,
                              in, p.lefts);
}

} // namespace

TEST(TarnelSensorPage, GeometryOfTheFormsTimingImage)
{
    const SensorTiming t = SensorTiming::forImage(215, 105, 9);
    EXPECT_EQ(t.margin, 5);
    EXPECT_EQ(t.high, 25);
    EXPECT_EQ(t.low, 80);
    EXPECT_EQ(t.segment, 47);
    EXPECT_EQ(t.debounceStart, 15);
    EXPECT_EQ(t.debounceWidth, 32);
    EXPECT_EQ(t.delayOnStart, 47);
    EXPECT_EQ(t.signalStart, 94);
    EXPECT_EQ(t.delayOffStart, 141);
    EXPECT_EQ(t.upperLeaderY, 10);
    EXPECT_EQ(t.lowerLeaderY, 94);
}

TEST(TarnelSensorPage, FunctionItemFiveByVersionClassAndVersion)
{
    struct Case {
        std::uint8_t versionClass;
        int version;
        bool shown;
    } cases[] = {
        {1, 201, false}, {1, 202, true},  {2, 220, false}, {2, 221, true},  {3, 240, false}, {3, 241, true},
        {4, 251, true},  {4, 250, false}, {5, 261, true},  {5, 260, false}, {6, 271, false}, {6, 272, true},
        {7, 0, true},    {7, -1, true},   {0, 999, false}, {8, 999, false}, {1, -1, false},
    };
    const auto items = tarnel::tarnel8SensorFunctionItems();
    ASSERT_EQ(items.size(), 10u);
    for (const Case &c : cases) {
        EXPECT_EQ(tarnel::sensorItemOffered(items[4], c.versionClass, c.version), c.shown)
            << int(c.versionClass) << " " << c.version;
        for (std::size_t i : {0u, 1u, 2u, 3u})
            EXPECT_TRUE(tarnel::sensorItemOffered(items[i], c.versionClass, c.version));
        for (std::size_t i = 5; i < 10; ++i)
            EXPECT_FALSE(tarnel::sensorItemOffered(items[i], c.versionClass, c.version));
    }
    // Values to items: 0 to 4; nothing else has one.
    const int images[] = {0, 1, 4, 5, 11};
    for (int v = 0; v < 5; ++v) {
        ASSERT_EQ(tarnel::sensorItemOfValue(items, v), std::size_t(v));
        EXPECT_EQ(items[std::size_t(v)].buttonImage, images[v]);
    }
    EXPECT_FALSE(tarnel::sensorItemOfValue(items, 5));
    EXPECT_FALSE(tarnel::sensorItemOfValue(items, -1));
}

TEST(TarnelSensorPage, ArrowPlacement)
{
    struct Case {
        const char *what;
        SensorArrow arrow;
        SensorTime time;
        int left;
    } cases[] = {
        {"debounce 0 at 2", SensorArrow::Debounce, {0, 1000}, 214},
        {"debounce 1 at 15", SensorArrow::Debounce, {1, 1000}, 227},
        {"debounce half", SensorArrow::Debounce, {500, 1000}, 243},
        {"debounce maximum", SensorArrow::Debounce, {1000, 1000}, 259},
        {"delay on maximum", SensorArrow::DelayOn, {60000, 60000}, 212 + 47 + 47},
        {"delay on 0", SensorArrow::DelayOn, {0, 60000}, 212 + 47},
        {"activation 0 at its end", SensorArrow::Signal, {0, 60000}, 212 + 94 + 47},
        {"activation 1", SensorArrow::Signal, {1, 60000}, 212 + 94},
        {"no scale: maximum 0", SensorArrow::DelayOff, {500, 0}, 212 + 141},
        {"no scale: negative maximum", SensorArrow::DelayOn, {500, -4}, 212 + 47},
        {"32-bit top", SensorArrow::DelayOff, {INT_MAX - 1, INT_MAX}, 212 + 141 + 46},
    };
    for (const Case &c : cases) {
        SensorTiming t = SensorTiming::forImage(215, 105, 9);
        EXPECT_EQ(tarnel::placeSensorArrow(t, c.arrow, c.time, 212), c.left) << c.what;
    }
    SensorTiming t = SensorTiming::forImage(215, 105, 9);
    tarnel::placeSensorArrow(t, SensorArrow::Debounce, {0, 1000}, 212);
    EXPECT_EQ(t.debounceStart, 2);
    EXPECT_EQ(t.debounceWidth, 45);
    tarnel::placeSensorArrow(t, SensorArrow::Debounce, {7, 1000}, 212);
    EXPECT_EQ(t.debounceStart, 15);
    EXPECT_EQ(t.debounceWidth, 32);
}

TEST(TarnelSensorPage, DragClampsAndScalesIn64Bits)
{
    const SensorTiming t = SensorTiming::forImage(215, 105, 9);
    struct Case {
        const char *what;
        SensorArrow arrow;
        std::int32_t maximum;
        int newLeft;
        int left;
        std::int32_t value;
    } cases[] = {
        {"inside", SensorArrow::DelayOn, 60000, 212 + 47 + 10, 212 + 57, 12765},
        {"before the start", SensorArrow::DelayOn, 60000, 100, 212 + 47, 0},
        {"past the end", SensorArrow::DelayOn, 60000, 900, 212 + 94, 60000},
        {"debounce end", SensorArrow::Debounce, 1000, 400, 212 + 15 + 32, 1000},
        {"top of 32 bits", SensorArrow::DelayOff, INT_MAX, 212 + 141 + 47, 212 + 188, INT_MAX},
        {"top of 32 bits, half", SensorArrow::Signal, 2000000000, 212 + 94 + 20, 212 + 114, 851063829},
    };
    for (const Case &c : cases) {
        const auto drag = tarnel::dragSensorArrow(t, c.arrow, c.maximum, c.newLeft, 212);
        ASSERT_TRUE(drag) << c.what;
        EXPECT_EQ(drag->left, c.left) << c.what;
        EXPECT_EQ(drag->value, c.value) << c.what;
    }
    EXPECT_FALSE(tarnel::dragSensorArrow(t, SensorArrow::Signal, 0, 300, 212));
    EXPECT_FALSE(tarnel::dragSensorArrow(t, SensorArrow::Signal, -1, 300, 212));
}

TEST(TarnelSensorPage, TimingChainAtTheFormsPlaces)
{
    Painted p;
    paint(p, formInput(500, 30000, 30000, 30000));
    EXPECT_EQ(p.lefts, (std::array<int, 4>{243, 266, 299, 322}));
    const std::vector<std::string> expected{
        "pen 0000FF 1 solid",
        "polyline 56,10 56,12 35,12 35,14",
        "polyline 6,25 9,25 9,80 12,80 12,25 15,25 15,80 18,80 18,25 21,25 21,80 24,80 24,25 27,25 27,80 "
        "30,80 30,25 33,25 33,80 35,80",
        "pen FFFF00 1 solid",
        "polyline 56,94 56,92 58,92 58,90",
        "pen FFFF00 1 dash",
        "polyline 35,80 35,25 58,25",
        "pen FFFF00 1 solid",
        "pen 008000 1 solid",
        "polyline 166,10 166,12 91,12 91,14",
        "pen 008000 2 solid",
        "polyline 6,80 58,80 58,25 91,25",
        "pen 008000 1 solid",
        "pen FF0000 1 solid",
        "polyline 166,94 166,92 114,92 114,90",
        "pen FF0000 1 dash",
        "polyline 91,25 91,80 114,80",
        "pen 008000 2 solid",
        "polyline 91,25 114,25 114,80 205,80",
        "pen 008000 1 solid",
        "pen 000000 1 solid",
        "line 2,15 5,12",
        "line 8,15 5,12",
        "line 5,12 5,84",
        "line 2,81 210,81",
        "line 207,78 210,81",
        "line 207,84 210,81",
    };
    EXPECT_EQ(p.diagram.commands(), expected);
    // Arrow glyphs: down in red, up in aqua, each filled from inside.
    EXPECT_EQ(p.arrows[0].commands(),
              (std::vector<std::string>{"brush F0F0F0", "pen 0000FF 1 solid", "fill 0,0 9,9",
                                        "polyline 3,0 3,4 0,4 4,8 8,4 5,4 5,0 3,0", "brush 0000FF",
                                        "flood 4,1 0000FF"}));
    EXPECT_TRUE(has(p.arrows[1], "polyline 3,8 3,4 0,4 4,0 8,4 5,4 5,8 3,8"));
    EXPECT_TRUE(has(p.arrows[1], "flood 4,7 FFFF00"));
    EXPECT_TRUE(has(p.arrows[3], "flood 4,7 FF0000"));
}

TEST(TarnelSensorPage, TimingVariants)
{
    struct Case {
        const char *what;
        std::int32_t debounce, delayOn, active, delayOff;
        bool inverted, enabled;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    } cases[] = {
        {"debounce 0: no bouncing, delay on from that arrow",
         0,
         30000,
         30000,
         30000,
         false,
         true,
         {"polyline 6,25 6,25", "polyline 6,80 6,25 29,25"},
         {}},
        {"delay on 0: the dashed rise at its start",
         500,
         0,
         30000,
         30000,
         false,
         true,
         {"polyline 35,80 35,25 35,25"},
         {}},
        {"activation 0: broken before the arrow at its segment's end",
         500,
         30000,
         0,
         30000,
         false,
         true,
         {"polyline 6,80 58,80 58,25 83,25", "line 88,22 86,28", "line 91,22 89,28", "line 93,25 115,25"},
         {"polyline 6,80 58,80 58,25 115,25"}},
        {"delay off 0: falls at its start",
         500,
         30000,
         30000,
         0,
         false,
         true,
         {"polyline 91,25 91,80 91,80", "polyline 91,25 91,25 91,80 205,80"},
         {}},
        {"inverted: levels swapped",
         500,
         30000,
         30000,
         30000,
         true,
         true,
         {"polyline 35,25 35,80 58,80", "polyline 6,25 58,25 58,80 91,80",
          "polyline 91,80 114,80 114,25 205,25"},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Painted p;
        auto in = formInput(c.debounce, c.delayOn, c.active, c.delayOff);
        in.inverted = c.inverted;
        in.enabled = c.enabled;
        paint(p, in);
        for (const std::string &command : c.present)
            EXPECT_TRUE(has(p.diagram, command)) << command;
        for (const std::string &command : c.absent)
            EXPECT_FALSE(has(p.diagram, command)) << command;
    }
    // Inverted, the bouncing starts on the low line.
    Painted inverted;
    auto in = formInput(500, 30000, 30000, 30000);
    in.inverted = true;
    paint(inverted, in);
    EXPECT_EQ(inverted.diagram.commands()[2].substr(0, 23), "polyline 6,80 9,80 9,25");
}

TEST(TarnelSensorPage, ModeZeroDrawsEverythingGray)
{
    Painted p;
    auto in = formInput(500, 30000, 30000, 30000);
    in.enabled = false;
    paint(p, in);
    for (const std::string &command : p.diagram.commands()) {
        if (command.rfind("pen ", 0) == 0) {
            EXPECT_EQ(command.substr(4, 6), "808080") << command;
        }
    }
    for (const RecordingCanvas &arrow : p.arrows)
        EXPECT_EQ(arrow.commands().back().substr(0, 6), "flood ");
    EXPECT_TRUE(has(p.arrows[0], "flood 4,1 808080"));
    EXPECT_EQ(p.lefts, (std::array<int, 4>{243, 266, 299, 322}));
}

TEST(TarnelSensorPage, SignalFlowPicture)
{
    const tarnel::Rect input{5, 125, 16, 16};
    for (const bool inverted : {false, true}) {
        for (const bool enabled : {false, true}) {
            SCOPED_TRACE(std::to_string(inverted) + " " + std::to_string(enabled));
            RecordingCanvas c;
            tarnel::paintSensorLogic(c, input, {}, inverted, enabled);
            const std::string rest = enabled ? "000000" : "808080";
            std::vector<std::string> expected{
                "pen 000000 1 solid", "line 18,118 38,118",
                "pen 000000 2 solid", "polyline 38,43 83,43 83,193 38,193 38,43",
                "pen 000000 1 solid",
            };
            if (inverted)
                expected.insert(expected.end(),
                                {"ellipse 83,115 89,121", "line 89,118 108,118", "text 67,113 /Q"});
            else
                expected.insert(expected.end(), {"line 83,118 108,118", "text 72,113 Q"});
            expected.insert(expected.end(), {
                                                "text 58,53 1",
                                                "pen 000000 2 solid",
                                                "polyline 108,43 177,43 177,193 108,193 108,43",
                                                "pen " + rest + " 1 solid",
                                                "line 177,118 202,118",
                                                "pen " + rest + " 2 solid",
                                                "polyline 202,43 427,43 427,193 202,193 202,43",
                                                "pen " + rest + " 1 solid",
                                                "line 427,118 452,118",
                                                "pen " + rest + " 2 solid",
                                                "polyline 452,43 521,43 521,193 452,193 452,43",
                                            });
            EXPECT_EQ(c.commands(), expected);
        }
    }
}

TEST(TarnelSensorPage, Tarnel3xFunctionsAndTheirVersions)
{
    struct Form {
        const char *name;
        std::span<const tarnel::SensorMenuItem> items;
        int gate;
    } forms[] = {{"Tarnel 37", tarnel::tarnel37SensorFunctionItems(), 108},
                 {"Tarnel 34", tarnel::tarnel34SensorFunctionItems(), 200}};
    const int values[] = {0, 4, 5, 7, 9, 10, 11, 12, 13, 14};
    const int images[] = {0, 1, 2, 4, 5, 6, 7, 8, 9, 10};
    for (const Form &f : forms) {
        SCOPED_TRACE(f.name);
        ASSERT_EQ(f.items.size(), 10u);
        for (std::size_t i = 0; i < 10; ++i) {
            EXPECT_EQ(f.items[i].value, values[i]);
            EXPECT_EQ(f.items[i].buttonImage, images[i]);
            EXPECT_EQ(tarnel::sensorItemOfValue(f.items, values[i]), i);
            // The version class plays no part here.
            EXPECT_EQ(tarnel::sensorItemOffered(f.items[i], 0, f.gate - 1), i < 7);
            EXPECT_TRUE(tarnel::sensorItemOffered(f.items[i], 0, f.gate));
            EXPECT_EQ(tarnel::sensorItemOffered(f.items[i], 1, -1), i < 7);
        }
        for (const int none : {1, 2, 3, 6, 8, 15, -1})
            EXPECT_FALSE(tarnel::sensorItemOfValue(f.items, none)) << none;
    }
}

TEST(TarnelSensorPage, Tarnel34SignalFlowIsNarrower)
{
    RecordingCanvas c;
    tarnel::paintSensorLogic(c, {5, 125, 16, 16}, tarnel::tarnel34SensorFlow, false, true);
    for (const char *box :
         {"polyline 36,43 81,43 81,193 36,193 36,43", "polyline 104,43 177,43 177,193 104,193 104,43",
          "polyline 200,43 425,43 425,193 200,193 200,43", "polyline 448,43 521,43 521,193 448,193 448,43"})
        EXPECT_TRUE(has(c, box)) << box;
    EXPECT_TRUE(has(c, "line 18,118 36,118"));
}
