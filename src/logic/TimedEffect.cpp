/*
 * Reads a story element's timed effect sounds from XML, checks each pan value, and keeps the whole
 * list ordered by start time.
 */
#include "logic/TimedEffect.h"

#include "Log.h"
#include "logic/XmlValue.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace Echowood::Logic {

namespace {

// A number from -1 to 1; anything else is reported, a number off the range taken to its nearer
// end and the rest centred.
float ReadPan(const Kiln::NarrowString& text, const ID& sound) {
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtod skips leading spaces and parses the longest number prefix. The loop then lets only
    // trailing spaces follow. Example: " 0.5 " gives 0.5, "0.5x" is not a number and is centred,
    // "2" becomes 1 with a report, and empty text is centred.
    const double value = std::strtod(begin, &end);
    while (end && std::isspace(static_cast<unsigned char>(*end))) {
        ++end;
    }
    // NaN is rejected because it would fail both range tests. Infinities count as numbers and go
    // to the nearer end.
    const bool number = end != begin && end && *end == '\0' && !std::isnan(value);
    if (number && value >= -1 && value <= 1) {
        return static_cast<float>(value);
    }
    const float used = number ? (value < 0 ? -1.0f : 1.0f) : 0.0f;
    const char* usedText = used == 0 ? "0" : (used < 0 ? "-1" : "1");
    Log(LogLevel::Error, "PLOT ERROR Effect pan is not a number from -1 to 1: \"" + text + "\", using " +
                             usedText + " for " + sound.ToUtf8());
    return used;
}

} // namespace

void ReadTimedEffects(const Kiln::XmlElement& element, TimedEffectList& effects) {
    for (Kiln::XmlElement item(element, "effect_sound"); item.IsValid(); item.Next()) {
        TimedEffect effect;
        float startTime = 0.0f;
        Logic::GetXmlValue(item, "sound", effect.sound);
        Logic::GetXmlValue(item, "start_time", startTime);
        effect.startTime = startTime;
        Kiln::NarrowString pan;
        // Pan is optional. When it is absent the effect keeps its pan of 0.
        if (Logic::GetXmlValue(item, "pan", pan, false)) {
            effect.pan = ReadPan(pan, effect.sound);
        }
        effects.push_back(effect);
    }
    // Sorts the whole list, including effects appended by earlier calls, so new effects merge in
    // by time and equal times keep their order.
    std::stable_sort(effects.begin(), effects.end(),
                     [](const TimedEffect& a, const TimedEffect& b) { return a.startTime < b.startTime; });
}

} // namespace Echowood::Logic
