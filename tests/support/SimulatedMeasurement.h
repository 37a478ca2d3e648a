#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// The measurement output of a simulated positioning device: "MMT<n>" starts
// one value line every n ms (a position and a velocity field of the
// configured width, a slow ramp), "MM-" stops it; the parameter requests of
// the value format and the units get their "PT" replies, and the Tarnel 8's
// two requests an answer nobody evaluates. Lines go out through the send
// function (the frame body; the device frames it).
class SimulatedMeasurement {
public:
    struct Options {
        int width = 10;                  // characters of each field
        int decimals = 0;                // decimals of the values and of the format reply
        std::string positionUnit = "03"; // unit codes of the replies
        std::string velocityUnit = "03";
    };

    explicit SimulatedMeasurement(std::function<void(const std::string &body)> send);
    ~SimulatedMeasurement();
    SimulatedMeasurement(const SimulatedMeasurement &) = delete;
    SimulatedMeasurement &operator=(const SimulatedMeasurement &) = delete;

    void setOptions(const Options &options);
    // The reply to a telegram it knows; nothing when it is not one of its own.
    // A start or stop command is taken without a reply (an empty list).
    std::optional<std::vector<std::string>> handle(const std::string &telegram);

    bool streaming() const;
    std::size_t linesSent() const;
    // The value line of sample n, as sent.
    std::string line(std::size_t n) const;
    // Ends the stream (as the device's reader ends); safe to call more than once.
    void stop();

private:
    void run();

    std::function<void(const std::string &)> m_send;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    Options m_options;
    std::chrono::milliseconds m_interval{0}; // 0: not streaming
    bool m_ending = false;
    std::size_t m_sent = 0;
    std::thread m_thread;
};
