#pragma once

#include "kiln/audio/AudioDucking.h"
#include "logic/ID.h"
#include "logic/StorySound.h"
#include "logic/TimedEffect.h"
#include "sound/SoundChannel.h"
#include "sound/SoundChannels.h"
#include "sound/SoundObserver.h"
#include "sound/TimedEffectPlayer.h"

#include <array>
#include <cstdint>
#include <deque>

namespace Echowood::Sound {

class Dialog;
class Sound;
class SoundManager;

// The one object through which the game makes sound: one channel for each row of
// kSoundChannels (ambient, music, effects, speech, interface sounds), a speech queue that speaks
// labels, object sounds and dialogs one after another with the dialogs' timed effects, and a
// listener told when speech starts and when the queue has run dry. Main thread only; Update runs
// once a frame.
//
// Listening comfort: the speech channel plays at the speech rate (faster, at the same pitch) and
// the timed effects keep their places in the speech; times the player reports and is given for
// dialogs (lengths, resume offsets) are times as heard at the rate. While speech plays, the
// channels whose row says they duck (ambience and music) fall by the ducking depth.
class SoundPlayer : public Logic::StorySound {
public:
    explicit SoundPlayer(SoundManager& catalogue);
    ~SoundPlayer() override = default;
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // The mixer on which the channels play; kept alive while the player lives. It needs room for
    // kSoundKindCount channels.
    void SetMixer(const Kiln::SmartPtr<Kiln::Mixer>& mixer);

    // Starts the catalogue's ambient `id` looped, unless it is already the ambient.
    void SetAmbient(const Logic::ID& id);
    // Starts the story music `id` looped, unless it is already what plays.
    void SetMusic(const Logic::ID& id);
    bool SetAmbientFrom(const Logic::ID& fallbackB, const Logic::ID& fallbackA,
                        const Logic::ID& preferred) override;
    bool SetMusicFrom(const Logic::ID& fallbackB, const Logic::ID& fallbackA,
                      const Logic::ID& preferred) override;
    // Brings the story music back after interface music, and the story ambient when interface
    // music had silenced it.
    void ResumeStory() override;

    // Plays the catalogue's interface sound `id` once on `channel`.
    void PlayInterfaceSound(SoundKind channel, const Logic::ID& id);
    // Plays an interface effect once on the interface channel.
    void SetUiSfx(const Logic::ID& id) { PlayInterfaceSound(SoundKind::Ui, id); }
    // Fades out the effects and ambient and starts interface music `id` looped, unless it
    // already plays; an empty id silences the music.
    void SetUiMusic(const Logic::ID& id);

    void QueueUiLabel(const Logic::ID& id) override;
    void QueueObjectSound(const Logic::ID& id, const Logic::TimedEffectList* effects = nullptr);
    bool QueueDialog(const Logic::ID& id, int& outDurationMs, int startOffsetMs,
                     const Logic::TimedEffectList* effects) override;
    bool QueueDialog(const Logic::ID& id, int& outDurationMs,
                     const Logic::TimedEffectList* effects = nullptr) {
        return QueueDialog(id, outDurationMs, 0, effects);
    }
    // Cuts off all speech and the timed effects. When anything was queued, or a drained queue's
    // end was still to be told, the listener is told the end now and its answer returned;
    // otherwise returns false and tells nothing.
    bool StopUiSpeech() override;
    // The entry being spoken stays queued until its sound has ended, so this is false while
    // anything is said or waits to be.
    bool IsSpeechQueueEmpty() const { return speechQueue.empty(); }

    // The entry being spoken: the front of the queue once it has started; null otherwise.
    const Sound* CurrentSpeech() const;
    // The front of the queue, whether or not it has started; null when the queue is empty.
    const Sound* FrontSpeech() const { return speechQueue.empty() ? nullptr : speechQueue.front().sound; }
    // How many entries are being said or wait to be.
    size_t SpeechQueueLength() const { return speechQueue.size(); }

