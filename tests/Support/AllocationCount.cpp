/*
 * Replaces the global operator new and both the sized and unsized delete; each new bumps a
 * per-thread count that allocationsOfThisThread returns, and deletes go straight to free.
 */
#include "tests/Support/AllocationCount.h"

#include <cstdlib>
#include <new>

namespace {
thread_local std::size_t allocations = 0;
} // namespace

void* operator new(std::size_t size) {
    ++allocations;
    // A zero-byte request asks malloc for one byte, so a usable pointer comes back.
    if (void* pointer = std::malloc(size == 0 ? 1 : size))
        return pointer;
    throw std::bad_alloc();
}
void operator delete(void* pointer) noexcept {
    std::free(pointer);
}
void operator delete(void* pointer, std::size_t) noexcept {
    std::free(pointer);
}

namespace lumaret::testing {

std::size_t allocationsOfThisThread() {
    return allocations;
}

} // namespace lumaret::testing
