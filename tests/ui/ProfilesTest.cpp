#include "Dirs.h"
#include "UiRig.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

namespace {

using Echowood::Sound::SoundKind;
using Echowood::UI::ConsoleOnError;
using Echowood::UI::Profile;
using Echowood::UI::Profiles;
using Listening = Profiles::Listening;

const std::vector<std::string> kLabels = {"Profile_screen/menu/profile_1", "Profile_screen/menu/profile_2",
                                          "Profile_screen/menu/profile_3"};

// "2/settings/sound/music" → 15: what a stored file holds; every other value of three complete
// profiles is a new profile's.
using Stored = std::map<std::string, int>;

class ProfilesTest : public testing::Test {
protected:
    std::filesystem::path File() const { return Echowood::Dirs::UserDataDir() + Profiles::kFile; }

    // Writes a profiles file of three profiles named Ann, Bo and Cy with new-profile values,
    // except where `changes` says otherwise (-1000 leaves the value out). The file is of the
    // kind written before the listening settings (speech rate, ducking), the master level, the
    // menus' wrap and the where-am-I key existed: they are written only where `changes` names them.
    void WriteProfiles(const Stored& changes, int counter = 3) {
        UiTest::Machine machine;
        Kiln::Registry registry(machine);
        const char* names[] = {"Ann", "Bo", "Cy"};
        const Profile defaults;
        const std::pair<const char*, int> values[] = {
            {"settings/active", 0},
            {"settings/sound/ambient", defaults.Level(SoundKind::Ambient)},
            {"settings/sound/dialog", defaults.Level(SoundKind::Speech)},
            {"settings/sound/music", defaults.Level(SoundKind::Music)},
            {"settings/sound/sfx", defaults.Level(SoundKind::Effects)},
            {"settings/sound/ui", defaults.Level(SoundKind::Ui)},
            {"settings/timesIntroductionPlayed", 0},
            {"settings/keyboard/leftKey", defaults.leftKey},
            {"settings/keyboard/rightKey", defaults.rightKey},
            {"settings/keyboard/helpKey", defaults.helpKey},
            {"settings/keyboard/mapKey", defaults.mapKey},
            {"settings/keyboard/eqKey", defaults.eqKey},
            {"settings/keyboard/repeatKey", defaults.repeatKey},
        };
        for (int i = 1; i <= 3; ++i) {
            registry.SetString("/profiles/" + std::to_string(i) + "/name", names[i - 1]);
            for (const auto& [path, value] : values) {
                const std::string key = std::to_string(i) + "/" + path;
                const auto change = changes.find(key);
                const int stored = change == changes.end() ? value : change->second;
                if (stored != -1000) {
                    registry.SetInt("/profiles/" + key, stored);
                }
            }
        }
        for (const auto& [key, value] : changes) {
            if (key.find("speechRate") != std::string::npos || key.find("ducking") != std::string::npos ||
                key.find("developer") != std::string::npos || key.find("menus") != std::string::npos ||
                key.find("whereKey") != std::string::npos || key.find("master") != std::string::npos) {
                registry.SetInt("/profiles/" + key, value);
            }
        }
        registry.SetInt("/profiles/counter", counter);
        ASSERT_TRUE(registry.SaveToFile(Echowood::USER_ROOT + Profiles::kFile, "/profiles"));
    }