    Dialog* FindDialog(const Logic::ID& id);
    bool GetDialogText(const Logic::ID& id, Kiln::WideString& text) override;
    bool HasEffect(const Logic::ID& id) const override;
    void SetListener(Logic::SpeechListener* newListener) { listener = newListener; }
    // Told of every sound a channel starts; null for none.
    void SetObserver(SoundObserver* newObserver) { observer = newObserver; }

    // The speech rate step 0..10: speech plays 1.0 + 0.15 x step times as fast, from the next
    // entry of the speech queue on. Other values mean 0.
    void SetSpeechRate(int step);
    int GetSpeechRate() const { return speechRateStep; }
    // How much faster than recorded speech now plays.
    float SpeechTempo() const;
    // The ducking depth 0..10: while speech plays, ambience and music fall by 2 dB a step, over
    // about 100 ms, and come back over about 400 ms once it ends. Other values mean 0 (no
    // ducking: the mix is then exactly what it is without).
    void SetDucking(int depth);
    int GetDucking() const { return duckingDepth; }

    // The player's level 1..10 for `channel`; other values silence it.
    void SetVolume(SoundKind channel, int level) { Channel(channel).SetVolume(level); }
    // The channel's level 0..10 (the volume screen's test sounds borrow the speech channel's).
    int Volume(SoundKind channel) const;
    // The master level 0..10, applied in front of every channel's own level: each step below 10
    // halves the whole mix, 0 silences it. Values outside are taken as the nearest end.
    void SetMasterVolume(int level);
    int MasterVolume() const;

    // `dt` is the frame time in 16.16 fixed-point seconds. In this order: the timed effects,
    // the channels, then the speech queue.
    void Update(int32_t dt);

    const Logic::ID& Ambient() const { return ambient; }
    const Logic::ID& PlayingMusic() const { return playingMusic; }

private:
    struct SpeechEntry {
        int startOffsetMs = 0; // the place in the recording to start at
        const Sound* sound = nullptr;
        bool started = false;
        bool isDialog = false; // story dialogs, not labels or object sounds
        const Logic::TimedEffectList* effects = nullptr;
        int heardOffsetMs = 0; // startOffsetMs as the play manager heard it, at its rates
    };
    // Where in its recording the dialog last started stands against the time the play manager
    // had heard of it then, and how fast it has been playing since: turns a time heard into a
    // place in the recording even when the rate changed between an interruption and the resume.
    struct DialogClock {
        const Sound* dialog = nullptr;
        int heardMs = 0;
        int recordedMs = 0;
        float tempo = 1.0f;
    };

    SoundChannel& Channel(SoundKind kind) { return channels[ChannelIndex(kind)]; }
    const SoundChannel& Channel(SoundKind kind) const { return channels[ChannelIndex(kind)]; }
    void PumpSpeech();
    void Started(SoundKind kind, const Sound& sound) {
        if (observer) {
            observer->OnSoundStarted(kind, sound);
        }
    }
    // The place in `dialog`'s recording that `heardMs` of it, as the play manager counts, stand for.
    int RecordedOffset(const Sound* dialog, int heardMs) const;

    Logic::ID ambient;      // the ambient last set
    Logic::ID storyMusic;   // the story music last requested
    Logic::ID uiMusic;      // the interface music last requested
    Logic::ID playingMusic; // what the music channel plays, story or interface
    std::deque<SpeechEntry> speechQueue;
    Kiln::SmartPtr<Kiln::AudioDucking> ducking;         // held while speech plays; before the channels
    std::array<SoundChannel, kSoundKindCount> channels; // in SoundKind order
    SoundManager& catalogue;
    Logic::SpeechListener* listener = nullptr;
    SoundObserver* observer = nullptr;
    TimedEffectPlayer timedEffects;
    bool finishPending = false;   // the queue has drained; the listener is still to be told
    bool ambientSilenced = false; // interface music faded the story ambient out
    int speechRateStep = 0;
    int duckingDepth = 0;
    DialogClock dialogClock; // of the dialog started last
};

} // namespace Echowood::Sound
