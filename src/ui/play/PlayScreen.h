#pragma once

#include "logic/WhereAmI.h"

#include <functional>

#include "logic/PlayViews.h"
#include "ui/UniversalScreen.h"

namespace Echowood::Logic {
class PlayManager;
}

namespace Echowood::UI {

class PlayScreenContent;
class PlayScreenPaneTitle;

// Where the story is heard: the play manager's view and keyboard. Shows the story log and the
// interactions (or the map during a journey), ticks the play manager while it is the current
// screen, and pauses the story while another screen (the in-game menu, a map, the equipment) is
// in front of it; on coming back the interrupted dialog and the story's sounds go on, and where a
// choice was waiting, the choice that has the focus is read after the title.
//
// The story's music and ambience play on under it. It has no Back key: the menu key opens the
// in-game menu.
class PlayScreen : public UniversalScreen, public Logic::PlayScreenView {
public:
    explicit PlayScreen(UIManager& manager);
    ~PlayScreen() override;

    void CreateContent(const Kiln::Rect& area) override;
    // Puts this screen, its title, its log and its interactions into `views`, for the play
    // manager. Valid once the screen is initialised, for the life of the screen.
    void AddViews(Logic::PlayViews& views);
    void OnEnter() override;
    // The bars and the panes; then, unless paused, one tick of the play manager.
    void Update(float seconds) override;

    // What the play manager asks of the screen.
    void ShowStoryLayout() override;
    void ShowMapLayout() override;
    void ShowInteractionsPane() override;
    void RequestResume() override { resumeRequested = true; }
    void SetSpeakTitleOnEnter(bool speak) override { speakTitleOnEnter = speak; }
    // The background becomes the place's picture, or the screen's own for none.
    void SetPlacePicture(const Kiln::NarrowString& picture) override;

    // The story stops advancing until the screen is entered again.
    void Pause() { paused = true; }
    bool IsPaused() const { return paused; }
    PlayScreenContent& GetContent() const;
    PlayScreenPaneTitle& GetTitle() const;

    // Where the where-am-I key learns the player's position and what they hold; without a
    // source the key finds nothing to say.
    using WhereSource = std::function<Logic::WhereAmI()>;
    void SetWhereSource(WhereSource source) { whereSource = std::move(source); }
    Logic::WhereAmI DescribeWhereAmI() const { return whereSource ? whereSource() : Logic::WhereAmI(); }

private:
    Logic::PlayManager& playManager;
    bool paused = false;
    bool resumeRequested = false;
    bool speakTitleOnEnter = true;
    WhereSource whereSource;
};

} // namespace Echowood::UI
