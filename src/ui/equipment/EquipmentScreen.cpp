/*
 * Sets up the equipment screen's bars, with the title, help label, background, logo and a Back
 * soft key, and keeps the story's music playing. It makes its content as an
 * EquipmentScreenContent, which builds the group list and decides where Back leads. KEY_GAMING_A
 * leaves straight for the game.
 */
#include "ui/equipment/EquipmentScreen.h"

#include "Dirs.h"
#include "kiln/input/KeyCodes.h"
#include "ui/InterfaceIds.h"
#include "ui/UIManager.h"
#include "ui/UiFonts.h"

namespace Echowood::UI {

EquipmentScreen::EquipmentScreen(UIManager& owner, ItemScreen& items, const EquipmentStory& equipmentStory)
    : UniversalScreen(owner), itemScreen(items), story(equipmentStory) {
    titleLabel = InterfaceLabel(u"Equipment_screen/title");
    helpLabel = InterfaceLabel(u"Help/EquipmentScreen");
    keepsMusic = true;
    SetBackground(RES_ROOT + "res/images/backgrounds/background_b.png");
    SetLogo(RES_ROOT + "res/images/backgrounds/logo_b.png");
    SetTitle(RES_ROOT + "res/images/backgrounds/title_b.png",
             manager.GetFonts().Colour(UiFonts::TITLE_B_COLOUR), Kiln::Text::Alignment::Centre);
    SetHotkeys(RES_ROOT + "res/images/backgrounds/softkeys_b.png", PaneHotkeys::None, PaneHotkeys::None,
               PaneHotkeys::Back);
}

void EquipmentScreen::CreateContent(const Kiln::Rect& /*area*/) {
    content = std::make_unique<EquipmentScreenContent>(manager, *this, itemScreen, story);
}

EquipmentScreenContent& EquipmentScreen::GetContent() const {
    // Only valid after CreateContent, which always makes an EquipmentScreenContent; before that
    // `content` is empty.
    return static_cast<EquipmentScreenContent&>(*content);
}

AppStateId EquipmentScreen::BackTarget() const {
    // Before the first CreateContent there is no content to ask, so Back leads nowhere.
    return content ? GetContent().BackState() : AppStateId::None;
}

bool EquipmentScreen::HandleScreenKey(int key, AppStateId& targetState) {
    if (key == Kiln::KEY_GAMING_A) {
        targetState = AppStateId::ContinueGame;
        return true;
    }
    return false;
}

} // namespace Echowood::UI