    std::string Read(const std::filesystem::path& file) const {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    void Load() { rig.Start({}); }

    // The store of a new run, loaded from the file into a new registry.
    struct NextRun {
        explicit NextRun(UiTest::UiRig& rig) : profiles(rig.player, rig.catalogue, rig.playManager) {
            profiles.Load(registry);
        }
        UiTest::Machine machine;
        Kiln::Registry registry{machine};
        Profiles profiles;
    };

    UiTest::UiRig rig{kLabels};
};

TEST_F(ProfilesTest, AFirstRunHasThreeNewProfiles) {
    Load();
    const std::vector<Profile>& all = rig.profiles.All();
    ASSERT_EQ(all.size(), 3u);
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].name, Kiln::Utf8ToWide(kLabels[i]));
        EXPECT_EQ(all[i].active, 0);
        EXPECT_EQ(std::make_tuple(all[i].Level(SoundKind::Music), all[i].Level(SoundKind::Ambient),
                                  all[i].Level(SoundKind::Speech), all[i].Level(SoundKind::Effects),
                                  all[i].Level(SoundKind::Ui)),
                  std::make_tuple(8, 8, 9, 8, 8));
        EXPECT_EQ(std::tie(all[i].leftKey, all[i].rightKey, all[i].helpKey, all[i].mapKey, all[i].eqKey,
                           all[i].repeatKey),
                  std::make_tuple(27, 9, 42, 47, 37, 52));
    }
    EXPECT_EQ(rig.profiles.ActiveIndex(), 0);
    EXPECT_EQ(rig.profiles.CurrentProfileName(), Kiln::Utf8ToWide(kLabels[0]));
    // The first plays, though none is stored as active yet: it is the one shown and said as
    // the current player.
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(rig.profiles.IsActive(Echowood::Logic::ID::FromUtf8(kLabels[i])), i == 0) << i;
    }
    EXPECT_FALSE(std::filesystem::exists(File()));
    EXPECT_TRUE(rig.log.Lines().empty());
}

// One of a profile's ints: a member, or a sound channel's level.
struct Field {
    Field(int Profile::*profileMember) : member(profileMember) {}
    Field(SoundKind soundChannel) : channel(soundChannel) {}
    int Of(const Profile& profile) const { return member ? profile.*member : profile.Level(channel); }

    int Profile::*member = nullptr;
    SoundKind channel = SoundKind::Ambient;
};

struct StoredCase {
    const char* name;
    Stored stored;
    int position; // of the profile checked, 1 to 3
    std::vector<std::pair<Field, int>> loaded;
};

class StoredProfileTest : public ProfilesTest, public testing::WithParamInterface<StoredCase> {};

TEST_P(StoredProfileTest, ValuesOutOfRangeTakeTheirFallbacks) {
    const StoredCase& c = GetParam();
    WriteProfiles(c.stored);
    Load();
    const Profile& profile = rig.profiles.All()[static_cast<size_t>(c.position - 1)];
    for (const auto& [field, value] : c.loaded) {
        EXPECT_EQ(field.Of(profile), value);
    }
    EXPECT_TRUE(rig.log.Lines().empty());
}

constexpr int kMissing = -1000;

