/*
 * Drives play as a state machine over the story graph. Tick moves the story on: EnterNode speaks a
 * step (NodeDialog), the end of speech (OnSpeechFinished) leads to NodeDone, NodeDone builds the
 * choice menu (WaitingForChoice), ChooseInteraction sets Chosen, and Chosen speaks the interaction
 * (InteractionDialog) and moves the position, after which the end of speech returns to EnterNode.
 * The current scene, plot node and interaction node always come from the game state's position,
 * looked up again on each call. A history of spoken dialogs with their effects feeds Repeat, and
 * an ending stops Tick. The save paths reset equipment, apply a saved game and restart this
 * machine, while moves write the auto save and the try-again save.
 */
#include "logic/PlayManager.h"

#include "Log.h"
#include "logic/AG.h"
#include "logic/GameState.h"
#include "logic/Graph.h"
#include "logic/PlayViews.h"
#include "logic/SaveLoadLabels.h"
#include "logic/SavedGames.h"
#include "logic/WeightedDialog.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace Echowood::Logic {

namespace {

// Labels queued as UI speech after a load or save succeeds or fails.
const ID kLoadGameDone = ID(SaveLoadLabels::kLoadGameDone);
const ID kLoadGameFailed = ID(SaveLoadLabels::kLoadGameFailed);
const ID kSaveGameDone = ID(SaveLoadLabels::kSaveGameDone);
const ID kSaveGameFailed = ID(SaveLoadLabels::kSaveGameFailed);

Kiln::NarrowString Utf8(const ID& id) {
    return Kiln::WideToUtf8(id.text);
}

} // namespace

PlayManager::PlayManager(StorySound& sound, Graph& storyGraph, GameState& game, AG& library,
                         SavedGames& saves, Logic::RandomSource draws)
    : soundPlayer(sound), graph(storyGraph), gameState(game), ag(library), savedGames(saves),
      random(std::move(draws)) {}

SceneNode* PlayManager::CurrentScene() const {
    return graph.FindScene(gameState.Current().Scene());
}

PlotNode* PlayManager::CurrentPlotNode() const {
    SceneNode* scene = CurrentScene();
    return scene ? scene->FindPlotNode(gameState.Current().PlotNodeId()) : nullptr;
}

// Resolves scene, then plot node, then interaction node, giving null at the first level that is
// not found.
InteractionNode* PlayManager::CurrentInteractionNode() const {
    PlotNode* plotNode = CurrentPlotNode();
    return plotNode ? plotNode->FindInteractionNode(gameState.Current().InteractionNodeId()) : nullptr;
}

// One call does at most one step. Waiting states are left only through OnSpeechFinished,
// ChooseInteraction or the resume methods.
void PlayManager::Tick() {
    // The story takes no step past its end; the ending's own dialog still plays out.
    if (ending != Ending::None) {
        return;
    }
    switch (state) {
    case State::EnterNode:
        EnterInteractionNode();
        break;
    case State::NodeDone:
        ShowInteractions();
        break;
    case State::Chosen:
        EnterInteraction();
        break;
    case State::InteractionDialog:
        if (animating) {
            // For example, 1500 ms elapsed of a 3000 ms dialog draws half the path. A duration of
            // 0, meaning nothing was queued, draws the whole path at once.
            const double progress = duration > 0 ? std::min(1.0, elapsed / duration) : 1.0;
            views.map->SetPathProgress(static_cast<float>(progress));
        }
        break;
    default:
        break;
    }
}

void PlayManager::ChooseInteraction(int index) {
    // The menu hides on every call. The choice is taken only while waiting for one, and only for
    // an index inside offered.
    views.menu->Hide();
    if (state == State::WaitingForChoice && index >= 0 && index < static_cast<int>(offered.size())) {
        state = State::Chosen;
        selected = offered[index];
    }
}

