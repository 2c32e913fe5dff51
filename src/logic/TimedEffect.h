#pragma once

#include "kiln/xml/XmlElement.h"
#include "logic/ID.h"

#include <vector>

namespace Echowood::Logic {

// An effect sound started a while after its dialog begins.
struct TimedEffect {
    ID sound;             // an entry of the catalogue's effect sounds
    double startTime = 0; // tenths of a second after the dialog's start
    float pan = 0;        // where it sounds: -1 left, 0 centre, 1 right
};

// Sorted by start time; equal times keep their document order.
using TimedEffectList = std::vector<TimedEffect>;

// Appends one effect per effect_sound child of `element` (its sound and start_time values, each
// reported when missing and kept as the empty identifier or 0; its optional pan, centred when
// missing or not a number and brought into -1..1 with a report), then sorts the whole list by
// start time, stably.
void ReadTimedEffects(const Kiln::XmlElement& element, TimedEffectList& effects);

} // namespace Echowood::Logic
