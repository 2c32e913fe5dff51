#pragma once

#include "kiln/core/String.h"

#include <vector>

// What the play manager shows and speaks through the interface. The play screen and its panes
// implement these views; tools and tests stand in for them, and whatever nobody stands in for
// does nothing. The play manager calls them on the main thread and never keeps anything they
// hand back.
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
    // The picture of the place where the player stands (a virtual path), or empty for the
    // screen's own. Views that draw nothing ignore it.
    virtual void SetPlacePicture(const Kiln::NarrowString& /*picture*/) {}
};

// The end-of-game screen's pane.
class EndGameView {
public:
    virtual ~EndGameView() = default;
    // `pictureName` names the end picture; `tryAgain` says whether the player may try again.
    virtual void SetEnding(const Kiln::NarrowString& pictureName, bool tryAgain) = 0;
};

// Every view at once, doing nothing: what the play manager shows before the interface exists,
// and what tools without a screen leave in place.
class IgnoredViews final : public LogView,
                           public TitleView,
                           public InteractionsView,
                           public MapView,
                           public PlayScreenView,
                           public EndGameView {
public:
    static IgnoredViews& Instance();

    void Clear() override {}
    void AddText(const Kiln::WideString&) override {}
    void SetText(const Kiln::WideString&) override {}
    void AddItem(const Interaction&) override {}
    void Show() override {}
    void Hide() override {}
    void SpeakSelected() override {}
    void Refresh() override {}
    void SetMapPicture(const Kiln::NarrowString&) override {}
    void SetLocations(const std::vector<const Location*>&) override {}
    void SetCurrentLocation(const Location*) override {}
    void SetPath(const Location&, const Location&) override {}
    void SetPathProgress(float) override {}
    void ResetPath() override {}
    void ShowStoryLayout() override {}
    void ShowMapLayout() override {}
    void ShowInteractionsPane() override {}
    void RequestResume() override {}
    void SetSpeakTitleOnEnter(bool) override {}
    void SetEnding(const Kiln::NarrowString&, bool) override {}
};

// The play manager's views as one bundle. A view left out (or given as null) is one that does
// nothing, so the play manager never asks whether a view is there.
struct PlayViews {
    PlayScreenView* playScreen = &IgnoredViews::Instance();
    LogView* log = &IgnoredViews::Instance();
    TitleView* title = &IgnoredViews::Instance();
    InteractionsView* menu = &IgnoredViews::Instance();
    MapView* map = &IgnoredViews::Instance();
    EndGameView* endGame = &IgnoredViews::Instance();

    // The same bundle with every null view replaced by one that does nothing.
    PlayViews Completed() const;
};

} // namespace Echowood::Logic
