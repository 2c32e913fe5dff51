#pragma once

#include "kiln/debug/DebugOverlay.h"
#include "sound/SoundPlayer.h"

namespace Echowood {

// The developer console heard: an interface sound when it opens and another when it closes, so
// that a player who cannot see the screen knows when the keys stop reaching the game, and when
// they reach it again.
class ConsoleSounds : public Kiln::DebugOverlay::Listener {
public:
    explicit ConsoleSounds(Sound::SoundPlayer& soundPlayer) : player(soundPlayer) {}

    void OnConsoleOpened() override;
    void OnConsoleClosed() override;

private:
    Sound::SoundPlayer& player;
};

} // namespace Echowood
