#include "kiln/debug/DebugPlot.h"

#include <algorithm>

namespace Kiln {

void DebugPlot::Tracker::Reset(int64_t newValue) {
    value = newValue;
    time = 0;
}

void DebugPlot::Tracker::Update(int32_t elapsed, int64_t target) {
    if (elapsed > 0) {
        time += elapsed;
    }
    // A long stall is one step, not thousands.
    if (time > 30 * static_cast<int64_t>(kStep)) {
        time = kStep;
    }
    while (time >= kStep) {
        time -= kStep;
        value += ((target - value) * kFactor) >> 16;
        if ((target - value) == 1 || (target - value) == -1) {
            value = target; // halving never closes the last unit
        }
    }
}

DebugPlot::DebugPlot(std::function<int64_t()> sampleFunction) : sample(std::move(sampleFunction)) {}

void DebugPlot::Update(int32_t elapsed) {
    if (elapsed > 0) {
        sinceSample += elapsed;
    }
    if (sinceSample >= kPeriod) {
        // One sample per call: after a stall the curve shows one step, not a run of copies.
        sinceSample = std::min<int64_t>(sinceSample - kPeriod, kPeriod);
        bool first = samples.empty();
        samples.push_back(sample());
        if (static_cast<int>(samples.size()) > kCapacity) {
            samples.pop_front();
        }
        if (first) {
            lower.Reset(samples.back());
            upper.Reset(samples.back());
        }
    }
    if (samples.empty()) {
        return;
    }
    auto [smallest, largest] = std::minmax_element(samples.begin(), samples.end());
    lower.Update(elapsed, *smallest);
    upper.Update(elapsed, *largest);
}

} // namespace Kiln
