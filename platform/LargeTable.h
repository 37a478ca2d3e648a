#pragma once

#include <cstddef>
#include <new>

// Memory for a large table that is read at random: a table of several
// megabytes touched one entry at a time misses the address translation cache
// on almost every access with small pages, which costs more than the cache
// miss itself on a virtual machine. Such a block is aligned to a huge page and
// the kernel is asked to back it with huge pages where it allows that; where
// it does not, the block is ordinary memory and works the same.
namespace platform {

// A block of at least `alignment` (a power of two) that freeLargeTable takes back.
void *allocateLargeTable(std::size_t bytes, std::size_t alignment);
void freeLargeTable(void *block) noexcept;

// For std::vector and its kin.
template <typename T> struct LargeTableAllocator {
    using value_type = T;
    LargeTableAllocator() = default;
    template <typename U> LargeTableAllocator(const LargeTableAllocator<U> &) noexcept {}
    T *allocate(std::size_t count)
    {
        if (count > static_cast<std::size_t>(-1) / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T *>(allocateLargeTable(count * sizeof(T), alignof(T)));
    }
    void deallocate(T *block, std::size_t) noexcept { freeLargeTable(block); }
    template <typename U> bool operator==(const LargeTableAllocator<U> &) const noexcept { return true; }
};

} // namespace platform
