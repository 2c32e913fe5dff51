#pragma once

#include "logic/ID.h"
#include "logic/SaveLoadLabels.h"

#include <string_view>

// The one list of what the game's screens speak and play by catalogue identifier. An author's
// interface lists must provide each entry (storylint checks them against these tables), and the
// game names these identifiers only through InterfaceLabel and InterfaceSound, which the compiler
// checks against the same tables: a screen that speaks a label missing here does not build.
namespace Echowood::UI {

// Spoken labels: the sounds of res/xml/ui_sound_list.xml (help texts: help_sound_list.xml).
inline constexpr std::u16string_view kInterfaceLabels[] = {
    u"Splash_screen/title",
    u"Menu_screen/title",
    u"Menu_screen/menu/continue",
    u"Menu_screen/menu/try_again",
    u"Menu_screen/menu/new_game",
    u"Menu_screen/menu/load_game",
    u"Menu_screen/menu/settings",
    u"Menu_screen/menu/instructions",
    u"Menu_screen/menu/credits",
    u"Universal_screen/back",
    u"Universal_screen/exit_game",
    u"Universal_screen/yes",
    u"Universal_screen/no",
    u"Options_screen/title",
    u"Options_screen/menu/volume",
    u"Options_screen/menu/change_profile",
    u"Options_screen/menu/wrap",
    u"Options_screen/menu/wrap_on",
    u"Options_screen/menu/wrap_off",
    u"Volume_screen/title",
    u"Volume_screen/menu/music",
    u"Volume_screen/menu/ambient",
    u"Volume_screen/menu/dialogs",
    u"Volume_screen/menu/sfx",
    u"Volume_screen/menu/ui",
    u"Volume_screen/menu/speech_rate",
    u"Volume_screen/menu/ducking",
    u"Volume_screen/menu/master",
    u"Volume_screen/menu/test_sound_speech",
    u"Volume_screen/menu/test_sound_ambience",
    u"Volume_screen/menu/test_sound_sfx",
    u"Volume_screen/menu/test_sound_uisfx",
    u"Volume_screen/menu/0",
    u"Volume_screen/menu/1",
    u"Volume_screen/menu/2",
    u"Volume_screen/menu/3",
    u"Volume_screen/menu/4",
    u"Volume_screen/menu/5",
    u"Volume_screen/menu/6",
    u"Volume_screen/menu/7",
    u"Volume_screen/menu/8",
    u"Volume_screen/menu/9",
    u"Volume_screen/menu/10",
    u"Profile_screen/menu/title",
    u"Profile_screen/menu/profile_1",
    u"Profile_screen/menu/profile_2",
    u"Profile_screen/menu/profile_3",
    u"Profile_screen/menu/current",
    u"Profile_screen/chosen",
    u"Profile_screen/save_failed",
    u"NewGame_screen/title",
    u"NewGame_screen/description",
    u"CloseGame_screen/title",
    u"CloseGame_screen/description",
    u"Instruction_screen/title",
    u"Instruction_screen/dialog",
    u"Credits_screen/title",
    u"Credits_screen/text",
    u"Game_menu_screen/title",
    u"Game_menu_screen/character",
    u"Game_menu_screen/map",
    u"Game_menu_screen/save_game",
    u"Game_menu_screen/main_menu",
    u"Game_menu_screen/settings",
    Logic::SaveLoadLabels::kSaveGameDone,
    Logic::SaveLoadLabels::kSaveGameFailed,
    Logic::SaveLoadLabels::kLoadGameDone,
    Logic::SaveLoadLabels::kLoadGameFailed,
    u"EndGame_screen/title",
    u"EndGame_screen/title_try_again",
    u"Play_screen/title",
    u"Play_screen/where_holding",
    u"Play_screen/where_nothing_held",
    u"Equipment_screen/title",
    u"Item_Screen/title",
    u"Map_screen/map_global",
    u"Map_screen/map_scene",
    u"Help/MainMenuScreen",
    u"Help/SettingsScreen",
    u"Help/VolumeSettingsScreen",
    u"Help/ProfileScreen",
    u"Help/NewGameScreen",
    u"Help/CloseGameScreen",
    u"Help/InstructionScreen",
    u"Help/GameMenuScreen",
    u"Help/CreditsScreen",
    u"Help/PlayScreen",
    u"Help/EquipmentScreen",
    u"Help/ItemScreen",
    u"Help/GlobalMapScreen",
    u"Help/LocalMapScreen",
};

// Sounds and music: res/xml/ui_sfx_list.xml and res/xml/ui_music_list.xml.
inline constexpr std::u16string_view kInterfaceSounds[] = {
    u"ui_sfx/ding_back",
    u"ui_sfx/ding_down",
    u"ui_sfx/ding_enter",
    u"ui_sfx/ding_select",
    u"ui_sfx/ding_up",
    u"ui_sfx/ding_none",
    u"ui_sfx/scroll",
    u"ui_sfx/interaction_ding_down",
    u"ui_sfx/interaction_ding_select",
    u"ui_sfx/interaction_ding_up",
    u"ui_sfx/map_unfold",
    u"ui_sfx/map_move",
    u"ui_sfx/map_edge",
    u"ui_sfx/character_object_unfold",
    u"ui_sfx/console_open",
    u"ui_sfx/console_close",
    u"ui_music/main_theme",
    u"ui_music/credits_mix",
};

template <const auto& list>
consteval bool IsListed(std::u16string_view id) {
    for (std::u16string_view entry : list) {
        if (entry == id) {
            return true;
        }
    }
    return false;
}

template <const auto& list>
consteval bool HasNoRepeats() {
    for (size_t i = 0; i < std::size(list); ++i) {
        for (size_t j = i + 1; j < std::size(list); ++j) {
            if (list[i] == list[j]) {
                return false;
            }
        }
    }
    return true;
}
static_assert(HasNoRepeats<kInterfaceLabels>() && HasNoRepeats<kInterfaceSounds>());

// Not constexpr on purpose: reached only while the compiler checks an identifier that is missing
// from its list, where it stops the build with this name in the message.
inline void IdentifierMissingFromTheInterfaceList() {}

// An identifier of `list`, checked while compiling; it becomes the catalogue's ID where one is
// needed: `titleLabel = InterfaceLabel(u"Play_screen/title");`.
template <const auto& list>
class ListedId {
public:
    consteval ListedId(const char16_t* id) : text(id) {
        if (!IsListed<list>(text)) {
            IdentifierMissingFromTheInterfaceList();
        }
    }

    operator Logic::ID() const { return Logic::ID(Kiln::WideString(text)); }

private:
    std::u16string_view text;
};

using InterfaceLabel = ListedId<kInterfaceLabels>;
using InterfaceSound = ListedId<kInterfaceSounds>;

} // namespace Echowood::UI
