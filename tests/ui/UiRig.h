#pragma once

#include "SoundRig.h"
#include "TestContent.h"
#include "kiln/registry/Registry.h"
#include "sound/SoundObserver.h"
#include "story/StorySet.h"
#include "ui/AppState.h"
#include "ui/Profiles.h"
#include "ui/UIManager.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace UiTest {

// A valid PNG of `width` × `height` opaque grey pixels.
void WritePng(const std::filesystem::path& file, int width, int height);

// Everything the sound player starts, in order, as "kind id" ("speech Menu/title",
// "ui ui_sfx/ding_down").
class HeardLog : public Echowood::Sound::SoundObserver {
public:
    void OnSoundStarted(Echowood::Sound::SoundKind kind, const Echowood::Sound::Sound& sound) override;
    // Only the entries of `kind` ("speech", "ui", "music"), without the kind.
    std::vector<std::string> Of(const std::string& kind) const;
    void Clear() { entries.clear(); }

    std::vector<std::string> entries;
};

// A machine of 1280 × 800 for the registry's /machine keys.
struct Machine : Kiln::MachineInfo {
    int GetScreenWidth() const override { return 1280; }
    int GetScreenHeight() const override { return 800; }
    int GetOrientationCode() const override { return 1; }
};

// The interface on a small content folder of the test's own, with the real story set (catalogue,
// sound player pulled by a mixer without output, play manager), profiles in a registry, and the
// application state.
//
// The content: spoken labels (each a short WAV) for every identifier in `labels`, the six
// dings and "ui_music/main_theme", menu row pictures of 200 × 40 ("res/images/menu/row.png",
// "res/images/menu/row_on.png"), bars of logo 768 × 60, title 768 × 50 and hotkeys 768 × 70
// ("res/images/backgrounds/logo.png", "title.png", "hotkeys.png") with the Back hotkey (40 × 30),
// fades of 0.05 s and one splash of a minute. Tests change files before calling Start.
class UiRig {
public:
    explicit UiRig(const std::vector<std::string>& labels = {});
    ~UiRig();

    // A file below the content's data/ folder ("res/res/xml/fade.xml").
    void Write(const std::string& path, const std::string& text);
    void Png(const std::string& path, int width, int height);
    void Label(const std::string& id, const std::string& text = "");

    // Loads the catalogue (and the story, when there is one) and the profiles, builds the screens
    // (the splashes and what `builder` adds) and lays them out.
    void Start(Echowood::UI::UIManager::ScreenBuilder builder);

    // One 1/60 s frame as the game runs it: the interface, then the sound player.
    void Step();
    // Steps until `done` holds or `seconds` have passed; returns whether it held.
    bool RunUntil(const std::function<bool()>& done, double seconds = 5);
    void Run(double seconds);
    // Requests `state` and runs until the fade is over.
    bool Go(Echowood::AppStateId state);
    // Through the splash to the main menu (screen 1), by requests.
    bool EnterMainMenu();
    // Runs until the speech queue is empty.
    bool Settle(double seconds = 5);
    void Key(int key);

    TestContent::TempFolder content;
    TestContent::LogRecorder log;
    TestContent::SoundRig sound;
    Machine machine;
    Kiln::SmartPtr<Kiln::Registry> registry = Kiln::MakeShared<Kiln::Registry>(machine);
    Echowood::StorySet story;
    Echowood::Sound::SoundManager& catalogue = story.soundManager;
    Echowood::Sound::SoundPlayer& player = story.soundPlayer;
    Echowood::Logic::PlayManager& playManager = story.playManager;
    Echowood::UI::Profiles profiles{player, catalogue, playManager};
    Echowood::AppState appState;
    Echowood::UI::UIManager ui;
    HeardLog heard;

private:
    Echowood::UI::UIManager::ScreenBuilder builder;
};

} // namespace UiTest
