#pragma once

#include <atomic>
#include <cstdint>

namespace Kiln {

// Base of every shared engine object. An object handed to a SmartPtr is deleted, through its
// virtual destructor, by the release that brings its count to 0 or below. An object no SmartPtr
// ever took keeps count 0 and belongs to whoever made it (members and stack objects).
//
// The count is atomic: the mixing thread drops references to finished channels and effects
// while the game thread may hold its own, and a torn count would delete a live object.
class RefCounter {
public:
    RefCounter() = default;
    // Copying an object never copies its count; assignment leaves the count alone.
    RefCounter(const RefCounter&) {}
    RefCounter& operator=(const RefCounter&) { return *this; }
    virtual ~RefCounter() = default;

    void AddRef() { count.fetch_add(1, std::memory_order_relaxed); }
    void Release() {
        if (count.fetch_sub(1, std::memory_order_acq_rel) - 1 <= 0) {
            delete this;
        }
    }
    int32_t RefCount() const { return count.load(std::memory_order_relaxed); }

private:
    std::atomic<int32_t> count{0};
};

} // namespace Kiln
