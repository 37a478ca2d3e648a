/*
 * Runs a chain of commands by recursion: a pass executes this command and then runs the chosen
 * successor, with everything that follows it, before the next pass begins.
 */
#include "TCmdBase.h"

#include "TPresentationBase.h"
#include "TProtocolBase.h"

#include <chrono>
#include <thread>

TCmdBase::TCmdBase(std::shared_ptr<TProtocolBase> protocol, std::unique_ptr<TPresentationBase> presentation,
                   TCmdBase *nextOnSuccess, TCmdBase *nextOnFailure, bool enabled, std::int32_t active,
                   std::uint32_t repeatCount, std::int32_t delayMs)
    : m_nextOnSuccess(nextOnSuccess), m_nextOnFailure(nextOnFailure), m_presentation(std::move(presentation)),
      m_enabled(enabled), m_active(active), m_repeatCount(repeatCount), m_delayMs(delayMs)
{
    if (!s_protocol)
        s_protocol = std::move(protocol);
}

TCmdBase::~TCmdBase()
{
    s_protocol.reset();
}

void TCmdBase::Run()
{
    try {
        // A repeat count of 0 does nothing. A disabled or inactive command runs neither itself nor
        // a successor, yet still waits its delay in every pass.
        for (std::uint32_t pass = 0; pass < m_repeatCount; ++pass) {
            if (m_enabled && m_active) {
                if (Execute()) {
                    if (m_nextOnSuccess)
                        m_nextOnSuccess->Run();
                } else if (m_nextOnFailure) {
                    m_nextOnFailure->Run();
                }
            }
            // Also waits after the last pass: three passes with 200 ms add 600 ms.
            if (m_delayMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(m_delayMs));
        }
    } catch (...) {
    }
}
