#include "ScreensRig.h"

#include "Dirs.h"
#include "ui/UniversalUiControl.h"
#include "ui/screens/MenuContent.h"
#include "ui/screens/MenuScreens.h"

namespace ScreensTest {

namespace {

const Strings kLabels = {"Menu_screen/title",
                         "Menu_screen/menu/continue",
                         "Menu_screen/menu/try_again",
                         "Menu_screen/menu/new_game",
                         "Menu_screen/menu/load_game",
                         "Menu_screen/menu/settings",
                         "Menu_screen/menu/instructions",
                         "Menu_screen/menu/credits",
                         "Universal_screen/back",
                         "Universal_screen/exit_game",
                         "Universal_screen/yes",
                         "Universal_screen/no",
                         "Options_screen/title",
                         "Options_screen/menu/volume",
                         "Options_screen/menu/change_profile",
                         "Volume_screen/title",
                         "Volume_screen/menu/music",
                         "Volume_screen/menu/ambient",
                         "Volume_screen/menu/dialogs",
                         "Volume_screen/menu/sfx",
                         "Volume_screen/menu/ui",
                         "Volume_screen/menu/speech_rate",
                         "Volume_screen/menu/ducking",
                         "Volume_screen/menu/test_sound_speech",
                         "Volume_screen/menu/test_sound_ambience",
                         "Volume_screen/menu/test_sound_sfx",
                         "Volume_screen/menu/test_sound_uisfx",
                         "Profile_screen/menu/title",
                         "Profile_screen/menu/profile_2",
                         "Profile_screen/menu/profile_3",
                         "NewGame_screen/title",
                         "NewGame_screen/description",
                         "CloseGame_screen/title",
                         "CloseGame_screen/description",
                         "Instruction_screen/title",
                         "Instruction_screen/dialog",
                         "Credits_screen/title",
                         "Game_menu_screen/title",
                         "Game_menu_screen/character",
                         "Game_menu_screen/map",
                         "Game_menu_screen/save_game",
                         "Game_menu_screen/save_game_done",
                         "Game_menu_screen/load_game_done",
                         "Game_menu_screen/save_game_failed",
                         "Game_menu_screen/load_game_failed",
                         "Game_menu_screen/main_menu",
                         "EndGame_screen/title",
                         "Play_screen/title",
                         "Help/MainMenuScreen",
                         "Help/SettingsScreen",
                         "Help/VolumeSettingsScreen",
                         "Help/ProfileScreen",
                         "Help/NewGameScreen",
                         "Help/CloseGameScreen",
                         "Help/GameMenuScreen"};

} // namespace

ScreensRig::ScreensRig() : UiRig(kLabels) {
    Label("Profile_screen/menu/profile_1", "Ann");
    for (int value = 0; value <= 10; ++value) {
        Label("Volume_screen/menu/" + std::to_string(value));
    }
    for (const char* look : {"a", "b"}) {
        const std::string suffix = std::string("_") + look + ".png";
        Png("res/res/images/backgrounds/logo" + suffix, 768, 60);
        Png("res/res/images/backgrounds/title" + suffix, 768, 50);
        Png("res/res/images/backgrounds/softkeys" + suffix, 768, 70);
        Png("res/res/images/backgrounds/background" + suffix, 768, 1024);
        Png("res/res/images/menu/normal_menu_item" + suffix, 300, 40);
        Png("res/res/images/menu/highlighted_menu_item" + suffix, 300, 40);
    }
}

void ScreensRig::StartInMainMenu() {
    Start([](Echowood::UI::UIManager& manager) {
        Echowood::UI::AddMenuScreens(manager);
        UiTest::ScreenSpec play{"Play_screen/title", "", {}};
        manager.AddScreen(13, std::make_unique<UiTest::TestScreen>(manager, play));
    });
    EnterMainMenu();
    Settle();
}

void ScreensRig::WriteSave(const std::string& fileName, const std::string& text) {
    TestContent::WriteText(Echowood::Dirs::UserDataDir() + "saves/Ann_" + fileName, text);
}

Strings ScreensRig::MenuLabels() const {
    Strings labels;
    auto* menuContent = dynamic_cast<Echowood::UI::MenuContent*>(ui.CurrentScreen()->Content());
    if (!menuContent) {
        return labels;
    }
    for (const Echowood::UI::MenuItem& item : menuContent->GetMenu().Items()) {
        labels.push_back(item.IsSeparator() ? "-" : item.label.ToUtf8());
    }
    return labels;
}

Echowood::UI::Menu& ScreensRig::CurrentMenu() const {
    return dynamic_cast<Echowood::UI::MenuContent&>(*ui.CurrentScreen()->Content()).GetMenu();
}

void ScreensRig::Press(int key) {
    heard.Clear();
    Key(key);
    // A test sound or a screen's next step may follow once the speech has run dry.
    for (int round = 0; round < 2; ++round) {
        RunUntil([this] { return !ui.IsFading() && player.IsSpeechQueueEmpty(); });
        Run(0.05);
    }
}

} // namespace ScreensTest
