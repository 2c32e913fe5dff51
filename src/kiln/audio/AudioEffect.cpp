/*
 * Implements the PCM effects that a channel runs in place on the mixing thread. Fades turn their
 * fixed-point duration into a frame count once. On each Process call they hand a per-frame gain
 * (0..1024) to the shared ApplyGain helper, which scales whole frames and reports how many it did,
 * so the remaining count carries over to the next buffer. The volume shift scales by right shifts.
 * The ducked volume reuses it while at unity, and otherwise ramps a 32.32 level towards the
 * ducking's target, frame by frame, inside the same multiply.
 */
#include "kiln/audio/AudioEffect.h"

#include "kiln/audio/PcmKernels.h"

#include <algorithm>
#include <cstring>

namespace Kiln {

namespace {

// Computed in 64 bits so the product cannot overflow. For example, 44100 Hz and 512 (half a
// second) give 22050 frames; a negative duration gives 0.
int32_t FramesFromDuration(const AudioFormat& format, int32_t duration) {
    int64_t frames = int64_t{format.frequency} * duration / 1024;
    return frames > 0 ? static_cast<int32_t>(frames) : 0;
}

// Applies `gainOf(frame)` (0..1024) to whole frames from the start of `buffer`, for at most
// `frames` frames; returns the number of frames done.
template <class Sample, class Gain>
int32_t ApplyGain(uint8_t* buffer, int32_t count, int32_t channels, int32_t frames, Gain gainOf) {
    // Only whole frames within `count` are touched; a trailing partial frame is left as it is.
    int32_t available = count / static_cast<int32_t>(sizeof(Sample) * channels);
    int32_t done = frames < available ? frames : available;
    for (int32_t frame = 0; frame < done; ++frame) {
        // Gain 1024 keeps a sample; 512 halves it, so 1000 becomes 500 and -1001 becomes -501.
        int32_t gain = gainOf(frame);
        for (int32_t c = 0; c < channels; ++c) {
            Sample sample;
            uint8_t* at = buffer + (frame * channels + c) * sizeof(Sample);
            std::memcpy(&sample, at, sizeof(Sample));
            // Arithmetic shift: rounds toward minus infinity, as the fixed-point gains expect.
            sample = static_cast<Sample>((int32_t{sample} * gain) >> 10);
            std::memcpy(at, &sample, sizeof(Sample));
        }
    }
    return done;
}

template <class Gain>
int32_t ApplyGain(const AudioFormat& format, uint8_t* buffer, int32_t count, int32_t frames, Gain gainOf) {
    // With no channels the frame count would divide by zero, so nothing is done.
    if (format.channels <= 0) {
        return 0;
    }
    // Bit 0 of the sample format picks 16-bit samples; every other code is handled as 8-bit.
    if (format.BytesPerSample() == 2) {
        return ApplyGain<int16_t>(buffer, count, format.channels, frames, gainOf);
    }
    return ApplyGain<int8_t>(buffer, count, format.channels, frames, gainOf);
}

} // namespace

EffectFadeIn::EffectFadeIn(const AudioFormat& pcmFormat, int32_t duration)
    : AudioEffect(pcmFormat), length(FramesFromDuration(pcmFormat, duration)), remaining(length) {}

int32_t EffectFadeIn::Process(uint8_t* buffer, int32_t, int32_t validBytes) {
    // A finished or zero-length fade passes samples through untouched, and IsFinished then lets
    // the channel drop the effect.
    if (remaining == 0) {
        return validBytes;
    }
    // `start` is how far earlier calls got, so the ramp continues across buffers. With length 1000
    // and 400 left, this buffer's first frame gets 600 * 1024 / 1000 = 614.
    const int64_t start = length - remaining;
    int32_t done = ApplyGain(format, buffer, validBytes, remaining, [&](int32_t frame) {
        return static_cast<int32_t>((start + frame) * 1024 / length);
    });
    // Frames past the end of the fade in this buffer keep full level, since ApplyGain stops at
    // `remaining`.
    remaining -= done;
    return validBytes;
}

EffectFadeOut::EffectFadeOut(const AudioFormat& pcmFormat, int32_t duration)
    : AudioEffect(pcmFormat), length(FramesFromDuration(pcmFormat, duration)), remaining(length) {}

int32_t EffectFadeOut::Process(uint8_t* buffer, int32_t, int32_t validBytes) {
    // There is no early exit on remaining == 0, because every later buffer must still be silenced.
    if (validBytes <= 0) {
        return validBytes;
    }
    // `first` counts down from length, so gains run from 1024 towards zero. For example, length 4
    // gives 1024, 768, 512 and 256.
    const int64_t first = remaining;
    int32_t done = ApplyGain(format, buffer, validBytes, remaining, [&](int32_t frame) {
        return static_cast<int32_t>((first - frame) * 1024 / length);
    });
    remaining -= done;
    // Everything after the faded frames is zeroed, and so is every whole buffer once remaining
    // reaches 0.
    int32_t faded = done * format.FrameBytes();
    if (faded < validBytes) {
        std::memset(buffer + faded, 0, validBytes - faded);
    }
    return validBytes;
}

int32_t EffectVolumeShift::Process(uint8_t* buffer, int32_t, int32_t validBytes) {
    // The mask keeps the shift in 0..31, so 33 acts as 1 and -1 acts as 31.
    const int32_t bits = GetShift() & 31;
    if (bits == 0 || validBytes <= 0) {
        return validBytes;
    }
    // Bit 1 of the format chooses an arithmetic (signed) or a logical shift.
    const bool isSigned = (format.sampleFormat & 2) != 0;
    // Signed 16-bit goes to the shared PcmKernels routine; other 16-bit codes take the loop below.
    if (format.sampleFormat == SampleS16) {
        PcmKernels::ShiftRight(reinterpret_cast<int16_t*>(buffer), validBytes / 2, bits);
    } else if (format.sampleFormat & 1) {
        // A trailing odd byte is not shifted.
        const int32_t samples = validBytes / 2;
        for (int32_t i = 0; i < samples; ++i) {
            uint16_t raw;
            std::memcpy(&raw, buffer + i * 2, 2);
            raw = isSigned ? static_cast<uint16_t>(static_cast<int16_t>(raw) >> bits)
                           : static_cast<uint16_t>(raw >> bits);
            std::memcpy(buffer + i * 2, &raw, 2);
        }
    } else {
        for (int32_t i = 0; i < validBytes; ++i) {
            buffer[i] = isSigned ? static_cast<uint8_t>(static_cast<int8_t>(buffer[i]) >> bits)
                                 : static_cast<uint8_t>(buffer[i] >> bits);
        }
    }
    return validBytes;
}

EffectDuckedVolume::EffectDuckedVolume(const AudioFormat& pcmFormat, int32_t bits,
                                       SmartPtr<AudioDucking> follow)
    : EffectVolumeShift(pcmFormat, bits), ducking(std::move(follow)),
      level(int64_t{ducking->Target()} << 16) {}

int32_t EffectDuckedVolume::Process(uint8_t* buffer, int32_t bufferBytes, int32_t validBytes) {
    // The target is read on every call, so Hold or SetDepthGain takes effect at the next buffer;
    // the 16.16 gain is moved up to 32.32.
    const int64_t target = int64_t{ducking->Target()} << 16;
    constexpr int64_t kUnityLevel = int64_t{AudioDucking::kUnity} << 16;
    // With nothing to ramp, or on a format the ramp does not handle, the plain shift gives the
    // result.
    if ((level == kUnityLevel && target == kUnityLevel) || format.sampleFormat != SampleS16 ||
        format.channels <= 0 || validBytes <= 0) {
        return EffectVolumeShift::Process(buffer, bufferBytes, validBytes);
    }
    // Whatever the depth, a ramp takes its time: each step is the whole span over the ramp.
    const int64_t span = std::max<int64_t>(kUnityLevel - (int64_t{ducking->DepthGain()} << 16), 1);
    // A ramp under one frame clamps to 1, so the whole span is covered at once and the divisions
    // never see zero.
    const int64_t down = std::max<int64_t>(int64_t{format.frequency} * ducking->RampDownMs() / 1000, 1);
    const int64_t up = std::max<int64_t>(int64_t{format.frequency} * ducking->RampUpMs() / 1000, 1);
    const int64_t stepDown = std::max<int64_t>(span / down, 1);
    const int64_t stepUp = std::max<int64_t>(span / up, 1);
    // The extra 16 bits remove the gain's fraction. For example, shift 1 and gain 32768 turn 1000
    // into 1000 * 32768 >> 17 = 250.
    const int32_t bits = 16 + (GetShift() & 31);
    const int32_t channels = format.channels;
    // Only whole frames are processed; a trailing partial frame stays unchanged.
    const int32_t frames = validBytes / (2 * channels);
    auto* samples = reinterpret_cast<int16_t*>(buffer);
    for (int32_t frame = 0; frame < frames; ++frame) {
        // The level moves once per frame, before the frame is scaled, and clamps at the target so
        // it never overshoots.
        if (level > target) {
            level = std::max(level - stepDown, target);
        } else if (level < target) {
            level = std::min(level + stepUp, target);
        }
        const int64_t gain = level >> 16;
        for (int32_t c = 0; c < channels; ++c) {
            int16_t& sample = samples[frame * channels + c];
            // Arithmetic shift: at unity gain exactly the volume shift's result.
            sample = static_cast<int16_t>((sample * gain) >> std::min(bits, 47));
        }
    }
    return validBytes;
}

} // namespace Kiln