const StoredCase kStored[] = {
    {"MusicFifteen", {{"2/settings/sound/music", 15}}, 2, {{SoundKind::Music, 8}, {SoundKind::Ambient, 8}}},
    {"VolumesOutOfRange",
     {{"1/settings/sound/ambient", -1},
      {"1/settings/sound/dialog", 11},
      {"1/settings/sound/sfx", kMissing},
      {"1/settings/sound/ui", 0}},
     1,
     {{SoundKind::Ambient, 8}, {SoundKind::Speech, 9}, {SoundKind::Effects, 8}, {SoundKind::Ui, 0}}},
    {"KeyboardMissing",
     {{"3/settings/keyboard/leftKey", kMissing},
      {"3/settings/keyboard/rightKey", kMissing},
      {"3/settings/keyboard/helpKey", kMissing},
      {"3/settings/keyboard/mapKey", kMissing},
      {"3/settings/keyboard/eqKey", kMissing},
      {"3/settings/keyboard/repeatKey", kMissing}},
     3,
     {{&Profile::leftKey, 27},
      {&Profile::rightKey, 8},
      {&Profile::helpKey, 42},
      {&Profile::eqKey, 37},
      {&Profile::repeatKey, 52},
      {&Profile::mapKey, 0}}},
    {"KeysOutOfRange",
     {{"1/settings/keyboard/leftKey", Kiln::kKeyCodeCount},
      {"1/settings/keyboard/helpKey", -4},
      {"1/settings/keyboard/eqKey", 68},
      {"1/settings/keyboard/mapKey", 99}},
     1,
     {{&Profile::leftKey, 27}, {&Profile::helpKey, 42}, {&Profile::eqKey, 68}, {&Profile::mapKey, 99}}},
    {"OldFileWithoutListeningSettings",
     {},
     1,
     {{&Profile::speechRate, 0}, {&Profile::ducking, Profile::kDefaultDucking}}},
    {"ListeningSettingsOutOfRange",
     {{"2/settings/sound/speechRate", 11}, {"2/settings/sound/ducking", -1}},
     2,
     {{&Profile::speechRate, 0}, {&Profile::ducking, Profile::kDefaultDucking}}},
    // A depth stored under an older default is the player's: a new default does not replace it.
    {"StoredDuckingKeptWhateverTheDefault", {{"1/settings/sound/ducking", 3}}, 1, {{&Profile::ducking, 3}}},
    {"ListeningSettingsKept",
     {{"3/settings/sound/speechRate", 10}, {"3/settings/sound/ducking", 0}},
     3,
     {{&Profile::speechRate, 10}, {&Profile::ducking, 0}}},
    // The master level came later: an older file plays at full; out of range is full too.
    {"MasterLevelOfAnOldFile", {}, 1, {{&Profile::master, 10}}},
    {"MasterLevelKept", {{"2/settings/sound/master", 3}}, 2, {{&Profile::master, 3}}},
    {"MasterLevelSilentKept", {{"3/settings/sound/master", 0}}, 3, {{&Profile::master, 0}}},
    {"MasterLevelOutOfRange", {{"1/settings/sound/master", 11}}, 1, {{&Profile::master, 10}}},
    {"MasterLevelNegative", {{"1/settings/sound/master", -2}}, 1, {{&Profile::master, 10}}},
    // The where-am-I key came later: an older file gets W, a stored binding is the player's.
    {"WhereKeyOfAnOldFile", {}, 1, {{&Profile::whereKey, Kiln::KEY_W}}},
    {"WhereKeyKept", {{"2/settings/keyboard/whereKey", Kiln::KEY_T}}, 2, {{&Profile::whereKey, Kiln::KEY_T}}},
    {"CountersKept",
     {{"2/settings/timesIntroductionPlayed", 4}, {"2/settings/active", 1}},
     2,
     {{&Profile::timesIntroductionPlayed, 4}, {&Profile::active, 1}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, StoredProfileTest, testing::ValuesIn(kStored),
                         [](const testing::TestParamInfo<StoredCase>& param) { return param.param.name; });

// What menus do at their ends: a file from before the setting, or a value that is neither 0 nor 1,
// stops as menus always did; the player's choice is written and read back by the next run.
TEST_F(ProfilesTest, MenuEndsLoadAsStoredOrStopAndAreKept) {
    using Echowood::UI::MenuEnds;
    WriteProfiles({{"2/settings/menus/wrap", 1}, {"3/settings/menus/wrap", 7}});
    Load();
    const MenuEnds loaded[] = {MenuEnds::Stop, MenuEnds::Wrap, MenuEnds::Stop};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(rig.profiles.All()[i].menuEnds, loaded[i]) << "profile " << i + 1;
    }
    rig.profiles.ActiveProfile()->menuEnds = MenuEnds::Wrap;
    ASSERT_TRUE(rig.profiles.SaveAll());
    EXPECT_NE(Read(File()).find("<key name=\"wrap\" type=\"int\">1</key>"), std::string::npos);
    NextRun next(rig);
    const MenuEnds kept[] = {MenuEnds::Wrap, MenuEnds::Wrap, MenuEnds::Stop};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(next.profiles.All()[i].menuEnds, kept[i]) << "profile " << i + 1;
    }
}

TEST_F(ProfilesTest, TheFirstActiveProfileIsCurrentAndItsVolumesPlay) {
    // Profile 3 is active with the interface sounds at full level.
    WriteProfiles({{"2/settings/active", 0}, {"3/settings/active", 1}, {"3/settings/sound/ui", 10}});
    Load();
    EXPECT_EQ(rig.profiles.ActiveIndex(), 2);
    EXPECT_EQ(rig.profiles.CurrentProfileName(), u"Cy");
    // The first ding is heard at its own level (100), not a quarter of it as at level 8.
    rig.player.SetUiSfx(Echowood::Logic::ID(u"ui_sfx/ding_select"));
    rig.Run(0.3);
    EXPECT_GT(rig.sound.Count(100), 0u);
    EXPECT_EQ(rig.sound.Count(25), 0u);
}

