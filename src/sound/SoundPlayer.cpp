/*
 * Drives the channels built from kSoundChannels, with the rows that duck sharing one AudioDucking.
 * It keeps which ambient, story music and interface music were asked for and which music really
 * plays, so a repeated request does not restart a track and story sound can return after interface
 * music. Speech is a queue: each Update advances the timed effects and channels, then PumpSpeech
 * starts the front entry when the speech channel is free, pops it once it has ended, and tells the
 * listener when the queue and its effects are done. Dialog offsets move between heard and recorded
 * time through the speech tempo and a clock of the dialog started last.
 */
#include "sound/SoundPlayer.h"

#include "Log.h"
#include "sound/SoundManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Echowood::Sound {

namespace {

// In seconds, the unit Update hands the channels; the cross-fade is 0.15 + 0.25 = 0.4.
constexpr float kMusicFadeIn = 0.25f;
constexpr float kFadeOut = 0.15f;
// Interface music takes over from what the music channel plays (the story's music when the game
// ends or is left) in as long as the fade-out and the fade-in take one after the other, but
// without the silence between them.
constexpr float kMusicCrossFade = kFadeOut + kMusicFadeIn;

// At the top step speech plays 1.0 + 0.15 x 10 = 2.5 times as fast; at the deepest ducking the
// ducked channels fall 2 x 10 = 20 dB.
constexpr int kMaxSpeechRateStep = 10;
constexpr float kSpeechRatePerStep = 0.15f;
constexpr int kMaxDuckingDepth = 10;
constexpr double kDuckingDbPerStep = 2.0;
// Fast enough that a line's first syllable is not buried, slow enough in the pauses that the
// music swells back rather than jumps.
constexpr int32_t kDuckDownMs = 100;
constexpr int32_t kDuckUpMs = 400;

// Checks preferred first, then fallbackA, and otherwise returns fallbackB even when it too is
// invalid.
const Logic::ID& FirstNonEmpty(const Logic::ID& fallbackB, const Logic::ID& fallbackA,
                               const Logic::ID& preferred) {
    if (preferred.IsValid()) {
        return preferred;
    }
    return fallbackA.IsValid() ? fallbackA : fallbackB;
}

// One channel for each row of kSoundChannels, at the row's level, ducked when the row says so.
template <size_t... Index>
std::array<SoundChannel, sizeof...(Index)> MakeChannels(const Kiln::SmartPtr<Kiln::AudioDucking>& ducking,
                                                        std::index_sequence<Index...>) {
    // The pack expands to one SoundChannel per row index; rows that do not duck get an empty
    // pointer, so only ambient and music share the ducking object.
    return {SoundChannel(kSoundChannels[Index].defaultLevel,
                         kSoundChannels[Index].ducks ? ducking : Kiln::SmartPtr<Kiln::AudioDucking>())...};
}

} // namespace

// Members are built in declaration order: ducking before channels, which copy it, and channels
// before timedEffects, which is handed the effects channel.
SoundPlayer::SoundPlayer(SoundManager& sounds)
    : ducking(Kiln::MakeShared<Kiln::AudioDucking>(kDuckDownMs, kDuckUpMs)),
      channels(MakeChannels(ducking, std::make_index_sequence<kSoundKindCount>())), catalogue(sounds),
      timedEffects(Channel(SoundKind::Effects), sounds) {
    Channel(SoundKind::Ambient).SetFadeIn(kMusicFadeIn);
    Channel(SoundKind::Music).SetFadeIn(kMusicFadeIn);
    for (SoundChannel& channel : channels) {
        channel.SetFadeOut(kFadeOut);
    }
}

void SoundPlayer::SetMixer(const Kiln::SmartPtr<Kiln::Mixer>& mixer) {
    for (SoundChannel& channel : channels) {
        channel.SetMixer(mixer);
    }
}

int SoundPlayer::Volume(SoundKind channel) const {
    // SoundChannel keeps the level as a shift: 0, or the player's level + 6.
    const int level = Channel(channel).VolumeLevel();
    return level > 0 ? level - 6 : 0;
}

