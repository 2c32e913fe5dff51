#pragma once

#include "kiln/audio/AudioChannel.h"
#include "kiln/audio/AudioDucking.h"
#include "kiln/audio/AudioEffect.h"
#include "kiln/audio/AudioSource.h"
#include "kiln/audio/Mixer.h"
#include "kiln/core/SmartPtr.h"
#include "kiln/core/String.h"
#include "kiln/core/WeakPtr.h"
#include "sound/SoundChannels.h"

#include <utility>

namespace Echowood::Sound {

// One game-side channel: plays at most one file at a time on one channel of the engine's mixer,
// at its own volume level, fading the old file out before a new one starts. Main thread only.
//
// A channel is idle, pending (a file loaded and waiting for the old one to fade), playing,
// stopping (fading out), or playing and pending at once. It is idle again once the mixer drops
// its channel (a file that ends) or after StopNow.
class SoundChannel {
public:
    // `initialLevel` is a player's level 1..10 (see SetVolume). A channel given a ducking gives
    // way to what holds it: its volume effect also applies the ducking's gain.
    explicit SoundChannel(int initialLevel, Kiln::SmartPtr<Kiln::AudioDucking> giveWayTo = nullptr);
    virtual ~SoundChannel();
    SoundChannel(const SoundChannel&) = delete;
    SoundChannel& operator=(const SoundChannel&) = delete;

    // The mixer that plays this channel's files; without one, files load but never sound.
    void SetMixer(Kiln::SmartPtr<Kiln::Mixer> newMixer) { mixer = std::move(newMixer); }

    // Fades the current file out (or, when nothing plays, lets the next start at once) and
    // loads `path` to start at a later Update, once the fade has run. An empty path only
    // silences the channel. `outDurationMs` receives the file's length from the audio loader.
    // With a start offset the file starts that far in when its source can seek; otherwise from
    // its beginning (StartOffsetMs tells which).
    void Play(const Kiln::NarrowString& path, int& outDurationMs, int startOffsetMs = 0);
    void PlayLooped(const Kiln::NarrowString& path);
    // As PlayLooped, but without the silence between two files: a file still playing (and not
    // already fading out) keeps its mixer channel and fades out over `seconds` beside the new
    // one, which starts at the next Update and fades in over the same time.
    void CrossFadeLooped(const Kiln::NarrowString& path, float seconds);
    // Files started by later Play calls play `rate` times as fast at their own pitch (1.0: as
    // they are, byte for byte). A start offset is still a place in the file as recorded.
    void SetTempo(float rate) { tempo = rate; }
    float GetTempo() const { return tempo; }
    // Files started by later Play calls sit at `position` between the ears, -1 (left) to 1
    // (right), 0 centred (Kiln::AudioChannel::SetPan).
    void SetPan(float position) { pan = position; }
    // Starts the loaded source on the mixer with the fade-in, loop flag and volume.
    void PlaySource();
    // Starts the fade-out; the mixer channel is removed once it has run (Update). A file that
    // waits to start is dropped.
    void Stop();
    // Removes the mixer channel at once (a cross-fade's old file fades on).
    void StopNow();
    // Levels 1..10 play at level + 6 (10 at full amplitude, each step below at half); any other
    // level silences the channel.
    void SetVolume(int level);
    // The master level 0..10, in front of the channel's own: each step below 10 halves what the
    // channel plays, and 0 silences it. The channel's own level (VolumeLevel) is kept.
    void SetMaster(int level);
    int MasterLevel() const { return masterLevel; }
    // True while a file waits to start or the mixer still plays one (also while fading out).
    bool IsPlaying() const;
    // True while a fade-out runs.
    bool IsStopping() const { return stopping; }
    void Update(float seconds);
    // 0 means none.
    void SetFadeIn(float seconds) { fadeInTime = seconds; }
    void SetFadeOut(float seconds) { fadeOutTime = seconds; }

    // Milliseconds into its file at which the last requested file starts: the offset given to
    // Play when the source could seek there, else 0.
    int StartOffsetMs() const { return startOffsetMs; }
    // The volume level in use: 0 or 7..16, the right shift being 16 - level.
    int VolumeLevel() const { return volumeLevel; }

private:
    void ApplyVolume();
    // Whether the mixer still plays this channel's current sound.
    bool IsAlive() const;

    Kiln::SmartPtr<Kiln::Mixer> mixer;
    Kiln::SmartPtr<Kiln::AudioDucking> ducking; // null for channels that never give way
    Kiln::WeakPtr<Kiln::AudioChannel> channel;  // reached through Mixer::Acquire; null once dropped
    Kiln::WeakPtr<Kiln::AudioChannel> fading;   // the old file of a cross-fade, until it has faded
    // The effects this channel last attached to its mixer channel, which owns them; used only to
    // detach them, never dereferenced.
    Kiln::EffectVolumeShift* volumeEffect = nullptr;
    Kiln::EffectFadeIn* fadeInEffect = nullptr;
    Kiln::EffectFadeOut* fadeOutEffect = nullptr;
    int volumeLevel;                          // 0 or 7..16
    int masterLevel = kMaxChannelLevel;       // 0..10
    Kiln::SmartPtr<Kiln::AudioSource> source; // for the next or current start
    bool loop = false;
    bool pending = false;    // a loaded file waits to be started
    bool stopping = false;   // a fade-out is under way
    float fadeInTime = 0;    // seconds, 0 for none
    float fadeOutLeft = 0;   // seconds of the current fade-out still to run
    float fadeOutTime = 0;   // seconds, 0 for none
    float fadingLeft = 0;    // seconds of the cross-fade's fade-out still to run
    float crossFadeIn = 0;   // seconds of fade-in for the file a cross-fade starts; 0 otherwise
    Kiln::NarrowString name; // path last requested, for messages
    int startOffsetMs = 0;
    float tempo = 1.0f;
    float pan = 0.0f;       // for files started by later Play calls
    float sourcePan = 0.0f; // the loaded file's place, taken when Play loaded it
};

} // namespace Echowood::Sound
