#pragma once

#include "TarnelCanvas.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

// The host output telegram of the Tarnel 37: up to ten modules, each a
// field of the telegram by its function, numbered from the total down to
// bit 1, the first module holding the highest bits. The Output page's
// choice handler and its monitor both count through here.
namespace tarnel {

constexpr int outputModuleCount = 10;
// The most bits the device sends in one telegram.
constexpr int maxTelegramBits = 80;

// A field of L bits (a position or velocity), of one bit (a state or
// limit flag) or of two (the moving direction); none adds nothing.
enum class OutputFieldKind { None, Value, Flag, Direction };

// One function a module can hold: its code, the leaf of its language key,
// its picture in the module bar and the version that offers it.
struct OutputFunction {
    int code;
    const char *leaf;
    int image;
    OutputFieldKind kind;
    int menuItem;    // the number of its item in the drop-down menu
    int fromVersion; // offered from this device version on
};
// In menu order, none first.
const std::vector<OutputFunction> &outputFunctions();
// The function of a code, none for a code no function has.
const OutputFunction *outputFunction(long code);
// The picture of a code: 0 for a code no function has.
int outputFunctionImage(long code);
// The field a module showing a picture holds.
OutputFieldKind outputFieldKind(int image);
// Bits of a field with value fields of length L.
int outputFieldBits(OutputFieldKind kind, int length);

// The pictures of the module bar: 0 none, 1 to 10 the module numbers,
// 11 to 27 the functions.
constexpr int outputModuleNumberImage(int module)
{
    return module;
}
constexpr int outputImageCount = 28;

// One field of a telegram, where the monitor draws it and its bits.
struct TelegramField {
    int module = 0; // 1 to 10
    OutputFieldKind kind = OutputFieldKind::None;
    int image = 0;
    int x = 0;       // left edge of its box
    int highBit = 0; // its most significant bit
    int lowBit = 0;  // its least significant bit
    bool operator==(const TelegramField &) const = default;
};

// The telegram of the modules' pictures (a module that is missing or holds
// no function counts nothing) with value fields of L bits.
struct Telegram {
    int length = 0; // of a value field
    int totalBits = 0;
    int width = 0; // of the monitor image: the fields' widths and 20
    std::vector<TelegramField> fields;
    bool tooLong() const { return totalBits > maxTelegramBits; }
};
using ModuleImages = std::array<std::optional<int>, outputModuleCount>;
Telegram composeTelegram(const ModuleImages &images, int length);

// Whether a module may take a function: the telegram's new total is the
// old one less the module's present field plus the chosen one, and it may
// not pass 80 bits.
struct OutputChoice {
    bool allowed = false;
    int newTotal = 0;
    bool operator==(const OutputChoice &) const = default;
};
OutputChoice checkOutputChoice(int total, int presentImage, int chosenImage, int length);

// What the monitor draws beside the telegram: the height of its image, the
// form's colour as background and the pictures' size (25).
struct MonitorDrawing {
    int height = 60;
    Colour background = 0xF0F0F0;
    int imageSize = 25;
};
// Draws the telegram as a row of boxes with their pictures and bit
// numbers, green up to bit 80 and red above, each value box with "2n" on
// the left and "2o" on the right.
void paintOutputMonitor(Canvas &canvas, const Telegram &telegram, const MonitorDrawing &drawing);

// The caption below the monitor: the language text, three blanks, the total.
std::string telegramCaption(const std::string &text, int totalBits);

} // namespace tarnel
