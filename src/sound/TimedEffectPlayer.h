#pragma once

#include "logic/TimedEffect.h"

#include <cstddef>

namespace Echowood::Sound {

class Sound;
class SoundChannel;
class SoundManager;

// Starts the timed effects of the dialog being spoken on the effects channel, each when the
// time since the dialog began comes within 0.05 s of its start time. A dialog spoken faster
// (at a speech rate) brings its effects forward with it: their times divide by the rate, so each
// keeps its place in the speech.
class TimedEffectPlayer {
public:
    TimedEffectPlayer(SoundChannel& effectsChannel, const SoundManager& sounds)
        : channel(effectsChannel), catalogue(sounds) {}

    // Follows `effects` (null stops following any) from the dialog's start, or from
    // `startSeconds` into it (a place in the recording) when the dialog resumes there; the
    // dialog plays `speechRate` times as fast as recorded.
    void Start(const Logic::TimedEffectList* effects, double startSeconds = 0, double speechRate = 1.0);
    // Advances by `seconds` and starts at most one effect, which it returns (null when none
    // started). The first update after Start only sets the clock to the start. Effects whose
    // window was missed are passed over once a later one starts; an effect whose sound the
    // catalogue does not know is passed over silently.
    const Sound* Update(double seconds);
    // True while the last effect's start time is still ahead.
    bool IsPending() const;

private:
    SoundChannel& channel;
    const SoundManager& catalogue;
    const Logic::TimedEffectList* list = nullptr;
    size_t next = 0;      // position in list of the next effect to consider
    double elapsed = 0;   // seconds heard since the dialog began (as if heard from its start)
    double startAt = 0;   // heard seconds into the dialog at which the clock starts
    double rate = 1.0;    // how much faster than recorded the dialog plays
    bool started = false; // the first update since Start has run
};

} // namespace Echowood::Sound
