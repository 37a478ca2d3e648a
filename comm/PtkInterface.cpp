/*
 * Passes received messages from the read thread either to the message callback or to a reader
 * waiting in getMessage. putMessage picks the way by m_callbackMode; in queue mode it fills the
 * ring and cancels m_signal, which ends the reader's wait. Mode and ring change together under
 * m_bufferLock, so no message falls between the two ways. m_closing, checked under m_lock, shuts
 * out late calls while the object is being destroyed.
 */
#include "PtkInterface.h"

#include "ComSerialItf.h"
#include "KelSingleInstance.h"
#include "PtkBase.h"
#include "PtkMessage.h"

PtkInterface::EX_CannotCreateProtocol::EX_CannotCreateProtocol()
    : EX_Base("PtkInterface::EX_CannotCreateProtocol")
{
    stream() << "the creation of a protocol was failed ";
}

PtkInterface::PtkInterface(PtkBase *protocol, MessageCallback messageCallback,
                           ConnectionCallback connectedCallback, ConnectionCallback disconnectedCallback)
    : m_protocol(protocol), m_messageCallback(messageCallback), m_connectedCallback(connectedCallback),
      m_disconnectedCallback(disconnectedCallback),
      m_registration(std::make_unique<KelSingleInstance<PtkInterface>>(this))
{
}

PtkInterface::~PtkInterface()
{
    m_closing = true;
    // Wakes a reader waiting in getMessage, which then finds callback mode and returns null, so
    // taking m_waitLock below does not last the whole wait time.
    setCallbackMode();
    // A reader still inside getMessage has left once this lock is free.
    m_waitLock.lock(0);
    m_waitLock.unlock();
    // Waits for a putMessage or connection callback still running under this lock; later ones see
    // m_closing and do nothing.
    KelLockGuard guard(m_lock);
    {
        KelLockGuard buffer(m_bufferLock);
        m_ring.clear();
    }
    m_registration.reset();
}

void PtkInterface::setReadTimeOutChars(std::uint32_t count)
{
    if (ComSerialItf *serial = getSerialInterface())
        serial->setReadTimeOutChars(count);
}

void PtkInterface::setCharDelay(std::uint32_t ms)
{
    if (ComSerialItf *serial = getSerialInterface())
        serial->setCharDelay(ms);
}

void PtkInterface::onConnect()
{
    if (PtkBase *protocol = m_protocol)
        protocol->onConnect();
}

void PtkInterface::open()
{
    KelLockGuard guard(m_lock);
    if (PtkBase *protocol = m_protocol) {
        // The watch comes first because starting it may replace the thread object that holds the
        // data flag. With reading already running, a message could mark the old object and be lost
        // to the watch.
        protocol->startConnectionWatch();
        if (ComSerialItf *serial = protocol->getSerialInterface())
            serial->startReading();
    }
}

// Unlike open, this does not take m_lock: the read thread needs that lock in putMessage, and
// stopping it with the lock held could leave both waiting for each other.
void PtkInterface::close()
{
    if (PtkBase *protocol = m_protocol) {
        if (ComSerialItf *serial = protocol->getSerialInterface())
            serial->stopReading();
        protocol->stopConnectionWatch();
    }
}

int PtkInterface::send(const PtkMessage &message)
{
    PtkBase *protocol = m_protocol;
    return protocol ? protocol->send(message) : 0;
}

void PtkInterface::handOn(std::unique_ptr<PtkMessage> message)
{
    if (m_messageCallback)
        m_messageCallback(std::move(message));
}

void PtkInterface::putMessage(std::unique_ptr<PtkMessage> message)
{
    KelLockGuard guard(m_lock);
    if (m_closing)
        return;
    // Counts as a sign of life in both modes, before it is decided where the message goes.
    if (PtkBase *protocol = m_protocol)
        protocol->dataSeen();
    KelLockGuard buffer(m_bufferLock);
    if (m_callbackMode) {
        handOn(std::move(message));
        return;
    }
    // A full ring frees the oldest message.
    m_ring.put(std::move(message));
    m_signal.cancel();
}

void PtkInterface::setQueueMode()
{
    KelLockGuard buffer(m_bufferLock);
    m_callbackMode = false;
}

void PtkInterface::setCallbackMode()
{
    {
        KelLockGuard buffer(m_bufferLock);
        m_callbackMode = true;
    }
    // Comes after the mode change, so the woken reader finds callback mode and returns null.
    m_signal.cancel();
}

bool PtkInterface::isCallbackMode() const
{
    return m_callbackMode;
}

std::size_t PtkInterface::queuedCount() const
{
    KelLockGuard buffer(m_bufferLock);
    return m_ring.count();
}

std::unique_ptr<PtkMessage> PtkInterface::getMessage()
{
    KelLockGuard waiting(m_waitLock);
    {
        KelLockGuard guard(m_lock);
        KelLockGuard buffer(m_bufferLock);
        if (m_callbackMode)
            return nullptr;
        if (auto message = m_ring.take())
            return message;
        // Reset while the ring is still locked: a message queued from here on
        // cancels the signal after the reset, so the wait below ends at once.
        m_signal.reset();
    }
    // The wait runs with only m_waitLock held. With m_lock or m_bufferLock held as well,
    // putMessage could not queue the message being waited for.
    const std::uint32_t waitTime = m_waitTime;
    if (waitTime > 0)
        m_signal.wait(waitTime);
    KelLockGuard guard(m_lock);
    KelLockGuard buffer(m_bufferLock);
    if (m_callbackMode)
        return nullptr;
    return m_ring.take();
}

void PtkInterface::forwardMessage(std::unique_ptr<PtkMessage> message)
{
    if (!message)
        return;
    KelLockGuard guard(m_lock);
    if (!m_callbackMode)
        handOn(std::move(message));
}

void PtkInterface::deliverQueued()
{
    KelLockGuard guard(m_lock);
    KelLockGuard buffer(m_bufferLock);
    // Both locks stay held until the mode is back to callback, so a message arriving meanwhile
    // cannot overtake the queued ones.
    while (auto message = m_ring.take())
        handOn(std::move(message));
    m_callbackMode = true;
    m_ring.clear();
}

void PtkInterface::connected()
{
    KelLockGuard guard(m_lock);
    if (!m_closing && m_connectedCallback)
        m_connectedCallback(nullptr);
}

void PtkInterface::disconnected()
{
    KelLockGuard guard(m_lock);
    if (!m_closing && m_disconnectedCallback)
        m_disconnectedCallback(nullptr);
}

ComSerialItf *PtkInterface::getSerialInterface() const
{
    PtkBase *protocol = m_protocol;
    return protocol ? protocol->getSerialInterface() : nullptr;
}
