#include "sound/SoundChannels.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using Echowood::Sound::kSoundChannels;
using Echowood::Sound::SoundKind;

// The names that players' profiles files and sound traces already hold: a channel renamed in
// the table would lose every player's level and every reader's trace lines.
TEST(SoundChannels, KeepTheNamesThatStoredFilesAndTracesHold) {
    const struct {
        SoundKind kind;
        const char* traceName;
        const char* profileKey;
        int defaultLevel;
        bool ducks;
    } released[] = {
        {SoundKind::Ambient, "ambient", "ambient", 8, true},
        {SoundKind::Music, "music", "music", 8, true},
        {SoundKind::Effects, "effects", "sfx", 8, false},
        {SoundKind::Speech, "speech", "dialog", 9, false},
        {SoundKind::Ui, "ui", "ui", 8, false},
    };
    for (const auto& channel : released) {
        const Echowood::Sound::SoundChannelRow& row = Echowood::Sound::ChannelRow(channel.kind);
        EXPECT_EQ(row.name, channel.traceName);
        EXPECT_EQ(Echowood::Sound::SoundKindName(channel.kind), std::string(channel.traceName));
        EXPECT_EQ(row.profileKey, channel.profileKey) << channel.traceName;
        EXPECT_EQ(row.defaultLevel, channel.defaultLevel) << channel.traceName;
        EXPECT_EQ(row.ducks, channel.ducks) << channel.traceName;
    }
}

// What every row must be, so that a channel added later fits the files and lines it ends up in:
// a name and key of their own (a key is one element of a profile's path, a name one field of a
// trace line and one word of storywalk's --volume), and a default a player can hear and change.
TEST(SoundChannels, EveryRowHasItsOwnNameAndKeyAndAnAudibleDefault) {
    std::set<std::string_view> names;
    std::set<std::string_view> keys;
    for (const Echowood::Sound::SoundChannelRow& row : kSoundChannels) {
        const std::string name(row.name);
        EXPECT_TRUE(names.insert(row.name).second) << "name used twice: " << name;
        EXPECT_TRUE(keys.insert(row.profileKey).second) << "key used twice: " << row.profileKey;
        for (std::string_view word : {row.name, row.profileKey}) {
            EXPECT_FALSE(word.empty()) << name;
            EXPECT_EQ(word.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789"), std::string_view::npos)
                << name << ": " << word;
        }
        EXPECT_GE(row.defaultLevel, 1) << name;
        EXPECT_LE(row.defaultLevel, Echowood::Sound::kMaxChannelLevel) << name;
        EXPECT_EQ(Echowood::Sound::DefaultChannelLevels()[Echowood::Sound::ChannelIndex(row.kind)],
                  row.defaultLevel)
            << name;
    }
}

} // namespace
