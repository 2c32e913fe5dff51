#pragma once

#include "ui/AppState.h"

// The application states that the menu screens request, besides those AppState names.
namespace Echowood::UI::ScreenStates {

inline constexpr int kLocalMap = 14;
inline constexpr int kEquipment = 15;
inline constexpr int kProfiles = 18;
inline constexpr int kOptions = 20;
inline constexpr int kVolume = 21;
inline constexpr int kInstructions = 24;
inline constexpr int kEndGame = 27;
inline constexpr int kCredits = 28;
inline constexpr int kNewGameConfirmation = 29;
inline constexpr int kQuitConfirmation = 31;

} // namespace Echowood::UI::ScreenStates
