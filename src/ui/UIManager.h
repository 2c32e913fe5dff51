#pragma once

#include "kiln/graphics/Geometry.h"
#include "logic/ID.h"
#include "textformat/Registry.h"
#include "textformat/TextFormatFile.h"
#include "ui/FlowObserver.h"
#include "ui/GesturesTranslator.h"
#include "ui/UiFonts.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace Kiln {
class GfxContext;
}

namespace Echowood {
class AppState;
enum class ScreenId : int;
} // namespace Echowood

namespace Echowood::Logic {
class PlayManager;
class SavedGames;
} // namespace Echowood::Logic

namespace Echowood::Sound {
class SoundManager;
class SoundPlayer;
} // namespace Echowood::Sound

namespace Echowood::UI {

class Profiles;
class UniversalScreen;

// The interface: every screen, made once, of which one is current. Passes frame time, keys and
// touches to the current screen and changes screens through a fade to black and back, as the
// application state asks (RequestScreen). Screens are laid out in a 768 × 1024 area centred in
// the window.
//
// A screen change: the veil darkens over fadeIn seconds; in the update in which it is opaque the
// old screen is left and the new one entered (its title starts speaking); the veil then lifts
// over fadeOut seconds. Key presses are dropped while the veil moves; key releases always
// arrive.
//
// Main thread only, inside the application's update, draw and input calls.
class UIManager {
public:
    // What the manager and its screens work with; all outlive the manager.
    struct Collaborators {
        AppState& appState;
        Sound::SoundPlayer& soundPlayer;
        Sound::SoundManager& catalogue;
        Profiles& profiles;
        Logic::PlayManager& playManager;
        Logic::SavedGames& savedGames;
    };
    // Makes the screens other than the splashes, with AddScreen, in their order of creation.
    using ScreenBuilder = std::function<void(UIManager& manager)>;

    static constexpr int kAreaWidth = 768;
    static constexpr int kAreaHeight = 1024;

    UIManager(const Collaborators& collaborators, ScreenBuilder buildScreens);
    ~UIManager();
    UIManager(const UIManager&) = delete;
    UIManager& operator=(const UIManager&) = delete;

    // Reads "res/xml/fade.xml" and "res/xml/ui_splash_screens.xml", makes the splash screens (one
    // per splash state at most) and the others, initialises them in screen number order and lays
    // them out.
    void Initialize();
    // `frameTime` in 16.16 fixed-point seconds: the fade, the screen change, the current screen,
    // then the splash cleanup.
    void Update(int32_t frameTime);
    // The current screen, then the veil; then waits 16 ms, which holds the frame rate near 60.
    void Render(Kiln::GfxContext& context);
    void OnKeyDown(int key);
    void OnKeyUp(int key);
    // Window pixels. A touch that the screen's bars did not take also goes to the gestures.
    void OnTouchDown(int x, int y);
    void OnTouchMove(int x, int y);
    void OnTouchUp(int x, int y);
    // The window is now `width` × `height`: the area is centred in it and every screen laid out.
    void Resize(int width, int height);
    // Starts the fade to `screen`; nothing happens for one that was not added.
    // Called by the application state only.
    void RequestScreen(ScreenId screen);
    // The main menu calls this on entering: the splash screens go on the second update spent in
    // the main menu.
    void ArmSplashCleanup() { splashCleanupArmed = true; }
    // A screen's bar took the touch in progress: it does not reach the gestures.
    void MarkTouchConsumed() { touchConsumed = true; }
    // Labels the next screen entered says before its title: what the choice that led there did
    // ("Now playing as", "Player two"), which the new screen's entry would otherwise cut off.
    void SayOnNextEntry(std::vector<Logic::ID> labels) { entryNote = std::move(labels); }
    // The labels of SayOnNextEntry, once: a screen takes them as it is entered.
    std::vector<Logic::ID> TakeEntryNote() { return std::exchange(entryNote, {}); }
    // Deletes every screen and writes the automatic save.
    void Shutdown();
    // Says the label `notice` (a failure the player caused, such as profiles that could not be
    // written): at once, or, while a change of screen is under way, after the next screen's
    // title and first item, which would otherwise cut it off.
    void SayNotice(const Logic::ID& notice);