void SoundPlayer::SetMasterVolume(int level) {
    for (SoundChannel& channel : channels) {
        channel.SetMaster(level);
    }
}

int SoundPlayer::MasterVolume() const {
    return channels.front().MasterLevel();
}

void SoundPlayer::SetAmbient(const Logic::ID& id) {
    if (!id.IsValid()) {
        Log(LogLevel::Error, "PLOT ERROR Invalid ambient id playing");
        return;
    }
    // Returns even while interface music has silenced this ambient; ResumeStory restarts that case
    // itself.
    if (id == ambient) {
        return;
    }
    // Kept even when the catalogue lacks the id, so asking for the same id again returns early.
    ambient = id;
    ambientSilenced = false;
    if (const Sound* sound = catalogue.FindAmbient(id)) {
        sound->PlayLooped(Channel(SoundKind::Ambient));
        Started(SoundKind::Ambient, *sound);
    } else {
        Log(LogLevel::Error, "PLOT ERROR Ambient could not be found");
    }
}

void SoundPlayer::SetMusic(const Logic::ID& id) {
    if (!id.IsValid()) {
        Log(LogLevel::Error, "PLOT ERROR Invalid music id playing");
    }
    // Both must match: after interface music took the channel, playingMusic differs and the story
    // track starts again.
    if (id == storyMusic && id == playingMusic) {
        return;
    }
    storyMusic = id;
    if (const Sound* sound = catalogue.FindMusic(id)) {
        sound->PlayLooped(Channel(SoundKind::Music));
        playingMusic = id;
        Started(SoundKind::Music, *sound);
    } else {
        Log(LogLevel::Error, "PLOT ERROR Music could not be found");
    }
}

bool SoundPlayer::SetAmbientFrom(const Logic::ID& fallbackB, const Logic::ID& fallbackA,
                                 const Logic::ID& preferred) {
    const Logic::ID& chosen = Logic::ID::ZeroAsNone(FirstNonEmpty(fallbackB, fallbackA, preferred));
    if (chosen.IsValid()) {
        SetAmbient(chosen);
        return true;
    }
    Channel(SoundKind::Ambient).Stop();
    ambient = Logic::ID();
    return false;
}

bool SoundPlayer::SetMusicFrom(const Logic::ID& fallbackB, const Logic::ID& fallbackA,
                               const Logic::ID& preferred) {
    const Logic::ID& chosen = Logic::ID::ZeroAsNone(FirstNonEmpty(fallbackB, fallbackA, preferred));
    if (chosen.IsValid()) {
        SetMusic(chosen);
        return true;
    }
    Channel(SoundKind::Music).Stop();
    storyMusic = Logic::ID();
    // Nothing plays on the channel any more: interface music that was playing before must start
    // again when it is asked for.
    playingMusic = Logic::ID();
    return false;
}

void SoundPlayer::ResumeStory() {
    if (storyMusic.IsValid()) {
        SetMusic(storyMusic);
    }
    if (ambient.IsValid()) {
        if (ambientSilenced) {
            ambientSilenced = false;
            // Played here directly, as SetAmbient would return early on the unchanged id.
            if (const Sound* sound = catalogue.FindAmbient(ambient)) {
                sound->PlayLooped(Channel(SoundKind::Ambient));
                Started(SoundKind::Ambient, *sound);
            }
        } else {
            SetAmbient(ambient);
        }
    }
}

void SoundPlayer::PlayInterfaceSound(SoundKind channel, const Logic::ID& id) {
    if (const Sound* sound = catalogue.FindUiSound(id)) {
        int durationMs = 0;
        sound->Play(Channel(channel), durationMs);
        Started(channel, *sound);
    } else {
        Log(LogLevel::Error, "UI SOUNDS ERROR UI sfx could not be found");
    }
}

