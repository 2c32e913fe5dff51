/*
 * Keeps the game thread's depth gain within 0..kUnity.
 */
#include "kiln/audio/AudioDucking.h"

#include <algorithm>

namespace Kiln {

void AudioDucking::SetDepthGain(int32_t gain) {
    depthGain.store(std::clamp(gain, 0, kUnity), std::memory_order_relaxed);
}

} // namespace Kiln
