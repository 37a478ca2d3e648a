#include "ViewerAxis.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tarnel::viewer {

namespace {

std::int32_t truncated(float value)
{
    if (!(std::fabs(value) < 2147483520.0F)) // NaN and beyond the 32-bit range
        return std::isnan(value) ? 0
                                 : (value < 0 ? std::numeric_limits<std::int32_t>::min()
                                              : std::numeric_limits<std::int32_t>::max());
    return static_cast<std::int32_t>(value);
}

} // namespace

AxisRange fixedRange(std::int32_t &start, std::int32_t &stop)
{
    if (stop < start)
        stop = start;
    return {static_cast<double>(start), static_cast<double>(stop)};
}

FirstEnd firstEnd(const AxisRange &current, const AxisRange &target)
{
    return target.min > current.max ? FirstEnd::Max : FirstEnd::Min;
}

AxisRange scrollX(const AxisRange &current, std::uint32_t counter, std::int32_t polygonSize,
                  std::int32_t xStart)
{
    const double count = counter;
    if (count <= current.max)
        return current;
    return {std::max<double>(xStart, count - polygonSize), count + polygonSize / 10};
}

AxisRange zoomAllX(std::uint32_t counter, std::int32_t polygonSize, std::int32_t xStart)
{
    const double count = counter;
    if (count > polygonSize)
        return {std::max<double>(xStart, count - polygonSize), count};
    return {static_cast<double>(xStart), count};
}

AxisRange resetX(std::int32_t polygonSize, std::int32_t xStart)
{
    return {static_cast<double>(xStart), static_cast<double>(xStart) + polygonSize};
}

double keptFrom(const AxisRange &shown, std::uint32_t counter, std::int32_t polygonSize)
{
    const double size = std::max(polygonSize, 1);
    const double count = counter;
    return std::max(std::min(shown.min, count - size) - size, count - 10 * size);
}

std::size_t pendingLimit(std::int32_t polygonSize)
{
    return 2 * static_cast<std::size_t>(std::max(polygonSize, 1)) + 1;
}

void ValueWindow::push(float value)
{
    const std::int32_t v = truncated(value);
    if (m_fresh) {
        m_max = m_min = m_high = m_low = v;
        m_fresh = false;
    }
    m_values.push_back(v);
    m_max = std::max(m_max, v);
    m_min = std::min(m_min, v);
    m_high = std::max(m_high, v);
    m_low = std::min(m_low, v);
}

void ValueWindow::trim(std::int32_t polygonSize)
{
    const std::size_t size = static_cast<std::size_t>(std::max(polygonSize, 0));
    bool extremeLeft = false;
    while (m_values.size() > size) {
        const std::int32_t oldest = m_values.front();
        // Against the values' own extremes: a widened span lies outside
        // every value, so no value leaving would ever reach it.
        if (oldest >= m_high || oldest <= m_low)
            extremeLeft = true;
        m_values.pop_front();
    }
    if (extremeLeft && !m_values.empty()) {
        const auto [low, high] = std::minmax_element(m_values.begin(), m_values.end());
        m_min = m_low = *low;
        m_max = m_high = *high;
    }
    if (static_cast<std::int64_t>(m_max) - m_min <= 10) {
        const std::int64_t mid = (static_cast<std::int64_t>(m_min) + m_max) / 2;
        m_max = static_cast<std::int32_t>(
            std::min<std::int64_t>(mid + 5, std::numeric_limits<std::int32_t>::max()));
        m_min = static_cast<std::int32_t>(
            std::max<std::int64_t>(mid - 5, std::numeric_limits<std::int32_t>::min()));
    }
}

void ValueWindow::clear()
{
    m_values.clear();
    m_fresh = true;
}

AxisRange fitY(const AxisRange &current, const ValueWindow &window)
{
    AxisRange range = current;
    const double high = window.maximum();
    const double low = window.minimum();
    if (high < range.min)
        range.min = std::min(low, high);
    range.max = high;
    if (low > range.max)
        range.max = std::max(low, high);
    range.min = low;
    return range;
}

} // namespace tarnel::viewer
