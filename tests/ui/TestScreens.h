#pragma once

#include "kiln/input/KeyCodes.h"
#include "ui/AppState.h"
#include "ui/Menu.h"
#include "ui/MenuGroup.h"
#include "ui/UIManager.h"
#include "ui/UniversalScreen.h"

#include <memory>
#include <string>
#include <vector>

namespace UiTest {

using Echowood::AppStateId;
using Echowood::ScreenId;

inline constexpr Echowood::AppStateId kNoBack = Echowood::AppStateId::None;

struct Item {
    std::string label; // "-" for a separator
    Echowood::AppStateId action = Echowood::AppStateId::MainMenu;
};

// What a test screen is made of.
struct ScreenSpec {
    std::string title; // spoken on entering; empty for none
    std::string help;
    std::vector<Item> items;
    Echowood::AppStateId backTarget = kNoBack;
    bool bars = true; // logo, title and hotkeys bars from the rig's pictures
    bool keepsMusic = false;
    bool group = false; // the items speak story dialogs (MenuGroup)
};

// A menu screen of the tests' own, built as the menu screens are: on entering the menu is filled,
// its first item selected and spoken after the title; a key goes to the Back/help handler first,
// then to the menu; a touch on a row chooses it. Records the keys that reach it.
class TestScreen : public Echowood::UI::UniversalScreen {
public:
    TestScreen(Echowood::UI::UIManager& manager, ScreenSpec spec);

    void CreateContent(const Kiln::Rect& area) override;
    void OnKeyDown(int key) override;
    void OnKeyUp(int key) override { keysUp.push_back(key); }
    Echowood::AppStateId BackTarget() const override { return spec.backTarget; }

    Echowood::UI::Menu& GetMenu();

    ScreenSpec spec;
    std::vector<int> keysDown;
    std::vector<int> keysUp;
    int entered = 0;
    int left = 0;
};

// Adds test screens as the given screens to the manager.
inline Echowood::UI::UIManager::ScreenBuilder
Screens(std::vector<std::pair<Echowood::ScreenId, ScreenSpec>> screens) {
    return [screens](Echowood::UI::UIManager& manager) {
        for (const auto& [id, spec] : screens) {
            manager.AddScreen(id, std::make_unique<TestScreen>(manager, spec));
        }
    };
}

inline TestScreen& Screen(Echowood::UI::UIManager& manager, Echowood::ScreenId id) {
    return static_cast<TestScreen&>(*manager.GetScreen(id));
}

} // namespace UiTest