TEST_F(ProfilesTest, ChoosingAProfileWritesItAsTheOnlyActiveOne) {
    WriteProfiles({{"1/settings/active", 1}});
    Load();
    ASSERT_EQ(rig.profiles.ActiveIndex(), 0);
    rig.playManager.SetGameInProgress(true);
    rig.profiles.SetActive(2);
    EXPECT_FALSE(rig.playManager.IsGameInProgress());
    EXPECT_TRUE(rig.profiles.IsActive(Echowood::Logic::ID::FromUtf8(kLabels[2])));
    EXPECT_FALSE(rig.profiles.IsActive(Echowood::Logic::ID::FromUtf8(kLabels[0])));

    // What the file says, as the next run reads it: right after the choice, and again after the
    // orderly exit writes every profile once more.
    const auto expectOnlyThirdActive = [] {
        UiTest::Machine machine;
        Kiln::Registry stored(machine);
        ASSERT_TRUE(stored.LoadFromFile(Echowood::USER_ROOT + Profiles::kFile, false, ""));
        for (int i = 1; i <= 3; ++i) {
            int active = -1;
            ASSERT_TRUE(stored.GetInt("/profiles/" + std::to_string(i) + "/settings/active", active));
            EXPECT_EQ(active, i == 3 ? 1 : 0) << i;
        }
    };
    expectOnlyThirdActive();
    ASSERT_TRUE(rig.profiles.SaveAll()); // the orderly exit
    expectOnlyThirdActive();
    NextRun next(rig);
    EXPECT_EQ(next.profiles.ActiveIndex(), 2);
}

TEST_F(ProfilesTest, AVolumeChangeSavedSurvivesARunThatNeverEnds) {
    Load();
    EXPECT_TRUE(rig.profiles.DecreaseVolume(SoundKind::Music));
    ASSERT_TRUE(rig.profiles.SaveAll()); // as leaving the volume screen does
    // The process is killed here: nothing else is written. The next run reads the change.
    NextRun next(rig);
    EXPECT_EQ(next.profiles.All()[0].Level(SoundKind::Music), 7);
    // The file is the registry's, with the name kept as UTF-8.
    const std::string text = Read(File());
    EXPECT_NE(text.find("\t<node name=\"/profiles\">\n"), std::string::npos);
    EXPECT_NE(text.find("<key name=\"music\" type=\"int\">7</key>"), std::string::npos);
    EXPECT_NE(text.find("<key name=\"counter\" type=\"int\">3</key>"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(File().string() + ".part"));
}

TEST_F(ProfilesTest, AnOldFileIsWrittenWithTheListeningSettingsAndTheyPlay) {
    WriteProfiles({{"1/settings/active", 1}});
    ASSERT_EQ(Read(File()).find("speechRate"), std::string::npos);
    Load();
    EXPECT_EQ(rig.player.GetSpeechRate(), 0);
    EXPECT_EQ(rig.player.GetDucking(), Profile::kDefaultDucking);
    EXPECT_TRUE(rig.profiles.IncreaseVolume(Listening::SpeechRate));
    EXPECT_TRUE(rig.profiles.IncreaseVolume(Listening::SpeechRate));
    EXPECT_TRUE(rig.profiles.DecreaseVolume(Listening::Ducking));
    EXPECT_TRUE(rig.profiles.DecreaseVolume(Listening::Ducking));
    rig.profiles.ApplyVolumes();
    EXPECT_EQ(rig.player.GetSpeechRate(), 2);
    const int lowered = Profile::kDefaultDucking - 2;
    EXPECT_EQ(rig.player.GetDucking(), lowered);
    ASSERT_TRUE(rig.profiles.SaveAll());

    const std::string text = Read(File());
    EXPECT_NE(text.find("<key name=\"speechRate\" type=\"int\">2</key>"), std::string::npos);
    EXPECT_NE(text.find("<key name=\"ducking\" type=\"int\">" + std::to_string(lowered) + "</key>"),
              std::string::npos);
    NextRun next(rig);
    EXPECT_EQ(next.profiles.All()[0].speechRate, 2);
    EXPECT_EQ(next.profiles.All()[0].ducking, lowered);
    EXPECT_EQ(next.profiles.All()[1].speechRate, 0);
    EXPECT_EQ(next.profiles.All()[1].ducking, Profile::kDefaultDucking);
    EXPECT_EQ(rig.player.GetSpeechRate(), 2); // the next run's store applied the same values
}

// When the console opens on an error is each profile's: kept as stored, and the default (only
// with --author) for a file written before the setting existed or a value that is none of the
// three. A player's "never" survives the next run's write.
TEST_F(ProfilesTest, TheConsoleSettingIsKeptAndAnythingElseTakesTheDefault) {
    const struct {
        Stored stored; // for profile 1
        ConsoleOnError loaded;
    } cases[] = {
        {{}, ConsoleOnError::WithAuthor},
        {{{"1/settings/developer/consoleOnError", 0}}, ConsoleOnError::Never},
        {{{"1/settings/developer/consoleOnError", 1}}, ConsoleOnError::WithAuthor},
        {{{"1/settings/developer/consoleOnError", 2}}, ConsoleOnError::Always},
        {{{"1/settings/developer/consoleOnError", 3}}, ConsoleOnError::WithAuthor},
        {{{"1/settings/developer/consoleOnError", -5}}, ConsoleOnError::WithAuthor},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.empty() ? -1 : c.stored.begin()->second);
        WriteProfiles(c.stored);
        NextRun run(rig);
        EXPECT_EQ(run.profiles.All()[0].consoleOnError, c.loaded);
        EXPECT_EQ(run.profiles.All()[1].consoleOnError, ConsoleOnError::WithAuthor);
    }
    WriteProfiles({{"1/settings/developer/consoleOnError", 0}});
    {
        NextRun run(rig);
        ASSERT_TRUE(run.profiles.SaveAll());
    }
    NextRun next(rig);
    EXPECT_EQ(next.profiles.All()[0].consoleOnError, ConsoleOnError::Never);
    EXPECT_EQ(next.profiles.All()[2].consoleOnError, ConsoleOnError::WithAuthor);
}

