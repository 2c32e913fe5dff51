/*
 * Builds the story objects wired to each other, loads them, and reloads them from the files in
 * place. Reload reads everything into fresh local objects first, so the running story is touched
 * only after the error count and, in a game, the snapshot check have both passed. It then cuts the
 * speech, swaps the fresh parts in and puts the player back.
 */
#include "story/StorySet.h"

#include "Log.h"
#include "logic/StorySnapshot.h"

#include <optional>
#include <string>
#include <utility>

namespace Echowood {

StorySet::StorySet(const Surroundings& surroundings)
    : soundPlayer(soundManager), gameState(graph),
      savedGames(gameState, characterObjects, surroundings.profiles),
      // The play manager is built next; the host only keeps its address until a script runs.
      ag(gameState, graph, characterObjects, playManager, surroundings.interfaceRequests),
      playManager(soundPlayer, graph, gameState, ag, savedGames, surroundings.random) {
    // The play manager exists only from here on, so the sound player is pointed at it once every
    // member has been built.
    soundPlayer.SetListener(&playManager);
}

bool StorySet::Load(const Kiln::SmartPtr<Kiln::Mixer>& mixer) {
    ForgetReported();
    soundManager.LoadAll();
    soundPlayer.SetMixer(mixer);
    if (!graph.CheckPlotVersion()) {
        return false;
    }
    characterObjects.Load();
    graph.LoadMap();
    graph.LoadScenes();
    return true;
}

StorySet::ReloadOutcome StorySet::Reload(const std::vector<Kiln::NarrowString>& scripts) {
    ForgetReported();
    const int errorsBefore = ErrorsLogged();
    Sound::SoundManager freshSounds;
    freshSounds.LoadAll();
    Logic::CharacterObjectManager freshObjects;
    Logic::Graph freshGraph;
    // On a failed version check, the fresh objects and graph stay unloaded, and only the checks
    // below keep them from being taken.
    if (freshGraph.CheckPlotVersion()) {
        freshObjects.Load();
        freshGraph.LoadMap();
        freshGraph.LoadScenes();
    }
    // Scripts are compiled only, and only when the host has a Lua state; each compile error is
    // logged and so counts toward the error total below.
    if (Kiln::Lua* lua = ag.GetLua()) {
        for (const Kiln::NarrowString& script : scripts) {
            Kiln::NarrowString error;
            if (!lua->CompileFile(script, error)) {
                Log(LogLevel::Error, "LUA ERROR " + script + ": " + error);
            }
        }
    }
    const bool inGame = playManager.IsGameInProgress();
    // Taken from the live state before anything is swapped, so it still describes where the player
    // stood and what they hold.
    const Logic::StorySnapshot snapshot = Logic::TakeSnapshot(gameState, characterObjects);
    // Errors from every step since errorsBefore count, including the Lua compiles, so one bad
    // script keeps the old story.
    if (const int errors = ErrorsLogged() - errorsBefore; errors > 0) {
        Log(LogLevel::Error, "RELOAD The story's files have " + std::to_string(errors) +
                                 (errors == 1 ? " error" : " errors") +
                                 " (logged above); the story as it was goes on");
        return ReloadOutcome::KeptOld;
    }
    if (std::optional<Kiln::NarrowString> reason = Logic::CheckSnapshot(snapshot, freshGraph);
        inGame && reason) {
        Log(LogLevel::Error, "RELOAD Not reloaded: " + *reason + "; the story as it was goes on");
        return ReloadOutcome::KeptOld;
    }
    // Nothing may still be spoken from the story read before: its effects lists go with it.
    soundPlayer.StopUiSpeech();
    playManager.BeforeStoryReload();
    soundManager.Refresh(freshSounds);
    characterObjects.ReplaceWith(std::move(freshObjects));
    graph = std::move(freshGraph);
    if (inGame) {
        // Restored after the swap, so the player's place and holdings go into the new character
        // objects and game state.
        Logic::RestoreSnapshot(snapshot, gameState, characterObjects);
        playManager.StoryReloaded();
    }
    const Logic::GameSave& at = snapshot.save;
    Log(LogLevel::Info, inGame ? "RELOAD The story was read again; the player stays at interaction node " +
                                     at.interactionNode.ToUtf8() + " of plot node " + at.plotNode.ToUtf8() +
                                     " of scene " + at.scene.ToUtf8()
                               : Kiln::NarrowString("RELOAD The story was read again"));
    return ReloadOutcome::Reloaded;
}

} // namespace Echowood