void PlayManager::InterruptDialog() {
    // A repeat left for a menu is over: the player comes back to the choice it repeated, which
    // is said on return, not under the way out.
    if (state == State::Repeating) {
        state = savedState;
        if (state == State::WaitingForChoice) {
            views.menu->Show();
        }
    }
    // Reached also after a repeat has been undone above, so a repeat made during a step's speech
    // marks that speech as interrupted.
    if (state == State::NodeDialog) {
        state = State::NodeInterrupted;
    } else if (state == State::InteractionDialog) {
        state = State::InteractionInterrupted;
    }
}

void PlayManager::ResumeDialog() {
    int durationMs = 0;
    if (state == State::NodeInterrupted) {
        state = State::NodeDialog;
        // The interrupted dialog is queued again from the milliseconds already counted, with the
        // same effects. For example, a stop after 2400 counted ms restarts at 2400. If it cannot
        // be queued, the step ends at once.
        if (!Queue(nodeDialog, durationMs, static_cast<int>(elapsed), effects)) {
            OnSpeechFinished();
        }
    } else if (state == State::InteractionInterrupted) {
        state = State::InteractionDialog;
        if (!Queue(interactionDialog, durationMs, static_cast<int>(elapsed), effects)) {
            OnSpeechFinished();
        }
    }
}

void PlayManager::ResumeSounds() {
    soundPlayer.ResumeStory();
}

void PlayManager::ResumeAfterRequest() {
    // Rebuilding the menu runs the condition scripts again and draws the weighted choice anew.
    if (state == State::WaitingForChoice) {
        ShowInteractions();
    }
}

void PlayManager::RequestResume() {
    views.playScreen->RequestResume();
}

void PlayManager::Repeat() {
    if (history.empty()) {
        return;
    }
    soundPlayer.StopUiSpeech();
    views.menu->Hide();
    // Read after the stop, which may already have moved the story on.
    savedState = state;
    state = State::Repeating;
    bool queued = false;
    // Queues every entry in order from its start, each with its own effects. The call comes before
    // "|| queued", so later entries are still queued after one has succeeded.
    for (const HistoryEntry& entry : history) {
        int durationMs = 0;
        queued = Queue(entry.first, durationMs, 0, entry.second) || queued;
    }
    // Nothing that can be spoken: there will be no end of speech to wait for.
    if (!queued) {
        OnSpeechFinished();
    }
}

// Update counts elapsed time only while a dialog, not other speech, is playing.
void PlayManager::OnSpeechStarted(bool isDialog) {
    speechCounting = isDialog;
}

// Returns whether the end of speech moved the story. It returns false in any other state, such as
// an end of UI speech while the menu waits.
bool PlayManager::OnSpeechFinished() {
    switch (state) {
    case State::NodeDialog:
        state = State::NodeDone;
        // An end asked for by a step script is shown only here, once that step's dialog is over.
        ShowPendingEnd();
        return true;
    case State::Repeating:
        state = savedState;
        if (state == State::WaitingForChoice) {
            views.menu->Show();
            views.menu->SpeakSelected();
        }
        return true;
    case State::InteractionDialog:
        state = State::EnterNode;
        ShowPendingEnd();
        return true;
    default:
        return false;
    }
}

// The flag tells EndGame, called from inside the script, to wait for the step's dialog before the
// end screen.
void PlayManager::RunStepScript(const Kiln::NarrowString& path, const Kiln::NarrowString& runBy) {
    runningStepScript = true;
    ag.RunScript(path, runBy);
    runningStepScript = false;
}

void PlayManager::ShowPendingEnd() {
    if (ending == Ending::AwaitsDialog) {
        ending = Ending::Reached;
        ag.ShowEndOfGame();
    }
}

void PlayManager::Update(int32_t dt) {
    if ((state == State::NodeDialog || state == State::InteractionDialog) && speechCounting) {
        // dt is read as 16.16 fixed-point seconds and turned into milliseconds. For example, dt
        // 32768 adds 500 ms.
        const float seconds = static_cast<float>(dt) / 65536.0f;
        elapsed += static_cast<double>(seconds) * 1000.0;
    }
}

