#pragma once

#include "kiln/audio/Mixer.h"
#include "kiln/core/SmartPtr.h"

#include <cstdint>
#include <vector>

namespace TestContent {

// The game's mixer without an output device: the test pulls it one game frame at a time and
// keeps what would have been heard, so that sound can be checked sample by sample.
class SoundRig {
public:
    // 1/60 s at 44100 Hz.
    static constexpr int kFrameFrames = 735;

    SoundRig();

    // Mixes one frame and appends its left samples to `heard`; returns the frame's length as the
    // game's 16.16 fixed-point frame time.
    int32_t Render();

    // Frames heard so far.
    size_t Now() const { return heard.size(); }
    // The first frame at or after `from` whose level is `level`, or heard.size().
    size_t Find(int16_t level, size_t from = 0) const;
    // Frames with level `level`.
    size_t Count(int16_t level) const;

    Kiln::SmartPtr<Kiln::Mixer> mixer;
    std::vector<int16_t> heard;

private:
    std::vector<int16_t> pass;
    uint64_t frames = 0;
};

} // namespace TestContent
