#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace Echowood::Sound {

// The sound player's channels. Every list of channels in the game (the player's channels, the
// profile's levels, the volume screen's items, storywalk's --volume kinds, the trace's kinds) is
// made from kSoundChannels below. A new channel is a kind and a row here, an item on the volume
// screen (VolumeSettingsMenu.cpp, whose label goes in the interface lists), and whatever starts
// its sounds (SoundPlayer::PlayInterfaceSound, or a method of the player's own).
enum class SoundKind { Ambient, Music, Effects, Speech, Ui };

// One channel: the name it has in the sound trace and on storywalk's command line, the key of
// its level in the profiles file ("/settings/sound/" + key), the level 0..10 a new profile gives
// it, and whether it falls under speech by the ducking depth.
struct SoundChannelRow {
    SoundKind kind;
    std::string_view name;
    std::string_view profileKey;
    int defaultLevel;
    bool ducks;
};

// In SoundKind order. The names and keys are stored in players' profiles and read from traces:
// they never change once released.
inline constexpr SoundChannelRow kSoundChannels[] = {
    {SoundKind::Ambient, "ambient", "ambient", 8, true},
    {SoundKind::Music, "music", "music", 8, true},
    // The dialogs' timed effects.
    {SoundKind::Effects, "effects", "sfx", 8, false},
    // Story dialogs, object sounds and every spoken label.
    {SoundKind::Speech, "speech", "dialog", 9, false},
    // The interface's own sounds, and its music.
    {SoundKind::Ui, "ui", "ui", 8, false},
};

inline constexpr int kSoundKindCount = static_cast<int>(std::size(kSoundChannels));

// The highest level a player can give a channel; 0 silences it.
inline constexpr int kMaxChannelLevel = 10;

constexpr size_t ChannelIndex(SoundKind kind) {
    return static_cast<size_t>(kind);
}

constexpr const SoundChannelRow& ChannelRow(SoundKind kind) {
    return kSoundChannels[ChannelIndex(kind)];
}

// The channel's name in the trace (its row's name).
constexpr const char* SoundKindName(SoundKind kind) {
    return ChannelRow(kind).name.data();
}

// A level for each channel, indexed by ChannelIndex.
using ChannelLevels = std::array<int, std::size(kSoundChannels)>;

consteval ChannelLevels DefaultChannelLevels() {
    ChannelLevels levels{};
    for (size_t i = 0; i < levels.size(); ++i) {
        levels[i] = kSoundChannels[i].defaultLevel;
    }
    return levels;
}

namespace ChannelTableCheck {
consteval bool RowsInKindOrder() {
    for (size_t i = 0; i < std::size(kSoundChannels); ++i) {
        if (ChannelIndex(kSoundChannels[i].kind) != i) {
            return false;
        }
    }
    return true;
}
} // namespace ChannelTableCheck
static_assert(ChannelTableCheck::RowsInKindOrder(),
              "kSoundChannels must list every SoundKind once, in order");

} // namespace Echowood::Sound
