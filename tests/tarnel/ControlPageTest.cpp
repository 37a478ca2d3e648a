/*
 * Checks the control page in three stages: the state worked out from a start and a stop mode, the
 * inscription cut to the symbol's width, and the diagram painted from the places of the form's
 * controls. The painting goes to recording canvases, which turn each drawing call into a line of
 * text, so the expected output is an ordered list and a changed drawing order fails as much as a
 * changed coordinate. One paint call fills two canvases, the diagram and the folder symbol, and
 * both start empty in each case.
 */
#include "TarnelControlPage.h"
#include "TarnelFormFrame.h"

#include <gtest/gtest.h>

using tarnel::ControlPageState;
using tarnel::RecordingCanvas;

namespace {

// The controls at their places in the form.
tarnel::ControlDiagram formPlaces()
{
    // Rectangles are left, top, width and height on the form, while the diagram is drawn relative
    // to the image's corner. The start editor at 15,40 thus lies at 13,25 on the image, and its
    // frame reaches 3 further left, 5 up, 7 right and 5 down: 10,20 to 351,57.
    tarnel::ControlDiagram places;
    places.image = {2, 15, 587, 193};
    places.start = {15, 40, 331, 27};
    places.stop = {15, 110, 331, 27};
    places.symbol = {450, 25, 70, 120};
    places.background = 0xF0F0F0;
    return places;
}

} // namespace

TEST(TarnelControlPage, StateFromStartAndStopMode)
{
    // A start mode other than 0 sets the first flag, negative ones included. The second flag and
    // the value 255 come together, for stop modes 2 and 3 alone; the neighbours 1 and 4, a
    // negative mode and 99 all give 205.
    struct Case {
        int start, stop;
        ControlPageState state;
    } cases[] = {
        {0, 0, {false, false, 205}}, {1, 0, {true, false, 205}},  {-3, 1, {true, false, 205}},
        {1, 2, {true, true, 255}},   {0, 3, {false, true, 255}},  {2, 4, {true, false, 205}},
        {1, -2, {true, false, 205}}, {1, 99, {true, false, 205}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(tarnel::controlPageState(c.start, c.stop), c.state) << c.start << " " << c.stop;
}

TEST(TarnelControlPage, DiagramAtTheFormPlaces)
{
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        RecordingCanvas diagram, symbol;
        tarnel::paintControlLogic(diagram, symbol, formPlaces(), on, std::string("Log"));
        // The start mode changes nothing but the pen colour of the diagram; the coordinates and
        // the background brush stay the same.
        const std::string c = on ? "000000" : "808080";
        EXPECT_EQ(diagram.commands(), (std::vector<std::string>{
                                          "brush F0F0F0",
                                          "pen " + c + " 1 solid",
                                          "fill 0,0 587,193",
                                          "pen " + c + " 2 solid",
                                          "polyline 10,20 351,20 351,57 10,57 10,20",
                                          "polyline 10,90 351,90 351,127 10,127 10,90",
                                          "pen " + c + " 1 solid",
                                          "polyline 351,38 363,38 363,43 376,43",
                                          "text 381,38 S",
                                          "polyline 351,108 363,108 363,97 376,97",
                                          "text 381,92 R",
                                          "pen " + c + " 2 solid",
                                          "polyline 376,8 426,8 426,132 376,132 376,8",
                                          "pen " + c + " 1 solid",
                                          "line 426,70 445,70",
                                          "text 416,62 Q",
                                          "pen " + c + " 2 solid",
                                          "polyline 445,8 522,8 522,132 445,132 445,8",
                                      }));
        // The folder is gray whatever the start mode.
        EXPECT_EQ(symbol.commands(), (std::vector<std::string>{
                                         "brush F0F0F0",
                                         "pen 808080 1 solid",
                                         "fill 0,0 70,120",
                                         "polyline 2,40 5,40 5,30 25,30 25,40 66,40 66,90 2,90 2,40",
                                         "text 5,60 Log",
                                     }));
    }
}

TEST(TarnelControlPage, AShortenedInscriptionStaysWholeOnTheSymbol)
{
    // 6 pixels a character on the 70 pixel symbol: an inscription that fits
    // stands at 5; a shortened one of 66 pixels starts at 2, its dots on it.
    struct Case {
        const char *text;
        const char *drawn;
    } cases[] = {
        {"Log", "text 5,60 Log"},
        {"Logging 12", "text 5,60 Logging 12"},
        {"Geschwindigkeitserfassung", "text 2,60 Geschwin..."},
    };
    for (const Case &c : cases) {
        // A fresh pair of canvases for each text, because the recorded commands add up. With 6
        // pixels a character the longest text becomes 11 characters or 66 pixels, which from 5
        // would end at 71 but from 2 ends at 68.
        RecordingCanvas diagram, symbol(6);
        tarnel::paintControlLogic(diagram, symbol, formPlaces(), true, std::string(c.text));
        EXPECT_EQ(symbol.commands().back(), c.drawn) << c.text;
    }
}

TEST(TarnelControlPage, DiagramFollowsItsControls)
{
    // The group grown and the editors moved: frames and wires go along.
    tarnel::ControlDiagram places = formPlaces();
    places.image.top = 20;
    places.start = {20, 50, 300, 31};
    places.symbol = {400, 30, 60, 100};
    RecordingCanvas diagram, symbol;
    tarnel::paintControlLogic(diagram, symbol, places, true, std::nullopt);
    const auto &d = diagram.commands();
    // The size is asserted, not merely expected, because the indexes below would otherwise read
    // past the end of a shorter list.
    ASSERT_EQ(d.size(), 18u);
    EXPECT_EQ(d[4], "polyline 15,25 325,25 325,66 15,66 15,25");
    // The wire leaves the frame at half the editor's height: 50 - 20 + 31 / 2 = 45. It still
    // arrives at 43, which is 35 below the top of the middle box at 8.
    EXPECT_EQ(d[7], "polyline 325,45 337,45 337,43 350,43");
    // The middle box follows both controls: it starts 25 right of the start frame (325 + 25) and
    // is 50 wide, while its height comes from the symbol, from 10 - 2 = 8 to 10 + 100 + 2 = 112.
    EXPECT_EQ(d[12], "polyline 350,8 400,8 400,112 350,112 350,8");
    EXPECT_EQ(d[17], "polyline 395,8 462,8 462,112 395,112 395,8");
    // Without an inscription the symbol has no text.
    EXPECT_EQ(symbol.commands().back(), "polyline 2,40 5,40 5,30 25,30 25,40 56,40 56,90 2,90 2,40");
}

TEST(TarnelControlPage, InscriptionIsCutBeyondTheSymbolWidthLessTen)
{
    // 6 pixels a character, symbol 70 wide: 60 pixels are 10 characters.
    RecordingCanvas symbol(6);
    // The first letter of one text takes two bytes but counts as one character, so seven more
    // letters fit before the dots. Its literals are split because the letters "be" after the
    // escape are hex digits and would be read as part of it.
    struct Case {
        const char *text;
        const char *drawn;
    } cases[] = {
        {"Logging 12", "Logging 12"},   // exactly 60 pixels
        {"Logging 1", "Logging 1"},     // below
        {"Logging 123", "Logging ..."}, // above: 8 characters and "..."
        {"Positionserfassung", "Position..."},
        {"Acquisition de position", "Acquisit..."},
        {"\xC3\x9C"
         "bersicht der Werte",
         "\xC3\x9C"
         "bersich..."}, // characters, not bytes
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(tarnel::symbolInscription(symbol, c.text, 70), c.drawn) << c.text;
}
