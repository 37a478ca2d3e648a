#pragma once

#include <chrono>
#include <poll.h>
#include <utility>

namespace platform {

// Owns one file descriptor and closes it when it goes, unless it was released.
class FdOwner {
public:
    FdOwner() = default;
    explicit FdOwner(int fd) : m_fd(fd) {}
    ~FdOwner() { reset(); }
    FdOwner(FdOwner &&other) noexcept : m_fd(other.release()) {}
    FdOwner &operator=(FdOwner &&other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    FdOwner(const FdOwner &) = delete;
    FdOwner &operator=(const FdOwner &) = delete;

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    // Hands the descriptor over; this owner holds none afterwards.
    int release() { return std::exchange(m_fd, -1); }
    // Closes the descriptor held and takes fd.
    void reset(int fd = -1);

private:
    int m_fd = -1;
};

// Milliseconds from now to the deadline, as poll takes them: 0 once it passed.
int remainingMs(std::chrono::steady_clock::time_point deadline);

// poll() on the descriptors until one is ready or the deadline passes; an
// interrupted wait goes on with the time left. poll's result: the number of
// descriptors ready, 0 when the deadline passed, -1 on failure (errno set).
int pollUntil(pollfd *fds, nfds_t count, std::chrono::steady_clock::time_point deadline);
// The same without a deadline.
int pollForever(pollfd *fds, nfds_t count);

} // namespace platform
