#include "TarnelOutputTelegram.h"

#include <gtest/gtest.h>

#include <algorithm>

using tarnel::ModuleImages;
using tarnel::OutputFieldKind;
using tarnel::RecordingCanvas;
using tarnel::Telegram;
using Commands = std::vector<std::string>;

namespace {

// Pictures of some functions.
constexpr int position = 11, errorState = 12, velocity = 21, direction = 27, none = 0;

ModuleImages modules(std::initializer_list<int> images)
{
    ModuleImages m;
    std::size_t i = 0;
    for (int image : images)
        m[i++] = image;
    for (; i < m.size(); ++i)
        m[i] = none;
    return m;
}

Commands paint(const Telegram &t)
{
    RecordingCanvas canvas;
    tarnel::MonitorDrawing drawing;
    drawing.background = 0xF0F0F0;
    tarnel::paintOutputMonitor(canvas, t, drawing);
    return canvas.commands();
}

} // namespace

TEST(OutputTelegram, functionsByCodeWithTheirPicturesAndFields)
{
    struct Case {
        long code;
        int image;
        OutputFieldKind kind;
        int fromVersion;
    };
    const Case cases[] = {
        {0, 0, OutputFieldKind::None, 0},           {128, 11, OutputFieldKind::Value, 0},
        {131, 14, OutputFieldKind::Flag, 0},        {137, 20, OutputFieldKind::Flag, 0},
        {138, 21, OutputFieldKind::Value, 108},     {143, 26, OutputFieldKind::Flag, 108},
        {147, 27, OutputFieldKind::Direction, 200},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        ASSERT_NE(tarnel::outputFunction(c.code), nullptr);
        EXPECT_EQ(tarnel::outputFunctionImage(c.code), c.image);
        EXPECT_EQ(tarnel::outputFieldKind(c.image), c.kind);
        EXPECT_EQ(tarnel::outputFunction(c.code)->fromVersion, c.fromVersion);
    }
    // A code no function has shows the picture of none and adds nothing.
    for (long code : {144L, 146L, 1L, -1L}) {
        EXPECT_EQ(tarnel::outputFunction(code), nullptr);
        EXPECT_EQ(tarnel::outputFunctionImage(code), 0);
    }
    // The module numbers are no functions.
    for (int image = 1; image <= 10; ++image)
        EXPECT_EQ(tarnel::outputFieldKind(image), OutputFieldKind::None);
    // The menu items follow the table, each once.
    std::vector<int> items;
    for (const auto &f : tarnel::outputFunctions())
        items.push_back(f.menuItem);
    EXPECT_EQ(items, (std::vector<int>{0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}));
}

TEST(OutputTelegram, aPositionAFlagAndTheDirectionAreNumberedFromTheTotalDown)
{
    const Telegram t = tarnel::composeTelegram(modules({position, errorState, direction}), 24);
    EXPECT_EQ(t.totalBits, 27);
    EXPECT_EQ(t.width, 231);
    EXPECT_FALSE(t.tooLong());
    const std::vector<tarnel::TelegramField> fields = {
        {1, OutputFieldKind::Value, position, 25, 27, 4},
        {2, OutputFieldKind::Flag, errorState, 110, 3, 3},
        {3, OutputFieldKind::Direction, direction, 151, 2, 1},
    };
    EXPECT_EQ(t.fields, fields);

    const Commands expected = {
        "brush F0F0F0",
        "pen 000000 1 solid",
        "fill 0,0 231,60",
        "text 5,45 Bit",
        // the position: "2n" left, its bits, "2o" right
        "rectangle 25,9 100,40",
        "image 50,12 11",
        "text 31,25 2",
        "text 38,20 n",
        "pen 008000 1 solid",
        "text 25,45 27",
        "text 90,45 4",
        "pen 000000 1 solid",
        "text 82,25 2",
        "text 89,20 o",
        // the flag, its one bit in the middle
        "rectangle 110,9 141,40",
        "image 113,12 12",
        "pen 008000 1 solid",
        "text 122,45 3",
        "pen 000000 1 solid",
        // the direction, its two bits at the edges
        "rectangle 151,9 182,40",
        "image 154,12 27",
        "pen 008000 1 solid",
        "text 151,45 2",
        "text 176,45 1",
        "pen 000000 1 solid",
    };
    EXPECT_EQ(paint(t), expected);
}

