#pragma once

#include "TraceFolder.h"

#include <string>
#include <string_view>

namespace bootlib {

// One of the library's trace files ("boot.txt", "boot_info.txt") in the
// trace folder, truncated when opened (or appended to), never through a symbolic link. Lines
// are gathered and written in large pieces (a file read traces every line),
// the rest when the trace goes. A file that cannot be opened traces nothing.
class BootTrace {
public:
    explicit BootTrace(const char *name, platform::TraceOpen mode = platform::TraceOpen::Truncate);
    ~BootTrace();
    BootTrace(const BootTrace &) = delete;
    BootTrace &operator=(const BootTrace &) = delete;

    void line(std::string_view text);
    // The bytes as they stand, without a line end (an image dump).
    void raw(std::string_view bytes);

private:
    void flush();

    int m_fd = -1;
    std::string m_pending;
};

} // namespace bootlib
