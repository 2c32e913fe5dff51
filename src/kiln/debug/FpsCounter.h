#pragma once

#include "kiln/core/RefCounter.h"

#include <cstdint>

namespace Kiln {

// Frames per second measured over intervals of a quarter of a second.
class FpsCounter : public RefCounter {
public:
    static constexpr int32_t kInterval = 0x4000; // 0.25 s in 16.16

    ~FpsCounter() override = default;

    // One frame of `elapsed` (16.16 s). Once the accumulated time passes the interval the rate
    // becomes frames / time and both start again.
    void Update(int32_t elapsed);
    // The last measured rate, 16.16 frames per second.
    int32_t Rate() const { return rate; }
    // The whole frames per second shown as text.
    int WholeRate() const { return rate >> 16; }

private:
    int64_t time = 0; // 16.16 s accumulated in this interval
    int frames = 0;
    int32_t rate = 0;
};

} // namespace Kiln
