/*
 * Runs the item screen's middle: the Container of held object IDs for the current group, the
 * PaneItem strip of their pictures, the object's title bar and its paged description. Each entry
 * refills the container from the player's equipment for ItemScreen::CurrentGroup. Each step
 * rebuilds the strip and the texts and speaks the new object. A use runs the object's script
 * inside Begin/EndItemAction, then refreshes the masks and the description, since only the
 * object's state has changed. Every key updates the left soft key, and leaving after any use asks
 * the play manager to resume.
 */
#include "ui/equipment/ItemScreenContent.h"

#include "Dirs.h"
#include "kiln/input/KeyCodes.h"
#include "logic/AG.h"
#include "logic/CharacterEquipmentManager.h"
#include "logic/CharacterObjectManager.h"
#include "logic/GameState.h"
#include "logic/PlayManager.h"
#include "sound/SoundPlayer.h"
#include "ui/AppState.h"
#include "ui/Profiles.h"
#include "ui/UIManager.h"
#include "ui/UiSounds.h"
#include "ui/equipment/ItemScreen.h"

#include <algorithm>

namespace Echowood::UI {

namespace {

// Passed to Dirs::GetPath to find object pictures.
constexpr int kPictureFolder = 5; // the story's picture folder

// Object pictures are named as in the story file, below the story's picture folder.
Kiln::NarrowString ObjectPicture(const Kiln::NarrowString& name) {
    return PLOT_ROOT + Dirs::GetPath(name, kPictureFolder);
}

} // namespace

// Each of these paths is built once, on its first call.
const Kiln::NarrowString& ItemScreenContent::BigMask() {
    static const Kiln::NarrowString mask = RES_ROOT + "res/images/backgrounds/mask_active_object_big.png";
    return mask;
}

const Kiln::NarrowString& ItemScreenContent::SmallMask() {
    static const Kiln::NarrowString mask = RES_ROOT + "res/images/backgrounds/mask_active_object_small.png";
    return mask;
}

const Kiln::NarrowString& ItemScreenContent::BigPlaceholder() {
    static const Kiln::NarrowString picture = RES_ROOT + "res/images/backgrounds/missing_object_big.png";
    return picture;
}

const Kiln::NarrowString& ItemScreenContent::SmallPlaceholder() {
    static const Kiln::NarrowString picture = RES_ROOT + "res/images/backgrounds/missing_object_small.png";
    return picture;
}

// The container shows kWindow objects at a time and gets three callbacks that play the select,
// down and up dings.
ItemScreenContent::ItemScreenContent(UIManager& owner, ItemScreen& ownerScreen,
                                     const EquipmentStory& equipmentStory)
    : UniversalUiControl(owner, ownerScreen), itemScreen(ownerScreen), story(equipmentStory),
      objects(kWindow, {[this] { manager.GetSoundPlayer().SetUiSfx(UiSounds::kDingSelect); },
                        [this] { manager.GetSoundPlayer().SetUiSfx(UiSounds::kDingDown); },
                        [this] { manager.GetSoundPlayer().SetUiSfx(UiSounds::kDingUp); }}),
      objectTitle(RES_ROOT + "res/images/backgrounds/character_object_title.png", Kiln::WideString(),
                  owner.GetFonts().Colour(UiFonts::TITLE_B_COLOUR), Kiln::Text::Alignment::Centre,
                  &owner.GetFonts().Info(UiFonts::MENU)),
      description(owner.GetTextFormat(), owner.GetTextFormatFile(), owner.GetFonts()) {}

// The strip loads its arrow pictures and lays out, and the title bar loads its picture, once the
// base control is ready.
void ItemScreenContent::Initialize() {
    UniversalUiControl::Initialize();
    strip.Initialize();
    objectTitle.Initialize();
}

Logic::CharacterEquipmentManager& ItemScreenContent::Equipment() const {
    return story.gameState.Equipment();
}

// Returns null for an index outside the container, or for a held ID that the story does not define
// in the current group. Callers treat both as "no object".
Logic::CharacterObject* ItemScreenContent::ObjectAt(int index) const {
    if (index < 0 || index >= objects.Count()) {
        return nullptr;
    }
    return story.characterObjects.FindObject(objects.Items()[static_cast<size_t>(index)],
                                             itemScreen.CurrentGroup());
}

Logic::CharacterObject* ItemScreenContent::CurrentObject() const {
    return ObjectAt(objects.CurrentIndex());
}

// The order matters here. The container is filled first, because the strip, texts and hotkey all
// read the current object from it. The group's name is queued before SpeakCurrent(false), which
// does not cut speech off, so the name is heard first and then the object.
void ItemScreenContent::OnEnter() {
    objectUsed = false;
    objects.Clear();
    std::vector<Logic::ID> held;
    Equipment().Items(itemScreen.CurrentGroup(), held);
    for (const Logic::ID& id : held) {
        objects.Add(id);
    }
    RebuildStrip();
    RefreshDescription();
    RefreshTitle();
    UpdateLeftHotkey();
    if (itemScreen.SpokenGroupTitle().IsValid()) {
        int durationMs = 0;
        manager.GetSoundPlayer().QueueDialog(itemScreen.SpokenGroupTitle(), durationMs);
    }
    SpeakCurrent(false);
}

void ItemScreenContent::OnLeave() {
    objects.Clear();
    strip.Empty();
    description.Clear();
    // Resume is requested only if something was used during this visit, so that the play screen
    // re-offers its choices.
    if (objectUsed) {
        manager.GetPlayManager().RequestResume();
    }
    objectUsed = false;
}

void ItemScreenContent::OnKeyDown(int key) {
    AppStateId target = AppStateId::None;
    // Back and help work even in an empty group. All the other keys are ignored when nothing is
    // held.
    if (screen.HandleBackAndHelp(key, target)) {
        if (target != AppStateId::None) {
            manager.GetAppState().SetState(target);
        }
        return;
    }
    if (objects.Count() == 0) {
        return;
    }
    if (key == Kiln::KEY_LEFT || key == Kiln::KEY_RIGHT) {
        Step(key);
    } else if (key == Kiln::KEY_LSOFT || key == Kiln::KEY_SELECT) {
        Use();
    } else {
        description.OnKeyDown(key);
    }
    // Runs after every key, since a step or a use can change which action the left soft key
    // offers.
    UpdateLeftHotkey();
}

void ItemScreenContent::OnTouchDown(int x, int y) {
    int key = -1;
    // Strip arrows are tested before the description's arrows. Each test only hits an arrow that
    // is currently shown.
    const PaneItem::Arrow arrow = strip.ArrowAt(x, y);
    if (arrow != PaneItem::Arrow::None) {
        key = arrow == PaneItem::Arrow::Left ? Kiln::KEY_LEFT : Kiln::KEY_RIGHT;
    } else if (const int pageArrow = description.ArrowAt(x, y); pageArrow >= 0) {
        key = pageArrow == PaneLog::kUp ? Kiln::KEY_UP : Kiln::KEY_DOWN;
    }
    if (key < 0) {
        return;
    }
    // Taken here: as a tap it would also reach the gestures and use the object.
    manager.MarkTouchConsumed();
    OnKeyDown(key);
}

// The whole strip is rebuilt, not just its masks, because the visible window and the big and small
// pictures move with the current index.
void ItemScreenContent::Step(int key) {
    objects.Move(key);
    RebuildStrip();
    RefreshDescription();
    RefreshTitle();
    SpeakCurrent(true);
}

// The equipment is locked for the whole action. EndItemAction runs even when there is no current
// object.
void ItemScreenContent::Use() {
    Logic::CharacterEquipmentManager& equipment = Equipment();
    equipment.BeginItemAction();
    Logic::CharacterObject* object = CurrentObject();
    if (object) {
        // The state is captured before the script runs. Afterwards, the change sound is chosen
        // from it and the description is read for the new state.
        const bool wasActive = object->IsActive();
        // An active object with a deactivation script is deactivated. An inactive one with an
        // activation script is activated. Otherwise no script runs, but the sounds are still
        // queued and the object still counts as used.
        if (object->HasDeactivationScript() && wasActive) {
            story.ag.RunScript(object->DeactivationScript());
        } else if (object->HasActivationScript() && !object->IsActive()) {
            story.ag.RunScript(object->ActivationScript());
        }
        // The set of pictures stays the same, so only the masks are redone, showing whether the
        // object is now active.
        RefreshMasks();
        RefreshDescription();
        Sound::SoundPlayer& player = manager.GetSoundPlayer();
        player.StopUiSpeech();
        // Read after the script, which decides whether the object changed at all.
        player.QueueObjectSound(object->ChangeSound(wasActive));
        int durationMs = 0;
        player.QueueDialog(object->Description(), durationMs);
        objectUsed = true;
    }
    equipment.EndItemAction();
}

Kiln::NarrowString ItemScreenContent::MaskOf(int index) const {
    const Logic::CharacterObject* object = ObjectAt(index);
    if (!object || !object->IsActive()) {
        return Kiln::NarrowString();
    }
    // The current object gets the big mask to match its big picture; the others get the small one.
    return index == objects.CurrentIndex() ? BigMask() : SmallMask();
}

void ItemScreenContent::RebuildStrip() {
    std::vector<PaneItem::Slot> slots;
    const int first = objects.FirstVisible();
    // Walks at most kWindow entries from FirstVisible and stops at the last object. Example: with
    // 8 objects and FirstVisible 3, it covers indices 3 to 7.
    for (int index = first; index >= 0 && index < objects.Count() && index < first + kWindow; ++index) {
        const Logic::CharacterObject* object = ObjectAt(index);
        const bool current = index == objects.CurrentIndex();
        const Kiln::NarrowString& placeholder = current ? BigPlaceholder() : SmallPlaceholder();
        if (!object) {
            // Held but not defined by the story: nothing but the placeholder.
            slots.push_back({Kiln::NarrowString(), Kiln::NarrowString(), placeholder});
            continue;
        }
        slots.push_back(
            {ObjectPicture(current ? object->Image() : object->ListImage()), MaskOf(index), placeholder});
    }
    strip.SetPictures(slots);
    RefreshArrows();
}

void ItemScreenContent::RefreshArrows() {
    // Example: with 3 objects and index 0, the left arrow is hidden and the right one shown. With
    // fewer than two objects the arrows are left as they are, and Empty clears them when the
    // screen is left.
    if (objects.Count() > 1) {
        strip.ShowArrows(objects.CurrentIndex() > 0, objects.CurrentIndex() < objects.Count() - 1);
    }
}

void ItemScreenContent::RefreshMasks() {
    std::vector<Kiln::NarrowString> masks;
    const int first = objects.FirstVisible();
    // Uses the same window as RebuildStrip, so each mask lands on the picture at the same
    // position.
    for (int index = first; index >= 0 && index < objects.Count() && index < first + kWindow; ++index) {
        masks.push_back(MaskOf(index));
    }
    strip.SetMasks(masks);
}

void ItemScreenContent::RefreshDescription() {
    description.Clear();
    const Logic::CharacterObject* object = CurrentObject();
    if (!object) {
        return;
    }
    Kiln::WideString text;
    // Without a description dialog, or when its text cannot be found, the pane gets empty text.
    if (object->Description().IsValid()) {
        manager.GetSoundPlayer().GetDialogText(object->Description(), text);
    }
    description.AddText(text);
}

void ItemScreenContent::RefreshTitle() {
    Kiln::WideString name;
    if (const Logic::CharacterObject* object = CurrentObject()) {
        manager.GetSoundPlayer().GetDialogText(object->ListDescription(), name);
    }
    objectTitle.SetText(name);
}

void ItemScreenContent::UpdateLeftHotkey() {
    PaneHotkeys* hotkeys = screen.Hotkeys();
    if (!hotkeys) {
        return;
    }
    int hotkey = PaneHotkeys::None;
    if (const Logic::CharacterObject* object = CurrentObject()) {
        // Mirrors Use: Activate for an inactive object with an activation script, Deactivate for
        // an active one with a deactivation script, and no key picture otherwise.
        if (object->HasActivationScript() && !object->IsActive()) {
            hotkey = PaneHotkeys::Activate;
        } else if (object->HasDeactivationScript() && object->IsActive()) {
            hotkey = PaneHotkeys::Deactivate;
        }
    }
    hotkeys->SetLeftHotkey(hotkey);
}

void ItemScreenContent::SpeakCurrent(bool interrupt) {
    const Logic::CharacterObject* object = CurrentObject();
    if (!object) {
        return;
    }
    Sound::SoundPlayer& player = manager.GetSoundPlayer();
    if (interrupt) {
        player.StopUiSpeech();
    }
    int durationMs = 0;
    // Both dialogs are queued one after the other, so the name is heard before the description.
    player.QueueDialog(object->ListDescription(), durationMs);
    player.QueueDialog(object->Description(), durationMs);
}

void ItemScreenContent::Render(Kiln::GfxContext& context) {
    UniversalUiControl::Render(context);
    strip.Render(context);
    objectTitle.Render(context);
    description.Render(context);
}

void ItemScreenContent::SetArea(const Kiln::Rect& newArea) {
    UniversalUiControl::SetArea(newArea);
    // Example: for an area {0, 0, 240, 200} with a title picture 20 high, the strip fills x 0 to
    // 240 and y 8 to 68. The title bar spans y 76 to 96, and the description starts at y 108 and
    // is 80 high, ending 12 above the bottom. Its height is clamped at 0.
    strip.SetArea({area.x + (area.width - kStripWidth) / 2, area.y + 8, kStripWidth, kStripHeight});
    const int stripBottom = strip.Area().y + strip.Area().height;
    objectTitle.SetArea({area.x, stripBottom + 8, area.width, objectTitle.Picture().Height()});
    const int titleBottom = objectTitle.Area().y + objectTitle.Area().height;
    description.SetArea(
        {area.x + 4, titleBottom + 12, area.width - 8, std::max(0, area.y + area.height - titleBottom - 24)});
}

} // namespace Echowood::UI
