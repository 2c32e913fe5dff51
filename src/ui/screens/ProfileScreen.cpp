/*
 * Builds the profile screen: a menu with one row per profile label, the active one starred and
 * announced with the current-player label. Choosing a profile row makes it active through
 * Profiles::SetActive, reports a failed save, and queues the chosen name for the main menu's next
 * entry. Back and help then go through the screen. A Back row exists only when the previous state
 * was Options, and entering selects the active profile's index.
 */
#include "ui/screens/ProfileScreen.h"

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

// Shown in place of the name of a profile whose label the catalogue lacks.
constexpr char16_t kWrongProfileId[] = u"<Wrong profile ID>";
const Logic::ID kCurrent = InterfaceLabel(u"Profile_screen/menu/current");
const Logic::ID kChosen = InterfaceLabel(u"Profile_screen/chosen");

// The profiles: the active one, drawn between stars, is said with "the current player" after
// its name.
class ProfileMenu : public Menu {
public:
    explicit ProfileMenu(UIManager& owner)
        : Menu(owner, NormalRowPicture(Look::OutOfGame), HighlightedRowPicture(Look::OutOfGame)) {}

    void Announce(bool interrupt, int mode) override {
        Menu::Announce(interrupt, mode);
        const MenuItem* item = SelectedItem();
        // Separators are excluded, so the current-player label follows only a profile row.
        if (item && !item->IsSeparator() && manager.GetProfiles().IsActive(item->label)) {
            manager.GetSoundPlayer().QueueUiLabel(kCurrent);
        }
    }
};

class ProfileContent : public MenuContent {
public:
    ProfileContent(UIManager& owner, UniversalScreen& ownerScreen)
        : MenuContent(owner, ownerScreen, std::make_unique<ProfileMenu>(owner), {20, 20},
                      Filling::EveryEntry) {}

    // The menu first (choosing a profile goes to the main menu), then the profile chosen, then
    // Back and help. The main menu says which player is now playing before its title.
    void OnKeyDown(int key) override {
        // Help and Back keep their meaning: a letter bound to either never moves the selection.
        const Profile& bindings = manager.GetProfiles().Bindings();
        // Only the menu is spared Back and help keys; the screen still sees every key below.
        if (!bindings.IsHelpKey(key) && !bindings.IsBackKey(key)) {
            menu->OnKeyDown(key);
        }
        // Read after the menu handled the key, so it names the row just chosen.
        const int index = menu->SelectedIndex();
        // Profile rows lead to MainMenu and the Back row to Options; the index bound also keeps
        // the row within the profile count.
        if (key == Kiln::KEY_SELECT && menu->SelectedAction() == AppStateId::MainMenu &&
            index < Profiles::kCount) {
            if (!manager.GetProfiles().SetActive(index)) {
                manager.SayNotice(UiSounds::kProfilesNotSaved);
            }
            // The announcement is queued only once the current state has become the main menu.
            if (manager.GetAppState().Current() == AppStateId::MainMenu) {
                manager.SayOnNextEntry({kChosen, menu->SelectedItem()->label});
            }
        }
        AppStateId target = AppStateId::None;
        // A handled key that sets no target requests nothing.
        if (screen.HandleBackAndHelp(key, target) && target != AppStateId::None) {
            Request(target);
        }
    }

protected:
    void Fill(Menu& items) override {
        const Profiles& profiles = manager.GetProfiles();
        for (const Logic::ID& label : profiles.Labels()) {
            const Sound::UiSound* entry = manager.GetCatalogue().FindUiLabel(label);
            Kiln::WideString text = entry ? entry->name : Kiln::WideString(kWrongProfileId);
            if (profiles.IsActive(label)) {
                text = u"* " + text + u" *";
            }
            items.AddItem(MenuItem(text, AppStateId::MainMenu, label));
        }
        // Only when entered from Options does the list end with a separator and a Back row leading
        // to Options.
        if (manager.GetAppState().Previous() == AppStateId::Options) {
            items.AddItem(MenuSeparator());
            items.AddItem(Labelled(UiSounds::kBackLabel, AppStateId::Options));
        }
    }

    // The profile rows come first, in the order of Labels, so the active profile's index is also
    // its row.
    void SelectOnEntry(Menu& items) override { items.SetSelectedIndex(manager.GetProfiles().ActiveIndex()); }
};

} // namespace

ProfileScreen::ProfileScreen(UIManager& owner)
    : FramedScreen(owner, Look::OutOfGame, TitleBar | HotkeysBar,
                   InterfaceLabel(u"Profile_screen/menu/title"), InterfaceLabel(u"Help/ProfileScreen"),
                   UiSounds::kMainTheme) {}

void ProfileScreen::CreateContent(const Kiln::Rect& /*area*/) {
    content = std::make_unique<ProfileContent>(manager, *this);
}

AppStateId ProfileScreen::BackTarget() const {
    return AppStateId::Options;
}

} // namespace Echowood::UI
