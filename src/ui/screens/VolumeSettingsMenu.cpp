#include "ui/screens/VolumeSettingsMenu.h"

#include "sound/SoundManager.h"
#include "sound/SoundPlayer.h"
#include "ui/InterfaceIds.h"
#include "ui/UIManager.h"
#include "ui/UiSounds.h"

#include <algorithm>
#include <optional>
#include <string>

namespace Echowood::UI {

namespace {

// A sound channel's item: its label and the test sound, if any, said at the level being set.
struct ChannelItem {
    Sound::SoundKind channel;
    InterfaceLabel label;
    std::optional<InterfaceLabel> testSound;
};

// In menu order; every channel of kSoundChannels has exactly one item.
constexpr ChannelItem kChannelItems[] = {
    {Sound::SoundKind::Music, u"Volume_screen/menu/music", std::nullopt},
    {Sound::SoundKind::Ambient, u"Volume_screen/menu/ambient",
     InterfaceLabel(u"Volume_screen/menu/test_sound_ambience")},
    {Sound::SoundKind::Speech, u"Volume_screen/menu/dialogs", std::nullopt},
    {Sound::SoundKind::Effects, u"Volume_screen/menu/sfx",
     InterfaceLabel(u"Volume_screen/menu/test_sound_sfx")},
    {Sound::SoundKind::Ui, u"Volume_screen/menu/ui", InterfaceLabel(u"Volume_screen/menu/test_sound_uisfx")},
};

consteval bool EveryChannelHasOneItem() {
    if (std::size(kChannelItems) != std::size(Sound::kSoundChannels)) {
        return false;
    }
    for (const Sound::SoundChannelRow& row : Sound::kSoundChannels) {
        if (std::count_if(std::begin(kChannelItems), std::end(kChannelItems),
                          [&row](const ChannelItem& item) { return item.channel == row.kind; }) != 1) {
            return false;
        }
    }
    return true;
}
static_assert(EveryChannelHasOneItem(), "every sound channel needs one item on the volume screen");

} // namespace

const std::vector<VolumeSetting>& VolumeSettings() {
    static const std::vector<VolumeSetting> kSettings = [] {
        std::vector<VolumeSetting> settings;
        for (const ChannelItem& item : kChannelItems) {
            settings.push_back(
                {item.label, item.channel, item.testSound ? Logic::ID(*item.testSound) : Logic::ID(), true});
        }
        // A spoken sentence at the new rate; over the interface music it also lets the player
        // hear how far the music falls under speech.
        const Logic::ID speechTest = InterfaceLabel(u"Volume_screen/menu/test_sound_speech");
        settings.push_back({InterfaceLabel(u"Volume_screen/menu/speech_rate"),
                            Profiles::Listening::SpeechRate, speechTest, false});
        settings.push_back(
            {InterfaceLabel(u"Volume_screen/menu/ducking"), Profiles::Listening::Ducking, speechTest, false});
        // Last, so that the channels keep their places; the sentence over the interface music
        // is the whole mix at the new level.
        settings.push_back(
            {InterfaceLabel(u"Volume_screen/menu/master"), Profiles::Listening::Master, speechTest, false});
        return settings;
    }();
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
    return UiSounds::LevelLabel(value);
}

} // namespace Echowood::UI
