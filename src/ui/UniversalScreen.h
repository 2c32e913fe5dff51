#pragma once

#include "kiln/graphics/Geometry.h"
#include "logic/ID.h"
#include "ui/AppState.h"
#include "ui/PaneHotkeys.h"
#include "ui/PaneLogo.h"
#include "ui/PaneTitle.h"
#include "ui/UiPicture.h"
#include "ui/UniversalUiControl.h"

#include <memory>

namespace Kiln {
class GfxContext;
}

namespace Echowood::UI {

class UIManager;

// A full-window screen: what every screen shares (background, logo bar, title bar, hotkeys bar,
// a spoken title, a spoken help text and interface music) around one content control that holds
// the screen's own panes. Owned by the UI manager; entered and left by it during a fade.
//
// Entering a screen speaks: its title is queued after cutting off what was being said, its
// music starts (unless it keeps the story's), and the content speaks what it selects.
class UniversalScreen {
public:
    explicit UniversalScreen(UIManager& manager);
    virtual ~UniversalScreen();
    UniversalScreen(const UniversalScreen&) = delete;
    UniversalScreen& operator=(const UniversalScreen&) = delete;

    // Loads the background and the bars, then creates and initialises the content.
    virtual void Initialize();
    // The title (when the screen has one, after cutting off the speech, and only with
    // `speakTitle`) behind the UI manager's entry note, the music unless the screen keeps the
    // story's, then the content's entry.
    virtual void StartSounds(bool speakTitle);
    virtual void OnEnter() { StartSounds(true); }
    virtual void OnLeave();
    // Background, content, logo, title and hotkeys, in this order.
    virtual void Render(Kiln::GfxContext& context);
    // `seconds` since the last update: the bars, then the content.
    virtual void Update(float seconds);
    // The logo along the top at its picture's size, the title below it, the hotkeys along the
    // bottom, and the content in what is left.
    virtual void SetArea(const Kiln::Rect& newArea);
    // Forwards to the content.
    virtual void OnKeyDown(int key);
    virtual void OnKeyUp(int /*key*/) {}
    // The logo asks for help, the halves of the hotkeys bar are the soft keys; elsewhere outside
    // the title bar the touch goes to the content.
    virtual void OnTouchDown(int x, int y);
    virtual void OnTouchMove(int /*x*/, int /*y*/) {}
    // Forwards to the content.
    virtual void OnTouchUp(int x, int y);
    virtual void SetHotkeysMode(int /*mode*/) {}
    // Concrete screens create their content control here.
    virtual void CreateContent(const Kiln::Rect& /*area*/) {}

    // Cuts off the speech and speaks the help label, if the screen has one.
    void PlayHelp();
    // The handler for Back and help shared by the screens: Back (the profile's key, Escape or
    // the right soft key) plays "ui_sfx/ding_back" and names BackTarget in `targetState`; then
    // the screen's own keys (HandleScreenKey); then help speaks the screen's help. Returns whether
    // the key was taken; the caller requests `targetState` when one was named.
    bool HandleBackAndHelp(int key, AppStateId& targetState);
    // The state Back leads to, or AppStateId::None for a screen without a Back key.
    virtual AppStateId BackTarget() const { return AppStateId::None; }
    // Keys of this screen's own that the handler takes before help.
    virtual bool HandleScreenKey(int /*key*/, AppStateId& /*targetState*/) { return false; }

    const Kiln::Rect& Area() const { return area; }
    const Kiln::Rect& ContentArea() const { return contentArea; }
    UniversalUiControl* Content() const { return content.get(); }
    PaneLogo* Logo() const { return logo.get(); }
    PaneTitle* Title() const { return title.get(); }
    PaneHotkeys* Hotkeys() const { return hotkeys.get(); }
    const UiPicture& Background() const { return background; }
    const Logic::ID& TitleLabel() const { return titleLabel; }
    const Logic::ID& HelpLabel() const { return helpLabel; }
    const Logic::ID& Music() const { return music; }
    bool KeepsMusic() const { return keepsMusic; }

protected:
    // The bars, made by the screen's constructor. The title shows the catalogue text of
    // `titleLabel`, which must be set first.
    void SetLogo(const Kiln::NarrowString& pictureFile);
    void SetTitle(const Kiln::NarrowString& pictureFile, const Kiln::Color& textColour,
                  Kiln::Text::Alignment alignment);
    void SetHotkeys(const Kiln::NarrowString& pictureFile, int left, int centre, int right);
    // Screen backgrounds are centred horizontally and aligned to the top.
    void SetBackground(const Kiln::NarrowString& pictureFile) { backgroundFile = pictureFile; }

    UIManager& manager;
    Kiln::Rect area;
    Kiln::Rect contentArea;
    UiPicture background{UiPicture::Horizontal::Centre, UiPicture::Vertical::Top};
    Kiln::NarrowString backgroundFile;
    std::unique_ptr<PaneLogo> logo;       // may be null
    std::unique_ptr<PaneTitle> title;     // may be null
    std::unique_ptr<PaneHotkeys> hotkeys; // may be null
    std::unique_ptr<UniversalUiControl> content;
    Logic::ID titleLabel;    // spoken on entering; empty for none
    Logic::ID helpLabel;     // spoken by the help key; empty for none
    Logic::ID music;         // interface music started on entering
    bool keepsMusic = false; // the story's music and ambience go on under this screen
};

} // namespace Echowood::UI
