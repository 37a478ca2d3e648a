/*
 * Binds a protocol to its serial interface and watches whether the device is still heard. Incoming
 * messages set a flag in the check thread through dataSeen; run() polls and takes that flag, and
 * passes changes of state to the protocol interface. Receiving, sending and error handling are
 * left to a derived protocol. The watch settings are atomics of the protocol, written by the
 * caller and read by the thread as it starts.
 */
#include "PtkBase.h"

#include "ComSerialItf.h"
#include "EX_Base.h"
#include "PtkInterface.h"

namespace {
std::atomic<PtkBase::ErrorCallback> g_checkErrorCallback{nullptr};
} // namespace

PtkBase::CheckConnectionThread::CheckConnectionThread(PtkBase &protocol)
    : KelThread("check-connection"), m_protocol(protocol)
{
}

PtkBase::CheckConnectionThread::~CheckConnectionThread()
{
    // The join has to happen here: run() still uses the flags of this object, which are gone once
    // this destructor has finished.
    KelThread::stop();
    join();
}

void PtkBase::CheckConnectionThread::run()
{
    const auto period = static_cast<std::uint32_t>(m_protocol.getPollPeriod().count());
    const std::uint32_t polls = m_protocol.getPollCount();
    try {
        // The flag is taken when it is looked at, not cleared as a cycle
        // starts: data that comes just then (a single reply right after open)
        // still counts.
        while (!isStopRequested()) {
            bool seen = false;
            for (std::uint32_t i = 0; i < polls; ++i) {
                if (!sleep(period))
                    break;
                if (m_dataSeen.exchange(false)) {
                    seen = true;
                    m_secondDataFlag = true;
                    // The state starts as Unknown, so the first message is reported as a
                    // connection and a first silent cycle as a disconnection. Leaving the loop on
                    // data starts the count again at zero, so only an unbroken run of empty polls
                    // counts as silence.
                    if (m_state.exchange(Connected) != Connected) {
                        m_protocol.onConnect();
                        if (PtkInterface *itf = m_protocol.getProtocolInterface())
                            itf->connected();
                    }
                    break;
                }
            }
            if (isStopRequested())
                break;
            if (!seen) {
                m_secondDataFlag = false;
                if (m_state.exchange(Disconnected) != Disconnected)
                    if (PtkInterface *itf = m_protocol.getProtocolInterface())
                        itf->disconnected();
            }
        }
    } catch (const EX_Base &e) {
        // After an error the watch is over: the thread only idles until it is told to stop, and
        // getConnectionState keeps giving the last state.
        if (const ErrorCallback callback = g_checkErrorCallback.load())
            callback(KelBase::Error(e.getText(), 1));
        while (!isStopRequested())
            sleep(500);
    }
    exit();
}

PtkBase::PtkBase(ComSerialItf *serial, PtkInterface *protocolInterface)
    : m_checkThread(std::make_unique<CheckConnectionThread>(*this)), m_serial(serial),
      m_protocolInterface(protocolInterface)
{
    // If attaching throws, ~PtkBase does not run, so the protocol already bound there is not
    // detached by mistake.
    if (m_serial)
        m_serial->attachProtocol(this);
}

PtkBase::~PtkBase()
{
    if (m_serial) {
        m_serial->stopReading();
        m_serial->detachProtocol(this);
    }
    // Ended by hand because m_checkThread is declared first and would be destroyed last, after the
    // poll settings and the interface pointer that run() reads.
    m_checkThread.reset();
}

void PtkBase::receive(const std::vector<std::uint8_t> &)
{
    throw EX_PureVirtualFunctionCalled("src\\ptkbase");
}

int PtkBase::send(const PtkMessage &)
{
    throw EX_PureVirtualFunctionCalled("src\\ptkbase");
}

void PtkBase::reportError(const KelBase::Error &)
{
    throw EX_PureVirtualFunctionCalled("src\\ptkbase");
}

void PtkBase::onConnect()
{
    throw EX_PureVirtualFunctionCalled("inc\\protocol\\ptkbase");
}

void PtkBase::startConnectionWatch()
{
    // A stopped thread object is replaced, not restarted. The new one begins in state Unknown, so
    // its first result is reported again.
    if (m_checkThread->isStopRequested())
        m_checkThread = std::make_unique<CheckConnectionThread>(*this);
    m_checkThread->start();
}

void PtkBase::stopConnectionWatch()
{
    m_checkThread->stop();
}

PtkBase::CheckConnectionThread::State PtkBase::getConnectionState() const
{
    return m_checkThread->getState();
}

void PtkBase::dataSeen()
{
    m_checkThread->dataSeen();
}

void PtkBase::setConnectionWatch(std::chrono::milliseconds pollPeriod, std::uint32_t polls)
{
    m_pollPeriodMs = pollPeriod.count();
    // Zero polls would make run() loop without ever sleeping and report silence at once.
    m_pollCount = polls == 0 ? 1 : polls;
}

void PtkBase::setCheckErrorCallback(ErrorCallback callback)
{
    g_checkErrorCallback = callback;
}

PtkBase::ErrorCallback PtkBase::getCheckErrorCallback()
{
    return g_checkErrorCallback.load();
}
