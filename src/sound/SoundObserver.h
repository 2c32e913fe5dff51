#pragma once

namespace Echowood::Sound {

class Sound;

// The sound player's channels, as an observer names them.
enum class SoundKind { Ambient, Music, Effects, Speech, Ui };

// "ambient", "music", "effects", "speech" or "ui".
constexpr const char* SoundKindName(SoundKind kind) {
    switch (kind) {
    case SoundKind::Ambient:
        return "ambient";
    case SoundKind::Music:
        return "music";
    case SoundKind::Effects:
        return "effects";
    case SoundKind::Speech:
        return "speech";
    case SoundKind::Ui:
        return "ui";
    }
    return "";
}

// Told by the sound player each time one of its channels starts a catalogue sound: a spoken
// entry when it begins to be heard, an effect, a music or ambient track when it is started. The
// sound trace and the tests listen here. Main thread only; the sound outlives the call.
class SoundObserver {
public:
    virtual ~SoundObserver() = default;
    virtual void OnSoundStarted(SoundKind kind, const Sound& sound) = 0;
};

} // namespace Echowood::Sound