void PlayManager::ResetGame() {
    state = State::EnterNode;
    silentSteps = 0;
    // True so the first step entered clears the log.
    nodeChanged = true;
    gameInProgress = true;
    tryAgainOffered = false;
    ending = Ending::None;
}

void PlayManager::NewGame() {
    const StoryPosition start = graph.StartPosition();
    gameState.SetPosition(start.scene, start.plotNode, start.interactionNode);
    gameState.Equipment().Reset();
    gameState.ClearRevealed();
    ResetGame();
    history.clear();
    historyStale = false;
    views.playScreen->SetSpeakTitleOnEnter(false);
}

// A running game, not ended, is continued as it stands. After an ending, the try-again save is
// loaded instead of the auto save. A missing file returns false in silence, while a failed load
// also speaks the failure label.
bool PlayManager::ContinueGame() {
    if (gameInProgress && ending == Ending::None) {
        return true;
    }
    const char* fileName = ending != Ending::None ? SavedGames::kTryAgainSave : SavedGames::kAutoSave;
    if (!savedGames.Exists(fileName)) {
        return false;
    }
    std::optional<GameSave> save = savedGames.Load(fileName);
    if (!save) {
        soundPlayer.QueueUiLabel(kLoadGameFailed);
        return false;
    }
    // Equipment is reset before the save is applied, so items of the game left do not carry over.
    gameState.Equipment().Reset();
    savedGames.Apply(*save);
    ResetGame();
    StartLoadedBeds();
    // What was heard before belongs to another walk.
    history.clear();
    historyStale = false;
    return true;
}

bool PlayManager::LoadGame() {
    if (!savedGames.SaveExists()) {
        return false;
    }
    std::optional<GameSave> save = savedGames.Load(SavedGames::kSave);
    if (!save) {
        soundPlayer.QueueUiLabel(kLoadGameFailed);
        return false;
    }
    gameState.Equipment().Reset();
    gameState.ClearRevealed();
    savedGames.Apply(*save);
    ResetGame();
    StartLoadedBeds();
    soundPlayer.QueueUiLabel(kLoadGameDone);
    history.clear();
    historyStale = false;
    return true;
}

// Takes the step's picture, else the plot node's, else the scene's. A static empty string stands
// in when there is no scene, because the result is returned by reference.
const Kiln::NarrowString& PlayManager::PlacePicture(const InteractionNode& node) const {
    if (!node.picture.empty()) {
        return node.picture;
    }
    if (const PlotNode* plotNode = CurrentPlotNode(); plotNode && !plotNode->picture.empty()) {
        return plotNode->picture;
    }
    static const Kiln::NarrowString kNone;
    const SceneNode* scene = CurrentScene();
    return scene ? scene->picture : kNone;
}

void PlayManager::StartLoadedBeds() {
    // At once: a game loaded from the in-game menu stays there, over the beds that go on under
    // it, which must already be the loaded place's and no longer those of the place left.
    const InteractionNode* node = CurrentInteractionNode();
    StartBeds(node ? node->ambient : ID::Empty(), node ? node->music : ID::Empty());
}

bool PlayManager::SaveGame() {
    const bool saved = savedGames.WriteSave() == SavedGames::WriteResult::Written;
    soundPlayer.QueueUiLabel(saved ? kSaveGameDone : kSaveGameFailed);
    return saved;
}

// Called from a step script, the end waits (AwaitsDialog) for that step's dialog. Otherwise it is
// reached at once. Returns whether it is reached now, and from then on Tick takes no step.
bool PlayManager::EndGame(const Kiln::NarrowString& pictureName, bool tryAgain) {
    views.endGame->SetEnding(pictureName, tryAgain);
    tryAgainOffered = tryAgain;
    ending = runningStepScript ? Ending::AwaitsDialog : Ending::Reached;
    return ending == Ending::Reached;
}

void PlayManager::ShowGlobalMap() {
    const SceneNode* scene = CurrentScene();
    // The global map marks the current scene's place, and the local map marks the plot node's
    // place on the scene's own map.
    ShowMap(graph.globalMap, scene ? scene->location : ID());
}

