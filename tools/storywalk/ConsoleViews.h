#pragma once

#include "ListenerText.h"
#include "logic/ID.h"
#include "logic/PlayViews.h"

#include <cstdio>
#include <vector>

namespace Echowood::Sound {
class SoundPlayer;
}

// Stand-ins for the play screen and its panes: what the game would show, written as lines of
// text. The story's spoken text is printed by the walk as each dialog starts, so the log itself
// keeps nothing.
class ConsoleScreen : public Echowood::Logic::LogView,
                      public Echowood::Logic::TitleView,
                      public Echowood::Logic::MapView,
                      public Echowood::Logic::PlayScreenView,
                      public Echowood::Logic::EndGameView {
public:
    ConsoleScreen(const ListenerMarkup& storyMarkup, FILE* destination)
        : markup(storyMarkup), output(destination) {}

    void Clear() override {}
    void AddText(const Kiln::WideString&) override {}

    // Prints the plot node's name when it changes.
    void SetText(const Kiln::WideString& text) override;

    void SetMapPicture(const Kiln::NarrowString&) override {}
    void SetLocations(const std::vector<const Echowood::Logic::Location*>&) override {}
    void SetCurrentLocation(const Echowood::Logic::Location*) override {}
    // Prints the journey.
    void SetPath(const Echowood::Logic::Location& from, const Echowood::Logic::Location& to) override;
    void SetPathProgress(float) override {}
    void ResetPath() override {}

    void ShowStoryLayout() override {}
    void ShowMapLayout() override {}
    void ShowInteractionsPane() override {}
    void RequestResume() override {}
    void SetSpeakTitleOnEnter(bool) override {}

    // Keeps the ending for PrintEnding: a script ends the game before its node's dialog is
    // spoken, and the reader should meet the ending after it.
    void SetEnding(const Kiln::NarrowString& pictureName, bool tryAgain) override;
    void PrintEnding();

private:
    const ListenerMarkup& markup;
    FILE* output;
    Kiln::WideString title;
    Kiln::NarrowString ending;
};

// The interactions menu: prints the offered interactions by number when it is shown, and speaks
// the selected one (the first) as the game's menu does.
class ConsoleMenu : public Echowood::Logic::InteractionsView {
public:
    ConsoleMenu(Echowood::Sound::SoundPlayer& soundPlayer, const ListenerMarkup& storyMarkup,
                FILE* destination)
        : player(soundPlayer), markup(storyMarkup), output(destination) {}

    void Clear() override;
    void AddItem(const Echowood::Logic::Interaction& interaction) override;
    void Show() override;
    void Hide() override { shown = false; }
    void SpeakSelected() override;
    void Refresh() override {}

private:
    Echowood::Sound::SoundPlayer& player;
    const ListenerMarkup& markup;
    FILE* output;
    std::vector<const Echowood::Logic::Interaction*> items;
    int selectedIndex = -1;
    bool shown = false;
};

// Text of a catalogue dialog as a listener reads it (ListenerText), or a mark naming the missing
// dialog.
Kiln::NarrowString DialogText(Echowood::Sound::SoundPlayer& player, const ListenerMarkup& markup,
                              const Echowood::Logic::ID& dialog);
