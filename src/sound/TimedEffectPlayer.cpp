/*
 * Starts a dialog's timed effects on time. Start resets the clock to a place in the dialog. Each
 * Update advances that clock and plays at most one effect whose scaled start time is within
 * kWindow of it, with the effect's pan in force only while it starts.
 */
#include "sound/TimedEffectPlayer.h"

#include "sound/SoundChannel.h"
#include "sound/SoundManager.h"

#include <cmath>

namespace Echowood::Sound {

namespace {

// Half the width of the moment at which an effect may start, in seconds.
constexpr double kWindow = 0.05;

} // namespace

void TimedEffectPlayer::Start(const Logic::TimedEffectList* effects, double startSeconds, double speechRate) {
    list = effects;
    next = 0;
    rate = speechRate > 0 ? speechRate : 1.0;
    // A place in the recording becomes time heard: 4 s into the recording at rate 2 is 2 s heard.
    elapsed = startSeconds / rate;
    startAt = elapsed;
    started = false;
}

const Sound* TimedEffectPlayer::Update(double seconds) {
    if (!list || list->empty()) {
        return nullptr;
    }
    if (started) {
        elapsed += seconds;
    } else {
        elapsed = startAt;
        started = true;
    }
    for (size_t i = next; i < list->size(); ++i) {
        const Logic::TimedEffect& effect = (*list)[i];
        // startTime is in tenths of a second. A value of 25 at rate 2 gives 1.25 s, which matches
        // while elapsed lies between 1.20 and 1.30.
        if (std::fabs(effect.startTime / 10 / rate - elapsed) < kWindow) {
            next = i + 1;
            const Sound* sound = catalogue.FindEffect(effect.sound);
            if (sound) {
                int durationMs = 0;
                channel.SetPan(effect.pan);
                sound->Play(channel, durationMs);
                channel.SetPan(0);
            }
            return sound;
        }
    }
    return nullptr;
}

bool TimedEffectPlayer::IsPending() const {
    return list && !list->empty() && list->back().startTime / rate > (elapsed + kWindow) * 10;
}

} // namespace Echowood::Sound
