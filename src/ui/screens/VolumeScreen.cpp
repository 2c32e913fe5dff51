/*
 * Builds the volume screen: a row per volume setting and a Back row, where Left and Right step the
 * selected setting and a test sound follows once speech ends. A three-state test drives this:
 * entering and each key reaching the menu set Waiting; Update plays the setting's test sound at
 * its level once the speech queue is empty, moving to Playing; the next empty queue returns it to
 * Idle. Leaving forces Idle and saves the profiles, reporting a failed save.
 */
#include "ui/screens/VolumeScreen.h"

#include "kiln/input/KeyCodes.h"
#include "sound/SoundPlayer.h"
#include "ui/AppState.h"
#include "ui/InterfaceIds.h"
#include "ui/Profiles.h"
#include "ui/UIManager.h"
#include "ui/UiSounds.h"
#include "ui/screens/MenuContent.h"
#include "ui/screens/VolumeSettingsMenu.h"

namespace Echowood::UI {

namespace {

class VolumeContent : public MenuContent {
public:
    VolumeContent(UIManager& owner, UniversalScreen& ownerScreen)
        : MenuContent(owner, ownerScreen, MakeMenu(owner), {20, 20}, Filling::EveryEntry) {}

    void OnEnter() override {
        MenuContent::OnEnter();
        // Waiting is set after the base entry, so the title and the selected item are spoken
        // before the test sound.
        SetTestState(TestState::Waiting);
    }

    void OnLeave() override {
        MenuContent::OnLeave();
        // Going Idle first restores the profile volumes if a test was playing, before they are
        // saved.
        SetTestState(TestState::Idle);
        if (!manager.GetProfiles().SaveAll()) {
            manager.SayNotice(UiSounds::kProfilesNotSaved);
        }
    }

    void OnKeyDown(int key) override {
        AppStateId target = AppStateId::None;
        // Back and help come first; a key they handle returns before the test is armed again.
        if (screen.HandleBackAndHelp(key, target)) {
            if (target != AppStateId::None) {
                Request(target);
            }
            return;
        }
        const VolumeSetting* setting = Settings().SelectedSetting();
        // Left and Right on a setting step it; Select on a setting does nothing, since its row
        // leads nowhere; other keys, and Select on Back, go to the menu.
        if (setting && (key == Kiln::KEY_RIGHT || key == Kiln::KEY_LEFT)) {
            Change(*setting, key == Kiln::KEY_RIGHT);
        } else if (key != Kiln::KEY_SELECT || !setting) {
            menu->OnKeyDown(key);
        }
        // Each key that gets here restarts the wait, so the test follows the latest speech.
        SetTestState(TestState::Waiting);
    }

    void Update(float /*seconds*/) override {
        Sound::SoundPlayer& player = manager.GetSoundPlayer();
        // Nothing happens while speech is still queued, so the test never talks over a label.
        if (testState == TestState::Idle || !player.IsSpeechQueueEmpty()) {
            return;
        }
        // The queue running dry while Playing means the test sound has finished.
        if (testState == TestState::Playing) {
            SetTestState(TestState::Idle);
            return;
        }
        const VolumeSetting* setting = Settings().SelectedSetting();
        if (!setting || !setting->testSound.IsValid()) {
            SetTestState(TestState::Idle);
            return;
        }
        SetTestState(TestState::Playing);
        // Only settings marked atLevel move the speech channel to their own volume for the test;
        // leaving Playing restores it.
        if (setting->atLevel) {
            player.SetVolume(Sound::SoundKind::Speech, manager.GetProfiles().GetVolume(setting->volume));
        }
        player.QueueUiLabel(setting->testSound);
    }

protected:
    void Fill(Menu& items) override {
        const std::vector<VolumeSetting>& settings = VolumeSettings();
        for (size_t i = 0; i < settings.size(); ++i) {
            // Each setting row's action is None; its label identifies the setting.
            items.AddItem(MenuItem(Settings().ItemText(settings[i]), AppStateId::None, settings[i].label));
        }
        items.AddItem(MenuSeparator());
        // Back goes where the screen's Back goes: the game menu when entered from it, otherwise
        // the options.
        items.AddItem(Labelled(UiSounds::kBackLabel, screen.BackTarget()));
    }

private:
    // Idle: nothing to test; Waiting: the test sound plays once the speech has run dry; Playing:
    // the test sound is being said, at the level being set.
    enum class TestState { Idle, Waiting, Playing };

    static std::unique_ptr<Menu> MakeMenu(UIManager& owner) {
        return std::make_unique<VolumeSettingsMenu>(owner, NormalRowPicture(Look::OutOfGame),
                                                    HighlightedRowPicture(Look::OutOfGame));
    }

    // MakeMenu builds this content's menu as a VolumeSettingsMenu, which this cast relies on.
    VolumeSettingsMenu& Settings() const { return static_cast<VolumeSettingsMenu&>(*menu); }

    // One step up or down: applied to the sound player and said at once with the setting's name;
    // refused at either end with the ding of that end.
    void Change(const VolumeSetting& setting, bool up) {
        Profiles& profiles = manager.GetProfiles();
        Sound::SoundPlayer& player = manager.GetSoundPlayer();
        const bool changed =
            up ? profiles.IncreaseVolume(setting.volume) : profiles.DecreaseVolume(setting.volume);
        // At either end of the range nothing changes and only the ding for that direction plays.
        if (!changed) {
            player.SetUiSfx(up ? UiSounds::kDingUp : UiSounds::kDingDown);
            return;
        }
        // The new level goes to the player before the row's text is replaced and spoken.
        profiles.ApplyVolumes();
        menu->SetSelectedText(Settings().ItemText(setting));
        // The name with the new value, as the row shows them: "Music", "9 of 10".
        player.StopUiSpeech();
        player.QueueUiLabel(setting.label);
        player.QueueUiLabel(VolumeSettingsMenu::ValueLabel(profiles.GetVolume(setting.volume)));
    }

    // The speech channel is at the test's level only while the test plays.
    void SetTestState(TestState next) {
        // Leaving Playing is the transition that restores the profile volumes, undoing the level
        // set for the test.
        if (testState == TestState::Playing && next != TestState::Playing) {
            manager.GetProfiles().ApplyVolumes();
        }
        testState = next;
    }

    TestState testState = TestState::Idle;
};

} // namespace

VolumeScreen::VolumeScreen(UIManager& owner)
    : FramedScreen(owner, Look::OutOfGame, TitleBar | HotkeysBar, InterfaceLabel(u"Volume_screen/title"),
                   InterfaceLabel(u"Help/VolumeSettingsScreen"), UiSounds::kMainTheme) {}

void VolumeScreen::CreateContent(const Kiln::Rect& /*area*/) {
    content = std::make_unique<VolumeContent>(manager, *this);
}

AppStateId VolumeScreen::BackTarget() const {
    // Back returns to the in-game menu when the screen was reached from there.
    return manager.GetAppState().Previous() == AppStateId::GameMenu ? AppStateId::GameMenu
                                                                    : AppStateId::Options;
}

} // namespace Echowood::UI
