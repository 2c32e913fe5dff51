#pragma once

#include "ConsoleViews.h"
#include "WalkSteps.h"
#include "WavWriter.h"
#include "kiln/audio/Mixer.h"
#include "kiln/core/Log.h"
#include "logic/AG.h"
#include "logic/ProfileView.h"
#include "logic/StorySound.h"
#include "sound/SoundChannels.h"
#include "sound/SoundTrace.h"
#include "story/StorySet.h"
#include "story/StoryWatch.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

// One walk through a story: the game's story set on a mixer of its own, with the interface
// replaced by lines of text.
class StoryWalk : private Echowood::Logic::SpeechListener,
                  private Echowood::Logic::ProfileView,
                  private Kiln::ConsoleSink {
public:
    static constexpr int kEnded = 0;      // the walk reached the end of the game
    static constexpr int kError = 1;      // anything else
    static constexpr int kUsage = 2;      // a wrong command line
    static constexpr int kNotOffered = 3; // a given step could not be taken, or an expectation failed

    struct Options {
        std::string dataFolder = "./data";
        std::vector<WalkStep> choices; // in the order they are taken
        bool unattended = false;       // choices come from the list, never from the keyboard
        bool fast = false;             // no device: the mixer is pulled as fast as possible
        std::string wavPath;           // where to record what is heard, or empty
        std::string userData;          // the walk's own user data folder; empty: a fresh temporary one
        std::string soundTrace;        // where to append the sound trace, or empty
        // The player's volume level 1..10 of each sound channel (0 silences it), by
        // Echowood::Sound::ChannelIndex; -1 keeps the game's default.
        Echowood::Sound::ChannelLevels volumes = [] {
            Echowood::Sound::ChannelLevels levels;
            levels.fill(-1);
            return levels;
        }();
        int speechRate = 0; // speech rate step 0..10, as a profile keeps it
        int ducking = 0;    // ducking depth 0..10 under speech, as a profile keeps it
        std::string start;  // "SCENE/PLOT_NODE" to start at instead of the story's start, or empty
        std::vector<std::string> holds; // "GROUP/NAME" of each object held from the start
        std::vector<std::pair<std::string, std::string>> sets; // flags and script values set first
        FILE* visits = nullptr; // where to list the steps and choices the walk visits, or null
        bool watch = false;     // the story is read again when its plain folders change (interactive)
    };

    // What walks visited, as "SCENE/PLOT_NODE/ID": the steps (interaction nodes) and the choices
    // (interactions).
    struct Visits {
        std::set<std::string> steps;
        std::set<std::string> choices;
    };

    StoryWalk(const Options& options, FILE* output);
    ~StoryWalk() override;
    StoryWalk(const StoryWalk&) = delete;
    StoryWalk& operator=(const StoryWalk&) = delete;

    // Walks the story from its start; returns the exit status.
    int Run();
    // Loads the story and lists its steps and choices reachable from where the walks start that
    // `walked` lacks, with the totals; returns the exit status (0, 1 when there is no story, 2
    // for a wrong --start, --hold or --set).
    int ReportCoverage(const Visits& walked);

private:
    class Recorder;

    bool MountData();
    // The user data folder for the walk's saves, claimed for this process; false (said why) when
    // it cannot be made or another process has it.
    bool PrepareUserData(std::string& folder);
    // The display text of an interface label, or its identifier when the catalogue lacks it.
    std::string LabelText(const Echowood::Logic::ID& label) const;
    bool LoadStory();
    // Lets `frames` of audio pass: renders them (fast) or waits for them (real time), and runs
    // one frame of the game with the time that passed.
    void Advance();
    // Keyboard commands; false when the player quits or the input ends.
    bool ReadKeyboard();
    bool HandleCommand(const std::string& command);
    // Takes the next choice of the list; returns an exit status, or -1 to go on.
    int TakeListedChoice();
    void Choose(int number);
    // Activates or deactivates a held object as the item screen does (its script, its state
    // sound and description), and has the menu offered again once that is heard; false (said
    // why) when the object is not held or cannot change so.
    bool UseObject(const WalkStep& step);
    // Lists the objects held, by group, with their state.
    void ListHeld();
    // Reads the story's files again, the player staying where they are, and says how it went.
    void Reload();
    void DrainRecording();

    // Where the walk starts and what it holds and knows (WalkStart.cpp): -1, or kUsage when a
    // name is wrong (said why, with the nearest name).
    int ApplyStart();
    // The names that the story's scripts assign to, and the story's flags (the objects of its
    // hidden group), for --set and expect:value.
    std::set<std::string> ScriptValueNames();
    std::set<std::string> FlagNames() const;
    // "; did you mean NAME?" for a value or flag name that the story lacks, or empty.
    std::string DidYouMeanValue(const std::string& name);
    // The value of a flag ("true" or "false") or of a script's global (as Lua prints it); false
    // when `name` is neither.
    bool ValueOf(const std::string& name, std::string& value);
    // Sets a flag ("true" or "false") or a script's global; false (said why) when it cannot.
    bool SetValue(const std::string& name, const std::string& value);

    // The expectations that come next in the list, checked where the walk is (WalkExpect.cpp);
    // -1 when all are met, else kNotOffered with the failure said at the step's place.
    int CheckExpectations();
    // Whether one expectation is met; `found` says what is there instead.
    bool Expectation(const WalkStep& step, std::string& found);
    // The choice of the interaction `id`; false (said why) when it is not on offer.
    bool ChooseById(const std::string& id, const std::string& place);
    // The ids on offer, separated by commas, or "nothing".
    std::string OfferedIds() const;
    // "SCENE/PLOT_NODE" of where the walk is.
    std::string Where() const;
    // Writes the step and the choice in progress to options.visits.
    void RecordVisits();

    void OnSpeechStarted(bool isDialog) override;
    bool OnSpeechFinished() override;
    std::optional<Kiln::WideString> CurrentProfileName() const override;
    void AppendLine(const Kiln::NarrowString& line) override;

    Options options;
    FILE* output;

    Echowood::Logic::InterfaceRequests noInterface; // asks for nothing
    Echowood::StorySet story;
    Echowood::Sound::SoundPlayer& player;
    Echowood::Logic::PlayManager& playManager;
    Kiln::SmartPtr<Kiln::Mixer> mixer;
    ListenerMarkup markup; // before the views that print through it
    ConsoleScreen screen;
    ConsoleMenu menu;

    WavWriter wav;
    Kiln::SmartPtr<Recorder> recorder; // taps the mix when a device plays it
    std::unique_ptr<Echowood::Sound::SoundTrace> trace;
    std::vector<uint8_t> pcm; // one frame of rendered sound

    uint64_t framesPlayed = 0;              // audio frames of game time so far
    double lastProgress = 0;                // game seconds when speech last started or a choice was taken
    size_t nextChoice = 0;                  // into options.choices
    bool prompted = false;                  // the current menu's prompt has been printed
    bool resumePending = false;             // an object was used: offer the menu again after its speech
    std::string keyboardLine;               // typed so far
    std::atomic<int> logLines{0};           // lines the game logged (the mixer thread may log too)
    std::string temporaryUserData;          // made for this walk and removed after it, or empty
    std::vector<Echowood::Logic::ID> heard; // dialogs heard since the last step taken
    Visits visited;                         // for options.visits
    std::unique_ptr<Echowood::StoryWatch> storyWatch; // the story's plain folders, once mounted
};
