/*
 * Runs the reading side of a byte channel: a thread waits for data, reads a block and passes it to
 * the bound protocol, while derived classes supply the port access through virtual methods. The
 * base versions here deliver nothing and refuse writes. A protocol may be bound before or after
 * startReading, since the loop idles until there is one. An exception from a read or from the
 * protocol goes to the shared error callback, and the loop carries on.
 */
#include "ComSerialItf.h"

#include "PtkBase.h"

namespace {
std::atomic<ComSerialItf::ErrorCallback> g_readErrorCallback{nullptr};
} // namespace

ComSerialItf::EX_ProtocolIsSet::EX_ProtocolIsSet(const ComSerialItf *itf)
    : EX_Base("ComSerialItf::EX_ProtocolIsSet"), m_itf(itf)
{
    stream() << "The serial interface is already connected to a protocol.\n"
             << "A serial interface cannot be disconnected from "
             << "a protocol.";
}

ComSerialItf::EX_ItfInitFailed::EX_ItfInitFailed() : EX_Base("ComSerialItf::EX_ItfInitFailed")
{
    stream() << "ea-error";
}

ComSerialItf::EX_DeviceGone::EX_DeviceGone(const std::string &what) : EX_Base("ComSerialItf::EX_DeviceGone")
{
    stream() << what;
}

ComSerialItf::ReadThread::ReadThread(ComSerialItf &itf) : KelThread("reading serial-itf"), m_itf(itf) {}

// run() uses m_itf and m_data, so the thread has to end before these members go.
ComSerialItf::ReadThread::~ReadThread()
{
    KelThread::stop();
    join();
}

void ComSerialItf::ReadThread::run()
{
    while (m_itf.getProtocol() == nullptr && !isStopRequested())
        sleep(500);
    while (!isStopRequested()) {
        try {
            if (!m_itf.isRunning()) {
                sleep(250);
                continue;
            }
            // The running and stop flags are tested again after the read, because stopReading may
            // have been called meanwhile; such a block is dropped.
            if (m_itf.waitForData() && m_itf.read(m_data) > 0 && m_itf.isRunning() && !isStopRequested())
                m_itf.getProtocol()->receive(m_data);
        } catch (const EX_Base &e) {
            // Loaded once into a local, so a callback cleared by another thread cannot turn null
            // between test and call.
            if (const ErrorCallback callback = g_readErrorCallback.load())
                callback(KelBase::Error(e.getText(), 1));
        } catch (...) {
            if (const ErrorCallback callback = g_readErrorCallback.load())
                callback(KelBase::Error("unknown Exception occured", 1));
        }
    }
    exit();
}

ComSerialItf::ComSerialItf(std::uint32_t readBufferSize, bool polling, bool createThread)
    : m_readBufferSize(readBufferSize), m_polling(polling), m_pollInterval(polling ? 250 : 0)
{
    if (createThread)
        m_readThread = std::make_unique<ReadThread>(*this);
}

ComSerialItf::~ComSerialItf()
{
    stopReading();
    m_readThread.reset();
}

std::uint32_t ComSerialItf::read(std::vector<std::uint8_t> &)
{
    return 0;
}

bool ComSerialItf::write(const std::vector<std::uint8_t> &)
{
    return false;
}

bool ComSerialItf::waitForData()
{
    if (m_readThread && m_pollInterval > 0)
        m_readThread->sleep(m_pollInterval);
    return false;
}

void ComSerialItf::attachProtocol(PtkBase *protocol)
{
    // A bound protocol can neither be replaced nor removed; null binds nothing.
    PtkBase *none = nullptr;
    // This test makes a null argument throw too once a protocol is bound; the exchange below
    // settles a race between two callers, of whom one wins and the other gets the exception.
    if (m_protocol.load() != nullptr)
        throw EX_ProtocolIsSet(this);
    if (protocol == nullptr)
        return;
    if (!m_protocol.compare_exchange_strong(none, protocol))
        throw EX_ProtocolIsSet(this);
    if (m_readThread)
        m_readThread->setName(getDescription());
}

void ComSerialItf::startReading()
{
    if (m_readingStarted)
        return;
    m_running = true;
    if (m_readThread) {
        m_readThread->start();
        m_readingStarted = true;
    }
}

void ComSerialItf::stopReading()
{
    if (!m_readingStarted)
        return;
    // The flag is cleared first so that a block still being read is not handed on; the wake-up
    // then spares join the rest of a wait in waitForData.
    m_running = false;
    if (m_readThread) {
        wakeReader();
        m_readThread->stop();
        m_readThread->join();
        // A thread object runs once; a later startReading needs a new one.
        const std::string name = m_readThread->getName();
        m_readThread = std::make_unique<ReadThread>(*this);
        m_readThread->setName(name);
        m_readingStarted = false;
    }
}

void ComSerialItf::setErrorCallback(ErrorCallback callback)
{
    g_readErrorCallback = callback;
}

ComSerialItf::ErrorCallback ComSerialItf::getErrorCallback()
{
    return g_readErrorCallback.load();
}

KelLockable &ComSerialItf::portAccessLock()
{
    // Built at the first call, so it is ready even for a port opened during static initialisation.
    static KelLockable lock("");
    return lock;
}