void PlayManager::ShowLocalMap() {
    const SceneNode* scene = CurrentScene();
    if (!scene) {
        return;
    }
    const PlotNode* plotNode = CurrentPlotNode();
    ShowMap(scene->map, plotNode ? plotNode->location : ID());
}

void PlayManager::ShowMap(const Map& map, const ID& marked) {
    views.map->SetMapPicture(map.image);
    std::vector<const Location*> visible;
    map.VisibleLocations(gameState.Revealed(), visible);
    views.map->SetLocations(visible);
    views.map->SetCurrentLocation(map.FindLocation(marked));
}

void PlayManager::AddToLog(const ID& dialog) {
    Kiln::WideString text;
    if (!soundPlayer.GetDialogText(dialog, text)) {
        text = u"<empty dialog>";
    }
    views.log->AddText(text);
}

bool PlayManager::Queue(const ID& dialog, int& durationMs, int startOffsetMs,
                        const Logic::TimedEffectList* effectList) {
    // An empty dialog is reported as not queued, with duration 0, without asking the sound player.
    durationMs = 0;
    if (!dialog.IsValid()) {
        return false;
    }
    return soundPlayer.QueueDialog(dialog, durationMs, startOffsetMs, effectList);
}

void PlayManager::EnterInteractionNode() {
    views.map->ResetPath();
    views.menu->Hide();
    views.playScreen->ShowStoryLayout();
    // The log is cleared only when the last move changed scene or plot, so steps inside one plot
    // node add to the same log.
    if (nodeChanged) {
        views.log->Clear();
    }

    // Cleared first so a missing node leaves no stale dialog. The state below still becomes
    // NodeDialog and ends at once, so the story goes on to the menu.
    nodeDialog = ID();
    effects = nullptr;
    InteractionNode* node = CurrentInteractionNode();
    if (!node) {
        Log(LogLevel::Error, "PLOT ERROR Interaction node could not be found: " +
                                 Utf8(gameState.Current().InteractionNodeId()));
    } else {
        const SceneNode* scene = CurrentScene();
        const PlotNode* plotNode = CurrentPlotNode();
        if (scene) {
            // Entering a scene reveals its place on the global map, and entering a plot node
            // reveals its place on the scene's map, unless the place is visible already.
            const Location* place = graph.globalMap.FindLocation(scene->location);
            if (place && !place->visible) {
                gameState.RevealLocation(LocationRef{graph.globalMap.owner, scene->location});
            }
        }
        if (scene && plotNode) {
            const Location* place = scene->map.FindLocation(plotNode->location);
            if (place && !place->visible) {
                gameState.RevealLocation(LocationRef{scene->map.owner, plotNode->location});
            }
        }

        views.playScreen->SetPlacePicture(PlacePicture(*node));
        // The dialog is drawn and logged before the action script runs, and PlayNode plays that
        // same drawn dialog.
        if (node->dialogs.Choose(random)) {
            node->dialogDrawn = true;
            AddToLog(node->dialogs.GetChosen());
        }
        const Kiln::NarrowString step = "interaction node " + Utf8(node->id) + " of " + WherePlotNode();
        CheckStepSounds(node->dialogs, node->effects, step);
        CheckPlaces();
        if (!node->actionScript.empty()) {
            // The script runs before the dialog is queued and the beds are started, with
            // runningStepScript set so an ending it asks for waits for this dialog.
            RunStepScript(node->actionScript, step);
        }
        int durationMs = 0;
        nodeDialog = PlayNode(*node, durationMs, 0);
        effects = &node->effects;
        duration = durationMs;
        elapsed = 0;

        Kiln::WideString title;
        if (plotNode) {
            soundPlayer.GetDialogText(plotNode->titleDialog, title);
        }
        views.title->SetText(title);
    }

    state = State::NodeDialog;
    // Steps with nothing to speak are counted. CheckEmptyInteraction uses the count to stop
    // automatic steps that go round without end.
    if (nodeDialog.IsValid()) {
        silentSteps = 0;
        history.emplace_back(nodeDialog, effects);
    } else {
        ++silentSteps;
        OnSpeechFinished();
    }
}