// Every channel's level is written under its key, read back by the next run and applied to its
// own channel of the sound player: each gets a level no other channel has.
TEST_F(ProfilesTest, EveryChannelsLevelIsKeptUnderItsKeyAndPlays) {
    Load();
    Profile& profile = *rig.profiles.ActiveProfile();
    const auto levelOf = [](const Echowood::Sound::SoundChannelRow& channel) {
        return 1 + static_cast<int>(Echowood::Sound::ChannelIndex(channel.kind)) % 10;
    };
    for (const Echowood::Sound::SoundChannelRow& channel : Echowood::Sound::kSoundChannels) {
        profile.Level(channel.kind) = levelOf(channel);
    }
    ASSERT_TRUE(rig.profiles.SaveAll());

    UiTest::Machine machine;
    Kiln::Registry stored(machine);
    ASSERT_TRUE(stored.LoadFromFile(Echowood::USER_ROOT + Profiles::kFile, false, ""));
    NextRun next(rig);
    for (const Echowood::Sound::SoundChannelRow& channel : Echowood::Sound::kSoundChannels) {
        const std::string key(channel.profileKey);
        int written = -1;
        EXPECT_TRUE(stored.GetInt("/profiles/1/settings/sound/" + key, written)) << key;
        EXPECT_EQ(written, levelOf(channel)) << key;
        EXPECT_EQ(next.profiles.All()[0].Level(channel.kind), levelOf(channel)) << key;
        EXPECT_EQ(next.profiles.GetVolume(channel.kind), levelOf(channel)) << key;
        EXPECT_EQ(rig.player.Volume(channel.kind), levelOf(channel)) << key;
    }
}

// The master level steps like the others, is written under its own key beside the channels'
// levels (which it leaves as they are), applied to the sound player, and read back by the next run.
TEST_F(ProfilesTest, TheMasterLevelStepsIsKeptAndPlays) {
    WriteProfiles({{"1/settings/active", 1}});
    Load();
    EXPECT_EQ(rig.player.MasterVolume(), 10);
    EXPECT_FALSE(rig.profiles.IncreaseVolume(Listening::Master));
    EXPECT_TRUE(rig.profiles.DecreaseVolume(Listening::Master));
    EXPECT_TRUE(rig.profiles.DecreaseVolume(Listening::Master));
    EXPECT_EQ(rig.profiles.GetVolume(Listening::Master), 8);
    rig.profiles.ApplyVolumes();
    EXPECT_EQ(rig.player.MasterVolume(), 8);
    for (const Echowood::Sound::SoundChannelRow& channel : Echowood::Sound::kSoundChannels) {
        EXPECT_EQ(rig.player.Volume(channel.kind), channel.defaultLevel) << channel.name;
    }
    ASSERT_TRUE(rig.profiles.SaveAll());
    EXPECT_NE(Read(File()).find("<key name=\"master\" type=\"int\">8</key>"), std::string::npos);

    rig.player.SetMasterVolume(10);
    NextRun next(rig);
    EXPECT_EQ(next.profiles.All()[0].master, 8);
    EXPECT_EQ(next.profiles.All()[1].master, 10);
    EXPECT_EQ(rig.player.MasterVolume(), 8); // the next run's store applied it

    Profile& profile = *next.profiles.ActiveProfile();
    profile.master = 0;
    EXPECT_FALSE(next.profiles.DecreaseVolume(Listening::Master));
    EXPECT_TRUE(next.profiles.IncreaseVolume(Listening::Master));
    EXPECT_EQ(next.profiles.GetVolume(Listening::Master), 1);
}

