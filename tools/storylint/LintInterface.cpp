// The interface's part of the check: what the game's screens speak, play, draw and read.
#include "LintXml.h"
#include "StoryLint.h"

#include <algorithm>

namespace StoryLint {

namespace {

// Everything the interface speaks or plays, by identifier.
const char* const kInterfaceLabels[] = {"Splash_screen/title",
                                        "Menu_screen/title",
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
                                        "Volume_screen/menu/test_sound_ambience",
                                        "Volume_screen/menu/test_sound_sfx",
                                        "Volume_screen/menu/test_sound_uisfx",
                                        "Profile_screen/menu/title",
                                        "Profile_screen/menu/profile_1",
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
                                        "Game_menu_screen/save_game_failed",
                                        "Game_menu_screen/load_game_failed",
                                        "Game_menu_screen/load_game_done",
                                        "Game_menu_screen/main_menu",
                                        "EndGame_screen/title",
                                        "Play_screen/title",
                                        "Equipment_screen/title",
                                        "Item_Screen/title",
                                        "Map_screen/map_global",
                                        "Map_screen/map_scene",
                                        "Help/MainMenuScreen",
                                        "Help/SettingsScreen",
                                        "Help/VolumeSettingsScreen",
                                        "Help/ProfileScreen",
                                        "Help/NewGameScreen",
                                        "Help/CloseGameScreen",
                                        "Help/GameMenuScreen",
                                        "Help/PlayScreen",
                                        "Help/EquipmentScreen",
                                        "Help/ItemScreen",
                                        "Help/GlobalMapScreen",
                                        "Help/LocalMapScreen"};

const char* const kInterfaceSounds[] = {"ui_sfx/ding_back",
                                        "ui_sfx/ding_down",
                                        "ui_sfx/ding_enter",
                                        "ui_sfx/ding_select",
                                        "ui_sfx/ding_up",
                                        "ui_sfx/interaction_ding_down",
                                        "ui_sfx/interaction_ding_select",
                                        "ui_sfx/interaction_ding_up",
                                        "ui_sfx/map_unfold",
                                        "ui_sfx/character_object_unfold",
                                        "ui_music/main_theme",
                                        "ui_music/credits_mix"};

const char* const kInterfacePictures[] = {"backgrounds/default.png",
                                          "backgrounds/logo_a.png",
                                          "backgrounds/logo_b.png",
                                          "backgrounds/title_a.png",
                                          "backgrounds/title_b.png",
                                          "backgrounds/softkeys_a.png",
                                          "backgrounds/softkeys_b.png",
                                          "backgrounds/background_a.png",
                                          "backgrounds/background_b.png",
                                          "backgrounds/background_d.png",
                                          "backgrounds/interactions.png",
                                          "backgrounds/character_object_title.png",
                                          "backgrounds/mask_active_object_small.png",
                                          "backgrounds/mask_active_object_big.png",
                                          "menu/normal_menu_item_a.png",
                                          "menu/highlighted_menu_item_a.png",
                                          "menu/normal_menu_item_b.png",
                                          "menu/highlighted_menu_item_b.png",
                                          "menu/interactions_menu_item_normal.png",
                                          "menu/interactions_menu_item_highlighted.png",
                                          "arrows/arrow_up.png",
                                          "arrows/arrow_down.png",
                                          "arrows/arrow_left.png",
                                          "arrows/arrow_right.png",
                                          "scroll/bar_horizontal.png",
                                          "scroll/bar_vertical.png",
                                          "scroll/scroll_button.png",
                                          "scroll/left_arrow.png",
                                          "scroll/right_arrow.png",
                                          "map/up.png",
                                          "map/down.png",
                                          "map/left.png",
                                          "map/right.png",
                                          "map/map_step.png",
                                          "map/map_location.png",
                                          "hotkeys/hotkey_back.png",
                                          "hotkeys/hotkey_activate.png",
                                          "hotkeys/hotkey_deactivate.png",
                                          "hotkeys/hotkey_repeat.png",
                                          "hotkeys/hotkey_map.png",
                                          "hotkeys/hotkey_menu.png"};

const char* const kFonts[] = {"menu",
                              "title_a",
                              "title_b",
                              "message",
                              "log_normal",
                              "log_bold",
                              "log_italic",
                              "log_bold_italic",
                              "location",
                              "character_item_normal",
                              "character_item_bold",
                              "character_item_italic",
                              "character_item_bold_italic"};

const char* const kInterfaceFiles[] = {"fade.xml",        "ui_splash_screens.xml",   "colors.xml",
                                       "text_format.xml", "interactions_menu_h.xml", "instruction.xml",
                                       "credits.xml"};

} // namespace

void StoryLint::CheckInterface() {
    for (const char* label : kInterfaceLabels) {
        if (!uiLabels.count(label)) {
            Error({"res/res/xml/ui_sound_list.xml"},
                  std::string("the interface label \"") + label + "\" is missing");
        }
    }
    for (int value = 0; value <= 10; ++value) {
        std::string label = "Volume_screen/menu/" + std::to_string(value);
        if (!uiLabels.count(label)) {
            Error({"res/res/xml/ui_sound_list.xml"}, "the interface label \"" + label + "\" is missing");
        }
    }
    for (const char* sound : kInterfaceSounds) {
        if (!uiSounds.count(sound)) {
            Error({"res/res/xml/ui_sfx_list.xml"},
                  std::string("the interface sound \"") + sound + "\" is missing");
        }
    }
    for (const char* picture : kInterfacePictures) {
        if (!Exists(std::string("res/res/images/") + picture)) {
            Error({"interface"}, std::string("picture res/res/images/") + picture + " does not exist");
        }
    }
    for (const char* font : kFonts) {
        for (const char* extension : {".xml", ".png"}) {
            if (!Exists(std::string("res/res/fonts/") + font + extension)) {
                Error({"interface"},
                      std::string("font res/res/fonts/") + font + extension + " does not exist");
            }
        }
    }
    for (const char* name : kInterfaceFiles) {
        if (!Exists(std::string("res/res/xml/") + name)) {
            Error({"interface"}, std::string("res/res/xml/") + name + " does not exist");
        }
    }
    if (Kiln::SmartPtr<Kiln::Xml> splashes = Load("res/res/xml/ui_splash_screens.xml", {"interface"})) {
        size_t count = std::min<size_t>(4, Children(splashes->Root(), "splash").size());
        if (count == 0) {
            Error({"res/res/xml/ui_splash_screens.xml"}, "lists no splash");
        }
        for (size_t k = 1; k <= count; ++k) {
            std::string picture = "res/res/images/backgrounds/splash_" + std::to_string(k) + ".png";
            if (!Exists(picture)) {
                Error({"res/res/xml/ui_splash_screens.xml"}, "picture " + picture + " does not exist");
            }
        }
    }
    for (const char* name : {"instruction.xml", "credits.xml"}) {
        std::string file = std::string("res/res/xml/") + name;
        if (!Exists(file)) {
            continue;
        }
        if (Kiln::SmartPtr<Kiln::Xml> document = Load(file, {"interface"})) {
            std::string picture = "res/res/" + Text(document->Root(), "image");
            if (!Exists(picture)) {
                Error(At(file, Where(document->Root(), "image")), "picture " + picture + " does not exist");
            }
        }
    }
}

} // namespace StoryLint
