#include "TarnelOutputTelegram.h"

#include "TarnelFormFrame.h"

namespace tarnel {

namespace {

using K = OutputFieldKind;

constexpr int velocityFunctions = 108;
constexpr int movingDirection = 200;

// Box sizes around the 25-pixel pictures, and the room each field takes.
constexpr int flagBoxWidth = 31;
constexpr int valueBoxWidth = 75;
constexpr int boxTop = 9;
constexpr int boxBottom = 40;
constexpr int bitNumberTop = 45;
constexpr int fieldGap = 10;
constexpr int firstBoxLeft = 25;

// The width a field adds to the image: a direction reserves a value's room.
int fieldRoom(OutputFieldKind kind)
{
    switch (kind) {
    case K::Value:
    case K::Direction:
        return valueBoxWidth + fieldGap;
    case K::Flag:
        return flagBoxWidth + fieldGap;
    case K::None:
        break;
    }
    return 0;
}

// How far the next box starts: a direction is drawn in a flag's box.
int boxStep(OutputFieldKind kind)
{
    return kind == K::Value ? valueBoxWidth + fieldGap : flagBoxWidth + fieldGap;
}

// Room for a bit number of up to three digits.
int numberWidth(int bit)
{
    return bit < 10 ? 6 : bit < 100 ? 12 : 18;
}

} // namespace

const std::vector<OutputFunction> &outputFunctions()
{
    static const std::vector<OutputFunction> table = {
        {0, "none", 0, K::None, 0, 0},
        {128, "output_position", 11, K::Value, 2, 0},
        {129, "error_state", 12, K::Flag, 3, 0},
        {130, "band_error", 13, K::Flag, 4, 0},
        {131, "data_state", 14, K::Flag, 5, 0},
        {132, "min_position", 15, K::Value, 6, 0},
        {133, "max_position", 16, K::Value, 7, 0},
        {134, "limit1", 17, K::Flag, 8, 0},
        {135, "limit2", 18, K::Flag, 9, 0},
        {136, "hold_position", 19, K::Value, 10, 0},
        {137, "polling_state", 20, K::Flag, 11, 0},
        {138, "velocity", 21, K::Value, 12, velocityFunctions},
        {139, "velocity_error", 22, K::Flag, 13, velocityFunctions},
        {140, "velocity_limit1", 23, K::Flag, 14, velocityFunctions},
        {141, "velocity_limit2", 24, K::Flag, 15, velocityFunctions},
        {142, "velocity_limit3", 25, K::Flag, 16, velocityFunctions},
        {143, "velocity_limit4", 26, K::Flag, 17, velocityFunctions},
        {147, "moving_direction", 27, K::Direction, 18, movingDirection},
    };
    return table;
}

const OutputFunction *outputFunction(long code)
{
    for (const OutputFunction &f : outputFunctions())
        if (f.code == code)
            return &f;
    return nullptr;
}

int outputFunctionImage(long code)
{
    const OutputFunction *f = outputFunction(code);
    return f ? f->image : 0;
}

OutputFieldKind outputFieldKind(int image)
{
    switch (image) {
    case 11:
    case 15:
    case 16:
    case 19:
    case 21:
        return K::Value;
    case 27:
        return K::Direction;
    case 12:
    case 13:
    case 14:
    case 17:
    case 18:
    case 20:
    case 22:
    case 23:
    case 24:
    case 25:
    case 26:
        return K::Flag;
    default:
        return K::None;
    }
}

int outputFieldBits(OutputFieldKind kind, int length)
{
    switch (kind) {
    case K::Value:
        return length;
    case K::Direction:
        return 2;
    case K::Flag:
        return 1;
    case K::None:
        break;
    }
    return 0;
}

Telegram composeTelegram(const ModuleImages &images, int length)
{
    Telegram t;
    t.length = length;
    for (const std::optional<int> &image : images)
        if (image) {
            t.totalBits += outputFieldBits(outputFieldKind(*image), length);
            t.width += fieldRoom(outputFieldKind(*image));
        }
    t.width += 20;
    int x = firstBoxLeft;
    int bit = t.totalBits;
    for (int m = 0; m < outputModuleCount; ++m) {
        if (!images[std::size_t(m)])
            continue;
        const int image = *images[std::size_t(m)];
        const OutputFieldKind kind = outputFieldKind(image);
        if (kind == K::None)
            continue;
        const int bits = outputFieldBits(kind, length);
        t.fields.push_back({m + 1, kind, image, x, bit, bit - bits + 1});
        bit -= bits;
        x += boxStep(kind);
    }
    return t;
}

OutputChoice checkOutputChoice(int total, int presentImage, int chosenImage, int length)
{
    const int newTotal = total - outputFieldBits(outputFieldKind(presentImage), length) +
                         outputFieldBits(outputFieldKind(chosenImage), length);
    return {newTotal <= maxTelegramBits, newTotal};
}

void paintOutputMonitor(Canvas &canvas, const Telegram &telegram, const MonitorDrawing &drawing)
{
    canvas.setBrush(drawing.background);
    canvas.setPen(blackColour, 1, PenStyle::Solid);
    canvas.fillRect(0, 0, telegram.width, drawing.height);
    canvas.text(5, bitNumberTop, "Bit");
    const auto colourOfBit = [](int bit) { return bit <= maxTelegramBits ? greenColour : redColour; };
    const int inset = (flagBoxWidth - drawing.imageSize) / 2;
    for (const TelegramField &f : telegram.fields) {
        const int x = f.x;
        int bit = f.highBit;
        if (f.kind == K::Value) {
            canvas.rectangle(x, boxTop, x + valueBoxWidth, boxBottom);
            canvas.image({x + (valueBoxWidth - drawing.imageSize) / 2, boxTop + inset}, f.image);
            canvas.text(x + 6, 25, "2");
            canvas.text(x + 13, 20, "n");
            canvas.setPen(colourOfBit(bit), 1, PenStyle::Solid);
            canvas.text(x, bitNumberTop, std::to_string(bit));
            bit -= telegram.length;
            canvas.text(x + 65, bitNumberTop, std::to_string(bit + 1));
            canvas.setPen(blackColour, 1, PenStyle::Solid);
            const int right = x + boxStep(K::Value);
            canvas.text(right - 28, 25, "2");
            canvas.text(right - 21, 20, "o");
            continue;
        }
        canvas.rectangle(x, boxTop, x + flagBoxWidth, boxBottom);
        canvas.image({x + inset, boxTop + inset}, f.image);
        canvas.setPen(colourOfBit(bit), 1, PenStyle::Solid);
        const int e = numberWidth(bit);
        if (f.kind == K::Direction) {
            canvas.text(x, bitNumberTop, std::to_string(bit));
            --bit;
            canvas.text(x + flagBoxWidth - e, bitNumberTop, std::to_string(bit));
        } else {
            canvas.text(x + (flagBoxWidth - e) / 2, bitNumberTop, std::to_string(bit));
        }
        canvas.setPen(blackColour, 1, PenStyle::Solid);
    }
}

std::string telegramCaption(const std::string &text, int totalBits)
{
    return text + "   " + std::to_string(totalBits);
}

} // namespace tarnel