TEST_F(ProfilesTest, VolumesStepWithinZeroToTen) {
    Load();
    Profile& profile = *rig.profiles.ActiveProfile();
    profile.Level(SoundKind::Ambient) = 10;
    profile.Level(SoundKind::Effects) = 0;
    EXPECT_FALSE(rig.profiles.IncreaseVolume(SoundKind::Ambient));
    EXPECT_TRUE(rig.profiles.DecreaseVolume(SoundKind::Ambient));
    EXPECT_EQ(rig.profiles.GetVolume(SoundKind::Ambient), 9);
    EXPECT_FALSE(rig.profiles.DecreaseVolume(SoundKind::Effects));
    EXPECT_TRUE(rig.profiles.IncreaseVolume(SoundKind::Effects));
    EXPECT_EQ(rig.profiles.GetVolume(SoundKind::Effects), 1);
    EXPECT_TRUE(rig.profiles.IncreaseVolume(SoundKind::Speech));
    EXPECT_EQ(rig.profiles.GetVolume(SoundKind::Speech), 10);
}

TEST_F(ProfilesTest, AFileThatGivesNoThreeProfilesIsKeptBesideTheNewOne) {
    struct Case {
        const char* name;
        std::string text;      // empty: three profiles written and then changed as the name says
        const char* xmlReport; // the line of a file that is not XML, or null
    };
    const Case cases[] = {
        {"NotXml", "<registry><node name=\"/profiles\">",
         "XML ERROR Not well-formed: user data/profiles/Profiles.xml line 1: no element found"},
        {"NotARegistry", "<settings/>", nullptr},
        {"NoCounter", "", nullptr},
        {"TwoProfiles", "", nullptr},
    };
    Load();
    for (const auto& [name, text, xmlReport] : cases) {
        SCOPED_TRACE(name);
        rig.log.Clear();
        std::filesystem::remove(File().string() + Profiles::kDamagedSuffix);
        if (!text.empty()) {
            TestContent::WriteText(File(), text);
        } else {
            WriteProfiles({{"1/settings/sound/music", 3}}, std::string(name) == "TwoProfiles" ? 2 : 3);
            if (std::string(name) == "NoCounter") {
                std::string stored = Read(File());
                const size_t counter = stored.find("\t\t<key name=\"counter\"");
                stored.erase(counter, stored.find('\n', counter) + 1 - counter);
                TestContent::WriteText(File(), stored);
            }
        }
        const std::string original = Read(File());
        NextRun run(rig);
        EXPECT_EQ(run.profiles.All()[0].Level(SoundKind::Music), 8);
        EXPECT_EQ(
            rig.log.Count("FILE ERROR Profiles could not be read, new ones made; the old file is kept as: "
                          "(profiles/Profiles.xml.damaged)"),
            1);
        EXPECT_EQ(rig.log.Count(xmlReport ? xmlReport : "XML"), xmlReport ? 1 : 0);
        EXPECT_EQ(rig.log.Lines().size(), xmlReport ? 2u : 1u);
        EXPECT_EQ(Read(File().string() + Profiles::kDamagedSuffix), original);
        EXPECT_FALSE(std::filesystem::exists(File()));
        ASSERT_TRUE(run.profiles.SaveAll());
        EXPECT_EQ(Read(File().string() + Profiles::kDamagedSuffix), original);
        std::filesystem::remove(File());
    }
}

