#pragma once

#include "kiln/audio/AudioEffect.h"
#include "kiln/audio/AudioFormat.h"
#include "kiln/audio/AudioSource.h"
#include "kiln/core/RefCounter.h"
#include "kiln/core/SmartPtr.h"
#include "kiln/core/WeakRefCounter.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace Kiln {

namespace Detail {
// Holds a channel's own weak record. Being a base listed before WeakRefCounter it is destroyed
// after it: the record is cleared (target null) before the channel lets go of it, so a game
// thread dropping its last WeakPtr at that moment never frees the record under the mixing
// thread's feet.
struct WeakRecordPin {
    SmartPtr<WeakRefCounter::WeakReference> record;
};
} // namespace Detail

// One source playing in the mixer: converted to the mixer's rate and channel count, passed
// through its effects and added into the mix. The mixer's list holds the only strong reference;
// the game holds WeakPtrs and reaches the channel through Mixer::Acquire (see Mixer.h).
class AudioChannel : public RefCounter, private Detail::WeakRecordPin, public WeakRefCounter {
public:
    // How the source rate relates to the mixer's: source 4x faster, 2x faster, equal, 2x slower,
    // 4x slower.
    enum Ratio : int32_t {
        FourTimesFaster = 0,
        TwiceFaster = 1,
        SameRate = 2,
        TwiceSlower = 3,
        FourTimesSlower = 4
    };
    enum Conversion : int32_t { SameChannels = 0, StereoToMono = 1, MonoToStereo = 2 };

    // Created paused, not looping. Only for sources that CanPlay accepts.
    AudioChannel(const AudioFormat& outputFormat, SmartPtr<AudioSource> played);

    // Whether a source in `sourceFormat` can be played on a mixer in `mixerFormat`: the same
    // sample format (or signed 8-bit samples, widened, on a 16-bit mixer), 1 or 2 channels, and
    // a rate of 11025, 22050 or 44100 on a mixer at one of those rates. Anything else would
    // play at the wrong pitch or as noise.
    static bool CanPlay(const AudioFormat& mixerFormat, const AudioFormat& sourceFormat);

    void AddEffect(SmartPtr<AudioEffect> effect);
    // Drops the first entry that is `effect`; false when it is not attached.
    bool RemoveEffect(const AudioEffect* effect);

    // Seen by the mixing thread at its next pass.
    void SetLoop(bool value) { loop.store(value, std::memory_order_relaxed); }
    void SetPaused(bool value) { paused.store(value, std::memory_order_relaxed); }
    bool IsLooping() const { return loop.load(std::memory_order_relaxed); }
    bool IsPaused() const { return paused.load(std::memory_order_relaxed); }
    // Where the sound sits between the ears on a stereo mixer, from -1 (left) through 0 (centre,
    // the default) to 1 (right); other values are brought into that range, and a value that is
    // not a number centres the sound. Seen by the mixing thread at its next pass. A mono mixer
    // ignores it.
    void SetPan(float value);
    float GetPan() const { return pan.load(std::memory_order_relaxed); }

    // The gains on the left and right samples of a sound at `pan` (in -1..1). A mono source is
    // placed at constant power, left = cos((pan + 1) pi/4) and right = sin((pan + 1) pi/4), both
    // scaled by sqrt 2 so that the centre keeps both ears at 1; a stereo source is balanced: the
    // far side is turned down, to silence at the end of the range, and the near side kept.
    struct StereoGains {
        float left;
        float right;
    };
    static StereoGains PanGains(float pan, bool monoSource);

    int32_t GetRateRatio() const { return rateRatio; }
    int32_t GetChannelConversion() const { return channelConversion; }
    AudioSource* GetSource() const { return source.Get(); }

    // Mixing thread only: adds up to `bytes` bytes of converted, processed PCM into `mixBuffer`
    // with saturation, using `scratch` (Mixer::ScratchBytes) for the conversion. Returns the bytes
    // contributed; fewer than `bytes` means the source has ended. A paused channel returns `bytes`
    // untouched.
    int32_t Mix(uint8_t* mixBuffer, uint8_t* scratch, int32_t bytes);

    // Scratch bytes that Mix needs for a pass of `bytes` on a mixer in `mixerFormat`.
    static int32_t ScratchBytes(const AudioFormat& mixerFormat, int32_t bytes);

private:
    int32_t ReadSource(uint8_t* buffer, int32_t bytes);
    int32_t ReadConverted(uint8_t* scratch, int32_t bytes);

    SmartPtr<AudioSource> source;
    AudioFormat mixerFormat;
    int32_t rateRatio;         // Ratio
    int32_t channelConversion; // Conversion
    std::vector<SmartPtr<AudioEffect>> effects;
    std::atomic<bool> loop{false};
    std::atomic<bool> paused{true};
    std::atomic<float> pan{0.0f};
    std::mutex effectLock; // guards effects
};

} // namespace Kiln
