#include "ui/screens/OptionsScreen.h"

#include "ui/AppState.h"
#include "ui/InterfaceIds.h"
#include "ui/UIManager.h"
#include "ui/UiSounds.h"
#include "ui/screens/MenuContent.h"

namespace Echowood::UI {

namespace {

class OptionsContent : public MenuContent {
public:
    OptionsContent(UIManager& owner, UniversalScreen& ownerScreen)
        : MenuContent(owner, ownerScreen,
                      std::make_unique<Menu>(owner, NormalRowPicture(Look::OutOfGame),
                                             HighlightedRowPicture(Look::OutOfGame)),
                      {20, 20}, Filling::Once) {}

protected:
    void Fill(Menu& items) override {
        items.AddItem(Labelled(InterfaceLabel(u"Options_screen/menu/volume"), AppStateId::Volume));
        items.AddItem(Labelled(InterfaceLabel(u"Options_screen/menu/change_profile"), AppStateId::Profiles));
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
