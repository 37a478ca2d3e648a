#pragma once

#include "TPresentationBase.h"
#include "TProtocolBase.h"

#include <cstdint>
#include <memory>

// A command of a command chain: Run executes it repeat-count times and after
// each execution runs the next command for success or for failure. A command
// owns the presentation that shows it, never its successors (whoever keeps
// the chain deletes them).
//
// The package's command log lives in one slot shared by every command: the
// first log handed to a constructor fills it, later ones leave it as it is,
// and the first command destroyed afterwards frees it and empties the slot.
// Commands keep no reference to the log of their own.
//
// Window thread only: Run blocks it during the delays and during questions.
class TCmdBase {
public:
    TCmdBase(std::shared_ptr<TProtocolBase> protocol, std::unique_ptr<TPresentationBase> presentation,
             TCmdBase *nextOnSuccess, TCmdBase *nextOnFailure, bool enabled, std::int32_t active,
             std::uint32_t repeatCount, std::int32_t delayMs);
    virtual ~TCmdBase();
    TCmdBase(const TCmdBase &) = delete;
    TCmdBase &operator=(const TCmdBase &) = delete;

    // True on success. Implementations turn their exceptions into false.
    virtual bool Execute() = 0;
    // Never throws: an exception ends the passes at once.
    virtual void Run();

    TCmdBase *getNextOnSuccess() const { return m_nextOnSuccess; }
    TCmdBase *getNextOnFailure() const { return m_nextOnFailure; }
    TPresentationBase *getPresentation() const { return m_presentation.get(); }

    // The package-wide command log; null when none was handed in or after it
    // was freed.
    static TProtocolBase *packageProtocol() { return s_protocol.get(); }

private:
    TCmdBase *m_nextOnSuccess;
    TCmdBase *m_nextOnFailure;
    std::unique_ptr<TPresentationBase> m_presentation;
    bool m_enabled;
    std::int32_t m_active;
    std::uint32_t m_repeatCount;
    std::int32_t m_delayMs;

    static inline std::shared_ptr<TProtocolBase> s_protocol;
};
