#pragma once

#include "kiln/core/String.h"
#include "logic/AG.h"
#include "logic/ID.h"
#include "logic/PlayViews.h"
#include "logic/StorySound.h"
#include "logic/TimedEffect.h"
#include "logic/WeightedDialog.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Echowood::Logic {

class GameState;
class Graph;
class Interaction;
class InteractionNode;
class Map;
class PlotNode;
class SavedGames;
class SceneNode;

// Walks the plot graph as the player listens and chooses: enters interaction nodes (revealing
// their places, logging and speaking their dialogs, running their scripts), offers the
// interactions whose conditions pass, plays the chosen one and follows its destination,
// animating journeys on the map and writing the automatic and try-again saves. Also carries out
// the new, continue, load and save commands of the menus. Main thread only; driven by Tick from
// the play screen, Update with the frame time, and the sound player's speech reports.
//
// Its collaborators are given at construction and outlive it; none is used before construction
// has finished, so the AG host may be handed this object while it is being built. The views are
// the interface's and come later, as one bundle; until then they do nothing.
class PlayManager : public SpeechListener, public GameEndListener {
public:
    // The states of the story machine.
    enum class State {
        EnterNode,              // the current interaction node is entered on the next tick
        NodeDialog,             // the node's dialog is playing
        NodeInterrupted,        // the node's dialog was interrupted by the in-game menu
        NodeDone,               // the interactions are offered on the next tick
        WaitingForChoice,       // the interactions menu is shown
        Repeating,              // the history is being repeated
        Chosen,                 // an interaction was chosen; it plays on the next tick
        InteractionDialog,      // the interaction's dialog is playing
        InteractionInterrupted, // the interaction's dialog was interrupted by the in-game menu
    };

    // How far the game has come to its end. The story machine above goes on while an ending's
    // dialog plays out, so this is a second state beside it rather than more of its states.
    enum class Ending {
        None,         // the story goes on
        AwaitsDialog, // a step's script ended the game; the end screen waits for the step's dialog
        Reached,      // the game is over: the story takes no further step
    };

    // `random` draws the weighted dialogs and the weighted interaction of each menu.
    PlayManager(StorySound& soundPlayer, Graph& graph, GameState& gameState, AG& ag, SavedGames& savedGames,
                Logic::RandomSource random);
    ~PlayManager() override = default;
    PlayManager(const PlayManager&) = delete;
    PlayManager& operator=(const PlayManager&) = delete;

    // The interface's views; views left out do nothing.
    void SetViews(const PlayViews& interfaceViews) { views = interfaceViews.Completed(); }

    // Driven by the play screen.
    void Tick();
    bool IsWaitingForChoice() const { return state == State::WaitingForChoice; }
    // Hides the menu; while waiting for a choice, a non-negative index chooses that offered
    // interaction.
    void ChooseInteraction(int index);
    void InterruptDialog();
    // Queues an interrupted dialog again, from the point already heard.
    void ResumeDialog();
    void ResumeSounds();
    // While waiting for a choice, builds the menu again (scripts or equipment may have changed
    // what is offered).
    void ResumeAfterRequest();
    void RequestResume();
    // Replays every dialog heard since the last choice, then returns to the state it left.
    void Repeat();

    // The sound player's reports.
    void OnSpeechStarted(bool isDialog) override;
    bool OnSpeechFinished() override;

    // `dt` is the frame time in 16.16 fixed-point seconds.
    void Update(int32_t dt);

    // The menus' commands. Continue and load read the save whole and check it before anything
    // changes: a damaged one changes nothing, speaks "Game_menu_screen/load_game_failed" and
    // returns false (as does a missing one, which speaks nothing). Continue also returns true
    // when a game simply goes on. Save speaks "Game_menu_screen/save_game_done" when the file
    // was written and "Game_menu_screen/save_game_failed" (and returns false) when it was not.
    void NewGame();
    bool ContinueGame();
    bool LoadGame();
    bool SaveGame();
    // Called by the AG library when a script ends the game. The script of a node or of a chosen
    // interaction runs before that step's dialog is queued: the ending is then heard to its end
    // (or until it is cut short) before the end-of-game screen is asked for, and the story takes
    // no further step. Any other script's end is shown at once.
    bool EndGame(const Kiln::NarrowString& pictureName, bool tryAgain) override;
    bool IsGameInProgress() const { return gameInProgress; }
    bool IsTryAgainOffered() const { return tryAgainOffered; }
    bool IsGameEnded() const { return ending != Ending::None; }
    void SetGameInProgress(bool inProgress) { gameInProgress = inProgress; }

    // The map screens: the global map with the current scene marked, or the current scene's map
    // with the current plot node marked.
    void ShowGlobalMap();
    void ShowLocalMap();

    // The story is about to be read again from its files (the caller has cut the speech short,
    // which moved a step being heard on as its end would): what repeat would play is noted by
    // the steps that said it, not by the story read before.
    void BeforeStoryReload();
    // The story was read again and the player put back where they stood. Forgets everything held
    // of the story read before. Repeat plays the same steps' dialogs from the new files (a
    // step's same dialog when it still has it, else its first; a step that has gone is left
    // out); a menu on offer is built again from the new interactions and spoken.
    void StoryReloaded();

