#pragma once

#include "ui/MarkupLayout.h"
#include "ui/PaneLog.h"
#include "ui/UniversalUiControl.h"
#include "ui/play/PaneInteractions.h"

namespace Echowood::Logic {
class PlayManager;
}

namespace Echowood::UI {

class PlayScreen;

// What the play screen holds between its bars: the story log above the interactions, or the map
// alone during a journey. Takes the play screen's keys: lets the player cut speech short, opens
// the in-game menu, the local map and the equipment, repeats, and passes the rest to the
// interactions and the log.
class PlayScreenContent : public UniversalUiControl {
public:
    // `interactionsPercent` of the height goes to the interactions when they are shown.
    PlayScreenContent(UIManager& manager, PlayScreen& screen, int interactionsPercent);

    void OnKeyDown(int key) override;
    void OnTouchDown(int x, int y) override;
    void Update(float seconds) override;
    void Render(Kiln::GfxContext& context) override;
    void SetArea(const Kiln::Rect& newArea) override;

    // A change of any flag lays the content out again.
    void SetLayout(bool useContentArea, bool showLog, bool showInteractions, bool showMap);

    PaneLog& Log() { return log; }
    PaneInteractions& Interactions() { return interactions; }
    InteractionsMenu& Menu() { return interactions.Menu(); }
    // Where the map goes while it is shown (the map pane draws itself there).
    const Kiln::Rect& MapArea() const { return mapArea; }
    bool ShowsMap() const { return showMap; }
    bool ShowsLog() const { return showLog; }
    bool ShowsInteractions() const { return showInteractions; }
    int InteractionsPercent() const { return interactionsPercent; }

    // The percentage of "res/xml/interactions_menu_h.xml", or 40 when the file, its `h` or a
    // sane value is missing.
    static int ReadInteractionsPercent();

private:
    void Layout();
    // The speech filter: keys pressed while something is said. True when the key is used up.
    bool CutSpeechShort(int key);
    // Says the scene, the place and the node's title, then what the player holds (or that they
    // hold nothing), cutting off what was being said.
    void SayWhereAmI();
    // Plus and minus: the master level one step up or down, kept in the profile and said as a
    // number over the ducked beds; a ding at either end. A story line being spoken is not cut:
    // the player hears the change in it, and the number only when nothing else is said.
    void ChangeMasterVolume(bool up);

    PlayScreen& playScreen;
    Logic::PlayManager& playManager;
    bool useContentArea = true;
    bool showMap = false;
    bool showLog = true;
    bool showInteractions = true;
    bool sayingWhere = false; // the where-am-I words may still be being said
    int interactionsPercent;
    Kiln::Rect mapArea;
    MarkupLayout logText; // the story log's fonts and colour
    PaneLog log;
    PaneInteractions interactions;
};

} // namespace Echowood::UI
