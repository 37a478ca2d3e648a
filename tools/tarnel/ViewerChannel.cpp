#include "ViewerChannel.h"

#include "KelSingleInstance.h"
#include "NotificationBase.h"
#include "NotificationMsgBase.h"
#include "NotificationMsgQuilby.h"

namespace tarnel::viewer {

ViewerChannelState::ViewerChannelState() = default;

void ViewerChannelState::receive(std::uint32_t kind, const std::string &text, bool accepted)
{
    const std::uint32_t received = NotificationMsgBase::KindTraffic | NotificationMsgBase::KindReceived;
    if ((kind & received) != received || !accepted)
        return;
    if (text.find("PT") == std::string::npos) {
        // A value line: parsed and appended under one hold of the lock, with
        // the width in force.
        if (!measuring())
            return;
        KelLockGuard guard(m_graphLock);
        if (const auto sample = parseMeasurementLine(text, m_format.width))
            appendLocked(sample->position, sample->velocity);
        return;
    }
    Received what = classify(text);
    switch (what.kind) {
    case Received::Kind::ValueLine:
        return;
    case Received::Kind::Format: {
        if (!takeExpected(what.kind))
            return;
        ReplyResult result{what.kind, {}, {}};
        {
            KelLockGuard guard(m_graphLock);
            const auto parsed = parseValueFormat(what.data, m_format);
            if (!parsed)
                return;
            m_format = *parsed;
            m_reset = true;
            result.format = m_format;
        }
        if (m_sink)
            m_sink(result);
        return;
    }
    case Received::Kind::PositionUnit:
    case Received::Kind::VelocityUnit: {
        if (!takeExpected(what.kind))
            return;
        ReplyResult result{what.kind,
                           {},
                           what.kind == Received::Kind::PositionUnit ? positionUnit(what.data)
                                                                     : velocityUnit(what.data)};
        {
            KelLockGuard guard(m_graphLock);
            m_reset = true;
            result.format = m_format;
        }
        if (m_sink)
            m_sink(result);
        return;
    }
    case Received::Kind::Other:
        return;
    }
}

void ViewerChannelState::expectReplies(const std::vector<std::string> &requests)
{
    std::lock_guard guard(m_expectedMutex);
    for (const std::string &request : requests) {
        if (request == "PR00512015")
            ++m_expectedFormat;
        else if (request == "PR00386001")
            ++m_expectedPosition;
        else if (request == "PR00606001" || request == "PR00617001")
            ++m_expectedVelocity;
    }
}

bool ViewerChannelState::takeExpected(Received::Kind kind)
{
    std::lock_guard guard(m_expectedMutex);
    int &expected = kind == Received::Kind::Format         ? m_expectedFormat
                    : kind == Received::Kind::PositionUnit ? m_expectedPosition
                                                           : m_expectedVelocity;
    if (expected <= 0)
        return false;
    --expected;
    return true;
}

void ViewerChannelState::addSample(float position, float velocity)
{
    KelLockGuard guard(m_graphLock);
    appendLocked(position, velocity);
}

void ViewerChannelState::setPendingLimit(std::size_t limit)
{
    KelLockGuard guard(m_graphLock);
    m_pendingLimit = limit;
}

std::size_t ViewerChannelState::pendingCount() const
{
    KelLockGuard guard(m_graphLock);
    return m_position.size();
}

void ViewerChannelState::appendLocked(float position, float velocity)
{
    const float x = static_cast<float>(m_counter);
    // The oldest go in one piece once twice the limit is pending, so a
    // sample costs the same however long the window does not take them.
    if (m_pendingLimit > 0 && m_position.size() >= 2 * m_pendingLimit) {
        const auto drop = static_cast<std::ptrdiff_t>(m_position.size() - m_pendingLimit + 1);
        m_position.erase(m_position.begin(), m_position.begin() + drop);
        m_velocity.erase(m_velocity.begin(), m_velocity.begin() + drop);
    }
    m_position.push_back({x, position});
    m_velocity.push_back({x, velocity});
    m_newData = true;
    ++m_counter;
}

bool ViewerChannelState::take(Batch &batch)
{
    batch.position.clear();
    batch.velocity.clear();
    batch.reset = false;
    KelLockGuard guard(m_graphLock);
    if (!m_newData)
        return false;
    m_newData = false;
    if (m_reset) {
        // The samples taken under the old format or unit are dropped with the chart.
        m_position.clear();
        m_velocity.clear();
        m_reset = false;
        m_counter = 0;
        batch.reset = true;
    } else {
        batch.position.swap(m_position);
        batch.velocity.swap(m_velocity);
    }
    batch.counter = m_counter;
    batch.format = m_format;
    return true;
}

ValueFormat ViewerChannelState::format() const
{
    KelLockGuard guard(m_graphLock);
    return m_format;
}

std::uint32_t ViewerChannelState::counter() const
{
    KelLockGuard guard(m_graphLock);
    return m_counter;
}

namespace {

std::mutex attachedMutex;
std::shared_ptr<ViewerChannelState> attached; // under attachedMutex

void viewerNotificationCallback(NotificationMsgBase *message)
{
    if (!message)
        return;
    std::lock_guard guard(attachedMutex);
    // Only the library's messages carry the channel's verdict on a frame.
    const auto *quilby = dynamic_cast<const NotificationMsgQuilby *>(message);
    if (attached)
        attached->receive(message->getKind(), message->getMessageText(), quilby && quilby->isOk());
}

} // namespace

namespace ViewerNotification {

void attach(std::shared_ptr<ViewerChannelState> state)
{
    {
        std::lock_guard guard(attachedMutex);
        attached = std::move(state);
    }
    try {
        if (!KelSingleInstance<NotificationBase>::instanceExists())
            return;
        KelSingleInstance<NotificationBase>::User notification;
        notification->registerItem(NotificationItem(itemName, &viewerNotificationCallback));
    } catch (...) {
        // An item of that name already registered keeps delivering to this state.
    }
}

void detach()
{
    try {
        if (KelSingleInstance<NotificationBase>::instanceExists()) {
            KelSingleInstance<NotificationBase>::User notification;
            notification->unregisterItem(NotificationItem(itemName, &viewerNotificationCallback));
        }
    } catch (...) {
    }
    // Waits for a callback that is running now.
    std::lock_guard guard(attachedMutex);
    attached.reset();
}

void detachIf(const std::shared_ptr<ViewerChannelState> &state)
{
    {
        std::lock_guard guard(attachedMutex);
        if (attached != state)
            return;
    }
    detach();
}

} // namespace ViewerNotification

} // namespace tarnel::viewer
