#pragma once

#include "EX_Base.h"
#include "KelBase.h"
#include "KelLockable.h"
#include "KelThread.h"

#include <atomic>
#include <cstdint>
#include <ctime>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

class PtkBase;

// The byte channel under a device protocol. A read thread hands every block
// it reads to the one protocol bound to the interface (PtkBase::receive, on
// the read thread). The window thread writes, changes settings, opens and
// closes.
class ComSerialItf : public KelBase {
public:
    // Errors of the read thread reach this module-wide callback, on the read
    // thread, as code 1 and the text; dropped while none is set.
    using ErrorCallback = void (*)(const KelBase::Error &error);

    class EX_ProtocolIsSet : public EX_Base {
    public:
        explicit EX_ProtocolIsSet(const ComSerialItf *itf);
        const ComSerialItf *getInterface() const { return m_itf; }

    private:
        const ComSerialItf *m_itf;
    };
    // A step of opening a port failed; the open swallows it.
    class EX_ItfInitFailed : public EX_Base {
    public:
        EX_ItfInitFailed();
    };
    // The device went away (unplugged, or the other end of a pseudo-terminal
    // closed); reported once through the error callback.
    class EX_DeviceGone : public EX_Base {
    public:
        explicit EX_DeviceGone(const std::string &what);
    };

    class ReadThread : public KelThread {
    public:
        explicit ReadThread(ComSerialItf &itf);
        ~ReadThread() override;

    protected:
        void run() override;

    private:
        ComSerialItf &m_itf;
        std::vector<std::uint8_t> m_data;
    };

    // pollInterval is 250 ms with polling, else 0; the read thread is made
    // (not started) when createThread is set.
    ComSerialItf(std::uint32_t readBufferSize, bool polling, bool createThread);
    ~ComSerialItf() override;
    ComSerialItf(const ComSerialItf &) = delete;
    ComSerialItf &operator=(const ComSerialItf &) = delete;

    virtual std::string getDescription() const { return {}; }
    // Replaces the vector's contents by what was read and returns the count;
    // 0 and the vector unchanged when nothing came.
    virtual std::uint32_t read(std::vector<std::uint8_t> &data);
    // True when every byte went out. False for a block over the size limit
    // (nothing is written), a closed port, a failed or short write.
    virtual bool write(const std::vector<std::uint8_t> &data);
    virtual std::uint8_t readByte() { return 0; }
    virtual bool writeByte(std::uint8_t) { return false; }
    virtual bool writeData(const std::vector<std::uint8_t> &data) { return write(data); }
    // Milliseconds an empty read cycle waits for data; discards what waits.
    virtual void setReadTimeOut(std::uint32_t) {}
    virtual void setReadTimeOutChars(std::uint32_t) {}
    // Milliseconds after each byte written; 0 writes a block at once.
    virtual void setCharDelay(std::uint32_t) {}
    virtual void pollingOn() { m_polling = true; }
    virtual void pollingOff() { m_polling = false; }
    virtual bool dataAvailable() { return false; }
    // True when data waits; otherwise waits up to the poll interval.
    virtual bool waitForData();
    virtual bool isOpen() const { return false; }
    virtual std::clock_t clockTicks() const { return std::clock(); }
    virtual void readParameters(std::istream &) {}
    virtual void writeParameters(std::ostream &) const {}
    // Why the port is not open or the last transfer failed, in words.
    virtual std::string getErrorText() const { return {}; }

    // Binds the one protocol; a second call (even with null) throws
    // EX_ProtocolIsSet.
    void attachProtocol(PtkBase *protocol);
    PtkBase *getProtocol() const { return m_protocol; }
    void startReading();
    // Wakes the read thread and waits for it to end; reading can start again.
    // A derived class whose waitForData and read use its own members calls
    // it in its own destructor.
    void stopReading();
    bool isReading() const { return m_readingStarted; }
    bool isPolling() const { return m_polling; }
    std::uint32_t getPollInterval() const { return m_pollInterval; }
    std::uint32_t getReadBufferSize() const { return m_readBufferSize; }

    static void setErrorCallback(ErrorCallback callback);
    static ErrorCallback getErrorCallback();

    // The one process-wide lock around every open, close and write of any
    // port and every change of a character delay.
    static KelLockable &portAccessLock();

protected:
    // Ends a wait of the read thread inside waitForData at once.
    virtual void wakeReader() {}
    void setRunning(bool running) { m_running = running; }
    bool isRunning() const { return m_running; }
    void setPollInterval(std::uint32_t ms) { m_pollInterval = ms; }

private:
    friend class PtkBase;
    // Only a protocol that goes away unbinds itself, after reading stopped.
    void detachProtocol(PtkBase *protocol)
    {
        PtkBase *bound = protocol;
        m_protocol.compare_exchange_strong(bound, nullptr);
    }

    std::atomic<PtkBase *> m_protocol{nullptr};
    std::uint32_t m_readBufferSize;
    std::unique_ptr<ReadThread> m_readThread;
    std::atomic<bool> m_readingStarted{false};
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_polling;
    std::atomic<std::uint32_t> m_pollInterval;
};
