#pragma once

#include <cstddef>

namespace lumaret::testing {

// The heap allocations this thread has made so far through operator new,
// which every container and string goes through. A test program that uses it
// links tests/Support/AllocationCount.cpp, which replaces the global operator
// new; that works under the sanitizers too, unlike interposing malloc.
std::size_t allocationsOfThisThread();

// The allocations this thread made while it was alive.
class AllocationCount {
public:
    std::size_t made() const { return allocationsOfThisThread() - start_; }

private:
    std::size_t start_ = allocationsOfThisThread();
};

} // namespace lumaret::testing