ID PlayManager::PlayNode(InteractionNode& node, int& durationMs, int startOffsetMs) {
    ID dialog;
    const bool hasDialogs = !node.dialogs.entries.empty();
    if (hasDialogs) {
        const ID chosen = node.dialogs.GetChosen();
        if (Queue(chosen, durationMs, startOffsetMs, &node.effects)) {
            dialog = chosen;
        }
        // The drawn dialog is reset even when it could not be queued, so the next visit draws
        // again.
        node.dialogs.ResetChosen();
        node.dialogDrawn = false;
    }
    const BedsFound found = StartBeds(node.ambient, node.music);
    // A node without dialogs is a silent step: what it leaves playing is no mistake.
    if (!found.ambient && hasDialogs) {
        Log(LogLevel::Warning, "PLOT ERROR Missing ambient in interaction node " + Utf8(node.id));
    }
    if (!found.music && hasDialogs) {
        Log(LogLevel::Warning, "PLOT ERROR Missing music in interaction node " + Utf8(node.id));
    }
    return dialog;
}

// The sound player is given the scene's, plot node's and step's own ids and picks the bed among
// them. The result tells whether an ambient and a music were found.
PlayManager::BedsFound PlayManager::StartBeds(const ID& ambient, const ID& music) {
    const SceneNode* scene = CurrentScene();
    const PlotNode* plotNode = CurrentPlotNode();
    BedsFound found;
    found.ambient = soundPlayer.SetAmbientFrom(scene ? scene->ambient : ID::Empty(),
                                               plotNode ? plotNode->ambient : ID::Empty(), ambient);
    found.music = soundPlayer.SetMusicFrom(scene ? scene->music : ID::Empty(),
                                           plotNode ? plotNode->music : ID::Empty(), music);
    return found;
}

ID PlayManager::PlayInteraction(Interaction& interaction, int& durationMs, int startOffsetMs) {
    durationMs = 0;
    // Stops UI speech, such as the menu reading, first. An interaction without dialogs returns
    // before the beds start, so it leaves the current beds playing.
    soundPlayer.StopUiSpeech();
    if (interaction.dialogs.entries.empty()) {
        return ID();
    }
    ID dialog;
    const ID chosen = interaction.dialogs.GetChosen();
    if (Queue(chosen, durationMs, startOffsetMs, &interaction.effects)) {
        dialog = chosen;
    }
    interaction.dialogs.ResetChosen();
    interaction.dialogDrawn = false;

    const BedsFound found = StartBeds(interaction.ambient, interaction.music);
    if (!found.ambient) {
        Log(LogLevel::Warning, "PLOT ERROR Missing ambient in interaction " + Utf8(interaction.id));
    }
    if (!found.music) {
        Log(LogLevel::Warning, "PLOT ERROR Missing music in interaction " + Utf8(interaction.id));
    }
    return dialog;
}

void PlayManager::ShowInteractions() {
    offered.clear();
    views.menu->Clear();
    PlotNode* plotNode = CurrentPlotNode();
    const InteractionNode* node = CurrentInteractionNode();
    if (plotNode && node) {
        std::vector<ID> candidates;
        std::vector<int> weights;
        // Every interaction from the current step whose condition passes is kept. Weight 0 puts it
        // on offer directly, while weighted ones compete for one place drawn by weight.
        for (auto& [id, interaction] : plotNode->interactions) {
            if (interaction.from != node->id) {
                continue;
            }
            bool passes = true;
            if (!interaction.conditionScript.empty()) {
                ag.RunScript(interaction.conditionScript,
                             "the condition of interaction " + Utf8(id) + " of " + WherePlotNode());
                passes = ag.TakeConditionResult();
            }
            if (!passes) {
                continue;
            }
            if (interaction.weight == 0) {
                offered.push_back(id);
            } else {
                candidates.push_back(id);
                weights.push_back(interaction.weight);
            }
        }
        if (!candidates.empty()) {
            const int drawn = Logic::WeightedIndex(weights, random);
            if (drawn != -1) {
                offered.push_back(candidates[drawn]);
            }
        }
        // The sort is stable, so interactions of equal priority keep their ID order. For example,
        // a (priority 2) and d (priority 1) come out as d, a.
        std::stable_sort(offered.begin(), offered.end(), [plotNode](const ID& a, const ID& b) {
            return plotNode->FindInteraction(a)->priority < plotNode->FindInteraction(b)->priority;
        });
    }

    // A single empty interaction is chosen here without a menu, and Tick then enters it.
    if (CheckEmptyInteraction()) {
        return;
    }
    silentSteps = 0;

    for (const ID& id : offered) {
        views.menu->AddItem(*plotNode->FindInteraction(id));
    }
    // The history is cleared at the next choice, not now, so Repeat at the menu still repeats what
    // led to it.
    historyStale = true;
    views.menu->Refresh();
    views.menu->SpeakSelected();
    state = State::WaitingForChoice;
    views.menu->Show();
    views.playScreen->ShowInteractionsPane();
}