    // For screen builders: `screen` becomes `id`, replacing any before it.
    void AddScreen(ScreenId id, std::unique_ptr<UniversalScreen> screen);
    bool HasScreen(ScreenId id) const { return screens.count(id) != 0; }
    UniversalScreen* GetScreen(ScreenId id) const;

    UniversalScreen* CurrentScreen() const { return currentScreen; }
    ScreenId CurrentScreenId() const { return currentScreenId; }
    bool IsFading() const { return fade != FadePhase::Clear; }
    // 0 (clear) to 255 (black).
    double OverlayAlpha() const { return overlayAlpha; }
    const Kiln::Rect& UiArea() const { return uiArea; }
    float FadeInSeconds() const { return fadeInSeconds; }
    float FadeOutSeconds() const { return fadeOutSeconds; }
    const std::vector<float>& SplashTimes() const { return splashTimes; }

    AppState& GetAppState() const { return appState; }
    Sound::SoundPlayer& GetSoundPlayer() const { return soundPlayer; }
    Sound::SoundManager& GetCatalogue() const { return catalogue; }
    Profiles& GetProfiles() const { return profiles; }
    Logic::PlayManager& GetPlayManager() const { return playManager; }
    Logic::SavedGames& GetSavedGames() const { return savedGames; }
    GesturesTranslator& GetGestures() { return gestures; }
    // The fonts and text colours of every screen.
    UiFonts& GetFonts() { return fonts; }
    // The story markup with the colours of "res/xml/text_format.xml", and its paragraph
    // geometry (indent and bottom margin of the story log and the item descriptions).
    const TextFormat::Registry& GetTextFormat() const { return *textFormat; }
    const TextFormat::TextFormatFile& GetTextFormatFile() const { return textFormatFile; }
    // Told of every screen entered and state taken; null for none.
    void SetFlowObserver(FlowObserver* newObserver) { flowObserver = newObserver; }
    FlowObserver* GetFlowObserver() const { return flowObserver; }

private:
    // Clear: no veil. Darkening: towards the screen change. Lifting: the new screen is current
    // and the veil clears from it.
    enum class FadePhase { Clear, Darkening, Lifting };

    void ReadFadeTimes();
    void ReadSplashTimes();
    void CreateSplashScreens();
    void AdvanceFade(float seconds);
    void CleanUpSplashes();

    AppState& appState;
    Sound::SoundPlayer& soundPlayer;
    Sound::SoundManager& catalogue;
    Profiles& profiles;
    Logic::PlayManager& playManager;
    Logic::SavedGames& savedGames;
    ScreenBuilder buildScreens;
    GesturesTranslator gestures;
    UiFonts fonts;
    TextFormat::TextFormatFile textFormatFile;
    std::unique_ptr<TextFormat::Registry> textFormat; // never null; rebuilt by Initialize
    FlowObserver* flowObserver = nullptr;
    std::map<ScreenId, std::unique_ptr<UniversalScreen>> screens;
    ScreenId currentScreenId{};
    UniversalScreen* currentScreen = nullptr;
    UniversalScreen* pendingScreen = nullptr;
    Kiln::Rect uiArea{0, 0, kAreaWidth, kAreaHeight};
    int windowWidth = kAreaWidth; // the window size last given to Resize
    int windowHeight = kAreaHeight;
    FadePhase fade = FadePhase::Clear;
    float fadeInSeconds = kDefaultFade;  // darkening
    float fadeOutSeconds = kDefaultFade; // lifting
    double overlayAlpha = 0;
    float elapsed = 0;        // seconds into the current half of the fade
    int fadeFramesToSkip = 2; // darkening updates whose time does not count: two at the very first fade
    std::vector<float> splashTimes;
    bool touchConsumed = false;
    std::vector<Logic::ID> entryNote; // said by the next screen entered, before its title
    bool switchingScreens = false;    // between the old screen's OnLeave and the new one's OnEnter
    std::vector<Logic::ID> notices;   // waiting for the next screen to be entered
    bool splashCleanupArmed = false;
    int splashCleanupCountdown = 1; // once per run

    static constexpr float kDefaultFade = 0.2f;
};

} // namespace Echowood::UI
