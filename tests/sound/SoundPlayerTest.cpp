#include "sound/SoundPlayer.h"
#include "SoundRig.h"
#include "TestContent.h"
#include "sound/SoundManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using Echowood::Logic::ID;
using TestContent::Frames;

ID Id(const char* text) {
    return ID::FromUtf8(text);
}

// The mixer mixes a whole pass ahead of what is heard, so the player learns that a sound has
// ended up to this many frames before its last sample is heard.
constexpr size_t kPassFrames = Kiln::Mixer::kGameBufferSize / 4;

// Records the speech reports with the frame at which they came.
struct Listener : Echowood::Logic::SpeechListener {
    void OnSpeechStarted(bool isDialog) override {
        starts.push_back(*now);
        dialogs.push_back(isDialog);
    }
    bool OnSpeechFinished() override {
        finishes.push_back(*now);
        return answer;
    }

    const size_t* now = nullptr;
    std::vector<size_t> starts;
    std::vector<bool> dialogs;
    std::vector<size_t> finishes;
    bool answer = true;
};

// Sample levels as heard through the channels' default volumes: the speech channel (level 9)
// halves its samples, the other channels (level 8) quarter them.
int16_t Speech(int level) {
    return static_cast<int16_t>(level / 2);
}
int16_t Other(int level) {
    return static_cast<int16_t>(level / 4);
}

class SoundPlayerTest : public testing::Test {
protected:
    void SetUp() override {
        TestContent::MountContent(content.Path());
        Write("res/res/xml/ui_sound_list.xml",
              "<ui><screen_list><screen><sound_list>"
              "<sound><id>one</id><name>One</name><file>one.wav</file></sound>"
              "<sound><id>two</id><name>Two</name><file>two.wav</file></sound>"
              "<sound><id>three</id><name>Three</name><file>three.wav</file></sound>"
              "</sound_list></screen></screen_list></ui>");
        Wav("res/dialogs/one.wav", 100, 1000);
        Wav("res/dialogs/two.wav", 100, 2000);
        Wav("res/dialogs/three.wav", 100, 4000);
        Write("plot/plot/dialog_list.xml",
              "<dialog_list>"
              "<dialog><id>short</id><generic><file>short.wav</file></generic></dialog>"
              "<dialog><id>halves</id><generic><file>halves.wav</file></generic></dialog>"
              "</dialog_list>");
        Wav("plot/dialogs/short.wav", 200, 1000);
        TestContent::WriteWav(content.Path() / "data/plot/dialogs/halves.wav",
                              {{Frames(300), 1000}, {Frames(200), 3000}});
        Write(
            "plot/plot/effect_sound_list.xml",
            "<sound_list><sound><id>bell</id><generic><file>bell.wav</file></generic></sound></sound_list>");
        Wav("plot/sfx/bell.wav", 100, 8000);
        Write("plot/plot/music_list.xml",
              "<sound_list><sound><id>calm</id><generic><file>calm.wav</file></generic></sound>"
              "<sound><id>storm</id><generic><file>storm.wav</file></generic></sound>"
              "<sound><id>noise</id><generic><file>noise.xm</file></generic></sound></sound_list>");
        Write("plot/music/noise.xm", "random bytes where a module should be");
        Wav("plot/music/calm.wav", 250, 1000);
        Wav("plot/music/storm.wav", 250, 3000);
        Write(
            "plot/plot/ambient_sound_list.xml",
            "<sound_list><sound><id>rain</id><generic><file>rain.wav</file></generic></sound></sound_list>");
        Wav("plot/ambient/rain.wav", 250, 400);
        Write("res/res/xml/ui_music_list.xml",
              "<ui_music_list><sound><id>ui_music/theme</id><generic><file>theme.wav</file></generic></sound>"
              "<sound><id>ui_music/credits</id><generic><file>theme.wav</file></generic></sound>"
              "</ui_music_list>");
        Wav("res/music/theme.wav", 250, 2000);

        catalogue.LoadAll();
        log.Clear(); // the lists this test leaves out
        player.SetMixer(rig.mixer);
        listener.now = &now;
        player.SetListener(&listener);
    }
    void TearDown() override { TestContent::UnmountContent(); }

