#include "ConsoleViews.h"

#include "ListenerText.h"

#include "logic/Graph.h"
#include "sound/SoundPlayer.h"

namespace {

const Echowood::Logic::ID kSelectSound(u"ui_sfx/interaction_ding_select");

} // namespace

Kiln::NarrowString DialogText(Echowood::Sound::SoundPlayer& player, const ListenerMarkup& markup,
                              const Echowood::Logic::ID& dialog) {
    Kiln::WideString text;
    if (!player.GetDialogText(dialog, text)) {
        // A missing dialog yields a visible mark rather than a failure, so the walk carries on.
        return "(dialog " + dialog.ToUtf8() + " is missing)";
    }
    return markup.Heard(Kiln::WideToUtf8(text));
}

void ConsoleScreen::SetText(const Kiln::WideString& text) {
    // Repeats of the same title print nothing; as title starts empty, an empty first title prints
    // nothing either.
    if (text == title) {
        return;
    }
    title = text;
    std::fprintf(output, "\n[%s]\n", markup.Heard(Kiln::WideToUtf8(text)).c_str());
}

void ConsoleScreen::SetPath(const Echowood::Logic::Location& from, const Echowood::Logic::Location& to) {
    std::fprintf(output, "(on the map from %s to %s)\n", from.name.c_str(), to.name.c_str());
}

void ConsoleScreen::SetEnding(const Kiln::NarrowString& pictureName, bool tryAgain) {
    ending = "\n== The end (" + pictureName + ")" + (tryAgain ? ", a second try is offered" : "") + " ==\n";
}

void ConsoleScreen::PrintEnding() {
    std::fputs(ending.c_str(), output);
}

void ConsoleMenu::Clear() {
    items.clear();
    selectedIndex = -1;
    shown = false;
}

void ConsoleMenu::AddItem(const Echowood::Logic::Interaction& interaction) {
    items.push_back(&interaction);
    // Only the first item ever becomes selected here; Clear resets to -1, so SpeakSelected does
    // nothing on an empty menu.
    if (selectedIndex < 0) {
        selectedIndex = 0;
    }
}

void ConsoleMenu::Show() {
    if (shown) {
        return;
    }
    shown = true;
    if (items.empty()) {
        std::fprintf(output, "Nothing is offered here.\n");
        return;
    }
    std::fprintf(output, "Choices:\n");
    for (size_t i = 0; i < items.size(); ++i) {
        std::fprintf(output, "  %zu. %s\n", i + 1, DialogText(player, markup, items[i]->menuDialog).c_str());
    }
}

void ConsoleMenu::SpeakSelected() {
    if (selectedIndex < 0) {
        return;
    }
    player.StopUiSpeech();
    int durationMs = 0;
    player.QueueDialog(items[selectedIndex]->menuDialog, durationMs);
    player.SetUiSfx(kSelectSound);
}
