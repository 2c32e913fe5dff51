#pragma once

namespace Echowood::Logic {
class AG;
class CharacterObjectManager;
class GameState;
} // namespace Echowood::Logic

namespace Echowood::UI {

// What the equipment and item screens work with from the story; all outlive the screens.
struct EquipmentStory {
    Logic::CharacterObjectManager& characterObjects; // the groups and objects the story defines
    Logic::GameState& gameState; // its current record's equipment is what the player holds
    Logic::AG& ag;               // runs the objects' activation and deactivation scripts
};

} // namespace Echowood::UI
