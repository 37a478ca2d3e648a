#pragma once

#include "KelBase.h"
#include "KelLockable.h"
#include "KelThread.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

class ComSerialItf;
class PtkInterface;
class PtkMessage;

// A protocol over one serial interface: turns received bytes into messages
// for its protocol interface and messages into bytes. The constructor binds it
// to the serial interface (ComSerialItf::EX_ProtocolIsSet when that has one).
class PtkBase : public KelBase {
public:
    using ErrorCallback = void (*)(const KelBase::Error &error);

    // Watches whether the device still sends anything: every poll period it
    // looks whether a message came; after the set number of polls without
    // one (16 x 250 ms: 4 s) the device counts as disconnected, and the next
    // message as connected again. Only changes are reported.
    class CheckConnectionThread : public KelThread {
    public:
        enum State : std::uint8_t { Disconnected = 0, Connected = 1, Unknown = 255 };

        explicit CheckConnectionThread(PtkBase &protocol);
        ~CheckConnectionThread() override;

        // Called for every message that reaches the protocol interface.
        void dataSeen() { m_dataSeen = true; }
        State getState() const { return m_state; }

    protected:
        void run() override;

    private:
        PtkBase &m_protocol;
        std::atomic<bool> m_dataSeen{false};
        std::atomic<State> m_state{Unknown};
        std::atomic<bool> m_secondDataFlag{false};
    };

    PtkBase(ComSerialItf *serial, PtkInterface *protocolInterface);
    // Stops the serial reading and the connection watch. Both call virtual
    // operations: a derived protocol stops them in its own destructor.
    ~PtkBase() override;
    PtkBase(const PtkBase &) = delete;
    PtkBase &operator=(const PtkBase &) = delete;

    // Each block the serial read thread received, on that thread.
    virtual void receive(const std::vector<std::uint8_t> &bytes);
    // 0 when the message went out, non-zero when it did not. The caller keeps
    // the message.
    virtual int send(const PtkMessage &message);
    virtual void reportError(const KelBase::Error &error);
    // The connection watch saw data again after silence (on its thread).
    virtual void onConnect();

    void lockSend() { m_sendLock.lock(0); }
    void unlockSend() { m_sendLock.unlock(); }
    ComSerialItf *getSerialInterface() const { return m_serial; }
    PtkInterface *getProtocolInterface() const { return m_protocolInterface; }

    // The connection watch; a watch stopped can be started again.
    void startConnectionWatch();
    void stopConnectionWatch();
    CheckConnectionThread::State getConnectionState() const;
    void dataSeen();
    // Poll period and number of polls without data that count as
    // disconnected; from the next start of the watch.
    void setConnectionWatch(std::chrono::milliseconds pollPeriod, std::uint32_t polls);
    std::chrono::milliseconds getPollPeriod() const
    {
        return std::chrono::milliseconds(m_pollPeriodMs.load());
    }
    std::uint32_t getPollCount() const { return m_pollCount; }

    // Module-wide: errors of the connection watch, on its thread.
    static void setCheckErrorCallback(ErrorCallback callback);
    static ErrorCallback getCheckErrorCallback();

private:
    std::unique_ptr<CheckConnectionThread> m_checkThread;
    ComSerialItf *m_serial;
    KelLockable m_sendLock{"send-lock"};
    PtkInterface *m_protocolInterface;
    std::atomic<std::chrono::milliseconds::rep> m_pollPeriodMs{250};
    std::atomic<std::uint32_t> m_pollCount{16};
};
