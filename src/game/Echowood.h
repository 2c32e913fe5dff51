#pragma once

#include "game/ConsoleSounds.h"
#include "kiln/app/SdlApplication.h"
#include "kiln/audio/Mixer.h"
#include "kiln/debug/DebugOverlay.h"
#include "sound/SoundTrace.h"
#include "story/StorySet.h"
#include "story/StoryWatch.h"
#include "ui/AppState.h"
#include "ui/FlowObserver.h"
#include "ui/Profiles.h"
#include "ui/UIManager.h"
#include "ui/UiPicture.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace Echowood {

// The game: one application object that owns every manager, mounts the content, shows a loading
// picture while the sounds, the story and the screens load, and then hands the screen flow to the
// interface, forwarding time and input to it.
//
// Start-up goes through the phases of `Loading`: the first frame only draws the loading picture;
// the next update does the late initialisation and asks for the first splash; from then on the
// interface, the sound player and the play manager are updated every frame, the picture gives way
// to the screens once the first one is entered, and the application quits when the application
// state reaches its quit state.
class Echowood : public Kiln::SdlApplication, private UI::FlowObserver {
public:
    enum class Loading {
        FirstFrame,          // nothing drawn yet: the first frame draws the loading picture
        PictureShown,        // the next update does the late initialisation
        AwaitingFirstScreen, // the loading picture stays until a screen is entered
        FirstScreenShown,    // the screens are drawn; the picture is kept one update more
        ReleasingPicture,    // the next update frees the loading picture
        Running,             // started: the application quits when its state reaches the quit state
    };

    struct Options {
        Kiln::NarrowString soundTrace; // where to append the sound trace; empty for none
        std::optional<unsigned> seed;  // draws the same story on every run; else from the clock
        // The first script or story error of the run opens the developer console (with its
        // sound), for an author playing a story; a player's game keeps it closed.
        // The profile's setting decides (UI::ConsoleOnError); by default only an author's game
        // opens it.
        bool author = false;
        // The story's data folder, mounted as an author's tools mount it (a plain folder where an
        // archive is missing); empty: "data/", archives only.
        Kiln::NarrowString dataFolder;
        // The plain folders of the story are watched, and the story is read again when its files
        // change; implies author.
        bool watch = false;
    };

    explicit Echowood(const Options& options);
    ~Echowood() override;

    // Creates the engine's services and applies the content mount table.
    void OnStart() override;
    // Shuts the interface down (writing the automatic save), then writes the profiles.
    void OnQuit() override;
    // Writes the automatic save and the profiles, as a quit does, without the screens.
    void OnDisplayLost() override;
    void OnKeyDown(int key) override;
    void OnKeyUp(int key) override;
    void OnMouseDown(int x, int y) override;
    void OnMouseMove(int x, int y) override;
    void OnMouseUp(int x, int y) override;
    void OnResize(int width, int height) override;
    void Update(int32_t& frameTime) override;
    void Draw(Kiln::GfxContext& context) override;

    Loading LoadState() const { return loading; }

private:
    // The slow part of start-up, on the second frame.
    void LateInitialize();
    // Builds the screens: the menu screens, the equipment screens, then the play screen.
    void BuildScreens(UI::UIManager& manager);
    // The play screen's and the end-of-game screen's views, to the play manager.
    void ConnectViews();
    void OpenSoundTrace();
    // The developer console, its commands and when it opens by itself.
    void StartConsole();
    // Reads the story's files again when a reload is asked for and the play screen (or no game)
    // is there to take it; elsewhere the reload waits for the player's return to play.
    void UpdateReload();
    // The screens are drawn instead of the loading picture once the first one is entered.
    bool ScreensDrawn() const {
        return loading == Loading::FirstScreenShown || loading == Loading::ReleasingPicture ||
               loading == Loading::Running;
    }
    // Seconds of game time since the start.
    double GameSeconds() const { return static_cast<double>(gameTime) / 65536.0; }

    void OnScreenEntered(ScreenId id, const UI::UniversalScreen& screen) override;
    void OnStateEntered(AppStateId state) override;

    Options options;
    StorySet story;
    ConsoleSounds consoleSounds{story.soundPlayer}; // heard as the developer console opens and closes
    UI::Profiles profiles;
    AppState appState;
    UI::UIManager uiManager;
    Kiln::SmartPtr<Kiln::Mixer> mixer;
    std::unique_ptr<Sound::SoundTrace> trace; // null without --sound-trace
    int64_t gameTime = 0;                     // 16.16 seconds of updates so far
    Loading loading = Loading::FirstFrame;
    std::unique_ptr<UI::UiPicture> loadingPicture;
    bool quitRequested = false;
    Kiln::SmartPtr<Kiln::DebugOverlay> console; // also the engine's overlay, until the end
    std::unique_ptr<StoryWatch> storyWatch;     // the story's plain folders; made when they are mounted
    bool reloadRequested = false;               // by the console or a change in the watched folders
    bool reloadWaitSaid = false;                // the log says that the requested reload waits
};

} // namespace Echowood