// What stands beside the profiles file before a damaged one is kept: older damaged files (each
// holding its own name) and folders. None of them is replaced.
struct KeepCase {
    const char* name;
    std::vector<std::string> olderFiles; // suffixes after "Profiles.xml"
    std::vector<std::string> folders;    // likewise
    const char* keptAs;                  // the suffix the damaged file takes
};

class KeepDamagedTest : public ProfilesTest, public testing::WithParamInterface<KeepCase> {};

TEST_P(KeepDamagedTest, ANewerDamagedFileNeverReplacesWhatIsThere) {
    const KeepCase& c = GetParam();
    Load();
    for (const std::string& suffix : c.olderFiles) {
        TestContent::WriteText(File().string() + suffix, "older" + suffix);
    }
    for (const std::string& suffix : c.folders) {
        std::filesystem::create_directories(File().string() + suffix);
    }
    TestContent::WriteText(File(), "<settings/>");
    rig.log.Clear();
    NextRun run(rig);
    EXPECT_EQ(rig.log.Lines(),
              std::vector<std::string>{"[ECHOWOOD ERROR] FILE ERROR Profiles could not be read, new "
                                       "ones made; the old file is kept as: (profiles/Profiles.xml" +
                                       std::string(c.keptAs) + ")\n"});
    EXPECT_EQ(Read(File().string() + c.keptAs), "<settings/>");
    EXPECT_FALSE(std::filesystem::exists(File()));
    ASSERT_TRUE(run.profiles.SaveAll());
    for (const std::string& suffix : c.olderFiles) {
        EXPECT_EQ(Read(File().string() + suffix), "older" + suffix);
    }
    for (const std::string& suffix : c.folders) {
        EXPECT_TRUE(std::filesystem::is_directory(File().string() + suffix));
    }
    EXPECT_EQ(Read(File().string() + c.keptAs), "<settings/>");
}

const KeepCase kKeepCases[] = {
    {"NothingThere", {}, {}, ".damaged"},
    {"AnOlderDamagedFile", {".damaged"}, {}, ".damaged.1"},
    {"AFolderInTheWay", {}, {".damaged"}, ".damaged.1"},
    {"TwoOlderOnes", {".damaged", ".damaged.1"}, {".damaged.3"}, ".damaged.2"},
};

INSTANTIATE_TEST_SUITE_P(Cases, KeepDamagedTest, testing::ValuesIn(kKeepCases),
                         [](const testing::TestParamInfo<KeepCase>& param) { return param.param.name; });

TEST_F(ProfilesTest, ADamagedFileThatCannotBeMovedAsideIsSaidSoAndNeverWrittenOver) {
    Load();
    std::filesystem::create_directories(File().string() + Profiles::kDamagedSuffix);
    for (int number = 1; number <= Profiles::kMaxDamagedNumber; ++number) {
        std::filesystem::create_directories(File().string() + Profiles::kDamagedSuffix + "." +
                                            std::to_string(number));
    }
    TestContent::WriteText(File(), "<settings/>");
    rig.log.Clear();
    NextRun run(rig);
    EXPECT_EQ(rig.log.Lines(),
              std::vector<std::string>{
                  "[ECHOWOOD ERROR] FILE ERROR Profiles could not be read, new ones made; the old "
                  "file could not be kept aside (every name for it is taken) and is left as it "
                  "is, not written over: (profiles/Profiles.xml)\n"});
    EXPECT_EQ(run.profiles.All()[0].Level(SoundKind::Music), 8);
    EXPECT_FALSE(run.profiles.SaveAll());
    run.profiles.SetActive(1);
    EXPECT_EQ(Read(File()), "<settings/>");
}

// A folder that refuses the write: here a file stands where the profiles folder would be, which
// refuses even a privileged user, as a read-only or full disk refuses everyone.
TEST_F(ProfilesTest, AFailedWriteIsLoggedWithItsReasonAndReturnsFalse) {
    Load();
    const std::filesystem::path folder = File().parent_path();
    std::filesystem::remove_all(folder);
    TestContent::WriteText(folder, "not a folder");
    rig.log.Clear();
    EXPECT_FALSE(rig.profiles.SaveAll());
    EXPECT_FALSE(rig.profiles.SetActive(1));
    const std::string line = "[ECHOWOOD ERROR] FILE ERROR Profiles could not be written: user "
                             "data/profiles/Profiles.xml: creating failed: Not a directory\n";
    EXPECT_EQ(rig.log.Lines(), (std::vector<std::string>{line, line}));
    std::filesystem::remove(folder);
}

