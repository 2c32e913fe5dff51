/*
 * Counts frames and the 16.16 time they take, and turns them into a 16.16 rate once the time
 * passes a quarter second.
 */
#include "kiln/debug/FpsCounter.h"

#include <limits>

namespace Kiln {

void FpsCounter::Update(int32_t elapsed) {
    if (elapsed > 0) {
        time += elapsed;
    }
    ++frames;
    // The strict comparison keeps time above zero for the division; an elapsed of zero or less
    // still counts its frame, e.g. 15 frames in time 16500 give (15 << 32) / 16500 = 3904515,
    // about 59.58 fps.
    if (time > kInterval) {
        // frames / (time / 65536) in 16.16: frames << 32 / time.
        int64_t measured = (static_cast<int64_t>(frames) << 32) / time;
        rate = measured > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                              : static_cast<int32_t>(measured);
        time = 0;
        frames = 0;
    }
}

} // namespace Kiln
