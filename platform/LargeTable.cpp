#include "LargeTable.h"

#include <sys/mman.h>

#include <cstdlib>

namespace platform {
namespace {
constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Below a huge page the hint cannot apply; keep malloc's packing.
constexpr std::size_t kWorthIt = kHugePage;

std::size_t roundedUp(std::size_t bytes)
{
    return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}
} // namespace

void *allocateLargeTable(std::size_t bytes)
{
    if (bytes < kWorthIt) {
        if (void *block = std::malloc(bytes == 0 ? 1 : bytes))
            return block;
        throw std::bad_alloc();
    }
    void *block = std::aligned_alloc(kHugePage, roundedUp(bytes));
    if (!block)
        throw std::bad_alloc();
    // Only a hint: refused (no huge pages configured), the block stays usable.
    madvise(block, roundedUp(bytes), MADV_HUGEPAGE);
    return block;
}

void freeLargeTable(void *block, std::size_t) noexcept
{
    std::free(block);
}

} // namespace platform