TEST(OutputTelegram, bitsAbove80AreRed)
{
    const Telegram t = tarnel::composeTelegram(modules({position, position, position, position}), 24);
    EXPECT_EQ(t.totalBits, 96);
    EXPECT_TRUE(t.tooLong());
    const Commands c = paint(t);
    const auto after = [&c](const std::string &command) {
        const auto at = std::find(c.begin(), c.end(), command);
        return at == c.begin() || at == c.end() ? std::string("missing ") + command : *(at - 1);
    };
    EXPECT_EQ(after("text 25,45 96"), "pen 0000FF 1 solid");
    EXPECT_EQ(after("text 90,45 73"), "text 25,45 96");
    EXPECT_EQ(after("text 110,45 72"), "pen 008000 1 solid");
    EXPECT_EQ(after("text 175,45 49"), "text 110,45 72");
    // Three digits take more room: a flag at bit 121 sits further left.
    const Commands wide = paint(
        tarnel::composeTelegram(modules({errorState, position, position, position, position, position}), 24));
    EXPECT_NE(std::find(wide.begin(), wide.end(), "text 31,45 121"), wide.end());
}

TEST(OutputTelegram, hiddenAndUnknownModulesAddNothing)
{
    ModuleImages m = modules({position, 0, errorState});
    m[3].reset(); // a module the layout lacks
    m[4] = 144;   // no function's picture
    const Telegram t = tarnel::composeTelegram(m, 16);
    EXPECT_EQ(t.totalBits, 17);
    ASSERT_EQ(t.fields.size(), 2u);
    EXPECT_EQ(t.fields[1].module, 3);
    EXPECT_EQ(t.fields[1].x, 110);
    EXPECT_EQ(tarnel::composeTelegram({}, 24).totalBits, 0);
    EXPECT_EQ(tarnel::composeTelegram({}, 24).width, 20);
}

// The new total counts the module's present field out and the chosen one
// in; more than 80 bits are refused.
TEST(OutputTelegram, aChoiceMayNotTakeTheTelegramPast80Bits)
{
    struct Case {
        int total, present, chosen, length;
        bool allowed;
        int newTotal;
    };
    const Case cases[] = {
        {80, none, errorState, 24, false, 81}, // a flag into a full telegram
        {79, none, errorState, 24, true, 80},  // exactly 80
        {79, none, direction, 24, false, 81},  // the direction takes two bits
        {78, none, direction, 24, true, 80},   //
        {80, errorState, direction, 24, false, 81},
        {80, direction, errorState, 24, true, 79},
        {80, errorState, errorState, 24, true, 80}, // the same again
        {80, position, velocity, 24, true, 80},     // a value for a value
        {72, errorState, position, 8, true, 79},    //
        {72, errorState, position, 10, false, 81},
        {56, none, position, 24, true, 80}, //
        {57, none, position, 24, false, 81},
        {96, position, none, 24, true, 72},       // a long telegram may be shortened
        {96, position, errorState, 24, true, 73}, //
        {81, none, errorState, 24, false, 82},    // and may not grow
        {0, 144, errorState, 24, true, 1},        // an unknown picture counts nothing
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.total) + " " + std::to_string(c.present) + "->" +
                     std::to_string(c.chosen));
        EXPECT_EQ(tarnel::checkOutputChoice(c.total, c.present, c.chosen, c.length),
                  (tarnel::OutputChoice{c.allowed, c.newTotal}));
    }
}

TEST(OutputTelegram, captionIsTheTextThreeBlanksAndTheTotal)
{
    EXPECT_EQ(tarnel::telegramCaption("Number of bits", 27), "Number of bits   27");
}
