/*
 * Closes owned descriptors and turns a fixed deadline into poll timeouts, so that a wait broken by
 * signals still ends on time.
 */
#include "Descriptor.h"

#include <cerrno>
#include <unistd.h>

namespace platform {

void FdOwner::reset(int fd)
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
}

int remainingMs(std::chrono::steady_clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // The cast drops the fraction: with 0.7 ms left this gives 0, and poll looks once without
    // waiting.
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

int pollUntil(pollfd *fds, nfds_t count, std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        const int ready = ::poll(fds, count, remainingMs(deadline));
        if (ready >= 0 || errno != EINTR)
            return ready;
    }
}

int pollForever(pollfd *fds, nfds_t count)
{
    for (;;) {
        const int ready = ::poll(fds, count, -1);
        if (ready >= 0 || errno != EINTR)
            return ready;
    }
}

} // namespace platform
