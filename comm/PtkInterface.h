#pragma once

#include "EX_Base.h"
#include "KelBase.h"
#include "KelLockable.h"
#include "KelSignal.h"
#include "PtkMessageRing.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

class ComSerialItf;
class PtkBase;
class PtkMessage;
template <typename T> class KelSingleInstance;

// The user side of a protocol and the module's single instance of
// PtkInterface (a second one throws EX_InstanceExists). Others reach it with
//     KelSingleInstance<PtkInterface>::User itf;   // throws when none exists
// and the framing settings of the framed protocol with
//     dynamic_cast<PtkQuilbyFrame *>(itf->getProtocol())->getFramingParameter()
//
// Received messages go either at once to the message callback (callback mode,
// from construction on) or into a ring of 1000 for getMessage (queue mode).
// A command/reply exchange, on the caller's thread:
//     itf->lockSystem();                  // "system-lock", the whole exchange
//     itf->setQueueMode();
//     itf->setWaitTime(ms);               // per getMessage
//     if (itf->send(PtkMsgQuilbyFrame("V")) != 0) ... // not sent: fail at once
//     while (auto reply = itf->getMessage()) {        // null: nothing came in time
//         if (wanted(*reply)) break;
//         itf->forwardMessage(std::move(reply));
//     }
//     itf->deliverQueued();               // back to callback mode
//     itf->unlockSystem();
// also when an exception leaves the exchange.
//
// Locks, in this order: "system-lock", "wait-lock", "lock", "message-buffer".
// The message, connected and disconnected callbacks run under "lock" (the
// message callback also under "message-buffer") on the serial read or the
// connection-check thread: they must not call the locked operations.
class PtkInterface : public KelBase {
public:
    // Takes over the message.
    using MessageCallback = void (*)(std::unique_ptr<PtkMessage> message);
    // Called with a null argument.
    using ConnectionCallback = void (*)(void *argument);

    class EX_CannotCreateProtocol : public EX_Base {
    public:
        EX_CannotCreateProtocol();
    };

    static constexpr std::size_t kRingSize = 1000;

    PtkInterface(PtkBase *protocol, MessageCallback messageCallback, ConnectionCallback connectedCallback,
                 ConnectionCallback disconnectedCallback);
    // Queued messages are freed; the protocol is not (its maker frees it).
    ~PtkInterface() override;
    PtkInterface(const PtkInterface &) = delete;
    PtkInterface &operator=(const PtkInterface &) = delete;

    virtual void setReadTimeOutChars(std::uint32_t count);
    virtual void setCharDelay(std::uint32_t ms);
    virtual void onConnect();

    // Starts the connection watch and the serial reading.
    void open();
    // Stops the serial reading and the connection watch.
    void close();
    // 0 when sent (also when there is no protocol), non-zero when the
    // message did not go out. The caller keeps the message.
    int send(const PtkMessage &message);
    // Called by the protocol for every message received (read thread).
    void putMessage(std::unique_ptr<PtkMessage> message);
    void setQueueMode();
    // Callback mode again, and a waiting reader is woken; queued messages
    // stay (deliverQueued hands them on).
    void setCallbackMode();
    bool isCallbackMode() const;
    // How long getMessage waits for a message, in milliseconds (500); 0
    // does not wait.
    void setWaitTime(std::uint32_t ms) { m_waitTime = ms; }
    std::uint32_t getWaitTime() const { return m_waitTime; }
    // In queue mode the oldest queued message, or the first to arrive within
    // the wait time; null when none came, and at once in callback mode. One
    // reader at a time (readers hold "system-lock").
    std::unique_ptr<PtkMessage> getMessage();
    // A message from getMessage that the caller does not want: in queue mode
    // to the message callback (freed when there is none), in callback mode
    // freed. Null does nothing.
    void forwardMessage(std::unique_ptr<PtkMessage> message);
    // Ends queue mode: every queued message, oldest first, to the message
    // callback (freed when there is none); then callback mode, ring empty.
    void deliverQueued();
    std::size_t queuedCount() const;

    void lockSystem() { m_systemLock.lock(0); }
    void unlockSystem() { m_systemLock.unlock(); }
    void lock() { m_lock.lock(0); }
    void unlock() { m_lock.unlock(); }
    // The connection watch's reports (check thread); nothing while closing.
    void connected();
    void disconnected();

    PtkBase *getProtocol() const { return m_protocol; }
    ComSerialItf *getSerialInterface() const;

protected:
    // For a derived interface that makes its protocol after this base.
    void setProtocol(PtkBase *protocol) { m_protocol = protocol; }
    bool isClosing() const { return m_closing; }
    void setClosing() { m_closing = true; }
    KelLockable &interfaceLock() { return m_lock; }

private:
    void handOn(std::unique_ptr<PtkMessage> message);

    std::atomic<PtkBase *> m_protocol;
    MessageCallback m_messageCallback;
    KelLockable m_lock{"lock"};
    ConnectionCallback m_connectedCallback;
    ConnectionCallback m_disconnectedCallback;
    PtkMessageRing m_ring{kRingSize};
    mutable KelLockable m_bufferLock{"message-buffer"};
    std::atomic<bool> m_callbackMode{true};
    KelLockable m_waitLock{"wait-lock"};
    KelSignal m_signal{""};
    std::atomic<std::uint32_t> m_waitTime{500};
    KelLockable m_systemLock{"system-lock"};
    std::unique_ptr<KelSingleInstance<PtkInterface>> m_registration;
    std::atomic<bool> m_closing{false};
};
