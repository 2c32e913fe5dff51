#pragma once

#include "logic/ID.h"
#include "ui/UniversalScreen.h"
#include "ui/equipment/EquipmentStory.h"

namespace Echowood::UI {

class ItemScreenContent;

// The objects the player holds in one group, stepped through left and right: each is spoken by
// its name and its description for its present state, shown in a strip of pictures and as paged
// text, and activated or deactivated by the left soft key or KEY_SELECT through its script.
// Back returns to the equipment screen; the story's music goes on underneath.
class ItemScreen : public UniversalScreen {
public:
    ItemScreen(UIManager& manager, const EquipmentStory& story);
    ~ItemScreen() override;

    void CreateContent(const Kiln::Rect& area) override;
    // The content lets the objects go, then the group is forgotten.
    void OnLeave() override;
    AppStateId BackTarget() const override { return AppStateId::Equipment; }
    // KEY_GAMING_A continues the game.
    bool HandleScreenKey(int key, AppStateId& targetState) override;

    // With a group name in the title bar, that name is spoken as the title instead of the
    // screen's label, so that what is heard is what is shown.
    void StartSounds(bool speakTitle) override;

    // The group shown on the next entry; its name (the text of its name dialog) goes into the
    // title bar when the group and the dialog exist.
    void SetGroup(const Logic::ID& groupId);
    const Logic::ID& CurrentGroup() const { return currentGroup; }
    // The name dialog to speak as the title on this entry; empty when the label was spoken.
    const Logic::ID& SpokenGroupTitle() const { return spokenGroupTitle; }
    ItemScreenContent& GetContent() const;

private:
    EquipmentStory story;
    Logic::ID currentGroup;
    Logic::ID groupTitle;       // the name dialog shown in the title bar; empty for the label
    Logic::ID spokenGroupTitle; // groupTitle when this entry speaks the title, else empty
};

} // namespace Echowood::UI
