#pragma once

#include "TarnelCanvas.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tarnel {

// How the offset and preset values become pixel steps of the characteristic:
// the Tarnel 8 takes a step from the decade of the value, the later devices
// the value itself; both divided by the scale.
enum class StepRule { DecadeTable, ValueByScale };

// The values the characteristic diagram of a Logging page is drawn from.
struct LoggingDiagramInput {
    int width = 130; // of the diagram image
    int height = 200;
    int bandHeight = 10; // of the band picture laid on the X axis
    std::int64_t pMin = 0, pMax = 0;
    std::int64_t offset = 0;        // Of
    std::int64_t preset = 0;        // Pr
    std::int64_t scalingFactor = 0; // per mille
    int countDirection = 0;         // 1 counts down the band
    // The preset point (ti_preset_offset / 100); none without the parameter
    // or with the preset mode off.
    std::optional<double> presetPoint;
    Colour background = 0;
    StepRule steps = StepRule::DecadeTable;
    bool operator==(const LoggingDiagramInput &) const = default;
};

// Where the painting put the controls around the image, relative to the
// image's top left corner. A symbol without a top stays hidden.
struct LoggingDiagramPlaces {
    int bandLeft = 0, bandTop = 0;
    int symbolLeft = -7;
    std::optional<int> presetSymbolTop; // "Pr"
    std::optional<int> offsetSymbolTop; // "Of"
    bool operator==(const LoggingDiagramPlaces &) const = default;
};

// The output position over the band position: axes with arrow heads, "0",
// the dashed band end, and, when the limits span at least the 100 pixels of
// the band, the offset or preset marker and the characteristic line by
// counting direction and scaling factor. The offset or preset step moves the
// line and its marker at most a quarter of the height, so both stay in
// sight at any value. Wide or extreme values are worked in 64 bits and the
// coordinates held in the 16-bit range of the painter.
LoggingDiagramPlaces paintLoggingDiagram(Canvas &canvas, const LoggingDiagramInput &input);

// The per-mille sign drawn behind the scaling-factor editor (16 x 15).
void paintPerMille(Canvas &canvas, Colour background, int width = 16, int height = 15);

// The pixel step of an offset or preset value at the scale k (units per
// pixel, above 0).
std::int64_t loggingStep(StepRule rule, std::int64_t value, std::int64_t scale);

// How the scan time beside the integration depth is worked out.
enum class ScanTimeRule {
    General,     // (n + 1) x (depth x 3.3), four significant digits
    WholeNumber, // (n + 1) x depth
};
// The caption of the integration depth's unit label: "  ( = " t " ms)".
std::string scanTimeText(ScanTimeRule rule, std::int64_t scans, std::int64_t depth, char decimalPoint);
// A number in the general format with four significant digits: trailing
// zeros dropped, no separator for whole numbers, from 10000 on the
// scientific form with three exponent digits ("1.235E+004").
std::string generalFourDigits(double value, char decimalPoint);

} // namespace tarnel
