#pragma once

#include "TestScreens.h"
#include "UiRig.h"
#include "ui/screens/MenuContent.h"
#include "ui/screens/MenuScreens.h"

#include <string>
#include <vector>

namespace ScreensTest {

using Strings = std::vector<std::string>;

// The UI rig with every menu screen and a stand-in play screen (13) whose menu has no items.
// Every label of the game's list (ui/InterfaceIds.h) is in the catalogue (profile 1 is "Ann", so
// its saves are "Ann_auto_save.xml" and the like), as are the pictures of both looks and those of
// the instructions' scroll bar.
class ScreensRig : public UiTest::UiRig {
public:
    ScreensRig();

    // Builds the menu screens (and the stand-in play screen) and goes to the main menu.
    void StartInMainMenu();
    // Writes one of the current profile's saves ("auto_save.xml", "save.xml",
    // "try_again_save.xml") with `text`.
    void WriteSave(const std::string& fileName, const std::string& text = "<save/>");
    // The labels of the current screen's menu, "-" for a separator.
    Strings MenuLabels() const;
    // The current screen's menu; the current screen must be a menu screen.
    Echowood::UI::Menu& CurrentMenu() const;
    // Clears what was heard, presses `key` and runs until the speech and the fade are over.
    void Press(int key);
    // What the speech channel started since the last Clear.
    Strings Spoken() const { return heard.Of("speech"); }
    Strings Effects() const { return heard.Of("ui"); }
};

} // namespace ScreensTest
