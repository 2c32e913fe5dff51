#pragma once

// Counts the allocations through operator new made on any thread of this test program while it
// exists (this program replaces the global operator new to count).
class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    long Count() const;
};
