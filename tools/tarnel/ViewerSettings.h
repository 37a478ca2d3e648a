#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The value viewer's settings below its key in the settings layer, with the
// defaults of each reader: the viewer's, its failure defaults and the
// options dialog's.
namespace tarnel::viewer {

struct ViewerSettings {
    std::int32_t fontIndex = 1; // "NumericFontSize": 0 to 7, as stored
    std::uint32_t posFontColor = 255;
    std::uint32_t velFontColor = 0xFF0000;
    bool info = false;
    std::int32_t polygonSize = 100;
    std::int32_t interval = 100;
    std::uint32_t posPlotColor = 255;
    std::uint32_t velPlotColor = 0xFF0000;
    std::int32_t xStart = 0;
    bool xAutoscale = false;
    std::int32_t ylStart = 0;
    std::int32_t ylStop = 1000000;
    bool ylAutoscale = true;
    std::int32_t yrStart = 0;
    std::int32_t yrStop = 1000000;
    bool yrAutoscale = true;
    std::string xLabel = "Measurements";
    std::string ylLabel = "mm";
    std::string yrLabel = "mm/s";

    bool operator==(const ViewerSettings &) const = default;
};

// Point sizes of the font-size indexes; any other index gives 10 points, and
// any size outside the table is stored as index 1.
std::int32_t fontPointsOfIndex(std::int32_t index);
std::int32_t indexOfFontPoints(std::int32_t points);

// What the viewer writes for a missing value (the x label: xLabel).
ViewerSettings viewerDefaults(const std::string &xLabel);
// What the viewer takes when reading fails; the refresh has its own y ranges.
ViewerSettings failureDefaults(bool refresh);
// The options dialog's defaults.
ViewerSettings dialogDefaults();

// Reads every value in order, writing each missing one with its default;
// on a failure (no such key, a value of the wrong type) every setting takes
// the failure defaults. The viewer only tests the x autoscale and takes it as
// false; the dialog keeps it as stored. A missing x label gets xLabelDefault
// at the first read (the language text), "Measurements" at a refresh.
enum class Reader { FirstRead, Refresh, Dialog };
ViewerSettings readSettings(const std::string &key, Reader reader, const std::string &xLabelDefault);
// Writes every value; false when the settings could not be written. The
// viewer writes its font size normalised (fontIndexAsIs false).
bool writeSettings(const std::string &key, const ViewerSettings &settings, bool fontIndexAsIs);

// A number edit's text as a 32-bit integer; nothing when empty or beyond.
std::optional<std::int32_t> parseIntegerText(std::string_view text);

// The options dialog's window-duration label: nothing keeps the label as it
// is (an empty edit), an empty text clears it.
std::optional<std::string> windowDurationText(std::string_view polygonSize, std::string_view interval);

} // namespace tarnel::viewer
