#include "LargeTable.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>

namespace platform {
namespace {
constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t roundedUp(std::size_t bytes, std::size_t alignment)
{
    return (bytes + alignment - 1) / alignment * alignment;
}
} // namespace

void *allocateLargeTable(std::size_t bytes, std::size_t alignment)
{
    // Below a huge page the hint cannot apply: only the type's alignment.
    const bool huge = bytes >= kHugePage;
    if (huge)
        alignment = kHugePage;
    alignment = std::max(alignment, alignof(std::max_align_t));
    const std::size_t size = roundedUp(std::max<std::size_t>(bytes, 1), alignment);
    void *block = std::aligned_alloc(alignment, size);
    if (!block)
        throw std::bad_alloc();
    // Only a hint: refused (no huge pages configured), the block stays usable.
    if (huge)
        madvise(block, size, MADV_HUGEPAGE);
    return block;
}

void freeLargeTable(void *block) noexcept
{
    std::free(block);
}

} // namespace platform
