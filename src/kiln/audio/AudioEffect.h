#pragma once

#include "kiln/audio/AudioDucking.h"
#include "kiln/audio/AudioFormat.h"
#include "kiln/core/RefCounter.h"
#include "kiln/core/SmartPtr.h"

#include <atomic>
#include <cstdint>

namespace Kiln {

// A change applied in place to PCM that is already in the mixer's format. Effects run on the
// mixing thread; the game only makes them and hands them to a channel or to the mixer.
class AudioEffect : public RefCounter {
public:
    explicit AudioEffect(const AudioFormat& pcmFormat) : format(pcmFormat) {}

    // Changes the first `validBytes` bytes of `buffer` (which holds `bufferBytes`) and returns
    // the number of valid bytes, which is `validBytes` for every effect here.
    virtual int32_t Process(uint8_t* buffer, int32_t bufferBytes, int32_t validBytes) = 0;
    // True once the effect has nothing left to do; its owner then drops it.
    virtual bool IsFinished() { return false; }

protected:
    AudioFormat format;
};

// Durations are seconds in fixed point with 10 fractional bits (1.0 s = 1024); callers convert a
// float d as the truncation of d * 1024.0.

// Raises the gain from 0 to full over `length` frames, then finishes.
class EffectFadeIn : public AudioEffect {
public:
    EffectFadeIn(const AudioFormat& pcmFormat, int32_t duration);
    int32_t Process(uint8_t* buffer, int32_t bufferBytes, int32_t validBytes) override;
    bool IsFinished() override { return remaining == 0; }

    int32_t GetLength() const { return length; }

private:
    int32_t length;    // fade length in frames
    int32_t remaining; // frames still to fade
};

// Lowers the gain from full to 0 over `length` frames and stays silent afterwards; it never
// finishes, so a faded-out channel is silent until its owner removes it.
class EffectFadeOut : public AudioEffect {
public:
    EffectFadeOut(const AudioFormat& pcmFormat, int32_t duration);
    int32_t Process(uint8_t* buffer, int32_t bufferBytes, int32_t validBytes) override;
    bool IsFinished() override { return false; }

    int32_t GetLength() const { return length; }

private:
    int32_t length;    // fade length in frames
    int32_t remaining; // frames still to fade
};

// Shifts every sample right by `shift` bits: each step halves the amplitude (-6 dB).
class EffectVolumeShift : public AudioEffect {
public:
    EffectVolumeShift(const AudioFormat& pcmFormat, int32_t bits) : AudioEffect(pcmFormat), shift(bits) {}
    int32_t Process(uint8_t* buffer, int32_t bufferBytes, int32_t validBytes) override;

    // Read by the mixing thread at its next pass; the store is atomic so that it never tears.
    void SetShift(int32_t newShift) { shift.store(newShift, std::memory_order_relaxed); }
    int32_t GetShift() const { return shift.load(std::memory_order_relaxed); }

private:
    std::atomic<int32_t> shift; // bits, taken modulo 32; 0 leaves samples unchanged
};

// The volume shift of a channel that gives way to speech: in the same pass it also applies the
// ducking's gain, ramping towards its target frame by frame. While the gain is at unity the
// samples are exactly those of EffectVolumeShift. Ducking applies to 16-bit samples (the game's
// mixer); on others only the shift does.
class EffectDuckedVolume : public EffectVolumeShift {
public:
    // Starts at the ducking's current target, so that a channel started under speech does not
    // first sound at full level.
    EffectDuckedVolume(const AudioFormat& pcmFormat, int32_t bits, SmartPtr<AudioDucking> ducking);
    int32_t Process(uint8_t* buffer, int32_t bufferBytes, int32_t validBytes) override;

    // Mixing thread (or before the channel plays): the gain last applied, 16.16.
    int32_t GetGain() const { return static_cast<int32_t>(level >> 16); }

private:
    SmartPtr<AudioDucking> ducking;
    int64_t level; // the gain in 32.32, so that slow ramps step evenly; mixing thread only
};

} // namespace Kiln
