#include "ui/screens/OptionsScreen.h"

#include "kiln/input/KeyCodes.h"
#include "sound/SoundManager.h"
#include "sound/SoundPlayer.h"
#include "ui/AppState.h"
#include "ui/InterfaceIds.h"
#include "ui/Profiles.h"
#include "ui/UIManager.h"
#include "ui/UiSounds.h"
#include "ui/screens/MenuContent.h"

namespace Echowood::UI {

namespace {

const Logic::ID kWrapLabel = InterfaceLabel(u"Options_screen/menu/wrap");

// The active profile's menu ends, spoken and shown as "On" (wrap) or "Off".
MenuEnds ActiveMenuEnds(const UIManager& manager) {
    return manager.GetProfiles().Bindings().menuEnds;
}

Logic::ID MenuEndsValueLabel(MenuEnds ends) {
    return ends == MenuEnds::Wrap ? Logic::ID(InterfaceLabel(u"Options_screen/menu/wrap_on"))
                                  : Logic::ID(InterfaceLabel(u"Options_screen/menu/wrap_off"));
}

// The options' menu: the wrap item says its label and then its value, as the volume screen's
// settings do; the other items say their labels.
class OptionsMenu : public Menu {
public:
    explicit OptionsMenu(UIManager& owner)
        : Menu(owner, NormalRowPicture(Look::OutOfGame), HighlightedRowPicture(Look::OutOfGame)) {}

    void Announce(bool interrupt, int mode) override {
        Menu::Announce(interrupt, mode);
        if (OnWrapItem()) {
            manager.GetSoundPlayer().QueueUiLabel(MenuEndsValueLabel(ActiveMenuEnds(manager)));
        }
    }

    bool OnWrapItem() const { return SelectedItem() && SelectedItem()->label == kWrapLabel; }
};

class OptionsContent : public MenuContent {
public:
    OptionsContent(UIManager& owner, UniversalScreen& ownerScreen)
        : MenuContent(owner, ownerScreen, std::make_unique<OptionsMenu>(owner), {20, 20},
                      Filling::EveryEntry) {}

    // Return, Left and Right on the wrap item turn it over; other keys as in any menu.
    void OnKeyDown(int key) override {
        const bool turnsOver = key == Kiln::KEY_SELECT || key == Kiln::KEY_LEFT || key == Kiln::KEY_RIGHT;
        if (turnsOver && static_cast<OptionsMenu&>(*menu).OnWrapItem() && !IsScreenKey(key)) {
            TurnMenuEndsOver();
            return;
        }
        MenuContent::OnKeyDown(key);
    }

protected:
    void Fill(Menu& items) override {
        items.AddItem(Labelled(InterfaceLabel(u"Options_screen/menu/volume"), AppStateId::Volume));
        items.AddItem(Labelled(InterfaceLabel(u"Options_screen/menu/change_profile"), AppStateId::Profiles));
        items.AddItem(MenuItem(WrapText(), AppStateId::None, kWrapLabel));
        items.AddItem(MenuSeparator());
        items.AddItem(Labelled(UiSounds::kBackLabel, AppStateId::MainMenu));
    }

    void SelectOnEntry(Menu& items) override {
        if (manager.GetAppState().Previous() == AppStateId::MainMenu) {
            items.SelectFirstSelectable();
        } else {
            items.SelectRemembered();
        }
    }

private:
    // A key bound to Back or help (a player may bind a letter, or even Return) keeps that meaning.
    bool IsScreenKey(int key) const {
        const Profile& bindings = manager.GetProfiles().Bindings();
        return bindings.IsBackKey(key) || bindings.IsHelpKey(key);
    }

    // "Menus wrap around: Off": the label's catalogue text and the value's.
    Kiln::WideString WrapText() const {
        const Sound::SoundManager& catalogue = manager.GetCatalogue();
        const Sound::UiSound* label = catalogue.FindUiLabel(kWrapLabel);
        const Sound::UiSound* value = catalogue.FindUiLabel(MenuEndsValueLabel(ActiveMenuEnds(manager)));
        if (!label || !value) {
            return UiSounds::kWrongDialogId;
        }
        return label->name + u": " + value->name;
    }

    // Applies at once to every menu, is written to the profiles at once, and is said as the
    // volume screen says a change: the setting's name, then the new value.
    void TurnMenuEndsOver() {
        Profiles& profiles = manager.GetProfiles();
        Profile* profile = profiles.ActiveProfile();
        if (!profile) {
            return;
        }
        profile->menuEnds = profile->menuEnds == MenuEnds::Wrap ? MenuEnds::Stop : MenuEnds::Wrap;
        menu->SetSelectedText(WrapText());
        Sound::SoundPlayer& player = manager.GetSoundPlayer();
        player.StopUiSpeech();
        player.QueueUiLabel(kWrapLabel);
        player.QueueUiLabel(MenuEndsValueLabel(profile->menuEnds));
        if (!profiles.SaveAll()) {
            manager.SayNotice(UiSounds::kProfilesNotSaved);
        }
    }
};

} // namespace

OptionsScreen::OptionsScreen(UIManager& owner)
    : FramedScreen(owner, Look::OutOfGame, TitleBar | HotkeysBar, InterfaceLabel(u"Options_screen/title"),
                   InterfaceLabel(u"Help/SettingsScreen"), UiSounds::kMainTheme) {}

void OptionsScreen::CreateContent(const Kiln::Rect& /*area*/) {
    content = std::make_unique<OptionsContent>(manager, *this);
}

AppStateId OptionsScreen::BackTarget() const {
    return AppStateId::MainMenu;
}

} // namespace Echowood::UI
