#pragma once

#include "KelLockable.h"
#include "ViewerLines.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// What the value viewer shares between the thread that reads the device
// channel and its window: the pending samples under "graph-lock", the value
// format, the measuring flag and the replies still expected. The window
// holds it; the notification callback reaches it through ViewerNotification,
// never through the window.
namespace tarnel::viewer {

// One chart point: the sample number and the value.
struct ViewerPoint {
    float x = 0;
    float y = 0;
    bool operator==(const ViewerPoint &) const = default;
};

// A format or unit reply, parsed on the reading thread for the window.
struct ReplyResult {
    Received::Kind kind = Received::Kind::Other;
    ValueFormat format;
    std::string unit;
};

class ViewerChannelState {
public:
    // Samples taken from the reading side by one tick.
    struct Batch {
        std::vector<ViewerPoint> position;
        std::vector<ViewerPoint> velocity;
        bool reset = false;        // the chart is to be cleared (the samples were dropped)
        std::uint32_t counter = 0; // samples since the last reset
        ValueFormat format;
    };

    ViewerChannelState();

    // The work of the notification callback (reading thread): value lines
    // become samples while measuring; the replies of the requests sent are
    // taken while the viewer is open, once per request. A frame the channel
    // refused (wrong block check, another station's address) is neither.
    void receive(std::uint32_t kind, const std::string &text, bool accepted = true);

    // Called on the reading thread with a parsed format or unit; the window
    // hands it over to its own thread. Set before the channel is attached.
    void setReplySink(std::function<void(const ReplyResult &)> sink) { m_sink = std::move(sink); }

    // Window side.
    void setMeasuring(bool measuring) { m_measuring.store(measuring); }
    bool measuring() const { return m_measuring.load(); }
    // The requests sent: one reply of each kind is expected per request.
    void expectReplies(const std::vector<std::string> &requests);
    // Takes the pending samples; false (and nothing changed) without new ones.
    bool take(Batch &batch);

    // The reading side's sample append, under "graph-lock".
    void addSample(float position, float velocity);
    // The most samples kept pending (0: no limit). A window that draws
    // fewer than come gets the newest; the sample numbers count on.
    void setPendingLimit(std::size_t limit);
    std::size_t pendingCount() const;

    ValueFormat format() const;
    std::uint32_t counter() const;

private:
    bool takeExpected(Received::Kind kind);
    void appendLocked(float position, float velocity); // under m_graphLock

    std::function<void(const ReplyResult &)> m_sink;
    std::atomic<bool> m_measuring{false};

    mutable KelLockable m_graphLock{"graph-lock"};
    // Under m_graphLock:
    std::vector<ViewerPoint> m_position;
    std::vector<ViewerPoint> m_velocity;
    std::uint32_t m_counter = 0;
    std::size_t m_pendingLimit = 0;
    bool m_newData = false;
    bool m_reset = false;
    ValueFormat m_format;

    std::mutex m_expectedMutex;
    int m_expectedFormat = 0;
    int m_expectedPosition = 0;
    int m_expectedVelocity = 0;
};

// The notification item "TarnelGraphicValueViewer" and the one viewer it
// feeds. detach() returns only when no callback for the viewer runs, and no
// callback reaches it afterwards.
namespace ViewerNotification {
inline const std::string itemName = "TarnelGraphicValueViewer";
// Registers the item (when a notification registry exists; a failure is
// swallowed) and leads its messages to the state.
void attach(std::shared_ptr<ViewerChannelState> state);
void detach();
// The same, only when this state is the one attached.
void detachIf(const std::shared_ptr<ViewerChannelState> &state);
} // namespace ViewerNotification

} // namespace tarnel::viewer