void SoundPlayer::SetUiMusic(const Logic::ID& id) {
    // Effects and ambient stop on every call, even with an empty id; the ambient is marked
    // silenced only when a story ambient was set, for ResumeStory.
    Channel(SoundKind::Effects).Stop();
    Channel(SoundKind::Ambient).Stop();
    if (ambient.IsValid()) {
        ambientSilenced = true;
    }
    if (!id.IsValid()) {
        Log(LogLevel::Error, "UI SOUNDS ERROR UI music could not be found");
        uiMusic = Logic::ID();
        Channel(SoundKind::Music).Stop();
        // With playingMusic cleared, the next SetMusic starts its track even when it names the
        // same story id.
        playingMusic = Logic::ID();
        return;
    }
    if (id == uiMusic && id == playingMusic) {
        return;
    }
    if (const Sound* sound = catalogue.FindUiSound(id)) {
        sound->CrossFadeLooped(Channel(SoundKind::Music), kMusicCrossFade);
        playingMusic = id;
        Started(SoundKind::Music, *sound);
    } else {
        Log(LogLevel::Error, "UI SOUNDS ERROR UI music could not be found");
    }
    uiMusic = id;
}

void SoundPlayer::QueueUiLabel(const Logic::ID& id) {
    if (const Sound* sound = catalogue.FindUiLabel(id)) {
        speechQueue.push_back(SpeechEntry{0, sound, false, false, nullptr, 0});
    }
}

void SoundPlayer::QueueObjectSound(const Logic::ID& id, const Logic::TimedEffectList* effects) {
    if (const Sound* sound = catalogue.FindObjectSound(id)) {
        speechQueue.push_back(SpeechEntry{0, sound, false, false, effects, 0});
    }
}

bool SoundPlayer::QueueDialog(const Logic::ID& id, int& outDurationMs, int startOffsetMs,
                              const Logic::TimedEffectList* effects) {
    const Dialog* dialog = catalogue.FindDialog(id);
    if (!dialog) {
        outDurationMs = 0;
        return false;
    }
    // The length reported is as heard: a duration of 10000 at step 2 (tempo 1.3) gives
    // lround(10000 / 1.3) = 7692.
    outDurationMs = static_cast<int>(std::lround(dialog->GetDuration() / SpeechTempo()));
    // A positive offset is heard time and becomes a place in the recording; zero or less starts at
    // the beginning, and the heard offset kept is clamped to 0.
    const int recorded = startOffsetMs > 0 ? RecordedOffset(dialog, startOffsetMs) : 0;
    speechQueue.push_back(SpeechEntry{recorded, dialog, false, true, effects, std::max(startOffsetMs, 0)});
    return true;
}

// For the dialog started last, counts on from where it began at the tempo it played at: a clock of
// recorded 2000, heard 2000, tempo 1.3 and a resume at heard 5000 gives 2000 + lround(3000 x 1.3)
// = 5900. Any other dialog is scaled by the current tempo alone.
int SoundPlayer::RecordedOffset(const Sound* dialog, int heardMs) const {
    if (dialog == dialogClock.dialog) {
        return dialogClock.recordedMs +
               static_cast<int>(std::lround((heardMs - dialogClock.heardMs) * double{dialogClock.tempo}));
    }
    return static_cast<int>(std::lround(heardMs * double{SpeechTempo()}));
}

void SoundPlayer::SetSpeechRate(int step) {
    speechRateStep = step >= 0 && step <= kMaxSpeechRateStep ? step : 0;
}

float SoundPlayer::SpeechTempo() const {
    return 1.0f + kSpeechRatePerStep * static_cast<float>(speechRateStep);
}

void SoundPlayer::SetDucking(int depth) {
    duckingDepth = depth >= 0 && depth <= kMaxDuckingDepth ? depth : 0;
    // Steps of 2 dB become a linear gain: depth 5 gives 10^(-10/20), about 0.316 of kUnity, and
    // depth 0 exactly kUnity.
    const double gain = std::pow(10.0, -kDuckingDbPerStep * duckingDepth / 20.0);
    ducking->SetDepthGain(static_cast<int32_t>(std::lround(gain * Kiln::AudioDucking::kUnity)));
}

