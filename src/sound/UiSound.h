#pragma once

#include "kiln/core/String.h"
#include "sound/Sound.h"

namespace Echowood::Sound {

// A spoken interface label, key name or help text, with the text the interface shows for it.
class UiSound : public Sound {
public:
    Kiln::WideString name; // line breaks turned into spaces
};

} // namespace Echowood::Sound
