/*
 * Checks the volume screen reached from the options. It covers its menu of levels, the speech
 * rate, ducking and master level, what is said and heard as a value changes, the refusal at either
 * end, and the profiles written on leaving, including a write that fails. Open() goes from the
 * main menu to the options and clears what was heard before entering the volume screen, so each
 * test's Spoken() begins with that screen. The tests expect the starting values music 8, ambient
 * 8, dialogs 9, rate 0, ducking 4 and master 10, each out of 10.
 */
#include "ScreensRig.h"

#include "Dirs.h"
#include "kiln/registry/Registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace ScreensTest;
using Echowood::AppState;
using Echowood::AppStateId;
using Echowood::ScreenId;
using Echowood::UI::Profiles;

class VolumeScreenTest : public testing::Test {
protected:
    // An ASSERT failing inside this helper returns only from Open(), not from the test that called
    // it.
    void Open() {
        rig.StartInMainMenu();
        ASSERT_TRUE(rig.Go(AppStateId::Options));
        rig.Settle();
        rig.heard.Clear();
        ASSERT_TRUE(rig.Go(AppStateId::Volume));
    }

    ScreensRig rig;
};

TEST_F(VolumeScreenTest, EnteringSaysTheFirstSettingAndItsValue) {
    Open();
    rig.Settle();
    // Music has no test sound.
    EXPECT_EQ(rig.Spoken(),
              (Strings{"Volume_screen/title", "Volume_screen/menu/music", "Volume_screen/menu/8"}));
    // Eight settings come first, then a "-" entry, then back. Each setting shows its value as
    // "name: value/10".
    EXPECT_EQ(
        rig.MenuLabels(),
        (Strings{"Volume_screen/menu/music", "Volume_screen/menu/ambient", "Volume_screen/menu/dialogs",
                 "Volume_screen/menu/sfx", "Volume_screen/menu/ui", "Volume_screen/menu/speech_rate",
                 "Volume_screen/menu/ducking", "Volume_screen/menu/master", "-", "Universal_screen/back"}));
    const auto& items = rig.CurrentMenu().Items();
    EXPECT_EQ(Kiln::WideToUtf8(items[0].text), "Volume_screen/menu/music: 8/10");
    EXPECT_EQ(Kiln::WideToUtf8(items[2].text), "Volume_screen/menu/dialogs: 9/10");
}

TEST_F(VolumeScreenTest, AChangeIsSaidAtOnceAndTheTestSoundPlaysAtTheNewLevel) {
    Open();
    rig.Settle();
    rig.Press(Kiln::KEY_DOWN);
    // Moving onto a setting says its name, its value and its test sound.
    EXPECT_EQ(rig.Spoken(), (Strings{"Volume_screen/menu/ambient", "Volume_screen/menu/8",
                                     "Volume_screen/menu/test_sound_ambience"}));

    // The test sound is heard at the ambience's level on the speech channel, which returns to
    // the dialogs' level (9) after it.
    rig.heard.Clear();
    // Left lowers the ambience from 8 to 7 at once in the profiles.
    rig.Key(Kiln::KEY_LEFT);
    EXPECT_EQ(rig.profiles.GetVolume(Echowood::Sound::SoundKind::Ambient), 7);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.Spoken().size() == 3; }));
    // While the test sound plays, the speech channel carries the ambience's new level, 7.
    EXPECT_EQ(rig.player.Volume(Echowood::Sound::SoundKind::Speech), 7);
    rig.Settle();
    // After the settling, 0.1 s more is run before the speech channel is checked back at the
    // dialogs' level.
    rig.Run(0.1);
    EXPECT_EQ(rig.Spoken(), (Strings{"Volume_screen/menu/ambient", "Volume_screen/menu/7",
                                     "Volume_screen/menu/test_sound_ambience"}));
    EXPECT_EQ(rig.player.Volume(Echowood::Sound::SoundKind::Speech), 9);
    EXPECT_EQ(Kiln::WideToUtf8(rig.CurrentMenu().Items()[1].text), "Volume_screen/menu/ambient: 7/10");

    // A key while the test plays cuts it off and the speech returns to its level at once.
    rig.heard.Clear();
    rig.Key(Kiln::KEY_RIGHT);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.Spoken().size() == 3; }));
    // Right has raised the ambience to 8, and the test sound now plays at that level.
    EXPECT_EQ(rig.player.Volume(Echowood::Sound::SoundKind::Speech), 8);
    rig.Key(Kiln::KEY_UP);
    // Up arrives while the test sound is playing, which cuts it off and puts speech back to 9 at
    // once.
    EXPECT_EQ(rig.player.Volume(Echowood::Sound::SoundKind::Speech), 9);
}

