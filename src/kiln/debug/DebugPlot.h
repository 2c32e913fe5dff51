#pragma once

#include "kiln/core/RefCounter.h"

#include <cstdint>
#include <deque>
#include <functional>

namespace Kiln {

// A value sampled ten times a second over the last ten seconds, shown as a curve between a lower
// and an upper bound that ease towards the smallest and largest sample, so that the scale of the
// curve does not jump with every new extreme.
class DebugPlot : public RefCounter {
public:
    static constexpr int32_t kPeriod = 6553;    // 0.1 s in 16.16
    static constexpr int32_t kWindow = 0xA0000; // 10 s in 16.16
    static constexpr int kCapacity = kWindow / kPeriod;

    // A bound moves halfway towards its target once every 1/30 s of accumulated time.
    class Tracker {
    public:
        static constexpr int32_t kStep = 2162;     // 1/30 s in 16.16
        static constexpr int32_t kFactor = 0x8000; // halfway, 16.16

        void Reset(int64_t value);
        void Update(int32_t elapsed, int64_t target);
        int64_t Value() const { return value; }

    private:
        int64_t value = 0;
        int64_t time = 0;
    };

    explicit DebugPlot(std::function<int64_t()> sample);
    ~DebugPlot() override = default;

    // Advances by `elapsed` (16.16 s): takes a sample once per period, and eases the bounds.
    void Update(int32_t elapsed);

    const std::deque<int64_t>& Samples() const { return samples; }
    int64_t Lower() const { return lower.Value(); }
    int64_t Upper() const { return upper.Value(); }

private:
    std::function<int64_t()> sample;
    int64_t sinceSample = 0;     // 16.16 s since the last sample
    std::deque<int64_t> samples; // oldest first, at most kCapacity
    Tracker lower;
    Tracker upper;
};

} // namespace Kiln
