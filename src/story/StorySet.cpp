#include "story/StorySet.h"

#include "Log.h"

namespace Echowood {

StorySet::StorySet(const Surroundings& surroundings)
    : soundPlayer(soundManager), gameState(graph),
      savedGames(gameState, characterObjects, surroundings.profiles),
      // The play manager is built next; the host only keeps its address until a script runs.
      ag(gameState, graph, characterObjects, playManager, surroundings.interfaceRequests),
      playManager(soundPlayer, graph, gameState, ag, savedGames, surroundings.random) {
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

} // namespace Echowood
