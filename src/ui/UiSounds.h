#pragma once

#include "logic/ID.h"
#include "ui/InterfaceIds.h"

#include <algorithm>
#include <iterator>

// The interface's own sounds and labels that several screens and panes share, by their
// catalogue identifiers.
namespace Echowood::UI::UiSounds {

inline const Logic::ID kDingSelect = InterfaceSound(u"ui_sfx/ding_select"); // moved to an item
inline const Logic::ID kDingUp = InterfaceSound(u"ui_sfx/ding_up");         // refused: already at the top
inline const Logic::ID kDingDown = InterfaceSound(u"ui_sfx/ding_down");     // refused: already at the bottom
inline const Logic::ID kDingNone = InterfaceSound(u"ui_sfx/ding_none");     // no item starts with that letter
inline const Logic::ID kDingEnter = InterfaceSound(u"ui_sfx/ding_enter");   // chose an item
inline const Logic::ID kDingBack = InterfaceSound(u"ui_sfx/ding_back");     // went back
inline const Logic::ID kMainTheme = InterfaceSound(u"ui_music/main_theme");
inline const Logic::ID kSplashTitle = InterfaceLabel(u"Splash_screen/title"); // spoken by the last splash
inline const Logic::ID kBackLabel = InterfaceLabel(u"Universal_screen/back");
// Said where the player changed the profiles and they could not be written.
inline const Logic::ID kProfilesNotSaved = InterfaceLabel(u"Profile_screen/save_failed");

// A level 0 to 10 said as a number, "8 of 10" ("Volume_screen/menu/8"): the volume screen's
// values and the master level changed during play. A level outside is taken as the nearest end.
inline Logic::ID LevelLabel(int level) {
    static const Logic::ID kLevels[] = {
        InterfaceLabel(u"Volume_screen/menu/0"), InterfaceLabel(u"Volume_screen/menu/1"),
        InterfaceLabel(u"Volume_screen/menu/2"), InterfaceLabel(u"Volume_screen/menu/3"),
        InterfaceLabel(u"Volume_screen/menu/4"), InterfaceLabel(u"Volume_screen/menu/5"),
        InterfaceLabel(u"Volume_screen/menu/6"), InterfaceLabel(u"Volume_screen/menu/7"),
        InterfaceLabel(u"Volume_screen/menu/8"), InterfaceLabel(u"Volume_screen/menu/9"),
        InterfaceLabel(u"Volume_screen/menu/10")};
    return kLevels[std::clamp(level, 0, static_cast<int>(std::size(kLevels)) - 1)];
}

// Shown where a title's or a profile's catalogue entry is missing.
inline constexpr char16_t kWrongDialogId[] = u"<Wrong dialog ID>";

} // namespace Echowood::UI::UiSounds