    void Write(const std::string& path, const std::string& text) {
        TestContent::WriteText(content.Path() / "data" / path, text);
    }
    void Wav(const std::string& path, int milliseconds, int16_t level) {
        TestContent::WriteWav(content.Path() / "data" / path, Frames(milliseconds), level);
    }

    // One game frame: the sound of the frame, then the player's update.
    void Step() {
        const int32_t dt = rig.Render();
        now = rig.Now();
        player.Update(dt);
    }
    void Run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            Step();
        }
    }
    template <class Done>
    bool RunUntilTrue(Done done, double seconds = 5) {
        for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) {
            Step();
        }
        return done();
    }
    // Steps until the listener has heard `finishes` ends, at most `seconds`.
    void RunUntilFinished(size_t finishes = 1, double seconds = 5) {
        for (int i = 0; i < static_cast<int>(seconds * 60) && listener.finishes.size() < finishes; ++i) {
            Step();
        }
    }

    TestContent::TempFolder content;
    TestContent::LogRecorder log;
    TestContent::SoundRig rig;
    Echowood::Sound::SoundManager catalogue;
    Echowood::Sound::SoundPlayer player{catalogue};
    Listener listener;
    size_t now = 0;
};

TEST_F(SoundPlayerTest, LabelsInARowAreSpokenWholeInOrderWithoutOverlap) {
    player.QueueUiLabel(Id("one"));
    player.QueueUiLabel(Id("two"));
    player.QueueUiLabel(Id("three"));
    player.QueueUiLabel(Id("unknown")); // queued as nothing
    EXPECT_FALSE(player.IsSpeechQueueEmpty());
    RunUntilFinished();
    Run(0.5);

    EXPECT_EQ(listener.starts.size(), 3u);
    EXPECT_EQ(listener.dialogs, (std::vector<bool>{false, false, false}));
    ASSERT_EQ(listener.finishes.size(), 1u);
    EXPECT_TRUE(player.IsSpeechQueueEmpty());

    // Every sample is silence or exactly one label: a sum would mean two at once.
    std::set<int16_t> levels(rig.heard.begin(), rig.heard.end());
    EXPECT_EQ(levels, (std::set<int16_t>{0, Speech(1000), Speech(2000), Speech(4000)}));
    for (int level : {1000, 2000, 4000}) {
        EXPECT_EQ(rig.Count(Speech(level)), static_cast<size_t>(Frames(100))) << level;
    }
    const size_t one = rig.Find(Speech(1000));
    const size_t two = rig.Find(Speech(2000));
    const size_t three = rig.Find(Speech(4000));
    EXPECT_LT(one, two);
    EXPECT_LT(two, three);
    // Told only after the third label has been heard to its end.
    EXPECT_GE(listener.finishes[0], three + Frames(100));
    EXPECT_LT(listener.starts[2], three);
}

TEST_F(SoundPlayerTest, FinishWaitsForTimedEffectsThatOutlastTheDialog) {
    // A bell at 0.5 s after the start of a 0.2 s dialog, and one whose sound is unknown.
    const Echowood::Logic::TimedEffectList effects = {{Id("nothing"), 1.0}, {Id("bell"), 5.0}};
    int durationMs = -1;
    EXPECT_TRUE(player.QueueDialog(Id("short"), durationMs, &effects));
    EXPECT_NEAR(durationMs, 200, 1);
    RunUntilFinished();
    Run(0.2);

    ASSERT_EQ(listener.finishes.size(), 1u);
    EXPECT_EQ(listener.dialogs, std::vector<bool>{true});
    const size_t speechStart = rig.Find(Speech(1000));
    const size_t bell = rig.Find(Other(8000));
    ASSERT_LT(bell, rig.Now());
    // The bell comes about 0.5 s into the dialog (within the 0.05 s window and one frame).
    EXPECT_NEAR(static_cast<double>(bell - speechStart) / 44100, 0.5, 0.05 + 1.0 / 60);
    // The end is told once the bell has rung out (in the mixer), not when the speech ended.
    EXPECT_GE(listener.finishes[0] + kPassFrames, bell + Frames(100));
    EXPECT_EQ(rig.Count(Other(8000)), static_cast<size_t>(Frames(100)));
}