bool SoundPlayer::StopUiSpeech() {
    const bool wasEmpty = speechQueue.empty();
    // A drained queue whose end waits for its timed effects is cut off as well. Its end is told
    // now: left for a later update, it would arrive after new speech has been queued and be
    // taken for the end of that.
    const bool endPending = finishPending;
    Channel(SoundKind::Speech).Stop();
    Channel(SoundKind::Effects).Stop();
    timedEffects.Start(nullptr);
    finishPending = false;
    if (wasEmpty && !endPending) {
        return false;
    }
    speechQueue.clear();
    return listener ? listener->OnSpeechFinished() : false;
}

const Sound* SoundPlayer::CurrentSpeech() const {
    if (speechQueue.empty() || !speechQueue.front().started) {
        return nullptr;
    }
    return speechQueue.front().sound;
}

Dialog* SoundPlayer::FindDialog(const Logic::ID& id) {
    return catalogue.FindDialog(id);
}

bool SoundPlayer::HasEffect(const Logic::ID& id) const {
    return catalogue.FindEffect(id) != nullptr;
}

bool SoundPlayer::GetDialogText(const Logic::ID& id, Kiln::WideString& text) {
    Dialog* dialog = catalogue.FindDialog(id);
    if (!dialog) {
        return false;
    }
    text = dialog->GetText();
    return true;
}

void SoundPlayer::Update(int32_t dt) {
    // 16.16 fixed point: 65536 is one second, so a dt of 1092 is about 0.0167 s.
    const float seconds = static_cast<float>(dt) / 65536.0f;
    if (const Sound* effect = timedEffects.Update(seconds)) {
        Started(SoundKind::Effects, *effect);
    }
    for (SoundChannel& channel : channels) {
        channel.Update(seconds);
    }
    PumpSpeech();
    // After PumpSpeech, so a line started this frame ducks the music at once.
    ducking->Hold(Channel(SoundKind::Speech).IsPlaying());
}

void SoundPlayer::PumpSpeech() {
    // The listener hears of the end only once the timed effects are done and the effects channel
    // is silent; the same call can then start an entry queued meanwhile.
    if (finishPending) {
        if (timedEffects.IsPending() || Channel(SoundKind::Effects).IsPlaying()) {
            return;
        }
        finishPending = false;
        if (listener) {
            listener->OnSpeechFinished();
        }
    }
    // The front stays queued while it plays; a started front found with the channel idle has
    // ended.
    if (Channel(SoundKind::Speech).IsPlaying() || speechQueue.empty()) {
        return;
    }
    SpeechEntry& front = speechQueue.front();
    if (!front.started) {
        const float tempo = SpeechTempo();
        int durationMs = 0;
        Channel(SoundKind::Speech).SetTempo(tempo);
        front.sound->Play(Channel(SoundKind::Speech), durationMs, front.startOffsetMs);
        front.started = true;
        Started(SoundKind::Speech, *front.sound);
        // The effects begin from where the channel really started, in seconds, and run at the
        // speech's tempo.
        timedEffects.Start(front.effects, Channel(SoundKind::Speech).StartOffsetMs() / 1000.0, tempo);
        if (front.isDialog) {
            dialogClock = DialogClock{front.sound, front.heardOffsetMs,
                                      Channel(SoundKind::Speech).StartOffsetMs(), tempo};
        }
        // Copied so nothing is read through the reference into the queue once the listener has
        // run.
        const bool isDialog = front.isDialog;
        if (listener) {
            listener->OnSpeechStarted(isDialog);
        }
        return;
    }
    // The next entry starts on a later Update; when this was the last, finishPending holds the end
    // until the effects finish.
    speechQueue.pop_front();
    if (speechQueue.empty()) {
        finishPending = true;
    }
}

} // namespace Echowood::Sound
