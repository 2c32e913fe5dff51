/*
 * Drives the game mixer by hand, one 1/60 s frame per Render, and keeps each left sample so tests
 * can search the output for known levels.
 */
#include "SoundRig.h"

#include "sound/SoundChannels.h"

#include <algorithm>

namespace TestContent {

SoundRig::SoundRig()
    : mixer(Kiln::MakeShared<Kiln::Mixer>(Kiln::Mixer::kGameFormat, Kiln::Mixer::kGameBufferSize,
                                          Echowood::Sound::kSoundKindCount, nullptr)),
      pass(kFrameFrames * 2) {}

int32_t SoundRig::Render() {
    mixer->Read(pass.data(), static_cast<int32_t>(pass.size() * sizeof(int16_t)));
    // A step of 2 keeps only the left channel of each stereo pair.
    for (size_t i = 0; i < pass.size(); i += 2) {
        heard.push_back(pass[i]);
    }
    // The frame time is the difference of two totals rounded down, so rounding never builds up:
    // 735 frames are 1092.27 in 16.16, giving 1092, 1092, 1092, 1093, ..., and 60 frames sum to
    // exactly 65536.
    const uint64_t before = frames * 65536 / 44100;
    frames += kFrameFrames;
    return static_cast<int32_t>(frames * 65536 / 44100 - before);
}

size_t SoundRig::Find(int16_t level, size_t from) const {
    // A `from` past the end is clamped, so the result is then heard.size().
    return static_cast<size_t>(
        std::find(heard.begin() + static_cast<long>(std::min(from, heard.size())), heard.end(), level) -
        heard.begin());
}

size_t SoundRig::Count(int16_t level) const {
    return static_cast<size_t>(std::count(heard.begin(), heard.end(), level));
}

} // namespace TestContent
