#pragma once

#include "kiln/core/RefCounter.h"

#include <atomic>
#include <cstdint>

namespace Kiln {

// The level to which some channels give way while something more important plays (music and
// ambience under speech). The game thread sets the depth and holds or releases; the effects of
// the channels that give way (EffectDuckedVolume) ramp towards the target on the mixing thread:
// down over `downMs`, back up over `upMs`, whatever the depth. Gains are 16.16 fixed point.
class AudioDucking : public RefCounter {
public:
    static constexpr int32_t kUnity = 1 << 16;

    AudioDucking(int32_t downMs, int32_t upMs) : rampDownMs(downMs), rampUpMs(upMs) {}

    // Game thread. The gain while held (kUnity: no ducking at all; held within 0..kUnity).
    void SetDepthGain(int32_t gain);
    // Game thread. While held, ducked channels head for the depth's gain; released, for unity.
    void Hold(bool held) { holding.store(held, std::memory_order_relaxed); }

    // Any thread.
    int32_t DepthGain() const { return depthGain.load(std::memory_order_relaxed); }
    bool IsHeld() const { return holding.load(std::memory_order_relaxed); }
    int32_t Target() const { return IsHeld() ? DepthGain() : kUnity; }
    int32_t RampDownMs() const { return rampDownMs; }
    int32_t RampUpMs() const { return rampUpMs; }

private:
    const int32_t rampDownMs;
    const int32_t rampUpMs;
    std::atomic<int32_t> depthGain{kUnity};
    std::atomic<bool> holding{false};
};

} // namespace Kiln
