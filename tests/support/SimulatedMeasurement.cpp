/*
 * Plays a positioning device's timed value output and its replies to format and unit requests. One
 * thread waits on a condition variable until handle takes a start telegram, then sends a line per
 * interval until a stop telegram or stop ends it. Callers and thread share options, interval, end
 * flag and line count under m_mutex.
 */
#include "SimulatedMeasurement.h"

#include <cstdio>

// The thread may touch the mutex and the state at once, which holds because m_thread is the last
// member declared and so is initialised last.
SimulatedMeasurement::SimulatedMeasurement(std::function<void(const std::string &)> send)
    : m_send(std::move(send)), m_thread([this] { run(); })
{
}

SimulatedMeasurement::~SimulatedMeasurement()
{
    stop();
}

void SimulatedMeasurement::stop()
{
    {
        std::lock_guard guard(m_mutex);
        m_ending = true;
    }
    m_changed.notify_all();
    // A second call finds the thread already joined and skips this. Calling stop from within the
    // send function would make the thread join itself.
    if (m_thread.joinable())
        m_thread.join();
}

void SimulatedMeasurement::setOptions(const Options &options)
{
    std::lock_guard guard(m_mutex);
    m_options = options;
}

std::optional<std::vector<std::string>> SimulatedMeasurement::handle(const std::string &telegram)
{
    std::lock_guard guard(m_mutex);
    if (telegram == "MM-") {
        m_interval = std::chrono::milliseconds(0);
        m_changed.notify_all();
        return std::vector<std::string>{};
    }
    if (telegram.size() == 7 && telegram.compare(0, 3, "MMT") == 0) {
        int ms = 0;
        for (char c : telegram.substr(3)) {
            if (c < '0' || c > '9')
                return std::nullopt;
            ms = ms * 10 + (c - '0');
        }
        // Zero means not streaming, so MMT0000 runs at 1 ms; MMT0250 gives 250 ms.
        m_interval = std::chrono::milliseconds(ms > 0 ? ms : 1);
        m_changed.notify_all();
        return std::vector<std::string>{};
    }
    char text[64];
    if (telegram == "PR00512015") {
        // Width 10 and no decimals give PT000512, 0A, six zeros, 00 and five zeros.
        std::snprintf(text, sizeof text, "PT000512%02X000000%02d00000", m_options.width & 0xFF,
                      m_options.decimals % 100);
        return std::vector<std::string>{text};
    }
    if (telegram == "PR00386001")
        return std::vector<std::string>{"PT000386" + m_options.positionUnit};
    if (telegram == "PR00606001")
        return std::vector<std::string>{"PT000606" + m_options.velocityUnit};
    if (telegram == "PR00617001")
        return std::vector<std::string>{"PT000617" + m_options.velocityUnit};
    if (telegram == "PR00730015")
        return std::vector<std::string>{"PT000730000000000000000"};
    if (telegram == "PR00673001")
        return std::vector<std::string>{"PT00067300"};
    return std::nullopt;
}

bool SimulatedMeasurement::streaming() const
{
    std::lock_guard guard(m_mutex);
    return m_interval.count() > 0;
}

std::size_t SimulatedMeasurement::linesSent() const
{
    std::lock_guard guard(m_mutex);
    return m_sent;
}

std::string SimulatedMeasurement::line(std::size_t n) const
{
    Options options;
    {
        std::lock_guard guard(m_mutex);
        options = m_options;
    }
    // A slow ramp: up 5 per sample over 2000 samples, then from the start again.
    const double position = 1000.0 + static_cast<double>(n % 2000) * 5.0;
    // Sample 1999 stands at 10995, so its velocity is the step back to 1000.
    const double velocity = n % 2000 == 1999 ? -9995.0 : 5.0;
    char text[128];
    std::snprintf(text, sizeof text, "%*.*f %*.*f", options.width, options.decimals, position, options.width,
                  options.decimals, velocity);
    return text;
}

void SimulatedMeasurement::run()
{
    std::unique_lock lock(m_mutex);
    auto next = std::chrono::steady_clock::now();
    while (!m_ending) {
        if (m_interval.count() == 0) {
            m_changed.wait(lock, [this] { return m_ending || m_interval.count() > 0; });
            next = std::chrono::steady_clock::now() + m_interval;
            continue;
        }
        if (m_changed.wait_until(lock, next, [this] { return m_ending || m_interval.count() == 0; }))
            continue;
        // Counting from the last deadline instead of from now keeps the time spent sending from
        // adding up as drift.
        next += m_interval;
        const std::size_t n = m_sent++;
        // line takes the same non-recursive mutex, so holding it here would deadlock.
        lock.unlock();
        m_send(line(n));
        lock.lock();
    }
}
