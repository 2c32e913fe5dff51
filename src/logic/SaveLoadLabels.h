#pragma once

// The labels the play manager speaks after a save or a load, by their catalogue identifiers. The
// interface's list of labels (ui/InterfaceIds.h) gathers them with its own.
namespace Echowood::Logic::SaveLoadLabels {

inline constexpr char16_t kLoadGameDone[] = u"Game_menu_screen/load_game_done";
inline constexpr char16_t kLoadGameFailed[] = u"Game_menu_screen/load_game_failed";
inline constexpr char16_t kSaveGameDone[] = u"Game_menu_screen/save_game_done";
inline constexpr char16_t kSaveGameFailed[] = u"Game_menu_screen/save_game_failed";

} // namespace Echowood::Logic::SaveLoadLabels