TEST_F(SoundPlayerTest, EffectAtTimeZeroStartsWithItsDialog) {
    const Echowood::Logic::TimedEffectList effects = {{Id("bell"), 0.0}};
    int durationMs = 0;
    player.QueueDialog(Id("short"), durationMs, &effects);
    RunUntilFinished();
    // The first sound heard is the dialog and the bell together.
    const size_t first = static_cast<size_t>(
        std::find_if(rig.heard.begin(), rig.heard.end(), [](int16_t sample) { return sample != 0; }) -
        rig.heard.begin());
    EXPECT_EQ(rig.Find(Speech(1000) + Other(8000)), first);
}

TEST_F(SoundPlayerTest, StopUiSpeechOnEmptyAndFullQueue) {
    EXPECT_FALSE(player.StopUiSpeech());
    Run(0.2);
    EXPECT_TRUE(listener.starts.empty());
    EXPECT_TRUE(listener.finishes.empty());

    player.QueueUiLabel(Id("one"));
    player.QueueUiLabel(Id("three"));
    Run(0.05);
    ASSERT_EQ(listener.starts.size(), 1u);
    listener.answer = true;
    EXPECT_TRUE(player.StopUiSpeech());
    EXPECT_EQ(listener.finishes.size(), 1u);
    EXPECT_TRUE(player.IsSpeechQueueEmpty());
    listener.answer = false;
    player.QueueUiLabel(Id("two"));
    EXPECT_FALSE(player.StopUiSpeech());
    Run(0.5);

    // The label that was cut fades out and the others are never heard; nothing more is told.
    EXPECT_LT(rig.Count(Speech(1000)), static_cast<size_t>(Frames(100)));
    EXPECT_EQ(rig.Count(Speech(2000)), 0u);
    EXPECT_EQ(rig.Count(Speech(4000)), 0u);
    EXPECT_EQ(listener.starts.size(), 1u);
    EXPECT_EQ(listener.finishes.size(), 2u);
}

TEST_F(SoundPlayerTest, SpeechCutInTheFrameItWasHandedOverIsNeverHeard) {
    player.QueueUiLabel(Id("one"));
    Step(); // the label is loaded on the speech channel and waits for the next update to start
    ASSERT_EQ(listener.starts.size(), 1u);
    EXPECT_TRUE(player.StopUiSpeech());
    Run(0.5);
    EXPECT_EQ(rig.Count(Speech(1000)), 0u);
    EXPECT_TRUE(player.IsSpeechQueueEmpty());
}

TEST_F(SoundPlayerTest, StopUiSpeechTellsAnEndThatWaitedForEffects) {
    // The dialog has ended but its bell is still to come: stopping now tells the end at once,
    // and the end is not told a second time later (after, say, new speech was queued).
    const Echowood::Logic::TimedEffectList effects = {{Id("bell"), 5.0}};
    int durationMs = 0;
    player.QueueDialog(Id("short"), durationMs, &effects);
    ASSERT_TRUE(RunUntilTrue([this] { return player.IsSpeechQueueEmpty(); }));
    Step();
    EXPECT_TRUE(listener.finishes.empty());
    EXPECT_TRUE(player.StopUiSpeech());
    EXPECT_EQ(listener.finishes.size(), 1u);
    player.QueueUiLabel(Id("one"));
    Run(0.3);
    EXPECT_EQ(listener.finishes.size(), 2u);
    EXPECT_EQ(listener.starts.size(), 2u);
    EXPECT_EQ(rig.Count(Other(8000)), 0u);
}

