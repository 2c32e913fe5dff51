#pragma once

#include "logic/ID.h"
#include "ui/PaneTitle.h"
#include "ui/UniversalUiControl.h"
#include "ui/equipment/Container.h"
#include "ui/equipment/EquipmentStory.h"
#include "ui/equipment/PaneItem.h"
#include "ui/equipment/PaneItemDesc.h"

namespace Echowood::Logic {
class CharacterEquipmentManager;
class CharacterObject;
} // namespace Echowood::Logic

namespace Echowood::UI {

class ItemScreen;

// What the item screen holds between its bars: the strip of the held objects' pictures (five at
// most, around the current one), the current object's name on its own title bar, and its
// description as paged text.
//
// Keys: left and right step through the objects (a refused step plays its ding and speaks the
// current object again); the left soft key or KEY_SELECT uses the current object, running its
// deactivation script when it is active and its activation script when it is not, with the
// equipment locked against changes while the script runs; up and down page the description.
// The left soft key's picture always says what using the object would do.
class ItemScreenContent : public UniversalUiControl {
public:
    static constexpr int kWindow = 5;
    static constexpr int kStripWidth = 240;
    static constexpr int kStripHeight = 60;

    ItemScreenContent(UIManager& manager, ItemScreen& screen, const EquipmentStory& story);

    void Initialize() override;
    // Fills the objects from the screen's group, shows the first and speaks its name and its
    // description after the screen's title.
    void OnEnter() override;
    // Lets the objects go; after a use, the play screen re-offers its choices on return.
    void OnLeave() override;
    void OnKeyDown(int key) override;
    // A shown strip arrow acts as the left or right key, a shown arrow of the description as the
    // up or down key.
    void OnTouchDown(int x, int y) override;
    void Render(Kiln::GfxContext& context) override;
    void SetArea(const Kiln::Rect& newArea) override;

    const Container<Logic::ID>& Objects() const { return objects; }
    const PaneItem& Strip() const { return strip; }
    const PaneTitle& ObjectTitle() const { return objectTitle; }
    const PaneItemDesc& Description() const { return description; }
    bool ObjectUsed() const { return objectUsed; }

    static const Kiln::NarrowString& BigMask();
    static const Kiln::NarrowString& SmallMask();
    // Shown in a strip slot whose object's picture is missing: a framed question mark of the
    // size of the masks, so that the slot keeps its place and the current object stays marked.
    static const Kiln::NarrowString& BigPlaceholder();
    static const Kiln::NarrowString& SmallPlaceholder();

private:
    Logic::CharacterEquipmentManager& Equipment() const;
    Logic::CharacterObject* CurrentObject() const;
    Logic::CharacterObject* ObjectAt(int index) const;
    void Step(int key);
    void Use();
    void RebuildStrip();
    void RefreshArrows();
    void RefreshMasks();
    void RefreshDescription();
    void RefreshTitle();
    void UpdateLeftHotkey();
    // Cuts off the speech, then the current object's name and description.
    void SpeakCurrent(bool interrupt);
    // The mask over the picture at `index` of the objects: empty for an inactive object.
    Kiln::NarrowString MaskOf(int index) const;

    ItemScreen& itemScreen;
    EquipmentStory story;
    Container<Logic::ID> objects;
    PaneItem strip;
    PaneTitle objectTitle;
    PaneItemDesc description;
    bool objectUsed = false;
};

} // namespace Echowood::UI
