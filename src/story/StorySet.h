#pragma once

#include "kiln/audio/Mixer.h"
#include "kiln/core/SmartPtr.h"
#include "logic/AG.h"
#include "logic/CharacterObjectManager.h"
#include "logic/GameState.h"
#include "logic/Graph.h"
#include "logic/PlayManager.h"
#include "logic/ProfileView.h"
#include "logic/SavedGames.h"
#include "logic/WeightedDialog.h"
#include "sound/SoundManager.h"
#include "sound/SoundPlayer.h"

#include <vector>

namespace Echowood {

// The story objects of one game: the sound catalogue, the sound player, the character objects,
// the plot graph, the game state, the saved games, the AG host with its Lua state and the play
// manager, each given its collaborators at construction. The game application, storywalk and the
// tests each hold one, so the story runs the same way in all three.
//
// Construction connects everything and loads nothing; Load then brings in the sounds and the
// story. The interface adds its views to the play manager (PlayManager::SetViews) once it has
// built them; until then the play manager shows nothing.
//
// The members are public because the game hands them on to its interface by reference; they are
// made in the order listed and destroyed in reverse.
class StorySet {
public:
    // What the story needs from around it. Neither reference is used before the set has been
    // built, so the game may hand over members of its own that are constructed after the set.
    struct Surroundings {
        const Logic::ProfileView& profiles;          // names the player whose saves are read and written
        Logic::InterfaceRequests& interfaceRequests; // asked for the end-of-game screen
        Logic::RandomSource random;                  // draws the weighted dialogs and interactions
    };

    explicit StorySet(const Surroundings& surroundings);
    StorySet(const StorySet&) = delete;
    StorySet& operator=(const StorySet&) = delete;

    // The steps of the game's late initialisation that concern the story, in its order: the
    // catalogue loads its lists, the sound player plays on `mixer`, and, when the story's version
    // checks, the character objects, the global map and the scenes are loaded. Returns false when
    // the story was not loaded (the version check has logged why); the sounds are loaded anyway,
    // so the interface still speaks.
    bool Load(const Kiln::SmartPtr<Kiln::Mixer>& mixer);

    enum class ReloadOutcome {
        Reloaded, // the story now plays from the files as they are, the player where they were
        KeptOld,  // the files have errors (logged): the story as it was goes on
    };
    // Reads the story's files again (the sound lists, the character objects, the maps and the
    // scenes) and compiles `scripts` (virtual paths of Lua files) without running them. When
    // nothing of that logged an error and the player's position is still in the story, the story
    // read becomes the one played: the speech is cut short, the player is put back where they
    // stood with what they hold, the objects' active flags and the places revealed, and the
    // play manager takes it up (PlayManager::StoryReloaded). Otherwise nothing changes. Each
    // outcome is logged with a line that begins "RELOAD".
    ReloadOutcome Reload(const std::vector<Kiln::NarrowString>& scripts);

    Sound::SoundManager soundManager; // the catalogue
    Sound::SoundPlayer soundPlayer;
    Logic::CharacterObjectManager characterObjects;
    Logic::Graph graph;
    Logic::GameState gameState;
    Logic::SavedGames savedGames;
    Logic::AG ag;
    Logic::PlayManager playManager;
};

} // namespace Echowood
