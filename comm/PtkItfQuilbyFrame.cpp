/*
 * Builds the framed protocol over a serial interface, routes errors to the caller's callback and
 * publishes the framing in use. The base is built without a protocol, since the PtkQuilbyFrame
 * needs this object as its interface, and gets it through setProtocol afterwards. The published
 * copy has its own mutex and outlives the interface objects, so readers need no pointer to one.
 */
#include "PtkItfQuilbyFrame.h"

#include <mutex>

namespace {

struct Installed {
    std::mutex mutex;
    const PtkItfQuilbyFrame *owner = nullptr;
    PtkQuilbyFrame::FramingParameter framing;
};

Installed &installed()
{
    static Installed s;
    return s;
}

} // namespace

PtkItfQuilbyFrame::PtkItfQuilbyFrame(ComSerialItf *serial, MessageCallback messageCallback,
                                     ErrorCallback errorCallback,
                                     const PtkQuilbyFrame::FramingParameter &framing)
    : PtkItfQuilbyBase(nullptr, messageCallback, nullptr, nullptr), m_serial(serial),
      m_errorCallback(errorCallback)
{
    if (!m_serial)
        throw EX_CannotCreateProtocol();
    m_frame = std::make_unique<PtkQuilbyFrame>(m_serial, framing, this);
    setProtocol(m_frame.get());
    ComSerialItf::setErrorCallback(errorCallback);
    PtkBase::setCheckErrorCallback(errorCallback);
    m_created = true;
    // Published last: if an earlier step throws, no owner is left pointing at an object that was
    // never finished.
    Installed &s = installed();
    std::lock_guard guard(s.mutex);
    s.owner = this;
    s.framing = framing;
}

PtkItfQuilbyFrame::~PtkItfQuilbyFrame()
{
    {
        Installed &s = installed();
        std::lock_guard guard(s.mutex);
        // Withdraws only its own entry, not that of another owner.
        if (s.owner == this)
            s.owner = nullptr;
    }
    interfaceLock().lock(0);
    interfaceLock().unlock();
    // From here on, calls from the threads that are about to end return without reaching a
    // callback. The lock is free again during the reset below, because those threads may still
    // need it to finish.
    setClosing();
    setProtocol(nullptr);
    // Reading and watching end with the protocol, before anything they use goes.
    m_frame.reset();
}

void PtkItfQuilbyFrame::setReadTimeOut(std::uint32_t ms)
{
    if (getProtocol())
        m_serial->setReadTimeOut(ms);
}

void PtkItfQuilbyFrame::reportError(const KelBase::Error &error)
{
    KelLockGuard guard(interfaceLock());
    if (isClosing())
        return;
    KelLockGuard errorGuard(m_errorLock);
    if (m_errorCallback)
        m_errorCallback(error);
    // Drops a half-received frame, so bytes from before the error are not joined to those after
    // it.
    if (m_frame)
        m_frame->resetReceiver();
}

bool PtkItfQuilbyFrame::installedFraming(PtkQuilbyFrame::FramingParameter &framing)
{
    Installed &s = installed();
    std::lock_guard guard(s.mutex);
    if (!s.owner)
        return false;
    framing = s.framing;
    return true;
}
