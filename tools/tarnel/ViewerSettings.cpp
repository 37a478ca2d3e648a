/*
 * Loads and stores the viewer's settings under one registry-style key and supplies the fallback
 * values around that. readSettings picks a set of defaults by reader, takes each value with its
 * default, and replaces the whole result when anything throws. writeSettings stores the same
 * names, so a name changed in one must change in the other. The two text functions at the end
 * serve number edits and share no state with the rest.
 */
#include "ViewerSettings.h"

#include "KelRegistry.h"

#include <charconv>
#include <cstdio>

namespace tarnel::viewer {

namespace {

constexpr std::int32_t fontPoints[] = {8, 10, 12, 14, 16, 18, 20, 24};

// The settings layer holds signed integers. The two casts keep the bit pattern, so a colour with
// its top bit set is stored as a negative number and comes back unchanged.
std::int32_t asInteger(std::uint32_t colour)
{
    return static_cast<std::int32_t>(colour);
}

std::uint32_t asColour(std::int32_t value)
{
    return static_cast<std::uint32_t>(value);
}

} // namespace

std::int32_t fontPointsOfIndex(std::int32_t index)
{
    // The 8 here and in indexOfFontPoints is the length of fontPoints; all three must change
    // together.
    if (index >= 0 && index < 8)
        return fontPoints[index];
    return 10;
}

std::int32_t indexOfFontPoints(std::int32_t points)
{
    for (std::int32_t i = 0; i < 8; ++i)
        if (fontPoints[i] == points)
            return i;
    // Index 1 is the 10-point entry, the same size fontPointsOfIndex falls back to.
    return 1;
}

ViewerSettings viewerDefaults(const std::string &xLabel)
{
    ViewerSettings s;
    // Replaces the 100 a plain ViewerSettings starts with; the failure and dialog defaults inherit
    // the 500 from here.
    s.polygonSize = 500;
    s.xLabel = xLabel;
    return s;
}

ViewerSettings failureDefaults(bool refresh)
{
    ViewerSettings s = viewerDefaults("Measurements");
    if (refresh) {
        s.ylStart = -100;
        s.ylStop = 1000;
        s.yrStart = -50;
        s.yrStop = 50;
    }
    return s;
}

// Both y axes stop at 1000 here, not at the struct's 1000000, and the x axis scales itself.
ViewerSettings dialogDefaults()
{
    ViewerSettings s = viewerDefaults("Measurements");
    s.xAutoscale = true;
    s.ylStop = 1000;
    s.yrStop = 1000;
    return s;
}

ViewerSettings readSettings(const std::string &key, Reader reader, const std::string &xLabelDefault)
{
    // Only the first read uses xLabelDefault; the other two readers ignore it.
    const ViewerSettings d = reader == Reader::Dialog    ? dialogDefaults()
                             : reader == Reader::Refresh ? viewerDefaults("Measurements")
                                                         : viewerDefaults(xLabelDefault);
    try {
        KelRegistry reg;
        // Thrown so that a key that does not open takes the same way out as a value that does not
        // read: the catch below.
        if (!reg.openKey(key, true))
            throw KelRegistry::EX_RegistryError("the viewer key cannot be opened");
        // Filled locally, so a throw halfway drops the values read so far and never mixes them
        // with failure defaults.
        ViewerSettings s;
        s.fontIndex = reg.integerOr("NumericFontSize", d.fontIndex);
        s.posFontColor = asColour(reg.integerOr("NumericPosFontColor", asInteger(d.posFontColor)));
        s.velFontColor = asColour(reg.integerOr("NumericVelFontColor", asInteger(d.velFontColor)));
        s.info = reg.boolOr("Info", d.info);
        s.polygonSize = reg.integerOr("GraphikPoligonSize", d.polygonSize);
        s.interval = reg.integerOr("GraphikMeasurementInterval", d.interval);
        s.posPlotColor = asColour(reg.integerOr("GraphikPosPlotColor", asInteger(d.posPlotColor)));
        s.velPlotColor = asColour(reg.integerOr("GraphikVelPlotColor", asInteger(d.velPlotColor)));
        s.xStart = reg.integerOr("GraphikXStart", d.xStart);
        // Read for all readers although only the dialog uses the result, because reading also
        // writes a missing value.
        const bool xAutoscale = reg.boolOr("GraphikXAutoscale", d.xAutoscale);
        s.xAutoscale = reader == Reader::Dialog ? xAutoscale : false;
        s.ylStart = reg.integerOr("GraphikYLStart", d.ylStart);
        s.ylStop = reg.integerOr("GraphikYLStop", d.ylStop);
        s.ylAutoscale = reg.boolOr("GraphikYLAutoscale", d.ylAutoscale);
        s.yrStart = reg.integerOr("GraphikYRStart", d.yrStart);
        s.yrStop = reg.integerOr("GraphikYRStop", d.yrStop);
        s.yrAutoscale = reg.boolOr("GraphikYRAutoscale", d.yrAutoscale);
        s.xLabel = reg.stringOr("GraphikXLabel", d.xLabel);
        s.ylLabel = reg.stringOr("GraphikYLLabel", d.ylLabel);
        s.yrLabel = reg.stringOr("GraphikYRLabel", d.yrLabel);
        reg.closeKey();
        return s;
    } catch (...) {
        return reader == Reader::Dialog ? dialogDefaults() : failureDefaults(reader == Reader::Refresh);
    }
}

bool writeSettings(const std::string &key, const ViewerSettings &s, bool fontIndexAsIs)
{
    try {
        KelRegistry reg;
        if (!reg.openKey(key, true))
            return false;
        // The trip through the point size turns an index outside the table into 1: 9 gives 10
        // points, which is index 1, while 3 gives 14 points and stays 3.
        reg.writeInteger("NumericFontSize",
                         fontIndexAsIs ? s.fontIndex : indexOfFontPoints(fontPointsOfIndex(s.fontIndex)));
        reg.writeInteger("NumericPosFontColor", asInteger(s.posFontColor));
        reg.writeInteger("NumericVelFontColor", asInteger(s.velFontColor));
        reg.writeBool("Info", s.info);
        reg.writeInteger("GraphikPoligonSize", s.polygonSize);
        reg.writeInteger("GraphikMeasurementInterval", s.interval);
        reg.writeInteger("GraphikPosPlotColor", asInteger(s.posPlotColor));
        reg.writeInteger("GraphikVelPlotColor", asInteger(s.velPlotColor));
        reg.writeInteger("GraphikXStart", s.xStart);
        reg.writeBool("GraphikXAutoscale", s.xAutoscale);
        reg.writeInteger("GraphikYLStart", s.ylStart);
        reg.writeInteger("GraphikYLStop", s.ylStop);
        reg.writeInteger("GraphikYRStart", s.yrStart);
        reg.writeInteger("GraphikYRStop", s.yrStop);
        reg.writeBool("GraphikYLAutoscale", s.ylAutoscale);
        reg.writeBool("GraphikYRAutoscale", s.yrAutoscale);
        reg.writeString("GraphikXLabel", s.xLabel);
        reg.writeString("GraphikYLLabel", s.ylLabel);
        reg.writeString("GraphikYRLabel", s.yrLabel);
        // Success also depends on closing the key, not just on the writes.
        return reg.closeKey();
    } catch (...) {
        return false;
    }
}

std::optional<std::int32_t> parseIntegerText(std::string_view text)
{
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be the number: "12x" stops early, " 12" and "+12" do not start, and
    // 99999999999 exceeds 32 bits. All give nothing.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<std::string> windowDurationText(std::string_view polygonSize, std::string_view interval)
{
    if (polygonSize.empty() || interval.empty())
        return std::nullopt;
    const auto size = parseIntegerText(polygonSize);
    const auto ms = parseIntegerText(interval);
    // Text that is no positive number clears the label, unlike an empty edit, which leaves it
    // alone.
    if (!size || !ms || *size <= 0 || *ms <= 0)
        return std::string();
    // Multiplied in 64 bits, as two large 32-bit values would overflow. 100 ms times 500 points is
    // 50000 ms, so t is 5000 and the text "50.00 s"; the division drops the last millisecond
    // digit.
    const std::int64_t t = static_cast<std::int64_t>(*ms) * *size / 10; // hundredths of a second
    char text[48];
    std::snprintf(text, sizeof text, "%lld.%02lld s", static_cast<long long>(t / 100),
                  static_cast<long long>(t % 100));
    return std::string(text);
}

} // namespace tarnel::viewer
