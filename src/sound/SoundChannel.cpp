#include "sound/SoundChannel.h"

#include "Log.h"
#include "kiln/audio/AudioTempo.h"
#include "kiln/audio/LoadAudio.h"

#include <algorithm>
#include <cstdint>

namespace Echowood::Sound {

namespace {

// Seconds as the effects' 22.10 fixed point.
int32_t FixedSeconds(float seconds) {
    return static_cast<int32_t>(seconds * 1024.0);
}

// Moves `source` to `offsetMs` into its data when it can seek (it knows its length) and returns
// the offset it now starts at. An offset past the end leaves it at the end: the part still to
// be heard is then empty.
int SeekTo(Kiln::AudioSource& source, int offsetMs) {
    const Kiln::AudioFormat& format = source.GetFormat();
    const int32_t length = source.GetLength();
    if (offsetMs <= 0 || length <= 0 || format.FrameBytes() <= 0) {
        return 0;
    }
    const int64_t frames = static_cast<int64_t>(offsetMs) * format.frequency / 1000;
    const int64_t lastFrame = length / format.FrameBytes();
    source.Seek(static_cast<int32_t>(std::min(frames, lastFrame) * format.FrameBytes()));
    return offsetMs;
}

} // namespace

SoundChannel::SoundChannel(int initialLevel, Kiln::SmartPtr<Kiln::AudioDucking> giveWayTo)
    : ducking(std::move(giveWayTo)), volumeLevel(initialLevel + 6) {}

SoundChannel::~SoundChannel() {
    StopNow();
    if (mixer) {
        mixer->Remove(fading);
    }
}

void SoundChannel::Play(const Kiln::NarrowString& path, int& outDurationMs, int startOffset) {
    crossFadeIn = 0;
    if (IsPlaying()) {
        Stop();
    } else {
        fadeOutLeft = 0;
    }
    if (path.empty()) {
        return;
    }
    source = Kiln::LoadAudio(path, &outDurationMs, false);
    name = path;
    sourcePan = pan;
    startOffsetMs = source ? SeekTo(*source, startOffset) : 0;
    if (source && tempo != 1.0f) {
        source = Kiln::MakeShared<Kiln::AudioTempo>(source, tempo);
    }
    volumeEffect = nullptr;
    fadeInEffect = nullptr;
    fadeOutEffect = nullptr;
    if (!source) {
        Log(LogLevel::Error, "SOUND ERROR Invalid sound used: " + path);
    }
    loop = false;
    pending = true;
}

void SoundChannel::PlayLooped(const Kiln::NarrowString& path) {
    int durationMs = 0;
    Play(path, durationMs, 0);
    loop = true;
}

void SoundChannel::CrossFadeLooped(const Kiln::NarrowString& path, float seconds) {
    Kiln::SmartPtr<Kiln::AudioChannel> old =
        mixer && !stopping && seconds > 0 ? mixer->Acquire(channel) : nullptr;
    if (!old) {
        PlayLooped(path);
        return;
    }
    // A cross-fade still running is cut: at most two files sound at once.
    mixer->Remove(fading);
    old->AddEffect(Kiln::MakeShared<Kiln::EffectFadeOut>(mixer->GetFormat(), FixedSeconds(seconds)));
    fading = channel;
    fadingLeft = seconds;
    channel.Reset();
    PlayLooped(path);
    crossFadeIn = seconds;
}

void SoundChannel::PlaySource() {
    pending = false;
    const float fadeIn = crossFadeIn > 0 ? crossFadeIn : fadeInTime;
    crossFadeIn = 0;
    if (!source || !mixer) {
        return;
    }
    // Added paused and set up before it plays: once playing, a sound shorter than a pass can be
    // mixed to its end and dropped by the output's thread before this thread looks again (a fast
    // output does so at once), and a channel gone by then has simply finished. Only the game
    // removes a paused channel, so the one just added is there to be set up. While a cross-fade
    // runs, the new file is added beside the one fading out, past the mixer's channel limit.
    channel = mixer->Add(source, static_cast<bool>(mixer->Acquire(fading)));
    Kiln::SmartPtr<Kiln::AudioChannel> live = mixer->Acquire(channel);
    if (!live) {
        Log(LogLevel::Error, "SOUND ERROR Invalid sound source " + name);
        return;
    }
    if (fadeIn > 0) {
        Kiln::SmartPtr<Kiln::EffectFadeIn> fade =
            Kiln::MakeShared<Kiln::EffectFadeIn>(mixer->GetFormat(), FixedSeconds(fadeIn));
        fadeInEffect = fade.Get();
        live->AddEffect(fade);
    }
    live->SetLoop(loop);
    live->SetPan(sourcePan);
    ApplyVolume();
    live->SetPaused(false);
}

void SoundChannel::Stop() {
    // A file loaded but not yet started is stopped too: otherwise speech cut off in the frame it
    // was handed over would start at the next update and play in full.
    pending = false;
    source = nullptr;
    if (stopping) {
        return;
    }
    fadeOutLeft = fadeOutTime;
    if (fadeOutTime > 0 && mixer) {
        if (Kiln::SmartPtr<Kiln::AudioChannel> live = mixer->Acquire(channel)) {
            Kiln::SmartPtr<Kiln::EffectFadeOut> fade =
                Kiln::MakeShared<Kiln::EffectFadeOut>(mixer->GetFormat(), FixedSeconds(fadeOutTime));
            fadeOutEffect = fade.Get();
            live->AddEffect(fade);
        }
    }
    stopping = true;
}

void SoundChannel::StopNow() {
    if (mixer) {
        mixer->Remove(channel);
    }
    volumeEffect = nullptr;
    fadeInEffect = nullptr;
    fadeOutEffect = nullptr;
    channel.Reset();
    // A file that waits for this fade keeps its name for the messages of its own start.
    if (!pending) {
        name.clear();
    }
    stopping = false;
}

void SoundChannel::SetVolume(int level) {
    const int newLevel = level >= 1 && level <= 10 ? level + 6 : 0;
    if (newLevel != volumeLevel) {
        volumeLevel = newLevel;
        ApplyVolume();
    }
}

void SoundChannel::SetMaster(int level) {
    const int newLevel = std::clamp(level, 0, kMaxChannelLevel);
    if (newLevel != masterLevel) {
        masterLevel = newLevel;
        ApplyVolume();
    }
}

bool SoundChannel::IsPlaying() const {
    return pending || IsAlive();
}

bool SoundChannel::IsAlive() const {
    return mixer && mixer->Acquire(channel);
}

void SoundChannel::Update(float seconds) {
    if (fadingLeft > 0) {
        fadingLeft = std::max(0.0f, fadingLeft - seconds);
        if (fadingLeft <= 0 && mixer) {
            mixer->Remove(fading);
            fading.Reset();
        }
    }
    if (fadeOutLeft > 0) {
        if (IsAlive()) {
            fadeOutLeft = std::max(0.0f, fadeOutLeft - seconds);
        } else {
            StopNow();
            fadeOutLeft = 0;
        }
    }
    if (fadeOutLeft <= 0 && stopping) {
        StopNow();
    }
    if (pending && fadeOutLeft <= 0) {
        PlaySource();
    }
}

void SoundChannel::ApplyVolume() {
    if (!mixer) {
        return;
    }
    Kiln::SmartPtr<Kiln::AudioChannel> live = mixer->Acquire(channel);
    if (!live) {
        return;
    }
    if (volumeEffect) {
        live->RemoveEffect(volumeEffect);
    }
    // The master level's steps add to the channel's shift; a silent channel or master shifts
    // the 16-bit samples out whole.
    const int shift =
        volumeLevel == 0 || masterLevel == 0 ? 16 : 16 - volumeLevel + kMaxChannelLevel - masterLevel;
    Kiln::SmartPtr<Kiln::EffectVolumeShift> volume;
    if (ducking) {
        volume = Kiln::MakeShared<Kiln::EffectDuckedVolume>(mixer->GetFormat(), shift, ducking);
    } else {
        volume = Kiln::MakeShared<Kiln::EffectVolumeShift>(mixer->GetFormat(), shift);
    }
    volumeEffect = volume.Get();
    live->AddEffect(volume);
}

} // namespace Echowood::Sound
