#pragma once

#include "logic/ID.h"
#include "logic/ProfileView.h"
#include "ui/Profile.h"

#include <array>
#include <variant>
#include <vector>

namespace Kiln {
class Registry;
}

namespace Echowood::Logic {
class PlayManager;
}

namespace Echowood::Sound {
class SoundManager;
class SoundPlayer;
} // namespace Echowood::Sound

namespace Echowood::UI {

// The three player profiles: loaded at start-up, their volumes applied to the sound player,
// changed by the volume and profile screens, and written back to "profiles/Profiles.xml" in the
// user's data folder (as the registry's subtree "/profiles"). Main thread only.
//
// The file is written when a profile is chosen, when the volume screen is left and at an orderly
// exit, each time beside the old one and renamed into place, so that neither a crash nor a kill
// loses more than the change in progress. A file that exists but gives no three profiles is kept
// as "Profiles.xml.damaged" rather than overwritten, or as the first free "Profiles.xml.damaged.N"
// when older damaged files are there, so none of them is lost. When it cannot be moved aside it
// is left where it is, and the new profiles are not written over it in this run.
class Profiles : public Logic::ProfileView {
public:
    // The listening settings, each 0 to 10: the master level in front of the channels' own
    // levels, the speech rate and the ducking.
    enum class Listening { Master, SpeechRate, Ducking };
    // A setting of the volume screen: a sound channel's level or a listening setting.
    using Volume = std::variant<Sound::SoundKind, Listening>;

    static constexpr int kCount = 3;
    static constexpr const char* kFile = "profiles/Profiles.xml"; // in the user's data folder
    static constexpr const char* kDamagedSuffix = ".damaged";
    // The numbered names tried after "Profiles.xml.damaged" is taken: ".damaged.1" up to this.
    static constexpr int kMaxDamagedNumber = 99;
    // A larger file is refused as damaged without being read whole: three profiles take a few
    // kilobytes, and the parsed tree of a file takes about three times its size.
    static constexpr size_t kMaxFileBytes = 1 << 20;

    // None of the collaborators is used before Load.
    Profiles(Sound::SoundPlayer& soundPlayer, const Sound::SoundManager& catalogue,
             Logic::PlayManager& playManager);

    // Reads the profiles from the file into `registry` (which is kept for the saves) and from
    // there into the store; three new profiles when the file is missing or gives no three
    // profiles; out-of-range values take their fallbacks. Then applies the active volumes.
    void Load(Kiln::Registry& registry);
    // Writes the three profiles to the registry and the "/profiles" subtree to the file; false
    // when it could not be written (logged as "FILE ERROR Profiles could not be written: " with
    // the path and the reason), nothing was loaded, or an unreadable file could not be moved
    // aside and stays in the way. The screen where the player caused the write says so.
    bool SaveAll();
    // Three new profiles, named from the catalogue, none active; the first one's settings apply.
    void LoadDefaults();

    // The record at the active index; null when the index is out of range.
    Profile* ActiveProfile();
    const Profile* ActiveProfile() const;
    // The active profile, or a new profile's settings when there is none: what the keys mean.
    const Profile& Bindings() const;
    int ActiveIndex() const { return activeIndex; }
    const std::vector<Profile>& All() const { return profiles; }

    // Makes profile `index` (0 to 2) the only active one, applies its volumes, forgets the game
    // in progress and writes the profiles; false when they could not be written (SaveAll).
    // Ignored outside the range.
    bool SetActive(int index);
    // Whether the profile at `label`'s position among Labels() is the active one.
    bool IsActive(const Logic::ID& label) const;
    // "Profile_screen/menu/profile_1", "..._2", "..._3".
    const std::array<Logic::ID, kCount>& Labels() const { return labels; }

    // The active profile's levels to the sound player's channels, and its master level, speech
    // rate and ducking.
    void ApplyVolumes();
    // One step up (while below 10) or down (while above 0) on the active profile; true when the
    // value changed.
    bool IncreaseVolume(Volume volume);
    bool DecreaseVolume(Volume volume);
    // The active profile's value, -1 without one.
    int GetVolume(Volume volume) const;

    std::optional<Kiln::WideString> CurrentProfileName() const override;

private:
    Profile NewProfile(const Logic::ID& label) const;
    // Profile `position` (1 to 3) from the registry, with fallbacks for values out of range.
    Profile ReadProfile(int position) const;
    // Moves the file that could not be read aside under the first free damaged name, and says
    // once where it went, or why it stayed.
    void KeepDamagedFile();
    void WriteProfile(int position, const Profile& profile);
    int* VolumeField(Volume volume);

    Sound::SoundPlayer& soundPlayer;
    const Sound::SoundManager& catalogue;
    Logic::PlayManager& playManager;
    Kiln::Registry* registry = nullptr; // given by Load
    std::array<Logic::ID, kCount> labels;
    std::vector<Profile> profiles;
    int activeIndex = 0;
    bool damagedFileInPlace = false; // an unreadable file that could not be moved aside: kept as is
};

} // namespace Echowood::UI