    State GetState() const { return state; }
    // The interactions of the current menu, in menu order.
    const std::vector<ID>& Offered() const { return offered; }

private:
    using HistoryEntry = std::pair<ID, const Logic::TimedEffectList*>;
    // A dialog of the history by the step that said it, which outlasts a reload.
    struct HistoryStep {
        ID scene;
        ID plotNode;
        ID step; // an interaction node or an interaction of the plot node
        bool interaction = false;
        ID dialog;
    };

    // The current position's elements, looked up in the graph; null as soon as one is missing.
    SceneNode* CurrentScene() const;
    PlotNode* CurrentPlotNode() const;
    InteractionNode* CurrentInteractionNode() const;

    void EnterInteractionNode();
    void ShowInteractions();
    // Takes a single empty interaction at once (true); otherwise reports an odd mix and lets the
    // menu be shown (false).
    bool CheckEmptyInteraction();
    void EnterInteraction();
    // Follows the chosen interaction's destination; true when the plot node or scene changes.
    bool FinishInteraction();
    void SetupAnimation(const Map& map, const ID& from, const ID& to);
    void ShowMap(const Map& map, const ID& marked);
    // Queues the element's drawn dialog and sets ambient and music from it and its plot node and
    // scene. Returns the dialog queued, or the empty identifier.
    ID PlayNode(InteractionNode& node, int& durationMs, int startOffsetMs);
    ID PlayInteraction(Interaction& interaction, int& durationMs, int startOffsetMs);
    // Which of the two beds a step found, through itself, its plot node or its scene.
    struct BedsFound {
        bool ambient = false;
        bool music = false;
    };
    // Starts the ambience and music of the current place, a step's own (`ambient`, `music`,
    // possibly empty) before its plot node's and its scene's.
    BedsFound StartBeds(const ID& ambient, const ID& music);
    // The beds of the place a save has just put the player in.
    void StartLoadedBeds();
    // The picture shown at `node`: its own, else its plot node's, else its scene's (empty for none).
    const Kiln::NarrowString& PlacePicture(const InteractionNode& node) const;
    // Queues `dialog` when there is one; false when nothing could be queued.
    bool Queue(const ID& dialog, int& durationMs, int startOffsetMs,
               const Logic::TimedEffectList* effectList);
    // Adds the text of a drawn dialog to the log ("<empty dialog>" when the catalogue lacks it).
    void AddToLog(const ID& dialog);
    void ResetGame();
    // Runs a node's or an interaction's action script, whose end of the game waits for the
    // step's dialog. `runBy` names the step in the script's error line.
    void RunStepScript(const Kiln::NarrowString& path, const Kiln::NarrowString& runBy);
    // "plot node P of scene S", the current one, for the log's lines.
    Kiln::NarrowString WherePlotNode() const;
    // Logs, once each, the dialogs and effect sounds of a step that no sound list holds, and
    // the places of the current scene and plot node that their maps lack.
    void CheckStepSounds(const WeightedDialogList& dialogs, const TimedEffectList& timedEffects,
                         const Kiln::NarrowString& step);
    void CheckPlaces();
    // Asks for the end-of-game screen when an ending waits and its dialog is over.
    void ShowPendingEnd();

    // Automatic steps in a row that neither speak nor offer a choice before the play manager
    // takes the story for a silent cycle. A real story takes a handful at most; at one step a
    // frame this is a few seconds.
    static constexpr int kMaxSilentSteps = 256;

    State state = State::EnterNode;
    State savedState = State::EnterNode; // where Repeat returns to
    Ending ending = Ending::None;

    StorySound& soundPlayer;
    Graph& graph;
    GameState& gameState;
    AG& ag;
    SavedGames& savedGames;
    Logic::RandomSource random;
    PlayViews views;

    std::vector<ID> offered;                         // in menu order
    std::vector<HistoryEntry> history;               // dialogs played since the last choice, for Repeat
    std::vector<HistoryStep> historyToReload;        // the history while the story is read again
    bool historyStale = false;                       // the next chosen interaction starts a new history
    bool animating = false;                          // a journey is shown on the map
    double duration = 0;                             // milliseconds of the current dialog
    double elapsed = 0;                              // milliseconds of it heard so far
    ID selected;                                     // the chosen interaction
    ID nodeDialog;                                   // the dialog last played for an interaction node
    ID interactionDialog;                            // the dialog last played for an interaction
    const Logic::TimedEffectList* effects = nullptr; // of the current dialog
    bool nodeChanged = false;                        // the log is cleared on the next node entry
    // There is a game to go back to. A profile change clears it without touching how the last
    // game ended (`ending`, `tryAgainOffered`), which the main menu and Continue still read.
    bool gameInProgress = false;
    bool tryAgainOffered = false;   // of the ending reached: the menus offer to try again
    bool runningStepScript = false; // a node's or an interaction's action script runs
    bool speechCounting = false;    // the entry being spoken is a dialog
    int silentSteps = 0;            // automatic steps in a row without a word or a choice
};

} // namespace Echowood::Logic