TEST_F(VolumeScreenTest, TheSpeechRateAndTheDuckingAreSetLikeTheVolumesAndHeardInSpeech) {
    Open();
    rig.Settle();
    // Five presses from music land on the speech rate, item 5.
    for (int step = 0; step < 5; ++step) {
        rig.Press(Kiln::KEY_DOWN);
    }
    // Arriving says the setting, its value and the test sentence at the present rate.
    EXPECT_EQ(rig.Spoken(), (Strings{"Volume_screen/menu/speech_rate", "Volume_screen/menu/0",
                                     "Volume_screen/menu/test_sound_speech"}));
    EXPECT_EQ(Kiln::WideToUtf8(rig.CurrentMenu().Items()[5].text), "Volume_screen/menu/speech_rate: 0/10");

    rig.Press(Kiln::KEY_RIGHT);
    rig.Press(Kiln::KEY_RIGHT);
    EXPECT_EQ(rig.Spoken(), (Strings{"Volume_screen/menu/speech_rate", "Volume_screen/menu/2",
                                     "Volume_screen/menu/test_sound_speech"}));
    EXPECT_EQ(rig.profiles.GetVolume(Profiles::Listening::SpeechRate), 2);
    EXPECT_EQ(rig.player.GetSpeechRate(), 2);
    // A rate of 2 is expected to give a tempo of 1.3.
    EXPECT_FLOAT_EQ(rig.player.SpeechTempo(), 1.3f);
    // The test sentence is speech at the dialogs' level, not at the rate's value.
    EXPECT_EQ(rig.player.Volume(Echowood::Sound::SoundKind::Speech), 9);

    rig.Press(Kiln::KEY_DOWN);
    // Ducking starts at 4, and two presses of Left bring it to 2.
    EXPECT_EQ(rig.Spoken(), (Strings{"Volume_screen/menu/ducking", "Volume_screen/menu/4",
                                     "Volume_screen/menu/test_sound_speech"}));
    rig.Press(Kiln::KEY_LEFT);
    rig.Press(Kiln::KEY_LEFT);
    EXPECT_EQ(rig.player.GetDucking(), 2);
    EXPECT_EQ(rig.Spoken(), (Strings{"Volume_screen/menu/ducking", "Volume_screen/menu/2",
                                     "Volume_screen/menu/test_sound_speech"}));
    // The master level: the whole mix, tried with the same sentence.
    rig.Press(Kiln::KEY_DOWN);
    EXPECT_EQ(rig.Spoken(), (Strings{"Volume_screen/menu/master", "Volume_screen/menu/10",
                                     "Volume_screen/menu/test_sound_speech"}));
    rig.Press(Kiln::KEY_LEFT);
    // Lowering the master level leaves the speech channel's own level unchanged at 9.
    EXPECT_EQ(rig.player.MasterVolume(), 9);
    EXPECT_EQ(rig.player.Volume(Echowood::Sound::SoundKind::Speech), 9);
    rig.Press(Kiln::KEY_DOWN);
    // One Down from master skips the "-" entry and lands on back.
    EXPECT_EQ(rig.Spoken(), (Strings{"Universal_screen/back"}));

    // Leaving writes both with the volumes.
    rig.Press(Kiln::KEY_ESCAPE);
    // The file is read back through a registry of its own, separately from the rig.
    UiTest::Machine machine;
    Kiln::Registry written(machine);
    ASSERT_TRUE(written.LoadFromFile(Echowood::USER_ROOT + Profiles::kFile, false, ""));
    // Each value starts at −1, so a key missing from the file fails its check.
    int rate = -1;
    int ducking = -1;
    int master = -1;
    written.GetInt("/profiles/1/settings/sound/speechRate", rate);
    written.GetInt("/profiles/1/settings/sound/ducking", ducking);
    written.GetInt("/profiles/1/settings/sound/master", master);
    EXPECT_EQ(rate, 2);
    EXPECT_EQ(ducking, 2);
    EXPECT_EQ(master, 9);
}

// Both ends refuse with their own ding and say nothing new.
struct End {
    const char* name;
    int value;
    int key;
    const char* ding;
};

