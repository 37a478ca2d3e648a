#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

// The value viewer's axis arithmetic on numbers: the window applies the
// results to its chart axes.
namespace tarnel::viewer {

struct AxisRange {
    double min = 0;
    double max = 0;
    bool operator==(const AxisRange &) const = default;
};

// A fixed axis range from the settings: a stop below the start becomes the
// start (and the caller keeps that in the setting).
AxisRange fixedRange(std::int32_t &start, std::int32_t &stop);

// Which end to set first when moving an axis to a new range, so that the
// minimum never exceeds the maximum in between.
enum class FirstEnd { Min, Max };
FirstEnd firstEnd(const AxisRange &current, const AxisRange &target);

// The x axis after a tick: once the sample counter passes the maximum it
// jumps ahead by a tenth of the window.
AxisRange scrollX(const AxisRange &current, std::uint32_t counter, std::int32_t polygonSize,
                  std::int32_t xStart);
// The x axis of Zoom all: the last window of samples up to the counter.
AxisRange zoomAllX(std::uint32_t counter, std::int32_t polygonSize, std::int32_t xStart);
// The x axis after a reset.
AxisRange resetX(std::int32_t polygonSize, std::int32_t xStart);

// What a chart series keeps: the samples from the first one the x axis
// shows, and a polygon size before it for a zoom out, but never more than
// ten polygon sizes back from the counter. Older samples can no longer be
// reached and go.
double keptFrom(const AxisRange &shown, std::uint32_t counter, std::int32_t polygonSize);
// The samples worth holding pending for one tick: the tick shows the newest
// polygon size of them and keeps one more polygon size.
std::size_t pendingLimit(std::int32_t polygonSize);

// The values of the last polygon-size samples, truncated toward zero, and
// their extremes, kept up incrementally.
class ValueWindow {
public:
    void push(float value);
    // Drops the oldest values beyond the size; recomputes the extremes only
    // when one left, and widens a span of 10 or less to 10 around its middle.
    void trim(std::int32_t polygonSize);
    void clear();

    std::int32_t maximum() const { return m_max; }
    std::int32_t minimum() const { return m_min; }
    std::size_t size() const { return m_values.size(); }
    // For the limit editors, which may set the extremes.
    void setExtremes(std::int32_t minimum, std::int32_t maximum)
    {
        m_min = minimum;
        m_max = maximum;
    }

private:
    std::deque<std::int32_t> m_values;
    std::int32_t m_max = 0;
    std::int32_t m_min = 0;
    // The largest and smallest value held, before any widening.
    std::int32_t m_high = 0;
    std::int32_t m_low = 0;
    bool m_fresh = true; // the next value sets both extremes
};

// A y axis fitted to a window's extremes (autoscale), moved in two steps as
// the window applies them, so that the range never turns over.
AxisRange fitY(const AxisRange &current, const ValueWindow &window);

} // namespace tarnel::viewer
