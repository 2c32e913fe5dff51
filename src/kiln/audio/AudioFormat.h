#pragma once

#include <cstdint>

namespace Kiln {

// Sample format codes: bit 0 means 16-bit samples, bit 1 signed samples; 0 is unknown.
constexpr int32_t SampleS8 = 6;  // signed 8-bit
constexpr int32_t SampleS16 = 7; // signed 16-bit little-endian

// What a stream of interleaved PCM holds. Every length passed between streams, channels, effects
// and sources is a byte count in such a format.
struct AudioFormat {
    int32_t sampleFormat = 0; // SampleS8, SampleS16 or 0
    int32_t channels = 0;     // 1 mono, 2 stereo (left, right interleaved)
    int32_t frequency = 0;    // samples per second per channel

    bool operator==(const AudioFormat&) const = default;

    int32_t BytesPerSample() const { return (sampleFormat & 1) ? 2 : 1; }
    int32_t FrameBytes() const { return BytesPerSample() * channels; }
};

} // namespace Kiln
