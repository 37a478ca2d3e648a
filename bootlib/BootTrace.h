#pragma once

#include <string>
#include <string_view>

namespace bootlib {

// One of the library's trace files ("boot.txt", "boot_info.txt") in the
// trace folder, truncated when opened, never through a symbolic link. Lines
// are gathered and written in large pieces (a file read traces every line),
// the rest when the trace goes. A file that cannot be opened traces nothing.
class BootTrace {
public:
    explicit BootTrace(const char *name);
    ~BootTrace();
    BootTrace(const BootTrace &) = delete;
    BootTrace &operator=(const BootTrace &) = delete;

    void line(std::string_view text);

private:
    void flush();

    int m_fd = -1;
    std::string m_pending;
};

} // namespace bootlib
