/*
 * Owns the screens, keyed by id, and moves between them through a fade to black and back.
 * Initialize reads the fade and splash timings, text markup and colours from XML, builds the
 * splash chain and the other screens, initialises them and lays them out. RequestScreen records a
 * pending screen and starts darkening. Update advances the fade, switching screens once the veil
 * is opaque, then updates the current screen and later deletes the splashes once the main menu has
 * run. Input goes to the current screen: key presses are held back during a fade, and untaken
 * touches go on to the gesture translator.
 */
#include "ui/UIManager.h"

#include "Dirs.h"
#include "kiln/graphics/GfxContext.h"
#include "kiln/xml/Xml.h"
#include "kiln/xml/XmlElement.h"
#include "logic/SavedGames.h"
#include "logic/XmlValue.h"
#include "sound/SoundPlayer.h"
#include "ui/AppState.h"
#include "ui/SplashScreen.h"
#include "ui/UniversalScreen.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>
#include <thread>

namespace Echowood::UI {

namespace {

// A fade longer than this would only keep the player waiting with every key dropped; a longer
// value in the file is taken as this.
constexpr float kLongestFade = 10.0f;

// Example: 12 gives 10, and −1 gives 0.
float SaneFade(float seconds) {
    if (!(seconds > 0)) { // also NaN
        return 0;
    }
    return std::min(seconds, kLongestFade);
}

} // namespace

// textFormat starts as a registry with no colours, so GetTextFormat has something to return before
// Initialize replaces it.
UIManager::UIManager(const Collaborators& parts, ScreenBuilder builder)
    : appState(parts.appState), soundPlayer(parts.soundPlayer), catalogue(parts.catalogue),
      profiles(parts.profiles), playManager(parts.playManager), savedGames(parts.savedGames),
      buildScreens(std::move(builder)), gestures(*this),
      textFormat(std::make_unique<TextFormat::Registry>(std::vector<TextFormat::NamedColour>())) {}

UIManager::~UIManager() = default;

void UIManager::Initialize() {
    ReadFadeTimes();
    ReadSplashTimes();
    // The file must be read first, because the registry is rebuilt from its colours.
    textFormatFile = TextFormat::TextFormatFile::Read(RES_ROOT + "res/xml/text_format.xml");
    textFormat = std::make_unique<TextFormat::Registry>(textFormatFile.colours);
    fonts.ReadColours(RES_ROOT + "res/xml/colors.xml");
    CreateSplashScreens();
    if (buildScreens) {
        buildScreens(*this);
    }
    // std::map visits the screens in ScreenId order.
    for (auto& [number, screen] : screens) {
        screen->Initialize();
    }
    // Hands uiArea, computed for the stored window size, to every screen just created.
    Resize(windowWidth, windowHeight);
}

void UIManager::ReadFadeTimes() {
    fadeInSeconds = kDefaultFade;
    fadeOutSeconds = kDefaultFade;
    // The defaults are set first, so a missing or rootless file leaves both halves at
    // kDefaultFade.
    Kiln::SmartPtr<Kiln::Xml> document = Logic::LoadXmlDocument(RES_ROOT + "res/xml/fade.xml");
    if (!document || !document->Root()) {
        return;
    }
    // A missing element is reported by the reader and makes its half of the fade instant.
    const Kiln::XmlElement root(document->Root());
    float fadeIn = 0;
    float fadeOut = 0;
    Logic::GetXmlValue(root, "fade_in", fadeIn);
    Logic::GetXmlValue(root, "fade_out", fadeOut);
    fadeInSeconds = SaneFade(fadeIn);
    fadeOutSeconds = SaneFade(fadeOut);
}

void UIManager::ReadSplashTimes() {
    splashTimes.clear();
    Kiln::SmartPtr<Kiln::Xml> document = Logic::LoadXmlDocument(RES_ROOT + "res/xml/ui_splash_screens.xml");
    if (!document || !document->Root()) {
        return;
    }
    float time = 0; // a splash without time keeps the one before it (0 for the first)
    for (Kiln::XmlElement splash(document->Root(), "splash"); splash.IsValid(); splash.Next()) {
        // Example: splashes with times 2, none and 3 give {2, 2, 3}.
        Logic::GetXmlValue(splash, "time", time);
        splashTimes.push_back(time);
    }
}

void UIManager::CreateSplashScreens() {
    // Limited by both the file's entries and kSplashStates. Example: 3 times and 2 states make 2
    // splashes, and the second leads to the main menu.
    const size_t count = std::min(splashTimes.size(), std::size(kSplashStates));
    for (size_t index = 0; index < count; ++index) {
        const bool last = index + 1 == count;
        const AppStateId next = last ? AppStateId::MainMenu : kSplashStates[index + 1];
        AddScreen(AppState::ScreenOf(kSplashStates[index]),
                  std::make_unique<SplashScreen>(*this, static_cast<int>(index + 1), splashTimes[index], next,
                                                 last));
    }
}

void UIManager::AddScreen(ScreenId id, std::unique_ptr<UniversalScreen> screen) {
    // Any screen already under id is destroyed by this assignment.
    screens[id] = std::move(screen);
}

UniversalScreen* UIManager::GetScreen(ScreenId id) const {
    const auto found = screens.find(id);
    return found == screens.end() ? nullptr : found->second.get();
}

void UIManager::RequestScreen(ScreenId id) {
    UniversalScreen* screen = GetScreen(id);
    if (!screen) {
        return;
    }
    // A later request before the switch replaces the pending screen; currentScreenId changes at
    // once, ahead of currentScreen.
    pendingScreen = screen;
    currentScreenId = id;
    if (fade == FadePhase::Lifting) {
        // A new request while the veil lifts: it darkens again from where it is, and the new
        // screen is entered only once it is opaque.
        elapsed = static_cast<float>(overlayAlpha / 255.0) * fadeInSeconds;
    }
    fade = FadePhase::Darkening;
}

void UIManager::AdvanceFade(float seconds) {
    // The update in which the veil becomes opaque adds no time to the lift.
    bool becameOpaque = false;
    if (fade == FadePhase::Darkening) {
        // The first darkening updates of a fade add no time: two for the very first fade, one
        // after each completed fade.
        if (fadeFramesToSkip > 0) {
            --fadeFramesToSkip;
        } else {
            elapsed += seconds;
        }
        // A fadeIn of 0 skips the division, and the check below makes the veil opaque in this same
        // update.
        if (fadeInSeconds > 0) {
            // Example: fadeIn 0.2 and elapsed 0.05 give 63.75. The jump to exactly 255 is left to
            // the opaque step below.
            const double alpha = elapsed * 255.0 / fadeInSeconds;
            if (alpha < 255) {
                overlayAlpha = alpha;
            }
        }
        if (fadeInSeconds <= elapsed) {
            fade = FadePhase::Lifting;
            overlayAlpha = 255;
            elapsed = 0;
            becameOpaque = true;
        }
    }
    // The screen changes in the update in which the veil became opaque, before it starts to
    // lift: even a lift of no time cannot pass the change by.
    if (pendingScreen && fade == FadePhase::Lifting) {
        // While this is set, SayNotice queues notices instead of speaking them.
        switchingScreens = true;
        if (currentScreen) {
            currentScreen->OnLeave();
        }
        currentScreen = pendingScreen;
        pendingScreen = nullptr;
        if (flowObserver) {
            // The observer hears of the screen before the screen's own OnEnter runs.
            flowObserver->OnScreenEntered(currentScreenId, *currentScreen);
        }
        currentScreen->OnEnter();
        switchingScreens = false;
        // The held notices are queued after whatever the new screen queued while entering.
        for (const Logic::ID& notice : notices) {
            soundPlayer.QueueUiLabel(notice);
        }
        notices.clear();
    }
    if (fade == FadePhase::Lifting) {
        if (!becameOpaque) {
            elapsed += seconds;
        }
        if (fadeOutSeconds > 0) {
            // Example: fadeOut 0.2 and elapsed 0.15 give 255 − 191.25 = 63.75.
            const double alpha = 255.0 - elapsed * 255.0 / fadeOutSeconds;
            if (alpha > 0) {
                overlayAlpha = alpha;
            }
        }
        if (fadeOutSeconds <= elapsed) {
            fade = FadePhase::Clear;
            overlayAlpha = 0;
            elapsed = 0;
            // The next fade's first darkening update adds no time.
            fadeFramesToSkip = 1;
        }
    }
}

void UIManager::Update(int32_t frameTime) {
    // 65536 is one second; for example 1092 gives about 0.0167 s.
    const float seconds = static_cast<float>(frameTime) / 65536.0f;
    AdvanceFade(seconds);
    if (currentScreen) {
        currentScreen->Update(seconds);
    }
    CleanUpSplashes();
}

void UIManager::CleanUpSplashes() {
    // Acts only once armed, and only while the main menu is the current screen.
    if (!splashCleanupArmed || !currentScreen || currentScreen != GetScreen(ScreenId::MainMenu)) {
        return;
    }
    // The countdown starts at 1 and is never reset, so the first armed update is skipped and
    // deletion happens on the next.
    if (splashCleanupCountdown > 0) {
        --splashCleanupCountdown;
        return;
    }
    for (const AppStateId splash : kSplashStates) {
        const auto found = screens.find(AppState::ScreenOf(splash));
        if (found == screens.end()) {
            continue;
        }
        // A pending splash is forgotten before it is erased, so AdvanceFade cannot enter a deleted
        // screen.
        if (pendingScreen == found->second.get()) {
            pendingScreen = nullptr;
        }
        screens.erase(found);
    }
    splashCleanupArmed = false;
}

void UIManager::Render(Kiln::GfxContext& context) {
    if (currentScreen) {
        currentScreen->Render(context);
    }
    if (overlayAlpha > 0) {
        // Clamped before narrowing so the value fits an unsigned char.
        const auto alpha = static_cast<unsigned char>(std::clamp(overlayAlpha, 0.0, 255.0));
        context.FillRect(uiArea, Kiln::Color{0, 0, 0, alpha}, Kiln::BLEND_ALPHA);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
}

void UIManager::OnKeyDown(int key) {
    // Presses are dropped while the veil is moving or no screen is current; releases below are
    // always passed on.
    if (fade != FadePhase::Clear || !currentScreen) {
        return;
    }
    currentScreen->OnKeyDown(key);
}

void UIManager::OnKeyUp(int key) {
    if (currentScreen) {
        currentScreen->OnKeyUp(key);
    }
}

void UIManager::OnTouchDown(int x, int y) {
    // Reset at each touch start; the screen may call MarkTouchConsumed during any of the three
    // touch calls.
    touchConsumed = false;
    if (currentScreen) {
        currentScreen->OnTouchDown(x, y);
    }
    if (!touchConsumed) {
        gestures.OnTouchDown(x, y);
    }
}

void UIManager::OnTouchMove(int x, int y) {
    if (currentScreen) {
        currentScreen->OnTouchMove(x, y);
    }
    if (!touchConsumed) {
        gestures.OnTouchMove(x, y);
    }
}

void UIManager::OnTouchUp(int x, int y) {
    if (currentScreen) {
        currentScreen->OnTouchUp(x, y);
    }
    if (!touchConsumed) {
        gestures.OnTouchUp(x, y);
    }
}

void UIManager::Resize(int width, int height) {
    windowWidth = width;
    windowHeight = height;
    // Example: a 1024 × 768 window gives x (1024 − 768) / 2 = 128, width 768, y 0 and height 768.
    uiArea.x = width > kAreaWidth ? (width - kAreaWidth) / 2 : 0;
    uiArea.width = std::max(0, std::min(width, kAreaWidth));
    uiArea.y = height > kAreaHeight ? (height - kAreaHeight) / 2 : 0;
    uiArea.height = std::max(0, std::min(height, kAreaHeight));
    for (auto& [number, screen] : screens) {
        screen->SetArea(uiArea);
    }
}

void UIManager::SayNotice(const Logic::ID& notice) {
    // Held notices are flushed in AdvanceFade right after the new screen's OnEnter.
    if (pendingScreen || switchingScreens) {
        notices.push_back(notice);
    } else {
        soundPlayer.QueueUiLabel(notice);
    }
}

void UIManager::Shutdown() {
    notices.clear();
    // The raw pointers into screens are cleared before the screens are destroyed.
    currentScreen = nullptr;
    pendingScreen = nullptr;
    screens.clear();
    savedGames.WriteAutoSave();
    gestures.SetEnabled(false);
}

} // namespace Echowood::UI
