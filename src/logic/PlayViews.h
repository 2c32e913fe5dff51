#pragma once

#include "kiln/core/String.h"

#include <vector>

// What the play manager shows and speaks through the interface. The play screen and its panes
// implement these views; tools and tests stand in for them. The play manager calls them on the
// main thread and never keeps anything they hand back.
namespace Echowood::Logic {

class Interaction;
class Location;

// The play screen's story log.
class LogView {
public:
    virtual ~LogView() = default;
    virtual void Clear() = 0;
    // Appends a dialog's text, in the story's text markup.
    virtual void AddText(const Kiln::WideString& markupText) = 0;
};

// The play screen's title: the name of the current plot node.
class TitleView {
public:
    virtual ~TitleView() = default;
    virtual void SetText(const Kiln::WideString& text) = 0;
};

// The spoken menu of interactions.
class InteractionsView {
public:
    virtual ~InteractionsView() = default;
    // No items, nothing selected.
    virtual void Clear() = 0;
    // Appends; the first item of an empty menu becomes the selected one. `interaction` belongs to
    // the story graph and outlives the menu's use of it.
    virtual void AddItem(const Interaction& interaction) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // Cuts off speech and speaks the selected item's menu dialog with the selection sound.
    virtual void SpeakSelected() = 0;
    // Redraws the rows.
    virtual void Refresh() = 0;
};

// The shared map view: a map picture with its known places and the journey animation.
class MapView {
public:
    virtual ~MapView() = default;
    virtual void SetMapPicture(const Kiln::NarrowString& path) = 0;
    // The places to show, in the map's identifier order.
    virtual void SetLocations(const std::vector<const Location*>& locations) = 0;
    // Centres on `location`; null marks nothing.
    virtual void SetCurrentLocation(const Location* location) = 0;
    // The journey from `from` to `to`, drawn up to `progress` (0 to 1).
    virtual void SetPath(const Location& from, const Location& to) = 0;
    virtual void SetPathProgress(float progress) = 0;
    // Stops the journey animation.
    virtual void ResetPath() = 0;
};

// The play screen as a whole.
class PlayScreenView {
public:
    virtual ~PlayScreenView() = default;
    // The log and the interactions, without the map.
    virtual void ShowStoryLayout() = 0;
    // The map alone, for a journey.
    virtual void ShowMapLayout() = 0;
    // The interactions are offered: show their pane and bring the log up to date.
    virtual void ShowInteractionsPane() = 0;
    // Asks the play screen to call PlayManager::ResumeAfterRequest when it is next entered.
    virtual void RequestResume() = 0;
    // Whether the screen speaks its title on its next entry (a new game starts without it).
    virtual void SetSpeakTitleOnEnter(bool speak) = 0;
};

// The end-of-game screen's pane.
class EndGameView {
public:
    virtual ~EndGameView() = default;
    // `pictureName` names the end picture; `tryAgain` says whether the player may try again.
    virtual void SetEnding(const Kiln::NarrowString& pictureName, bool tryAgain) = 0;
};

} // namespace Echowood::Logic
