#include "LargeTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {
struct alignas(64) Line {
    char bytes[64];
};

bool alignedTo(const void *block, std::uintptr_t alignment)
{
    return reinterpret_cast<std::uintptr_t>(block) % alignment == 0;
}
} // namespace

// Entries of a cache line each stay on their lines whatever the table's size;
// a large table lies on huge-page bounds.
TEST(LargeTable, BlocksKeepTheirTypesAlignment)
{
    for (std::size_t count : {1u, 3u, 100u, 32768u, 40000u}) {
        std::vector<Line, platform::LargeTableAllocator<Line>> table(count);
        EXPECT_TRUE(alignedTo(table.data(), alignof(Line))) << count;
        if (count * sizeof(Line) >= (std::size_t{2} << 20)) {
            EXPECT_TRUE(alignedTo(table.data(), std::size_t{2} << 20)) << count;
        }
        table.back().bytes[63] = 1; // the whole block is usable
    }
}
