#include "game/Echowood.h"

#include "Dirs.h"
#include "Log.h"
#include "game/GameCommands.h"
#include "kiln/app/AppGlobals.h"
#include "kiln/assets/AssetDict.h"
#include "kiln/registry/Registry.h"
#include "kiln/vfs/Vfs.h"
#include "logic/PlayViews.h"
#include "sound/SoundChannels.h"
#include "ui/UiSounds.h"
#include "ui/equipment/EquipmentScreens.h"
#include "ui/map/MapScreens.h"
#include "ui/map/PaneMap.h"
#include "ui/play/PlayScreen.h"

#include "ui/screens/MenuScreens.h"

#include <cstdlib>
#include <ctime>
#include <cxxabi.h>
#include <filesystem>
#include <string>
#include <thread>
#include <typeinfo>

namespace Echowood {

namespace {

const Kiln::NarrowString kLoadingPicture = RES_ROOT + "res/images/backgrounds/default.png";

// "Echowood::UI::MenuScreen" as "MenuScreen".
std::string ClassName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    const size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

// The game's window title, and how it is started from its build.
const Kiln::AppIdentity kIdentity{u"Tarn: Glass Harbour", "./run.sh"};

} // namespace

Echowood::Echowood(const Options& applicationOptions)
    : Kiln::SdlApplication(kIdentity), options(applicationOptions), story({profiles, appState, std::rand}),
      profiles(story.soundPlayer, story.soundManager, story.playManager),
      appState(uiManager, story.playManager),
      uiManager(
          {appState, story.soundPlayer, story.soundManager, profiles, story.playManager, story.savedGames},
          [this](UI::UIManager& manager) { BuildScreens(manager); }) {
    // The weighted dialogs and interactions draw from the C library's generator; a fixed seed
    // lets a test or an author hear the same story twice.
    std::srand(options.seed ? *options.seed : static_cast<unsigned>(std::time(nullptr)));
}

Echowood::~Echowood() {
    SetErrorListener(nullptr);
    // The overlay calls consoleSounds, which goes with this object.
    if (Kiln::AppGlobals* globals = Kiln::AppGlobals::Get()) {
        globals->overlay.Reset();
    }
    console.Reset();
    uiManager.SetFlowObserver(nullptr);
    story.soundPlayer.SetObserver(nullptr);
}

void Echowood::BuildScreens(UI::UIManager& manager) {
    UI::AddMenuScreens(manager);
    UI::AddEquipmentScreens(manager, {story.characterObjects, story.gameState, story.ag});
    UI::AddMapScreens(manager);
    auto play = std::make_unique<UI::PlayScreen>(manager);
    play->SetWhereSource([this] { return Logic::DescribeWhereAmI(story.gameState, story.characterObjects); });
    manager.AddScreen(ScreenId::Play, std::move(play));
}

void Echowood::OnStart() {
    Log(LogLevel::Info, "Application started");
    Kiln::AppGlobals* globals = Kiln::AppGlobals::Get();
    StartConsole();
    globals->assets = Kiln::MakeShared<Kiln::AssetDict>();
    Kiln::Vfs::Init();
    globals->registry = Kiln::MakeShared<Kiln::Registry>(*this);
    if (options.dataFolder.empty()) {
        storyWatch = std::make_unique<StoryWatch>("data/", Dirs::MountContent());
    } else {
        Kiln::NarrowString folder = options.dataFolder;
        if (folder.back() != '/') {
            folder += '/';
        }
        if (std::error_code error; !std::filesystem::is_directory(folder, error)) {
            Log(LogLevel::Error, "FILE ERROR --data names no folder: (" + options.dataFolder + ")");
        }
        storyWatch = std::make_unique<StoryWatch>(
            folder, Dirs::MountContent(folder, Dirs::ContentSource::ArchivesOrFolders));
    }
    if (options.watch && !storyWatch->HasFolders()) {
        Log(LogLevel::Warning, "RELOAD --watch finds no plain folder of the story to watch: the data folder "
                               "holds archives only");
    }
    OpenSoundTrace();
}

void Echowood::StartConsole() {
    // The developer overlay first, with its on-screen indicators switched off.
    Kiln::SmartPtr<Kiln::DebugOverlay> overlay = Kiln::MakeShared<Kiln::DebugOverlay>(consoleSounds);
    overlay->SetGaugeShown(Kiln::DebugOverlay::kDiskIndicator, false);
    overlay->SetGaugeShown(Kiln::DebugOverlay::kVideoMemoryText, false);
    RegisterGameCommands(*overlay, story, [this] { reloadRequested = true; });
    // Until the profiles are read, a profile's default decides (UpdateReload keeps it current).
    overlay->SetOpenOnError(UI::ConsoleOpensOnError(UI::ConsoleOnError::WithAuthor, options.author));
    // A story's error line joins the console's output (which the log fills only when its logging
    // switch is on) and opens it when the setting lets it.
    SetErrorListener([console = overlay.Get()](const std::string& line) {
        if (!Kiln::ConsoleLogging()) {
            console->AppendLine(line + "\n");
        }
        console->Open();
    });
    Kiln::AppGlobals::Get()->overlay = overlay;
    console = overlay;
}

void Echowood::OpenSoundTrace() {
    if (options.soundTrace.empty()) {
        return;
    }
    trace = Sound::SoundTrace::Open(options.soundTrace, story.soundManager, [this] { return GameSeconds(); });
    if (trace) {
        story.soundPlayer.SetObserver(trace.get());
        uiManager.SetFlowObserver(this);
    }
}

// The trace names screens and states by their numbers, which stay as they are when one is added.
void Echowood::OnScreenEntered(ScreenId id, const UI::UniversalScreen& screen) {
    trace->Write("screen", std::to_string(static_cast<int>(id)), Kiln::Utf8ToWide(ClassName(typeid(screen))));
}

void Echowood::OnStateEntered(AppStateId state) {
    trace->Write("state", std::to_string(static_cast<int>(state)), Kiln::WideString());
}

void Echowood::LateInitialize() {
    mixer = Kiln::Mixer::CreateForGame(Sound::kSoundKindCount);
    Kiln::AppGlobals::Get()->pauseAudio = [held = mixer](bool suspend) { held->Suspend(suspend); };
    // The catalogue, the mixer and, when its version checks, the story.
    story.Load(mixer);
    // The interface's music starts before its screens are built, so that a player hears at once
    // that the game has started; the first screen finds the track playing and lets it go on.
    story.soundPlayer.SetUiMusic(UI::UiSounds::kMainTheme);
    profiles.Load(*Kiln::AppGlobals::Get()->registry);
    // A window opened at a size of its own (--width, --height) sends no resize: the screens are
    // laid out in the window as it is.
    uiManager.Resize(GetViewWidth(), GetViewHeight());
    uiManager.Initialize();
    ConnectViews();
}

void Echowood::ConnectViews() {
    Logic::PlayViews views;
    if (auto* playScreen = dynamic_cast<UI::PlayScreen*>(uiManager.GetScreen(ScreenId::Play))) {
        playScreen->AddViews(views);
    }
    if (Logic::EndGameView* endGame = UI::FindEndGameView(uiManager)) {
        views.endGame = endGame;
    }
    if (UI::PaneMap* map = UI::FindPaneMap(uiManager)) {
        views.map = map;
    }
    story.playManager.SetViews(views);
}

void Echowood::OnQuit() {
    uiManager.Shutdown(); // also writes the automatic save
    profiles.SaveAll();
    Log(LogLevel::Info, "Application quit");
}

void Echowood::OnDisplayLost() {
    // The screens stay: taking them down would free what they drew on the display that went.
    story.savedGames.WriteAutoSave();
    profiles.SaveAll();
    Log(LogLevel::Info, "Application quit");
}

void Echowood::OnKeyDown(int key) {
    uiManager.OnKeyDown(key);
}

void Echowood::OnKeyUp(int key) {
    uiManager.OnKeyUp(key);
}

void Echowood::OnMouseDown(int x, int y) {
    uiManager.OnTouchDown(x, y);
}

void Echowood::OnMouseMove(int x, int y) {
    uiManager.OnTouchMove(x, y);
}

void Echowood::OnMouseUp(int x, int y) {
    uiManager.OnTouchUp(x, y);
}

void Echowood::OnResize(int width, int height) {
    Log(LogLevel::Info, "Window resized to " + std::to_string(width) + " x " + std::to_string(height));
    uiManager.Resize(width, height);
    if (loadingPicture) {
        loadingPicture->SetArea({0, 0, width, height});
    }
}

void Echowood::Update(int32_t& frameTime) {
    gameTime += frameTime;
    Dirs::ReportDamagedReads();
    switch (loading) {
    case Loading::FirstFrame:
        return; // the first frame only draws
    case Loading::PictureShown:
        LateInitialize();
        loading = Loading::AwaitingFirstScreen;
        appState.SetState(AppStateId::FirstSplash);
        return;
    default:
        break;
    }
    UpdateReload();
    uiManager.Update(frameTime);
    story.soundPlayer.Update(frameTime);
    story.playManager.Update(frameTime);
    if (loading == Loading::AwaitingFirstScreen) {
        if (uiManager.CurrentScreen()) {
            loading = Loading::FirstScreenShown;
        }
    } else if (loading == Loading::FirstScreenShown) {
        loading = Loading::ReleasingPicture;
    } else if (loading == Loading::ReleasingPicture) {
        loadingPicture.reset();
        loading = Loading::Running;
    } else if (appState.Current() == AppStateId::Quit && !quitRequested) {
        quitRequested = true;
        Quit();
    }
}

void Echowood::UpdateReload() {
    if (console) {
        const UI::Profile* profile = profiles.ActiveProfile();
        const UI::ConsoleOnError setting = profile ? profile->consoleOnError : UI::ConsoleOnError::WithAuthor;
        console->SetOpenOnError(UI::ConsoleOpensOnError(setting, options.author));
    }
    if (options.watch && storyWatch->Poll()) {
        reloadRequested = true;
    }
    if (!reloadRequested) {
        return;
    }
    // The menus and the equipment and map screens hold parts of the story: the reload waits
    // until the player is back in play, where nothing but the play screen does.
    const bool atPlay = uiManager.CurrentScreenId() == ScreenId::Play;
    if (story.playManager.IsGameInProgress() && !atPlay) {
        if (!reloadWaitSaid) {
            reloadWaitSaid = true;
            Log(LogLevel::Info, "RELOAD The story's files are read again on the return to play");
        }
        return;
    }
    reloadRequested = false;
    reloadWaitSaid = false;
    story.Reload(storyWatch->Scripts());
}

void Echowood::Draw(Kiln::GfxContext& context) {
    if (ScreensDrawn()) {
        // The screens cover only their 768 × 1024 area: what lies around it in a larger window
        // is cleared, or the loading picture would stay there.
        context.Clear(Kiln::Color{0, 0, 0, 255});
        uiManager.Render(context);
        return;
    }
    if (loading == Loading::FirstFrame) {
        loadingPicture = std::make_unique<UI::UiPicture>(UI::UiPicture::Horizontal::Centre,
                                                         UI::UiPicture::Vertical::Centre);
        loadingPicture->Load(kLoadingPicture);
        loadingPicture->SetArea({0, 0, GetViewWidth(), GetViewHeight()});
        loading = Loading::PictureShown;
    }
    loadingPicture->Render(context);
    // The screens wait as long after every frame; the loading picture does not need more.
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
}

} // namespace Echowood
