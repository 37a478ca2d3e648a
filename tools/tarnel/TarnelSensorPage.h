#pragma once

#include "TarnelCanvas.h"
#include "TarnelControlPage.h"
#include "TarnelFormFrame.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace tarnel {

// --- the menus of the switching input ---

// One item of the mode or function drop-down menu: the value it writes
// (-1: none, the item is never shown), its menu image, the image the button
// shows for that value and the CONFIGURATION key of its caption.
struct SensorMenuItem {
    int value = -1;
    int menuImage = -1;
    int buttonImage = -1;
    const char *key = nullptr;
    // When the item is offered. ClassTable: by the firmware generation and
    // version (sensorItemByVersionClass); FromVersion: version >= fromVersion.
    enum class Gate { Always, ClassTable, FromVersion, Never } gate = Gate::Always;
    int fromVersion = 0;
};

// The two mode items and the ten function items of the Tarnel 8 (items 6 to
// 10 exist in the menu and are never shown).
std::span<const SensorMenuItem> tarnel8SensorModeItems();
std::span<const SensorMenuItem> tarnel8SensorFunctionItems();
// The ten function items of the Tarnel 37 and Tarnel 34 (values 0, 4, 5, 7,
// 9 to 14); the velocity items 8 to 10 from version 108 and 200.
std::span<const SensorMenuItem> tarnel37SensorFunctionItems();
std::span<const SensorMenuItem> tarnel34SensorFunctionItems();

// The function item of the firmware generation table: shown from version
// 202, 221, 241, 251, 261, 272 in classes 1 to 6, always in class 7,
// never in class 0.
bool sensorItemByVersionClass(std::uint8_t versionClass, int version);
bool sensorItemOffered(const SensorMenuItem &item, std::uint8_t versionClass, int version);
// The index of the item writing the value; none for a value no item has.
std::optional<std::size_t> sensorItemOfValue(std::span<const SensorMenuItem> items, int value);

// --- the timing diagram ---

enum class SensorArrow { Debounce, DelayOn, Signal, DelayOff };
constexpr std::size_t sensorArrowCount = 4;

// The diagram geometry in the timing image's coordinates. The starts move
// with the arrows; the rest is fixed by the image size.
struct SensorTiming {
    int width = 215, height = 105; // of the timing image
    int margin = 5, top = 12;
    int high = 25, low = 80;
    int segment = 47;
    int debounceStart = 15, debounceWidth = 32;
    int delayOnStart = 47, delayOnWidth = 47;
    int signalOffset = 10;
    int signalStart = 94, signalWidth = 47;
    int delayOffStart = 141, delayOffWidth = 47;
    int upperLeaderY = 10, lowerLeaderY = 94;

    // The initial geometry of an image of this size; the lower leader lies
    // below the low level by the up arrows' height and 5.
    static SensorTiming forImage(int width, int height, int upArrowHeight);
    int start(SensorArrow arrow) const;
    int segmentWidth(SensorArrow arrow) const;
};

// One time as its editor holds it.
struct SensorTime {
    std::int32_t value = 0;
    std::int32_t maximum = 0;
};

// Where an arrow's Left goes (group-box coordinates) for its time; the
// debounce placement first sets the debounce start (15, or 2 for a time of
// 0) and width. The activation arrow of a time of 0 stands at its segment's
// end. A maximum of 0 or less has no scale: the arrow stands at its
// segment's start.
int placeSensorArrow(SensorTiming &timing, SensorArrow arrow, const SensorTime &time, int imageLeft);

// The time a dragged arrow shows: its Left clamped into its segment
// [lo, lo + width], lo = imageLeft + start, and the value
// (Left - lo) * maximum div width computed in 64 bits. None (the drag is
// ignored) for a maximum of 0 or less.
struct SensorDrag {
    int left = 0;
    std::int32_t value = 0;
};
std::optional<SensorDrag> dragSensorArrow(const SensorTiming &timing, SensorArrow arrow, std::int32_t maximum,
                                          int newLeft, int imageLeft);

// What the chain of painters reads.
struct SensorTimingInput {
    int imageLeft = 212; // Left of the timing image in the group box
    std::array<SensorTime, sensorArrowCount> times{};
    std::array<int, sensorArrowCount> arrowWidth{9, 9, 9, 9};
    std::array<Rect, sensorArrowCount> editors{}; // the time editors, group-box coordinates
    bool inverted = false;
    bool enabled = true; // mode above 0; gray otherwise
    Colour background = 0;
    Colour debounceColour = redColour;
    Colour signalColour = greenColour;
};

// Paints the debounce segment and, through the chain, every later arrow,
// segment and the axes. The debounce arrow must have been placed
// (placeSensorArrow); arrowLefts holds it and receives the other arrows'
// places. Each arrow glyph is drawn on its own canvas (9 x 9).
void paintSensorTiming(Canvas &diagram, const std::array<Canvas *, sensorArrowCount> &arrows,
                       SensorTiming &timing, const SensorTimingInput &input,
                       std::array<int, sensorArrowCount> &arrowLefts);

// The two axes, black when enabled, else gray.
void paintSensorAxes(Canvas &diagram, const SensorTiming &timing, bool enabled);

// An arrow glyph on its own canvas: the image filled with the background,
// an up or down arrow outlined and flood-filled in the colour.
void paintArrowGlyph(Canvas &arrow, bool up, Colour colour, Colour background, int width, int height);

// Fills the image with the background colour.
void clearSensorImage(Canvas &image, int width, int height, Colour background);

// --- the signal-flow picture ---

// Block widths and gaps of the picture: input, inversion, mode, timing and
// function stage.
struct SensorFlowLayout {
    int gap = 25;
    int halfHeight = 75;
    int inversionWidth = 45, modeWidth = 69, timingWidth = 225, functionWidth = 69;
};
// The Tarnel 34's narrower gaps around its wider mode and function frames.
constexpr SensorFlowLayout tarnel34SensorFlow{23, 75, 45, 73, 225, 73};

// Paints the picture into the page image (whose canvas the caller filled):
// anchored at the input image (group-box coordinates), "/Q" and a bubble
// when inverted, the stages behind the mode black when enabled, else gray.
void paintSensorLogic(Canvas &image, const Rect &inputImage, const SensorFlowLayout &layout, bool inverted,
                      bool enabled);

} // namespace tarnel
