#include "ui/screens/ProfileScreen.h"

#include "kiln/input/KeyCodes.h"
#include "sound/SoundManager.h"
#include "ui/InterfaceIds.h"
#include "ui/Profiles.h"
#include "ui/UIManager.h"
#include "ui/UiSounds.h"
#include "ui/screens/MenuContent.h"
#include "ui/screens/ScreenStates.h"

namespace Echowood::UI {

namespace {

constexpr char16_t kWrongProfileId[] = u"<Wrong profile ID>";

class ProfileContent : public MenuContent {
public:
    ProfileContent(UIManager& owner, UniversalScreen& ownerScreen)
        : MenuContent(owner, ownerScreen,
                      std::make_unique<Menu>(owner, NormalRowPicture(Look::OutOfGame),
                                             HighlightedRowPicture(Look::OutOfGame)),
                      {20, 20}, Filling::EveryEntry) {}

    // The menu first (choosing a profile goes to the main menu), then the profile chosen, then
    // Back and help.
    void OnKeyDown(int key) override {
        menu->OnKeyDown(key);
        const int index = menu->SelectedIndex();
        if (key == Kiln::KEY_SELECT && menu->SelectedAction() == AppState::kMainMenu &&
            index < Profiles::kCount) {
            if (!manager.GetProfiles().SetActive(index)) {
                manager.SayNotice(UiSounds::kProfilesNotSaved);
            }
        }
        int target = UniversalScreen::kNoBack;
        if (screen.HandleBackAndHelp(key, target) && target != UniversalScreen::kNoBack) {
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
            items.AddItem(MenuItem(text, AppState::kMainMenu, label));
        }
        if (manager.GetAppState().Previous() == ScreenStates::kOptions) {
            items.AddItem(MenuSeparator());
            items.AddItem(Labelled(UiSounds::kBackLabel, ScreenStates::kOptions));
        }
    }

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

int ProfileScreen::BackTarget() const {
    return ScreenStates::kOptions;
}

} // namespace Echowood::UI
