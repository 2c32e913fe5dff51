#pragma once

#include "sound/SoundChannels.h"

namespace Echowood::Sound {

class Sound;

// Told by the sound player each time one of its channels starts a catalogue sound: a spoken
// entry when it begins to be heard, an effect, a music or ambient track when it is started. The
// sound trace and the tests listen here. Main thread only; the sound outlives the call.
class SoundObserver {
public:
    virtual ~SoundObserver() = default;
    virtual void OnSoundStarted(SoundKind kind, const Sound& sound) = 0;
};

} // namespace Echowood::Sound
