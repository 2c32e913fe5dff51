#pragma once

#include "logic/ID.h"
#include "logic/StorySound.h"
#include "logic/TimedEffect.h"
#include "sound/SoundChannel.h"
#include "sound/SoundObserver.h"
#include "sound/TimedEffectPlayer.h"

#include <cstdint>
#include <deque>

namespace Echowood::Sound {

class Dialog;
class Sound;
class SoundManager;

// The one object through which the game makes sound: five channels (ambient, music, effects,
// speech, interface effects), a speech queue that speaks labels, object sounds and dialogs one
// after another with the dialogs' timed effects, and a listener told when speech starts and when
// the queue has run dry. Main thread only; Update runs once a frame.
class SoundPlayer : public Logic::StorySound {
public:
    explicit SoundPlayer(SoundManager& catalogue);
    ~SoundPlayer() override = default;
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // The mixer on which the five channels play; kept alive while the player lives.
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

    // Plays an interface effect once.
    void SetUiSfx(const Logic::ID& id);
    // Fades out the effects and ambient and starts interface music `id` looped, unless it
    // already plays; an empty id silences the music.
    void SetUiMusic(const Logic::ID& id);

    void QueueUiLabel(const Logic::ID& id) override;
    void QueueObjectSound(const Logic::ID& id, const TimedEffectList* effects = nullptr);
    bool QueueDialog(const Logic::ID& id, int& outDurationMs, int startOffsetMs,
                     const TimedEffectList* effects) override;
    bool QueueDialog(const Logic::ID& id, int& outDurationMs, const TimedEffectList* effects = nullptr) {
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

    Dialog* FindDialog(const Logic::ID& id);
    bool GetDialogText(const Logic::ID& id, Kiln::WideString& text) override;
    void SetListener(Logic::SpeechListener* newListener) { listener = newListener; }
    // Told of every sound a channel starts; null for none.
    void SetObserver(SoundObserver* newObserver) { observer = newObserver; }

    // The player's levels 1..10 for each channel; other values silence it.
    void SetAmbientVolume(int level) { ambientChannel.SetVolume(level); }
    void SetMusicVolume(int level) { musicChannel.SetVolume(level); }
    void SetEffectsVolume(int level) { effectsChannel.SetVolume(level); }
    void SetSpeechVolume(int level) { speechChannel.SetVolume(level); }
    void SetUiVolume(int level) { uiChannel.SetVolume(level); }

    // `dt` is the frame time in 16.16 fixed-point seconds. In this order: the timed effects,
    // the five channels, then the speech queue.
    void Update(int32_t dt);

    const Logic::ID& Ambient() const { return ambient; }
    const Logic::ID& PlayingMusic() const { return playingMusic; }

private:
    struct SpeechEntry {
        int startOffsetMs = 0;
        const Sound* sound = nullptr;
        bool started = false;
        bool isDialog = false; // story dialogs, not labels or object sounds
        const TimedEffectList* effects = nullptr;
    };

    void PumpSpeech();
    void Started(SoundKind kind, const Sound& sound) {
        if (observer) {
            observer->OnSoundStarted(kind, sound);
        }
    }

    Logic::ID ambient;      // the ambient last set
    Logic::ID storyMusic;   // the story music last requested
    Logic::ID uiMusic;      // the interface music last requested
    Logic::ID playingMusic; // what the music channel plays, story or interface
    std::deque<SpeechEntry> speechQueue;
    SoundChannel ambientChannel;
    SoundChannel musicChannel;
    SoundChannel effectsChannel;
    SoundChannel speechChannel;
    SoundChannel uiChannel;
    SoundManager& catalogue;
    Logic::SpeechListener* listener = nullptr;
    SoundObserver* observer = nullptr;
    TimedEffectPlayer timedEffects;
    bool finishPending = false;   // the queue has drained; the listener is still to be told
    bool ambientSilenced = false; // interface music faded the story ambient out
};

} // namespace Echowood::Sound