TEST_F(SoundPlayerTest, NewMusicWaitsForTheOldToFadeOutThenFadesIn) {
    player.SetMusic(Id("calm"));
    Run(0.5);
    const size_t change = rig.Now();
    player.SetMusic(Id("storm"));
    Run(1.0);

    // The new music starts where the level first rises again; until then the old one only falls.
    size_t stormStart = change + 1;
    while (stormStart < rig.Now() && rig.heard[stormStart] <= rig.heard[stormStart - 1]) {
        ++stormStart;
    }
    ASSERT_LT(stormStart, rig.Now());
    EXPECT_EQ(rig.heard[change], Other(1000));
    EXPECT_LT(rig.heard[stormStart - 1], Other(1000) / 8);
    // It waited for the 0.15 s fade-out (as the player counts it, give or take the mixer's pass).
    EXPECT_GE(stormStart - change + kPassFrames, static_cast<size_t>(Frames(150)));
    EXPECT_LE(stormStart - change, static_cast<size_t>(Frames(150)) + 2 * kPassFrames);
    // Then it rises to its full level over 0.25 s and stays there.
    const size_t full = rig.Find(Other(3000), stormStart);
    EXPECT_NEAR(static_cast<double>(full - stormStart) / 44100, 0.25, 0.001);
    EXPECT_EQ(std::count(rig.heard.begin() + static_cast<long>(full), rig.heard.end(), Other(3000)),
              static_cast<long>(rig.Now() - full));
    EXPECT_EQ(player.PlayingMusic(), Id("storm"));

    // The same music again changes nothing: no fade, no restart.
    const size_t again = rig.Now();
    player.SetMusic(Id("storm"));
    Run(0.5);
    EXPECT_EQ(std::count(rig.heard.begin() + static_cast<long>(again), rig.heard.end(), Other(3000)),
              static_cast<long>(rig.Now() - again));
}

// A module file that holds no module is refused as any sound that cannot be played, rather than
// playing as endless silence.
TEST_F(SoundPlayerTest, AModuleThatIsNoModuleIsRefusedAndLogged) {
    player.SetMusic(Id("noise"));
    Run(0.3);
    EXPECT_EQ(log.Count("SOUND ERROR Invalid sound used: plot/music/noise.xm"), 1);
    EXPECT_EQ(rig.heard.back(), 0);
}

TEST_F(SoundPlayerTest, ZeroAsPreferredSilencesEvenWithFallbacks) {
    EXPECT_TRUE(player.SetAmbientFrom(Id("rain"), ID(), ID()));
    Run(0.5);
    EXPECT_EQ(rig.heard.back(), Other(400));
    EXPECT_FALSE(player.SetAmbientFrom(Id("rain"), Id("rain"), Id("0")));
    EXPECT_FALSE(player.Ambient().IsValid());
    Run(0.3);
    EXPECT_EQ(rig.heard.back(), 0);
    EXPECT_FALSE(player.SetMusicFrom(ID(), ID(), ID()));
    EXPECT_EQ(log.Lines().size(), 0u);
}

TEST_F(SoundPlayerTest, InterfaceMusicOverTheStoryAndBack) {
    player.SetAmbient(Id("rain"));
    player.SetMusic(Id("calm"));
    Run(0.5);
    EXPECT_EQ(rig.heard.back(), Other(400) + Other(1000));

    // Interface music fades out the ambient and replaces the story music.
    player.SetUiMusic(Id("ui_music/theme"));
    Run(0.6);
    EXPECT_EQ(rig.heard.back(), Other(2000));
    // Asked for again, it keeps playing without a restart.
    const size_t again = rig.Now();
    player.SetUiMusic(Id("ui_music/theme"));
    Run(0.3);
    EXPECT_EQ(std::count(rig.heard.begin() + static_cast<long>(again), rig.heard.end(), Other(2000)),
              static_cast<long>(rig.Now() - again));

    // Back in the story, its music and its ambient both return.
    player.ResumeStory();
    Run(0.6);
    EXPECT_EQ(rig.heard.back(), Other(400) + Other(1000));

    // A story step that silences the music, then the interface music again: it starts anew.
    EXPECT_FALSE(player.SetMusicFrom(ID(), ID(), Id("0")));
    Run(0.3);
    player.SetUiMusic(Id("ui_music/theme"));
    Run(0.6);
    EXPECT_EQ(rig.heard.back(), Other(2000));
    EXPECT_TRUE(log.Lines().empty());
}

