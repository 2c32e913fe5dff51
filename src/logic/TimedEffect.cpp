#include "logic/TimedEffect.h"

#include "logic/XmlValue.h"

#include <algorithm>

namespace Echowood::Logic {

void ReadTimedEffects(const Kiln::XmlElement& element, TimedEffectList& effects) {
    for (Kiln::XmlElement item(element, "effect_sound"); item.IsValid(); item.Next()) {
        TimedEffect effect;
        float startTime = 0.0f;
        Logic::GetXmlValue(item, "sound", effect.sound);
        Logic::GetXmlValue(item, "start_time", startTime);
        effect.startTime = startTime;
        effects.push_back(effect);
    }
    std::stable_sort(effects.begin(), effects.end(),
                     [](const TimedEffect& a, const TimedEffect& b) { return a.startTime < b.startTime; });
}

} // namespace Echowood::Logic