// Counts the offered interactions with and without a menu dialog. Exactly one empty and none full
// is taken automatically, unless kMaxSilentSteps silent steps have passed. Only full ones give a
// normal menu. Any other mix is logged once and still shown, so, for example, one empty with two
// full shows all three.
bool PlayManager::CheckEmptyInteraction() {
    const PlotNode* plotNode = CurrentPlotNode();
    int empty = 0;
    int full = 0;
    for (const ID& id : offered) {
        const Interaction* interaction = plotNode->FindInteraction(id);
        if (interaction->menuDialog.IsValid()) {
            ++full;
        } else {
            ++empty;
        }
    }
    if (empty == 1 && full == 0) {
        if (silentSteps >= kMaxSilentSteps) {
            // The story goes round without a word or a choice: stop here, with nothing offered,
            // where the player can still use the menus.
            Log(LogLevel::Error, "PLOT ERROR Automatic steps go round without a word or a choice; stopped at "
                                 "interaction node " +
                                     Utf8(gameState.Current().InteractionNodeId()) + " of plot node " +
                                     Utf8(gameState.Current().PlotNodeId()) + " in scene " +
                                     Utf8(gameState.Current().Scene()));
            offered.clear();
            return false;
        }
        selected = offered[0];
        state = State::Chosen;
        return true;
    }
    if (empty == 0 && full > 0) {
        return false;
    }
    const Kiln::NarrowString where =
        " from interaction node " + Utf8(gameState.Current().InteractionNodeId()) + " in " + WherePlotNode();
    if (empty >= 2) {
        LogOnce(LogLevel::Error, "PLOT ERROR more than one empty interaction" + where);
    } else if (empty != 0 || full != 0) {
        LogOnce(LogLevel::Error, "PLOT ERROR empty and not empty interactions mixed together" + where);
    } else {
        LogOnce(LogLevel::Error, "PLOT ERROR there are no interactions" + where);
    }
    return false;
}

void PlayManager::EnterInteraction() {
    if (historyStale) {
        history.clear();
        historyStale = false;
    }
    PlotNode* plotNode = CurrentPlotNode();
    Interaction* interaction = plotNode ? plotNode->FindInteraction(selected) : nullptr;
    interactionDialog = ID();
    if (interaction) {
        if (interaction->dialogs.Choose(random)) {
            interaction->dialogDrawn = true;
            AddToLog(interaction->dialogs.GetChosen());
        }
        const Kiln::NarrowString step = "interaction " + Utf8(interaction->id) + " of " + WherePlotNode();
        CheckStepSounds(interaction->dialogs, interaction->effects, step);
        if (!interaction->actionScript.empty()) {
            RunStepScript(interaction->actionScript, step);
        }
        int durationMs = 0;
        interactionDialog = PlayInteraction(*interaction, durationMs, 0);
        effects = &interaction->effects;
        duration = durationMs;
        elapsed = 0;
    }

    // The position moves before the interaction is spoken. The result decides whether the next
    // step clears the log.
    nodeChanged = FinishInteraction();

    state = State::InteractionDialog;
    // An interaction that is missing or says nothing counts as a silent step and ends its speech
    // at once.
    if (interaction && interactionDialog.IsValid()) {
        silentSteps = 0;
        history.emplace_back(interactionDialog, effects);
    } else {
        ++silentSteps;
        OnSpeechFinished();
    }
}

