#include "ui/Profiles.h"

#include "logic/PlayManager.h"
#include "sound/SoundManager.h"
#include "sound/SoundPlayer.h"
#include "ui/UiSounds.h"

namespace Echowood::UI {

namespace {

constexpr int kMaxVolume = 10;

} // namespace

Profiles::Profiles(Sound::SoundPlayer& player, const Sound::SoundManager& sounds, Logic::PlayManager& play)
    : soundPlayer(player), catalogue(sounds),
      playManager(play), labels{Logic::ID(u"Profile_screen/menu/profile_1"),
                                Logic::ID(u"Profile_screen/menu/profile_2"),
                                Logic::ID(u"Profile_screen/menu/profile_3")} {}

Profile Profiles::NewProfile(const Logic::ID& label) const {
    Profile profile;
    const Sound::UiSound* entry = catalogue.FindUiLabel(label);
    profile.name = entry ? entry->name : Kiln::WideString(UiSounds::kWrongDialogId);
    return profile;
}

void Profiles::LoadDefaults() {
    profiles.clear();
    for (const Logic::ID& label : labels) {
        profiles.push_back(NewProfile(label));
    }
    activeIndex = 0;
    ApplyVolumes();
}

Profile* Profiles::ActiveProfile() {
    if (activeIndex < 0 || activeIndex >= static_cast<int>(profiles.size())) {
        return nullptr;
    }
    return &profiles[static_cast<size_t>(activeIndex)];
}

const Profile* Profiles::ActiveProfile() const {
    return const_cast<Profiles*>(this)->ActiveProfile();
}

const Profile& Profiles::Bindings() const {
    static const Profile kNewProfile;
    const Profile* active = ActiveProfile();
    return active ? *active : kNewProfile;
}

void Profiles::SetActive(int index) {
    if (index < 0 || index >= static_cast<int>(profiles.size())) {
        return;
    }
    activeIndex = index;
    ApplyVolumes();
    playManager.SetGameInProgress(false);
    for (Profile& profile : profiles) {
        profile.active = 0;
    }
    profiles[static_cast<size_t>(index)].active = 1;
}

bool Profiles::IsActive(const Logic::ID& label) const {
    for (size_t i = 0; i < labels.size() && i < profiles.size(); ++i) {
        if (labels[i] == label) {
            return profiles[i].active == 1;
        }
    }
    return false;
}

void Profiles::ApplyVolumes() {
    const Profile* profile = ActiveProfile();
    if (!profile) {
        return;
    }
    soundPlayer.SetAmbientVolume(profile->ambient);
    soundPlayer.SetMusicVolume(profile->music);
    soundPlayer.SetSpeechVolume(profile->dialog);
    soundPlayer.SetEffectsVolume(profile->sfx);
    soundPlayer.SetUiVolume(profile->ui);
}

int* Profiles::VolumeField(Volume volume) {
    Profile* profile = ActiveProfile();
    if (!profile) {
        return nullptr;
    }
    switch (volume) {
    case Volume::Ambient:
        return &profile->ambient;
    case Volume::Music:
        return &profile->music;
    case Volume::Dialog:
        return &profile->dialog;
    case Volume::Sfx:
        return &profile->sfx;
    case Volume::Ui:
        return &profile->ui;
    }
    return nullptr;
}

bool Profiles::IncreaseVolume(Volume volume) {
    int* value = VolumeField(volume);
    if (!value || *value >= kMaxVolume) {
        return false;
    }
    ++*value;
    return true;
}

bool Profiles::DecreaseVolume(Volume volume) {
    int* value = VolumeField(volume);
    if (!value || *value <= 0) {
        return false;
    }
    --*value;
    return true;
}

int Profiles::GetVolume(Volume volume) const {
    const int* value = const_cast<Profiles*>(this)->VolumeField(volume);
    return value ? *value : -1;
}

std::optional<Kiln::WideString> Profiles::CurrentProfileName() const {
    const Profile* profile = ActiveProfile();
    if (!profile) {
        return std::nullopt;
    }
    return profile->name;
}

} // namespace Echowood::UI