// When the game ends or is left, the interface's music takes over from the story's without the
// silence of a fade-out followed by a fade-in: the old music falls while the new one rises.
TEST_F(SoundPlayerTest, InterfaceMusicCrossFadesOverTheStorysMusic) {
    player.SetMusic(Id("calm"));
    Run(0.5);
    const size_t change = rig.Now();
    player.SetUiMusic(Id("ui_music/theme"));
    Run(1.0);
    const auto begin = rig.heard.begin() + static_cast<long>(change);
    // Never quieter than the quieter of the two at its full level, give or take the rounding of
    // the two gains.
    EXPECT_GE(*std::min_element(begin, rig.heard.end()), Other(1000) - 2);
    // The new music is at its full level after the 0.4 s cross-fade (and a frame and a pass of the
    // mixer), and the old one is gone.
    const size_t full = rig.Find(Other(2000), change);
    EXPECT_LE(full - change, static_cast<size_t>(Frames(400)) + 2 * kPassFrames);
    EXPECT_EQ(std::count(rig.heard.begin() + static_cast<long>(full), rig.heard.end(), Other(2000)),
              static_cast<long>(rig.Now() - full));

    // A second cross-fade before the first has run: the music still falling is let go, the one
    // still rising falls in its place, and in the end the last music plays alone.
    player.SetMusic(Id("storm"));
    Run(0.5);
    player.SetUiMusic(Id("ui_music/theme"));
    Run(0.1);
    player.SetUiMusic(Id("ui_music/credits"));
    Run(1.0);
    EXPECT_EQ(rig.heard.back(), Other(2000));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SoundPlayerTest, VolumeLevels) {
    struct Case {
        int level;
        int16_t heard;
    } cases[] = {{10, 1000}, {9, 500}, {1, 1000 >> 9}, {0, 0}, {11, 0}, {-3, 0}};
    for (const Case& c : cases) {
        player.SetVolume(Echowood::Sound::SoundKind::Speech, c.level);
        player.QueueUiLabel(Id("one"));
        const size_t start = rig.Now();
        RunUntilFinished(listener.finishes.size() + 1);
        Run(0.1); // what the mixer had mixed ahead
        std::set<int16_t> levels(rig.heard.begin() + static_cast<long>(start), rig.heard.end());
        EXPECT_EQ(levels.count(c.heard), 1u) << c.level;
        EXPECT_EQ(*levels.rbegin(), c.heard) << c.level;
    }
}

// The master level stands in front of a channel's own: each step below 10 halves what the
// channel plays on top of its level's own steps, 0 silences every channel, and the channel's
// own level is kept apart from it.
TEST_F(SoundPlayerTest, TheMasterLevelAppliesInFrontOfTheChannelsLevels) {
    struct Case {
        int channel;
        int master;
        int16_t heard;
        int masterKept; // as MasterVolume reports it
    } cases[] = {
        {10, 10, 1000, 10},     {10, 9, 500, 9}, {9, 9, 250, 9}, {10, 1, 1000 >> 9, 1},
        {1, 10, 1000 >> 9, 10}, {10, 0, 0, 0},   {0, 10, 0, 10}, {3, 4, 1000 >> 13, 4},
        {10, 11, 1000, 10},     {10, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "channel " << c.channel << ", master " << c.master);
        player.SetVolume(Echowood::Sound::SoundKind::Speech, c.channel);
        player.SetMasterVolume(c.master);
        EXPECT_EQ(player.MasterVolume(), c.masterKept);
        EXPECT_EQ(player.Volume(Echowood::Sound::SoundKind::Speech), std::clamp(c.channel, 0, 10));
        player.QueueUiLabel(Id("one"));
        const size_t start = rig.Now();
        RunUntilFinished(listener.finishes.size() + 1);
        Run(0.1); // what the mixer had mixed ahead
        std::set<int16_t> levels(rig.heard.begin() + static_cast<long>(start), rig.heard.end());
        EXPECT_EQ(*levels.rbegin(), c.heard);
    }
}

// A change of the master level reaches what already plays, on every channel, and going back to
// 10 gives each channel its own level again.
TEST_F(SoundPlayerTest, AMasterChangeReachesWhatIsPlaying) {
    player.SetAmbient(Id("rain"));
    Run(1.0); // past the ambience's fade-in
    ASSERT_EQ(rig.heard.back(), Other(400));
    player.SetMasterVolume(8);
    Run(0.2);
    EXPECT_EQ(rig.heard.back(), Other(400) >> 2);
    player.SetMasterVolume(10);
    Run(0.2);
    EXPECT_EQ(rig.heard.back(), Other(400));
}