// The destination is first looked for among this plot node's reference nodes, which jump to
// another scene, plot node or step, and then among its interaction nodes. Returns true only for a
// reference that changes scene or plot.
bool PlayManager::FinishInteraction() {
    animating = false;
    const PlotNode* plotNode = CurrentPlotNode();
    const Interaction* interaction = plotNode ? plotNode->FindInteraction(selected) : nullptr;
    const ID destination = interaction ? interaction->to : ID();

    const ReferenceNode* reference = plotNode ? plotNode->FindReferenceNode(destination) : nullptr;
    if (reference) {
        const SceneNode* targetScene = graph.FindScene(reference->sceneNode);
        const PlotNode* targetPlot = targetScene ? targetScene->FindPlotNode(reference->plotNode) : nullptr;
        const InteractionNode* targetNode =
            targetPlot ? targetPlot->FindInteractionNode(reference->interactionNode) : nullptr;
        const bool sceneChanges = reference->sceneNode != gameState.Current().Scene();
        const bool plotChanges = reference->plotNode != gameState.Current().PlotNodeId();
        if (targetNode) {
            const SceneNode* scene = CurrentScene();
            // A scene change animates between the scenes' places on the global map. A plot change
            // within one scene animates between the plot nodes' places on the scene's map. Either
            // change empties the history.
            if (sceneChanges) {
                history.clear();
                if (scene && scene->location != targetScene->location) {
                    SetupAnimation(graph.globalMap, scene->location, targetScene->location);
                }
            } else if (plotChanges) {
                history.clear();
                if (scene && plotNode->location != targetPlot->location) {
                    SetupAnimation(scene->map, plotNode->location, targetPlot->location);
                }
            }
            gameState.SetPosition(reference->sceneNode, reference->plotNode, reference->interactionNode);
            if (sceneChanges || plotChanges) {
                // The try-again save is written only on a change of scene or plot, and the auto
                // save after every move that lands.
                savedGames.WriteTryAgainSave();
            }
            savedGames.WriteAutoSave();
        } else {
            Log(LogLevel::Error, "PLOT ERROR In reference node: " + Utf8(reference->id) +
                                     " - destination SceneNode not found - " + Utf8(reference->sceneNode));
        }
        return sceneChanges || plotChanges;
    }

    if (plotNode && plotNode->FindInteractionNode(destination)) {
        gameState.SetInteractionNode(destination);
    } else {
        Log(LogLevel::Error,
            "PLOT ERROR Error interaction destination could not be found: " + Utf8(destination));
    }
    savedGames.WriteAutoSave();
    return false;
}

// The path is shown only when both ends are places on this map. Both are revealed first so they
// appear among the drawn locations, and Tick then moves the progress along while the interaction
// speaks.
void PlayManager::SetupAnimation(const Map& map, const ID& from, const ID& to) {
    views.map->SetMapPicture(map.image);
    const Location* fromPlace = map.FindLocation(from);
    const Location* toPlace = map.FindLocation(to);
    if (!fromPlace || !toPlace) {
        return;
    }
    if (!fromPlace->visible && gameState.RevealLocation(LocationRef{map.owner, from})) {
        Log(LogLevel::Error, "force RevealLocation");
    }
    if (!toPlace->visible) {
        gameState.RevealLocation(LocationRef{map.owner, to});
    }
    animating = true;
    std::vector<const Location*> visible;
    map.VisibleLocations(gameState.Revealed(), visible);
    views.map->SetLocations(visible);
    views.playScreen->ShowMapLayout();
    views.map->SetPath(*fromPlace, *toPlace);
    views.map->SetPathProgress(0);
}

} // namespace Echowood::Logic
