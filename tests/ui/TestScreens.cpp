/*
 * Builds the tests' menu screen. TestScreen sets its title, help, music and, when asked, its bars
 * from a ScreenSpec, then makes a MenuContent in CreateContent. MenuContent owns either a Menu or
 * a MenuGroup. On each entry it rebuilds the menu from the spec's items, selects and speaks the
 * first selectable item, and bumps the owner's entry and leave counters. Keys pass through the
 * owner's Back/help handling before they reach the menu.
 */
#include "TestScreens.h"

#include "Dirs.h"

namespace UiTest {

namespace {

using Echowood::UI::Menu;
using Echowood::UI::MenuItem;
using Echowood::UI::MenuSeparator;

class MenuContent : public Echowood::UI::UniversalUiControl {
public:
    MenuContent(Echowood::UI::UIManager& ui, TestScreen& screenOfTest)
        : UniversalUiControl(ui, screenOfTest), owner(screenOfTest) {
        const Kiln::NarrowString normal = Echowood::RES_ROOT + "res/images/menu/row.png";
        const Kiln::NarrowString highlight = Echowood::RES_ROOT + "res/images/menu/row_on.png";
        // The menu type is picked once, here. Changing spec.group later does not swap it.
        if (screenOfTest.spec.group) {
            menu = std::make_unique<Echowood::UI::MenuGroup>(ui, normal, highlight);
        } else {
            menu = std::make_unique<Menu>(ui, normal, highlight);
        }
    }

    void OnEnter() override {
        ++owner.entered;
        // OnEnter runs on every entry, so the items are cleared first. Without this, each return
        // to the screen would append the spec's items again.
        menu->ClearItems();
        for (const Item& item : owner.spec.items) {
            // A label of exactly "-" becomes a separator. Any other label also becomes the item's
            // spoken ID.
            if (item.label == "-") {
                menu->AddItem(MenuSeparator());
            } else {
                const auto label = Echowood::Logic::ID::FromUtf8(item.label);
                menu->AddItem(MenuItem(Kiln::Utf8ToWide(item.label), item.action, label));
            }
        }
        menu->MeasureRows();
        menu->SelectFirstSelectable();
        menu->SpeakSelected();
        menu->SetArea(area);
    }
    void OnLeave() override {
        ++owner.left;
        menu->RememberSelected();
    }
    void SetArea(const Kiln::Rect& newArea) override {
        UniversalUiControl::SetArea(newArea);
        menu->SetArea(newArea);
    }
    void OnKeyDown(int key) override {
        Echowood::AppStateId target = Echowood::AppStateId::None;
        // When Back or help handles the key, the key never reaches the menu. A target left at None
        // means the key was handled without a state change.
        if (owner.HandleBackAndHelp(key, target)) {
            if (target != Echowood::AppStateId::None) {
                manager.GetAppState().SetState(target);
            }
            return;
        }
        menu->OnKeyDown(key);
    }
    void OnTouchDown(int x, int y) override {
        // A touch on a row becomes a select key, so touch and keyboard choose through the same
        // path.
        if (menu->HitTest(x, y)) {
            menu->OnKeyDown(Kiln::KEY_SELECT);
        }
    }

    TestScreen& owner;
    std::unique_ptr<Menu> menu;
};

} // namespace

TestScreen::TestScreen(Echowood::UI::UIManager& ui, ScreenSpec screenSpec)
    : UniversalScreen(ui), spec(std::move(screenSpec)) {
    titleLabel = Echowood::Logic::ID::FromUtf8(spec.title);
    helpLabel = Echowood::Logic::ID::FromUtf8(spec.help);
    music = Echowood::Logic::ID(u"ui_music/main_theme");
    keepsMusic = spec.keepsMusic;
    if (spec.bars) {
        SetLogo(Echowood::RES_ROOT + "res/images/backgrounds/logo.png");
        SetTitle(Echowood::RES_ROOT + "res/images/backgrounds/title.png", {255, 255, 255, 255},
                 Kiln::Text::Alignment::Centre);
        SetHotkeys(Echowood::RES_ROOT + "res/images/backgrounds/hotkeys.png", 0, 0, 1);
    }
}

void TestScreen::CreateContent(const Kiln::Rect& /*area*/) {
    content = std::make_unique<MenuContent>(manager, *this);
}

void TestScreen::OnKeyDown(int key) {
    keysDown.push_back(key);
    UniversalScreen::OnKeyDown(key);
}

Echowood::UI::Menu& TestScreen::GetMenu() {
    // This depends on CreateContent having made the content as a MenuContent. Before that, content
    // holds nothing to cast.
    return *static_cast<MenuContent&>(*content).menu;
}

} // namespace UiTest