// Larger than profiles can be, or endless: refused as damaged without being read whole, and
// kept aside as any other damaged file.
TEST_F(ProfilesTest, AFileTooLargeIsRefusedAsDamaged) {
    Load();
    const std::string large = "<registry>" + std::string(Profiles::kMaxFileBytes, ' ') + "</registry>";
    TestContent::WriteText(File(), large);
    rig.log.Clear();
    NextRun run(rig);
    EXPECT_EQ(run.profiles.All()[0].Level(SoundKind::Music), 8);
    EXPECT_EQ(rig.log.Lines(),
              (std::vector<std::string>{
                  "[ECHOWOOD ERROR] FILE ERROR Profiles file is larger than 1048576 bytes, more than "
                  "profiles can take: (profiles/Profiles.xml)\n",
                  "[ECHOWOOD ERROR] FILE ERROR Profiles could not be read, new ones made; the old file "
                  "is kept as: (profiles/Profiles.xml.damaged)\n"}));
    EXPECT_EQ(std::filesystem::file_size(File().string() + Profiles::kDamagedSuffix), large.size());
    // A file of exactly the limit is still read (and, here, is not three profiles).
    rig.log.Clear();
    TestContent::WriteText(File(),
                           "<registry>" + std::string(Profiles::kMaxFileBytes - 21, ' ') + "</registry>");
    ASSERT_EQ(std::filesystem::file_size(File()), Profiles::kMaxFileBytes);
    NextRun again(rig);
    EXPECT_EQ(rig.log.Lines().size(), 1u) << "only the damaged file is reported";
}

} // namespace

namespace {

TEST(ProfileKeys, EachBindingHasItsFixedAlternatives) {
    Profile profile;
    profile.rightKey = Kiln::KEY_Q;
    profile.mapKey = 0; // a stored 0: only the fixed key is left
    struct Case {
        int key;
        bool back, backOnPlay, help, map, equipment, repeat, gameMenu;
    };
    const Case cases[] = {
        {Kiln::KEY_Q, true, true, false, false, false, false, false},
        {Kiln::KEY_ESCAPE, true, true, false, false, false, false, true},  // the story has no Back
        {Kiln::KEY_BACK, false, false, false, false, false, false, false}, // rebound away
        {Kiln::KEY_RSOFT, true, false, false, false, false, true, false},  // repeats on the play screen
        {Kiln::KEY_LSOFT, false, false, false, false, false, false, true},
        {Kiln::KEY_SPACE, false, false, false, false, false, false, true},
        {Kiln::KEY_H, false, false, true, false, false, false, false},
        {Kiln::KEY_F1, false, false, true, false, false, false, false},
        {Kiln::KEY_M, false, false, false, true, false, false, false},
        {Kiln::KEY_C, false, false, false, false, true, false, false},
        {Kiln::KEY_R, false, false, false, false, false, true, false},
        {Kiln::KEY_INVALID, false, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Kiln::KeyCodeToName(c.key));
        EXPECT_EQ(profile.IsBackKey(c.key), c.back);
        EXPECT_EQ(profile.IsBackKey(c.key, true), c.backOnPlay);
        EXPECT_EQ(profile.IsHelpKey(c.key), c.help);
        EXPECT_EQ(profile.IsMapKey(c.key), c.map);
        EXPECT_EQ(profile.IsEquipmentKey(c.key), c.equipment);
        EXPECT_EQ(profile.IsRepeatKey(c.key), c.repeat);
        EXPECT_EQ(profile.IsGameMenuKey(c.key), c.gameMenu);
    }
}

TEST(ProfileKeys, TheWhereKeyIsItsBindingOrW) {
    Profile profile;
    profile.whereKey = Kiln::KEY_T;
    EXPECT_TRUE(profile.IsWhereKey(Kiln::KEY_T));
    EXPECT_TRUE(profile.IsWhereKey(Kiln::KEY_W));
    EXPECT_FALSE(profile.IsWhereKey(Kiln::KEY_R));
    EXPECT_FALSE(Profile().IsWhereKey(Kiln::KEY_T));
}

} // namespace
