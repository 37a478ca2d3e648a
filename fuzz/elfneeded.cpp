// The needed-library list of a package file, read before the package is
// loaded on the window thread: whatever the file holds, the reading ends
// within a time and a memory bound, and what it hands back stays within the
// limits of a real package.
#include "ElfNeeded.h"
#include "FuzzSupport.h"

#include <sanitizer/allocator_interface.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

// The heap this thread holds while the reader runs, and its peak.
thread_local bool tracking = false;
thread_local std::size_t live = 0;
thread_local std::size_t peak = 0;

void onMalloc(const volatile void *, std::size_t size)
{
    if (!tracking)
        return;
    live += size;
    if (live > peak)
        peak = live;
}

void onFree(const volatile void *pointer)
{
    if (!tracking || !pointer)
        return;
    const std::size_t size = __sanitizer_get_allocated_size(const_cast<const void *>(pointer));
    live = size > live ? 0 : live - size;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const bool hooked = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
    const std::string path = fuzzFile("package.so", data, size);
    std::vector<std::string> needed;
    std::string error;
    live = peak = 0;
    tracking = hooked;
    const auto start = std::chrono::steady_clock::now();
    const ElfNeededResult result = elfNeededLibraries(path, needed, error);
    const auto took = std::chrono::steady_clock::now() - start;
    tracking = false;

    // The file's own bytes at most twice (the dynamic section and the string
    // table), and room for the names and the stream's buffer.
    const std::size_t memoryBound = 2 * size + 2 * maxNeededTotalLength + 256 * 1024;
    if (hooked && peak > memoryBound) {
        std::fprintf(stderr, "%zu bytes held for a file of %zu\n", peak, size);
        std::abort();
    }
    // Milliseconds for a file of a mebibyte even instrumented; the byte-wise
    // reading took minutes for 64 KiB.
    if (took > std::chrono::seconds(1)) {
        std::fprintf(stderr, "%lld ms for a file of %zu bytes\n",
                     static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()),
                     size);
        std::abort();
    }
    std::size_t total = 0;
    for (const std::string &name : needed) {
        if (name.size() > maxNeededNameLength)
            std::abort();
        total += name.size();
    }
    if (needed.size() > maxNeededLibraries || total > maxNeededTotalLength)
        std::abort();
    if (result != ElfNeededResult::Read && (!needed.empty() || error.empty()))
        std::abort();
    return 0;
}
