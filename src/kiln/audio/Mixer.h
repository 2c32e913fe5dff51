#pragma once

#include "kiln/audio/AudioChannel.h"
#include "kiln/audio/AudioDevice.h"
#include "kiln/audio/AudioEffect.h"
#include "kiln/audio/AudioSource.h"
#include "kiln/audio/AudioStream.h"
#include "kiln/core/SmartPtr.h"
#include "kiln/core/WeakPtr.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Kiln {

// The engine's software mixer: a few channels, each playing one source, summed with saturation
// into one pass of `bufferSize` bytes that the output device pulls through Read.
//
// Threads. Read (and through it every channel's Mix, every effect and every source Read) runs on
// the output device's thread; everything else runs on the game thread. Locks, always taken in
// this order and never two by the game thread at once: channelLock, then a channel's effectLock;
// the mixer's effectLock is taken only after channelLock has been released.
//
// The mixing thread drops (and so destroys) a channel whose source has ended. The game therefore
// never calls WeakPtr<AudioChannel>::Get itself: Acquire reads the weak pointer under channelLock
// and returns a strong reference that keeps the channel alive while the game uses it. A null
// result is how the game learns that a sound has finished.
class Mixer : public AudioStream {
public:
    // Opens the output for a format and pass size; may return null, in which case nothing pulls
    // the mixer and its owner calls Read itself (offline rendering, tests).
    using DeviceFactory = SmartPtr<AudioDevice> (*)(const AudioFormat& format, int32_t bufferSize);

    // The game's mixer: signed 16-bit stereo at 44100 Hz, 12288-byte passes; the game says how
    // many channels it plays.
    static constexpr AudioFormat kGameFormat{SampleS16, 2, 44100};
    static constexpr int32_t kGameBufferSize = 12288;

    // Opens the device, takes the format it obtained (the asked one when there is no device or
    // it could not open) and registers itself as the device's stream. `bufferSize` is rounded
    // down to a multiple of 16 bytes (at least 16), so that every conversion works on whole
    // frames.
    Mixer(const AudioFormat& askedFormat, int32_t passBytes, int32_t channelLimit,
          DeviceFactory deviceFactory);
    ~Mixer() override;

    // The game's one mixer, on the SDL output, with room for the `channelLimit` channels the game
    // plays at once. The application keeps it for the life of the process and gives it the pause
    // seam, which also makes it go first at shut-down:
    //     AppGlobals::Get()->pauseAudio = [mixer](bool paused) { mixer->Suspend(paused); };
    static SmartPtr<Mixer> CreateForGame(int32_t channelLimit);

    // Mixing thread. Delivers exactly `bytes` bytes, continuing the current pass across calls.
    int32_t Read(void* buffer, int32_t bytes) override;

    // Creates a paused channel for `source` when `force` is set or fewer than maxChannels exist;
    // otherwise, or when the source cannot be played on this mixer (AudioChannel::CanPlay),
    // returns an empty pointer and creates nothing.
    WeakPtr<AudioChannel> Add(SmartPtr<AudioSource> source, bool force);
    // Add(source, false) with the channel playing from the first pass. The caller reports an
    // empty result ("SOUND ERROR Invalid sound source"). A short sound may be over and its channel
    // dropped by the time this returns; a caller that sets the channel up (loop, effects) adds it
    // paused, sets it up, and then unpauses it.
    WeakPtr<AudioChannel> Play(SmartPtr<AudioSource> source);
    // A strong reference to the channel while it is still in the mixer, else null.
    SmartPtr<AudioChannel> Acquire(const WeakPtr<AudioChannel>& channel);
    // Drops the channel from the list; false when the mixer has already dropped it.
    bool Remove(const WeakPtr<AudioChannel>& channel);
    bool Remove(const AudioChannel* channel);
    void RemoveAll();
    int32_t GetChannelCount();

    // Master effects, applied to the finished mix.
    void AddEffect(SmartPtr<AudioEffect> effect);
    bool RemoveEffect(const AudioEffect* effect);

    // true closes the output; false reopens it when it is closed. Channels keep their positions.
    void Suspend(bool suspend);
    bool IsSuspended() const { return !device; }

    int32_t GetBufferSize() const { return bufferSize; }

private:
    void MixPass();

    int32_t bufferSize;
    DeviceFactory openDevice;
    SmartPtr<AudioDevice> device; // null while suspended
    int32_t maxChannels;
    std::vector<SmartPtr<AudioChannel>> channels; // mixing order
    std::mutex channelLock;                       // guards channels
    std::vector<SmartPtr<AudioEffect>> effects;
    std::mutex effectLock; // guards effects
    // Allocated as 16-bit samples, which the mixing loops read them as; passed on as bytes.
    std::unique_ptr<int16_t[]> scratch;
    std::unique_ptr<int16_t[]> mix;
    int32_t readPos; // bytes of mix handed out; bufferSize means the next Read mixes again
};

} // namespace Kiln
