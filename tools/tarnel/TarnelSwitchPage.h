#pragma once

#include "TarnelCanvas.h"
#include "TarnelControlPage.h"
#include "TarnelSensorPage.h"

#include <array>
#include <climits>
#include <cstdint>
#include <optional>
#include <span>

namespace tarnel {

// One switch event of the switching output: its parameter leaf below
// "switch.switch0.activation." and ".deactivation.", the mask the form keeps
// for it (never written), the image of its buttons, the caption its label
// has in the design and the first version offering it. Every set event
// draws an input line into its gate, four at most.
struct SwitchEvent {
    const char *leaf = nullptr;
    std::uint32_t mask = 0;
    int image = -1;
    const char *designCaption = nullptr;
    int fromVersion = INT_MIN;
};

// The five events of the Tarnel 8 in their order; the tape switch event
// from version 103.
std::span<const SwitchEvent> tarnel8SwitchEvents();
// The twelve events of the Tarnel 37 (9 to 12 from version 108) and the
// fourteen of the Tarnel 34 (9 to 14, the fieldbus edges among them, from
// 200). Events 1 to 4 are the limit events, whose pictures follow the
// limits' switch modes.
std::span<const SwitchEvent> tarnel37SwitchEvents();
std::span<const SwitchEvent> tarnel34SwitchEvents();

// The pictures of the two limit events of a limit (1 or 2) for its switch
// mode: limit 1 mode 0 images 2 and 3, mode 1 images 0 and 1; limit 2
// mode 0 images 4 and 5, mode 1 images 6 and 7. Any other mode shows the
// pictures of mode 0.
std::array<int, 2> limitEventImages(int limit, int switchMode);

constexpr const char *switchActivationPrefix = "switch.switch0.activation.";
constexpr const char *switchDeactivationPrefix = "switch.switch0.deactivation.";

bool switchEventOffered(const SwitchEvent &event, int version);
// The index of the event with that mask or that image; none when no event has it.
std::optional<std::size_t> switchEventOfMask(std::span<const SwitchEvent> events, std::uint32_t mask);
std::optional<std::size_t> switchEventOfImage(std::span<const SwitchEvent> events, int image);

// A panel's width, its scroll box's width and the scroll range for the
// number of events it shows.
struct SwitchPanelSizes {
    int panelWidth = 45, scrollWidth = 40, range = 1;
    bool operator==(const SwitchPanelSizes &) const = default;
};
// The narrow widths (four events or fewer) and the wide ones of a form.
struct SwitchPanelWidths {
    int narrow = 45, wide = 61;
    int scrollNarrow = 40, scrollWide = 56;
};
constexpr SwitchPanelWidths tarnel34PanelWidths{49, 65, 44, 60};
SwitchPanelSizes switchPanelSizes(int shownEvents, const SwitchPanelWidths &widths = {});

// Where the function list, its arrow buttons, the two panels and their
// labels go when the list opens or closes (group-box coordinates).
struct SwitchListPlaces {
    int functionLeft = 20, functionWidth = 300;
    int buttonsLeft = 327;
    int panelLeft = 20;
    int labelLeft = 3;
    bool operator==(const SwitchListPlaces &) const = default;
};
// The function list is 300 wide when open on the Tarnel 8, 375 on the Tarnel 37 and 34.
SwitchListPlaces switchListPlaces(bool open, int inputButtonWidth, int functionWidth = 300);

// What a paint of the switch logic diagram reads: the controls' places in
// the group box at paint time, the two event sets and the editors' values.
struct SwitchDiagram {
    Rect image{2, 7, 575, 430};
    Rect port{513, 156, 16, 16};
    Rect activationPanel{20, 77, 45, 135};
    Rect deactivationPanel{20, 248, 45, 135};
    Rect pulseWidth{270, 199, 171, 27};
    Rect arrow{312, 186, 9, 9};
    int pulseLabelSize = 90, pulseComponentSize = 60;
    int arrowTop = 186; // the arrow's Top at construction
    int range = 180;    // of the arrow's travel
    std::uint32_t activationSet = 0, deactivationSet = 0;
    bool listOpen = false;
    bool inverted = false;
    SensorTime pulse;
    Colour background = 0; // the group box's colour
    Colour formColour = 0; // of the arrow image
};

// What a paint moves: the Lefts of the inversion editor, the pulse-width
// editor and its unit label, the port symbol's visibility and, for a
// complete paint (list closed), the pulse arrow's Left.
struct SwitchPlaces {
    int signalInvertLeft = 0, pulseWidthLeft = 0, pulseUnitLeft = 0;
    bool portShown = false;
    std::optional<int> arrowLeft;
};

// The pulse arrow's Left for the width: width * (range / maximum) + origin,
// truncated. A maximum of 0 or less has no scale: the origin.
int placePulseArrow(const SensorTime &pulse, int origin, int range);
// The dragged arrow: its Left clamped into [origin, origin + range] and the
// width (Left - origin) * maximum div range in 64 bits; none (the drag is
// ignored) for a maximum of 0 or less.
std::optional<SensorDrag> dragPulseArrow(int newLeft, int origin, std::int32_t maximum, int range);

// Paints the whole picture (each gate's input lines, one for each set event
// of the form, four at most; the set/reset block; with the list closed the
// driver, pulse block, pulse axes, arrow glyph, leader and trace). A complete paint sets the
// origin of the pulse arrow (the pulse block's left plus 10).
SwitchPlaces paintSwitchLogic(Canvas &image, Canvas *arrow, const SwitchDiagram &diagram,
                              std::span<const SwitchEvent> events, int &origin);

} // namespace tarnel