const End kEnds[] = {
    {"top", 10, Kiln::KEY_RIGHT, "ui_sfx/ding_up"},
    {"bottom", 0, Kiln::KEY_LEFT, "ui_sfx/ding_down"},
};

TEST_F(VolumeScreenTest, AValueAtEitherEndIsRefused) {
    for (const End& end : kEnds) {
        SCOPED_TRACE(end.name);
        ScreensRig local;
        local.StartInMainMenu();
        // The level is set on the active profile before the screen opens, so the screen starts at
        // that end.
        local.profiles.ActiveProfile()->Level(Echowood::Sound::SoundKind::Music) = end.value;
        ASSERT_TRUE(local.Go(AppStateId::Options));
        ASSERT_TRUE(local.Go(AppStateId::Volume));
        local.Settle();
        local.Press(end.key);
        EXPECT_EQ(local.Effects(), (Strings{end.ding}));
        // A refused change says nothing, plays only the end's ding and leaves the level as it was.
        EXPECT_TRUE(local.Spoken().empty());
        EXPECT_EQ(local.profiles.GetVolume(Echowood::Sound::SoundKind::Music), end.value);
    }
}

TEST_F(VolumeScreenTest, LeavingWritesTheProfiles) {
    Open();
    rig.Settle();
    // Left lowers music from 8 to 7. Escape then leaves with ding_back and writes the profiles.
    rig.Press(Kiln::KEY_LEFT); // music 7
    rig.Press(Kiln::KEY_ESCAPE);
    EXPECT_EQ(rig.appState.Current(), AppStateId::Options);
    EXPECT_EQ(rig.Effects(), (Strings{"ui_sfx/ding_back"}));

    UiTest::Machine machine;
    Kiln::Registry written(machine);
    ASSERT_TRUE(written.LoadFromFile(Echowood::USER_ROOT + Profiles::kFile, false, ""));
    int music = 0;
    // GetInt must report that the key exists, not just leave music at its starting 0.
    ASSERT_TRUE(written.GetInt("/profiles/1/settings/sound/music", music));
    EXPECT_EQ(music, 7);
}

TEST_F(VolumeScreenTest, SelectOnTheBackItemReturnsAndOnASettingDoesNothing) {
    Open();
    rig.Settle();
    // Select on a setting neither leaves nor plays an effect.
    rig.Press(Kiln::KEY_SELECT);
    EXPECT_EQ(rig.appState.Current(), AppStateId::Volume);
    EXPECT_TRUE(rig.Effects().empty());
    // Seven presses reach master and the eighth skips the "-" entry, landing on back.
    for (int step = 0; step < 8; ++step) {
        rig.Press(Kiln::KEY_DOWN);
    }
    EXPECT_EQ(rig.Spoken(), (Strings{"Universal_screen/back"}));
    rig.Press(Kiln::KEY_SELECT);
    EXPECT_EQ(rig.appState.Current(), AppStateId::Options);
}

// The disk refuses the profiles (here a file stands where their folder would be): the player who
// leaves the screen hears so after the screen that follows says where they are.
TEST_F(VolumeScreenTest, AFailedWriteOnLeavingIsSaidAfterTheNextScreensTitle) {
    Open();
    rig.Settle();
    // This file in place of the folder makes creating the profiles file fail with "Not a
    // directory".
    const std::filesystem::path folder = Echowood::Dirs::UserDataDir() + "profiles";
    std::filesystem::remove_all(folder);
    std::ofstream(folder) << "not a folder";
    rig.Press(Kiln::KEY_LEFT);
    rig.Press(Kiln::KEY_ESCAPE);
    EXPECT_EQ(rig.appState.Current(), AppStateId::Options);
    // The options title comes first and the failure is said last, after whatever the options
    // screen says.
    const Strings spoken = rig.Spoken();
    ASSERT_GE(spoken.size(), 2u);
    EXPECT_EQ(spoken.front(), "Options_screen/title");
    EXPECT_EQ(spoken.back(), "Profile_screen/save_failed");
    // The failure is logged exactly once, with the path under the user data folder.
    EXPECT_EQ(rig.log.Count("FILE ERROR Profiles could not be written: user data/profiles/Profiles.xml: "
                            "creating failed: Not a directory"),
              1);
    // The file is removed so that later tests can create the folder again.
    std::filesystem::remove(folder);
}

} // namespace
