/*
 * Implements ScreensRig over UiRig. The constructor fills the catalogue with the game's interface
 * labels and writes the pictures the menu screens load for both looks. StartInMainMenu registers
 * the menu screens and a test play screen, then enters the main menu. The menu helpers read the
 * current screen's MenuContent, and Press drives one key through to the end of its fade and
 * speech.
 */
#include "ScreensRig.h"

#include "Dirs.h"
#include "ui/InterfaceIds.h"
#include "ui/UniversalUiControl.h"
#include "ui/screens/MenuContent.h"
#include "ui/screens/MenuScreens.h"

#include <string_view>

namespace ScreensTest {

namespace {

// Every label the game's screens speak, from the game's own list; the rig gives the splash's
// and profile 1's their own texts.
Strings InterfaceLabels() {
    Strings labels;
    for (std::u16string_view id : Echowood::UI::kInterfaceLabels) {
        const std::string label = Kiln::WideToUtf8(Kiln::WideString(id));
        // These two labels are left out here so the constructor can give them their own texts.
        if (label != "Splash_screen/title" && label != "Profile_screen/menu/profile_1") {
            labels.push_back(label);
        }
    }
    return labels;
}

} // namespace

ScreensRig::ScreensRig() : UiRig(InterfaceLabels()) {
    // Saves are looked up under this name, so WriteSave's "Ann_" prefix must change with it.
    Label("Profile_screen/menu/profile_1", "Ann");
    // Each picture is written twice, with the suffixes "_a.png" and "_b.png", so either look finds
    // its files.
    for (const char* look : {"a", "b"}) {
        const std::string suffix = std::string("_") + look + ".png";
        Png("res/res/images/backgrounds/logo" + suffix, 768, 60);
        Png("res/res/images/backgrounds/title" + suffix, 768, 50);
        Png("res/res/images/backgrounds/softkeys" + suffix, 768, 70);
        Png("res/res/images/backgrounds/background" + suffix, 768, 1024);
        Png("res/res/images/menu/normal_menu_item" + suffix, 300, 40);
        Png("res/res/images/menu/highlighted_menu_item" + suffix, 300, 40);
    }
    // The instructions' scroll bar and arrows.
    Png("res/res/images/scroll/bar_vertical.png", 8, 400);
    Png("res/res/images/scroll/scroll_button.png", 24, 12);
    Png("res/res/images/arrows/arrow_up.png", 32, 32);
    Png("res/res/images/arrows/arrow_down.png", 32, 32);
}

void ScreensRig::StartInMainMenu() {
    Start([](Echowood::UI::UIManager& manager) {
        Echowood::UI::AddMenuScreens(manager);
        // A TestScreen with a title and no items gives the new game's Play state a screen to show.
        UiTest::ScreenSpec play{"Play_screen/title", "", {}};
        manager.AddScreen(Echowood::ScreenId::Play, std::make_unique<UiTest::TestScreen>(manager, play));
    });
    EnterMainMenu();
    Settle();
}

void ScreensRig::WriteSave(const std::string& fileName, const std::string& text) {
    TestContent::WriteText(Echowood::Dirs::UserDataDir() + "saves/Ann_" + fileName, text);
}

Strings ScreensRig::MenuLabels() const {
    Strings labels;
    // A screen without menu content yields an empty list instead of failing.
    auto* menuContent = dynamic_cast<Echowood::UI::MenuContent*>(ui.CurrentScreen()->Content());
    if (!menuContent) {
        return labels;
    }
    for (const Echowood::UI::MenuItem& item : menuContent->GetMenu().Items()) {
        labels.push_back(item.IsSeparator() ? "-" : item.label.ToUtf8());
    }
    return labels;
}

Echowood::UI::Menu& ScreensRig::CurrentMenu() const {
    // Unlike MenuLabels, the cast to a reference throws std::bad_cast when the current content is
    // not a MenuContent.
    return dynamic_cast<Echowood::UI::MenuContent&>(*ui.CurrentScreen()->Content()).GetMenu();
}

void ScreensRig::Press(int key) {
    // Clearing first makes what is heard afterwards belong to this key alone.
    heard.Clear();
    Key(key);
    // A test sound or a screen's next step may follow once the speech has run dry.
    for (int round = 0; round < 2; ++round) {
        RunUntil([this] { return !ui.IsFading() && player.IsSpeechQueueEmpty(); });
        Run(0.05);
    }
}

} // namespace ScreensTest