TEST_F(SoundPlayerTest, DialogQueuedAtAnOffsetPlaysOnlyTheRest) {
    int durationMs = 0;
    // 300 ms of one level, then 200 ms of another; resuming 300 ms in hears only the second.
    EXPECT_TRUE(player.QueueDialog(Id("halves"), durationMs, 300, nullptr));
    EXPECT_NEAR(durationMs, 500, 1); // the loader's whole milliseconds
    RunUntilFinished();
    Run(0.1);
    EXPECT_EQ(rig.Count(Speech(1000)), 0u);
    EXPECT_EQ(rig.Count(Speech(3000)), static_cast<size_t>(Frames(200)));

    // An offset past the end leaves nothing to hear, and the end is still told.
    EXPECT_TRUE(player.QueueDialog(Id("halves"), durationMs, 900, nullptr));
    RunUntilFinished(2);
    EXPECT_EQ(listener.finishes.size(), 2u);
    EXPECT_EQ(rig.Count(Speech(3000)), static_cast<size_t>(Frames(200)));

    EXPECT_FALSE(player.QueueDialog(Id("missing"), durationMs, 0, nullptr));
    EXPECT_EQ(durationMs, 0);
}

TEST_F(SoundPlayerTest, TheObserverHearsEachChannelStartItsSounds) {
    struct Observer : Echowood::Sound::SoundObserver {
        void OnSoundStarted(Echowood::Sound::SoundKind kind, const Echowood::Sound::Sound& sound) override {
            started.push_back(std::string(Echowood::Sound::SoundKindName(kind)) + " " + sound.id.ToUtf8());
        }
        std::vector<std::string> started;
    } observer;
    player.SetObserver(&observer);
    player.SetAmbient(Id("rain"));
    player.SetMusic(Id("calm"));
    player.QueueUiLabel(Id("one"));
    int durationMs = 0;
    const Echowood::Logic::TimedEffectList effects = {{Id("bell"), 0.0}};
    player.QueueDialog(Id("short"), durationMs, &effects);
    player.SetUiMusic(Id("ui_music/theme"));
    player.SetUiSfx(Id("missing")); // nothing started: not heard
    RunUntilFinished();
    EXPECT_EQ(observer.started,
              (std::vector<std::string>{"ambient rain", "music calm", "music ui_music/theme", "speech one",
                                        "speech short", "effects bell"}));
}

// Each channel plays at its own level and is named by its kind: heard with only its channel up,
// silent with every channel up but its own.
TEST_F(SoundPlayerTest, EveryChannelPlaysAtItsOwnLevelAndIsToldByItsKind) {
    struct Observer : Echowood::Sound::SoundObserver {
        void OnSoundStarted(Echowood::Sound::SoundKind kind,
                            const Echowood::Sound::Sound& /*sound*/) override {
            kinds.push_back(kind);
        }
        std::vector<Echowood::Sound::SoundKind> kinds;
    } observer;
    player.SetObserver(&observer);
    for (const Echowood::Sound::SoundChannelRow& channel : Echowood::Sound::kSoundChannels) {
        for (const bool alone : {true, false}) {
            for (const Echowood::Sound::SoundChannelRow& other : Echowood::Sound::kSoundChannels) {
                player.SetVolume(other.kind, (other.kind == channel.kind) == alone ? 10 : 0);
            }
            EXPECT_EQ(player.Volume(channel.kind), alone ? 10 : 0) << channel.name;
            observer.kinds.clear();
            const size_t start = rig.Now();
            player.PlayInterfaceSound(channel.kind, Id("ui_music/theme"));
            Run(0.5);
            EXPECT_EQ(observer.kinds, std::vector<Echowood::Sound::SoundKind>{channel.kind}) << channel.name;
            const bool heard = std::any_of(rig.heard.begin() + static_cast<long>(start), rig.heard.end(),
                                           [](int16_t sample) { return sample != 0; });
            EXPECT_EQ(heard, alone) << channel.name;
        }
    }
    EXPECT_TRUE(log.Lines().empty());
}

} // namespace
