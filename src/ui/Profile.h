#pragma once

#include "kiln/core/String.h"
#include "kiln/input/KeyCodes.h"
#include "sound/SoundChannels.h"
#include "ui/MenuNavigation.h"

namespace Echowood::UI {

// When the developer console opens by itself on the first script or story error of a run, with
// its sound, so that an author at play hears that something went wrong. Stored as its number.
enum class ConsoleOnError : int {
    Never = 0,      // a player's build: errors go to the log only
    WithAuthor = 1, // only in a game started with --author (or --watch); what a profile starts with
    Always = 2,
};

// Whether the console opens on an error under `setting` in a game started with or without
// --author.
inline bool ConsoleOpensOnError(ConsoleOnError setting, bool author) {
    return setting == ConsoleOnError::Always || (setting == ConsoleOnError::WithAuthor && author);
}

// One player's settings: a level for each sound channel and a master level (0 to 10), the listening settings
// (speech rate and ducking, 0 to 10), the seven key bindings, what menus do at their ends, how often the
// introduction was played and whether this is the active profile. Each binding also has fixed
// alternatives that always work; the matchers below say which keys mean what.
struct Profile {
    // Measured over the rendered relight walk, speech and beds rendered apart (median of 0.4 s
    // windows): speech stands 8.6 dB over music and ambience without ducking, 14.4 dB at depth 3
    // and 16.4 dB at depth 4, past the 15 dB a listener needs to follow the words with ease.
    static constexpr int kDefaultDucking = 4;

    Kiln::WideString name;
    int leftKey = Kiln::KEY_SPACE; // opens the in-game menu from the play screen
    int rightKey = Kiln::KEY_BACK; // Back
    int helpKey = Kiln::KEY_H;     // speaks the screen's help
    int mapKey = Kiln::KEY_M;      // the local map; between the maps
    int eqKey = Kiln::KEY_C;       // the equipment
    int repeatKey = Kiln::KEY_R;   // repeats the last speech
    int whereKey = Kiln::KEY_W;    // says where the player is and what they hold (play screen)
    Sound::ChannelLevels levels = Sound::DefaultChannelLevels(); // by Sound::ChannelIndex
    int master = Sound::kMaxChannelLevel;                        // 0 to 10, in front of every channel's level
    int speechRate = 0;            // speech plays 1.0 + 0.15 x this times as fast, at the same pitch
    int ducking = kDefaultDucking; // ambience and music fall by 2 dB x this while speech plays
    MenuEnds menuEnds = MenuEnds::Stop;
    int timesIntroductionPlayed = 0;
    int active = 0; // 1 for the active profile
    ConsoleOnError consoleOnError = ConsoleOnError::WithAuthor;

    int& Level(Sound::SoundKind channel) { return levels[Sound::ChannelIndex(channel)]; }
    int Level(Sound::SoundKind channel) const { return levels[Sound::ChannelIndex(channel)]; }

    // Escape too: in the story there is nothing to go back to, and players reach for it.
    bool IsGameMenuKey(int key) const {
        return Bound(key, leftKey) || key == Kiln::KEY_SPACE || key == Kiln::KEY_LSOFT ||
               key == Kiln::KEY_ESCAPE;
    }
    // The right soft key is Back everywhere but on the play screen, where it repeats.
    bool IsBackKey(int key, bool onPlayScreen = false) const {
        return Bound(key, rightKey) || key == Kiln::KEY_ESCAPE || (!onPlayScreen && key == Kiln::KEY_RSOFT);
    }
    bool IsHelpKey(int key) const { return Bound(key, helpKey) || key == Kiln::KEY_H || key == Kiln::KEY_F1; }
    bool IsMapKey(int key) const { return Bound(key, mapKey) || key == Kiln::KEY_M; }
    bool IsEquipmentKey(int key) const { return Bound(key, eqKey) || key == Kiln::KEY_C; }
    bool IsWhereKey(int key) const { return Bound(key, whereKey) || key == Kiln::KEY_W; }
    bool IsRepeatKey(int key) const {
        return Bound(key, repeatKey) || key == Kiln::KEY_R || key == Kiln::KEY_RSOFT;
    }

private:
    // A binding of 0 or less is no key (a stored map key may be 0).
    static bool Bound(int key, int binding) { return binding > 0 && key == binding; }
};

} // namespace Echowood::UI
