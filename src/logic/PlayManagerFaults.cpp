#include "Log.h"
#include "logic/GameState.h"
#include "logic/Graph.h"
#include "logic/PlayManager.h"

// What the play manager logs of the faults a story meets as it is played: each once, naming the
// step, the plot node and the scene.

namespace Echowood::Logic {

namespace {

Kiln::NarrowString Utf8(const ID& id) {
    return Kiln::WideToUtf8(id.text);
}

} // namespace

Kiln::NarrowString PlayManager::WherePlotNode() const {
    return "plot node " + Utf8(gameState.Current().PlotNodeId()) + " of scene " +
           Utf8(gameState.Current().Scene());
}

void PlayManager::CheckStepSounds(const WeightedDialogList& dialogs, const TimedEffectList& timedEffects,
                                  const Kiln::NarrowString& step) {
    Kiln::WideString ignored;
    for (const auto& entry : dialogs.entries) {
        if (entry.dialog.IsValid() && !soundPlayer.GetDialogText(entry.dialog, ignored)) {
            LogOnce(LogLevel::Error,
                    "SOUND ERROR Dialog " + Utf8(entry.dialog) + " of " + step + " is in no sound list");
        }
    }
    for (const TimedEffect& effect : timedEffects) {
        if (effect.sound.IsValid() && !soundPlayer.HasEffect(effect.sound)) {
            LogOnce(LogLevel::Error,
                    "SOUND ERROR Effect " + Utf8(effect.sound) + " of " + step + " is in no sound list");
        }
    }
}

void PlayManager::CheckPlaces() {
    const SceneNode* scene = CurrentScene();
    const PlotNode* plotNode = CurrentPlotNode();
    // A scene or a story without a map has no places to miss.
    if (scene && scene->location.IsValid() && !graph.globalMap.locations.empty() &&
        !graph.globalMap.FindLocation(scene->location)) {
        LogOnce(LogLevel::Error, "PLOT ERROR Place " + Utf8(scene->location) + " of scene " +
                                     Utf8(scene->id) + " is not on the story's map");
    }
    if (scene && plotNode && plotNode->location.IsValid() && !scene->map.locations.empty() &&
        !scene->map.FindLocation(plotNode->location)) {
        LogOnce(LogLevel::Error, "PLOT ERROR Place " + Utf8(plotNode->location) + " of " + WherePlotNode() +
                                     " is not on the scene's map");
    }
}

} // namespace Echowood::Logic
