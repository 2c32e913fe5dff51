#include "ui/screens/VolumeSettingsMenu.h"

#include "sound/SoundManager.h"
#include "sound/SoundPlayer.h"
#include "ui/InterfaceIds.h"
#include "ui/UIManager.h"
#include "ui/UiSounds.h"

#include <algorithm>
#include <string>

namespace Echowood::UI {

const std::vector<VolumeSetting>& VolumeSettings() {
    static const Logic::ID kSpeechTest = InterfaceLabel(u"Volume_screen/menu/test_sound_speech");
    static const std::vector<VolumeSetting> kSettings = {
        {InterfaceLabel(u"Volume_screen/menu/music"), Profiles::Volume::Music, Logic::ID(), true},
        {InterfaceLabel(u"Volume_screen/menu/ambient"), Profiles::Volume::Ambient,
         InterfaceLabel(u"Volume_screen/menu/test_sound_ambience"), true},
        {InterfaceLabel(u"Volume_screen/menu/dialogs"), Profiles::Volume::Dialog, Logic::ID(), true},
        {InterfaceLabel(u"Volume_screen/menu/sfx"), Profiles::Volume::Sfx,
         InterfaceLabel(u"Volume_screen/menu/test_sound_sfx"), true},
        {InterfaceLabel(u"Volume_screen/menu/ui"), Profiles::Volume::Ui,
         InterfaceLabel(u"Volume_screen/menu/test_sound_uisfx"), true},
        // A spoken sentence at the new rate; over the interface music it also lets the player
        // hear how far the music falls under speech.
        {InterfaceLabel(u"Volume_screen/menu/speech_rate"), Profiles::Volume::SpeechRate, kSpeechTest, false},
        {InterfaceLabel(u"Volume_screen/menu/ducking"), Profiles::Volume::Ducking, kSpeechTest, false},
    };
    return kSettings;
}

VolumeSettingsMenu::VolumeSettingsMenu(UIManager& owner, const Kiln::NarrowString& normal,
                                       const Kiln::NarrowString& highlight)
    : Menu(owner, normal, highlight) {}

const VolumeSetting* VolumeSettingsMenu::SelectedSetting() const {
    const int action = SelectedIndex(); // the settings are the menu's first items, in order
    const std::vector<VolumeSetting>& settings = VolumeSettings();
    if (action < 0 || action >= static_cast<int>(settings.size()) || SelectedItem()->IsSeparator()) {
        return nullptr;
    }
    return &settings[static_cast<size_t>(action)];
}

void VolumeSettingsMenu::Announce(bool interrupt, int mode) {
    Menu::Announce(interrupt, mode);
    if (const VolumeSetting* setting = SelectedSetting()) {
        manager.GetSoundPlayer().QueueUiLabel(ValueLabel(manager.GetProfiles().GetVolume(setting->volume)));
    }
}

Kiln::WideString VolumeSettingsMenu::ItemText(const VolumeSetting& setting) const {
    const Sound::UiSound* entry = manager.GetCatalogue().FindUiLabel(setting.label);
    if (!entry) {
        return UiSounds::kWrongDialogId;
    }
    const int value = manager.GetProfiles().GetVolume(setting.volume);
    return entry->name + Kiln::Utf8ToWide(": " + std::to_string(value) + "/10");
}

Logic::ID VolumeSettingsMenu::ValueLabel(int value) {
    static const Logic::ID kValues[] = {
        InterfaceLabel(u"Volume_screen/menu/0"), InterfaceLabel(u"Volume_screen/menu/1"),
        InterfaceLabel(u"Volume_screen/menu/2"), InterfaceLabel(u"Volume_screen/menu/3"),
        InterfaceLabel(u"Volume_screen/menu/4"), InterfaceLabel(u"Volume_screen/menu/5"),
        InterfaceLabel(u"Volume_screen/menu/6"), InterfaceLabel(u"Volume_screen/menu/7"),
        InterfaceLabel(u"Volume_screen/menu/8"), InterfaceLabel(u"Volume_screen/menu/9"),
        InterfaceLabel(u"Volume_screen/menu/10")};
    return kValues[std::clamp(value, 0, 10)];
}

} // namespace Echowood::UI
