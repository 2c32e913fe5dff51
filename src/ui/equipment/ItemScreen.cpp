/*
 * Sets up the item screen's bars with an Activate left soft key and a Back key, and makes an
 * ItemScreenContent for its middle. SetGroup picks the group and puts its name in the title bar.
 * StartSounds then decides whether that name or the screen's own label is spoken as the title, and
 * passes the choice to the content through SpokenGroupTitle. Leaving the screen forgets the group.
 */
#include "ui/equipment/ItemScreen.h"

#include "Dirs.h"
#include "kiln/input/KeyCodes.h"
#include "logic/CharacterObjectManager.h"
#include "sound/SoundManager.h"
#include "sound/SoundPlayer.h"
#include "sound/UiSound.h"
#include "ui/InterfaceIds.h"
#include "ui/UIManager.h"
#include "ui/equipment/ItemScreenContent.h"

namespace Echowood::UI {

ItemScreen::ItemScreen(UIManager& owner, const EquipmentStory& equipmentStory)
    : UniversalScreen(owner), story(equipmentStory) {
    titleLabel = InterfaceLabel(u"Item_Screen/title");
    helpLabel = InterfaceLabel(u"Help/ItemScreen");
    keepsMusic = true;
    SetBackground(RES_ROOT + "res/images/backgrounds/background_b.png");
    SetLogo(RES_ROOT + "res/images/backgrounds/logo_b.png");
    SetTitle(RES_ROOT + "res/images/backgrounds/title_b.png",
             manager.GetFonts().Colour(UiFonts::TITLE_B_COLOUR), Kiln::Text::Alignment::Centre);
    SetHotkeys(RES_ROOT + "res/images/backgrounds/softkeys_b.png", PaneHotkeys::Activate, PaneHotkeys::None,
               PaneHotkeys::Back);
}

ItemScreen::~ItemScreen() = default;

void ItemScreen::CreateContent(const Kiln::Rect& /*area*/) {
    content = std::make_unique<ItemScreenContent>(manager, *this, story);
}

ItemScreenContent& ItemScreen::GetContent() const {
    return static_cast<ItemScreenContent&>(*content);
}

void ItemScreen::StartSounds(bool speakTitle) {
    // Example: with a group name in the bar and speakTitle true, spokenGroupTitle becomes that
    // dialog and the base class is told not to speak its label. Without a name, spokenGroupTitle
    // is empty and the base class speaks the label as usual.
    spokenGroupTitle = speakTitle ? groupTitle : Logic::ID();
    // The content speaks the group's name ahead of the current object.
    UniversalScreen::StartSounds(speakTitle && !groupTitle.IsValid());
}

void ItemScreen::OnLeave() {
    // The base class runs first, so the content can still read the group while it lets the objects
    // go. Only after that is the group cleared.
    UniversalScreen::OnLeave();
    currentGroup = Logic::ID();
    groupTitle = Logic::ID();
}

bool ItemScreen::HandleScreenKey(int key, AppStateId& targetState) {
    if (key == Kiln::KEY_GAMING_A) {
        targetState = AppStateId::ContinueGame;
        return true;
    }
    return false;
}

// The title bar is set now, so it must already exist. Without `title` only the group ID is stored.
void ItemScreen::SetGroup(const Logic::ID& groupId) {
    currentGroup = groupId;
    groupTitle = Logic::ID();
    const Logic::CharacterObjectGroup* group = story.characterObjects.FindGroup(groupId);
    Kiln::WideString name;
    // groupTitle is set only when the group, the title bar and the dialog text all exist.
    // Otherwise it stays empty, and StartSounds falls back to the screen's label.
    if (group && title && manager.GetSoundPlayer().GetDialogText(group->ListDescription(), name)) {
        title->SetText(name);
        groupTitle = group->ListDescription();
    } else if (title) {
        // Without a group name the bar shows the screen's own label, as it is spoken.
        const Sound::UiSound* label = manager.GetCatalogue().FindUiLabel(titleLabel);
        title->SetText(label ? label->name : Kiln::WideString());
    }
}

} // namespace Echowood::UI
