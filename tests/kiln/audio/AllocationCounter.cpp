/*
 * Replaces the global operator new and both operator delete forms so that allocations are counted
 * while any AllocationCounter exists. counters tracks how many are alive. Each construction resets
 * the one shared total, so overlapping counters restart and share it.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<int> counters{0};
std::atomic<long> allocations{0};

// Out of line, so that a debugger can stop where a counted allocation happens.
[[gnu::noinline]] void CountAllocation() {
    allocations.fetch_add(1, std::memory_order_relaxed);
}
} // namespace

AllocationCounter::AllocationCounter() {
    allocations = 0;
    ++counters;
}

AllocationCounter::~AllocationCounter() {
    --counters;
}

long AllocationCounter::Count() const {
    return allocations.load();
}

void* operator new(size_t size) {
    if (counters.load(std::memory_order_relaxed) > 0) {
        CountAllocation();
    }
    // A zero-byte request asks malloc for one byte.
    if (void* memory = std::malloc(size ? size : 1)) {
        return memory;
    }
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept {
    std::free(memory);
}

void operator delete(void* memory, size_t) noexcept {
    std::free(memory);
}
