#pragma once

#include "TarnelCanvas.h"

#include <optional>
#include <string>

namespace tarnel {

// A control's place in its group box's client area.
struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
};

// What the display of a Control page sets from the two mode editors.
struct ControlPageState {
    bool startOn = false;      // start mode not 0: symbol and stop editor enabled, diagram black
    bool timeoutShown = false; // stop modes 2 and 3 use the time-out row
    int groupHeight = 205;
    bool operator==(const ControlPageState &) const = default;
};
ControlPageState controlPageState(int startMode, int stopMode);

// The places of the diagram's controls at paint time.
struct ControlDiagram {
    Rect image;  // the diagram canvas
    Rect start;  // the start-mode editor
    Rect stop;   // the stop-mode editor
    Rect symbol; // the folder symbol, a canvas of its own
    Colour background = 0;
};

// The symbol's inscription as drawn: cut to its first 8 characters and
// "..." when wider than the symbol less 10 pixels.
std::string symbolInscription(const Canvas &symbolCanvas, const std::string &text, int symbolWidth);

// Paints the flip-flop diagram of a start and a stop editor: both editors
// framed and wired to S and R, Q to the folder symbol, black while the
// start is on and gray while it is off; the folder outline is gray. The
// inscription is left out when there is none.
void paintControlLogic(Canvas &diagram, Canvas &symbol, const ControlDiagram &places, bool startOn,
                       const std::optional<std::string> &inscription);

} // namespace tarnel
