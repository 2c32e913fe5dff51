// The speech rate (speech faster at its pitch, with its timed effects and resume places) and
// the ducking of ambience and music under speech, heard through the real sound player.
#include "SoundRig.h"
#include "TestContent.h"
#include "sound/SoundManager.h"
#include "sound/SoundPlayer.h"
#include "sound/TimedEffectPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

using Echowood::Logic::ID;
using Echowood::Sound::SoundPlayer;
using TestContent::Frames;

ID Id(const char* text) {
    return ID::FromUtf8(text);
}

double Tempo(int step) {
    return 1.0 + 0.15 * step;
}

// Levels as heard: the speech channel (level 9) halves samples, the others (level 8) quarter them.
int Speech(int level) {
    return level / 2;
}
int Other(int level) {
    return level / 4;
}

double Milliseconds(size_t frames) {
    return static_cast<double>(frames) * 1000.0 / 44100.0;
}

struct Listener : Echowood::Logic::SpeechListener {
    void OnSpeechStarted(bool) override { starts.push_back(*now); }
    bool OnSpeechFinished() override {
        finishes.push_back(*now);
        return true;
    }
    const size_t* now = nullptr;
    std::vector<size_t> starts;
    std::vector<size_t> finishes;
};

// The story's sounds, the mixer rig and a player on them.
struct Scene {
    Scene() {
        player.SetMixer(rig.mixer);
        listener.now = &now;
        player.SetListener(&listener);
        catalogue.LoadAll();
    }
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
    void RunUntilFinished(size_t finishes = 1) {
        for (int i = 0; i < 10 * 60 && listener.finishes.size() < finishes; ++i) {
            Step();
        }
    }
    // The first frame from `from` whose level is within 2% of `level`, or the end.
    size_t FindNear(int level, size_t from = 0) const {
        for (size_t i = from; i < rig.heard.size(); ++i) {
            if (std::abs(rig.heard[i] - level) <= level / 50) {
                return i;
            }
        }
        return rig.heard.size();
    }
    // How many frames from `from` on stay within 2% of `level`.
    size_t RunNear(int level, size_t from) const {
        size_t i = from;
        while (i < rig.heard.size() && std::abs(rig.heard[i] - level) <= level / 50) {
            ++i;
        }
        return i - from;
    }

    TestContent::SoundRig rig;
    Echowood::Sound::SoundManager catalogue;
    SoundPlayer player{catalogue};
    Listener listener;
    size_t now = 0;
};

class ListeningComfortTest : public testing::Test {
protected:
    void SetUp() override {
        TestContent::MountContent(content.Path());
        Write("res/res/xml/ui_sfx_list.xml", "<ui_sfx_list><sound><id>ding</id><generic><file>ding.wav</"
                                             "file></generic></sound></ui_sfx_list>");
        TestContent::WriteWav(content.Path() / "data/res/sfx/ding.wav", Frames(100), 4000);
        Write("plot/plot/dialog_list.xml",
              "<dialog_list>"
              "<dialog><id>steps</id><generic><file>steps.wav</file></generic></dialog>"
              "<dialog><id>long</id><generic><file>long.wav</file></generic></dialog>"
              "<dialog><id>hush</id><generic><file>hush.wav</file></generic></dialog>"
              "</dialog_list>");
        // Four half seconds of rising levels: where a place in the speech is can be heard.
        TestContent::WriteWav(
            content.Path() / "data/plot/dialogs/steps.wav",
            {{Frames(500), 1000}, {Frames(500), 2000}, {Frames(500), 3000}, {Frames(500), 4000}});
        TestContent::WriteWav(content.Path() / "data/plot/dialogs/long.wav", Frames(3000), 1000);
        // Speech of silence: what is heard under it is the music alone.
        TestContent::WriteWav(content.Path() / "data/plot/dialogs/hush.wav", Frames(1000), 0);
        Write(
            "plot/plot/effect_sound_list.xml",
            "<sound_list><sound><id>bell</id><generic><file>bell.wav</file></generic></sound></sound_list>");
        TestContent::WriteWav(content.Path() / "data/plot/sfx/bell.wav", Frames(100), 8000);
        Write(
            "plot/plot/music_list.xml",
            "<sound_list><sound><id>calm</id><generic><file>calm.wav</file></generic></sound></sound_list>");
        TestContent::WriteWav(content.Path() / "data/plot/music/calm.wav", Frames(250), 8000);
    }
    void TearDown() override { TestContent::UnmountContent(); }

    void Write(const std::string& path, const std::string& text) {
        TestContent::WriteText(content.Path() / "data" / path, text);
    }

    TestContent::TempFolder content;
    TestContent::LogRecorder log;
};

TEST_F(ListeningComfortTest, FasterSpeechTakesItsShareOfTheTimeAndReportsTheLengthAsHeard) {
    for (int step : {0, 7, 10}) {
        SCOPED_TRACE(testing::Message() << "step " << step);
        Scene scene;
        scene.player.SetSpeechRate(step);
        int durationMs = 0;
        ASSERT_TRUE(scene.player.QueueDialog(Id("steps"), durationMs, 0, nullptr));
        EXPECT_NEAR(durationMs, 2000 / Tempo(step), 2000 / Tempo(step) / 100);
        scene.RunUntilFinished();
        scene.Run(0.2);
        EXPECT_EQ(scene.listener.starts.size(), 1u);
        EXPECT_EQ(scene.listener.finishes.size(), 1u);

        size_t at = 0;
        for (int level : {1000, 2000, 3000, 4000}) {
            at = scene.FindNear(Speech(level), at);
            const size_t heard = scene.RunNear(Speech(level), at);
            if (step == 0) {
                EXPECT_EQ(heard, static_cast<size_t>(Frames(500))) << level; // the recording itself
            } else {
                // Stretching moves each place by up to about half a 40 ms sequence.
                EXPECT_NEAR(Milliseconds(heard), 500 / Tempo(step), 25) << level;
            }
            at += heard;
        }
    }
}

TEST_F(ListeningComfortTest, TimedEffectsKeepTheirPlaceInFasterSpeech) {
    // A bell 2.0 s into a 3 s dialog.
    const Echowood::Logic::TimedEffectList effects = {{Id("bell"), 20.0}};
    for (int step : {0, 7, 10}) {
        SCOPED_TRACE(testing::Message() << "step " << step);
        Scene scene;
        scene.player.SetSpeechRate(step);
        int durationMs = 0;
        scene.player.QueueDialog(Id("long"), durationMs, 0, &effects);
        scene.RunUntilFinished();
        const size_t speech = scene.FindNear(Speech(1000));
        const size_t bell = scene.FindNear(Speech(1000) + Other(8000));
        ASSERT_LT(bell, scene.rig.Now());
        // The bell may come up to 50 ms early (its window) and the speech a game frame late.
        EXPECT_NEAR(Milliseconds(bell - speech), 2000 / Tempo(step), 50 + 2 * 1000.0 / 60);
    }

    // The clock alone at exactly twice the speed: the bell at 2.0 s comes at 1.0 s.
    Scene scene;
    Echowood::Sound::SoundChannel channel(8);
    channel.SetMixer(scene.rig.mixer);
    Echowood::Sound::TimedEffectPlayer clock(channel, scene.catalogue);
    clock.Start(&effects, 0, 2.0);
    while (!channel.IsPlaying() && scene.rig.Now() < static_cast<size_t>(Frames(3000))) {
        const int32_t dt = scene.rig.Render();
        clock.Update(dt / 65536.0);
        channel.Update(dt / 65536.0f);
    }
    EXPECT_NEAR(Milliseconds(scene.rig.Now()), 1000, 50 + 1000.0 / 60);
}

TEST_F(ListeningComfortTest, AnInterruptedDialogResumesWhereItStoppedWhateverTheRate) {
    const struct {
        int before;
        int after;
    } cases[] = {{7, 7}, {10, 10}, {7, 0}, {0, 10}};
    for (const auto& test : cases) {
        SCOPED_TRACE(testing::Message() << "step " << test.before << " then " << test.after);
        Scene scene;
        scene.player.SetSpeechRate(test.before);
        int durationMs = 0;
        scene.player.QueueDialog(Id("steps"), durationMs, 0, nullptr);
        // Cut off 1.2 s into the recording (in its third half second), as the play manager does,
        // counting what it heard.
        const double stopAt = 1200 / Tempo(test.before);
        scene.Step();
        const size_t started = scene.listener.starts.at(0);
        while (Milliseconds(scene.now - started) < stopAt) {
            scene.Step();
        }
        const int heardMs = static_cast<int>(Milliseconds(scene.now - started));
        scene.player.StopUiSpeech();
        scene.Run(0.3);

        scene.player.SetSpeechRate(test.after);
        const size_t resumed = scene.rig.Now();
        scene.player.QueueDialog(Id("steps"), durationMs, heardMs, nullptr);
        scene.RunUntilFinished(2);
        scene.Run(0.2);

        // Nothing of the first two half seconds again: the rest of the third, then the fourth.
        EXPECT_EQ(scene.FindNear(Speech(1000), resumed), scene.rig.Now());
        EXPECT_EQ(scene.FindNear(Speech(2000), resumed), scene.rig.Now());
        const size_t third = scene.FindNear(Speech(3000), resumed);
        const double recordedPlace = heardMs * Tempo(test.before);
        EXPECT_NEAR(Milliseconds(scene.RunNear(Speech(3000), third)),
                    (1500 - recordedPlace) / Tempo(test.after), 25);
        const size_t fourth = scene.FindNear(Speech(4000), third);
        EXPECT_NEAR(Milliseconds(scene.RunNear(Speech(4000), fourth)), 500 / Tempo(test.after), 25);
    }
}

TEST_F(ListeningComfortTest, MusicDucksUnderSpeechAndSwellsBackInThePauses) {
    Scene scene;
    scene.player.SetDucking(5); // 10 dB
    scene.player.SetMusic(Id("calm"));
    scene.Run(0.5);
    const int music = Other(8000);
    EXPECT_EQ(scene.rig.heard.back(), music);

    // A silent line of a second: all that is heard is the music (and an interface effect).
    const size_t before = scene.rig.Now();
    int durationMs = 0;
    scene.player.QueueDialog(Id("hush"), durationMs, 0, nullptr);
    scene.Run(0.5);
    scene.player.SetUiSfx(Id("ding"));
    scene.RunUntilFinished();
    scene.Run(1.0);

    const std::vector<int16_t>& heard = scene.rig.heard;
    const auto first = [&](size_t from, auto test) {
        size_t i = from;
        while (i < heard.size() && !test(heard[i])) {
            ++i;
        }
        return i;
    };
    const size_t down = first(before, [&](int sample) { return sample < music; });
    const int under = heard[down + static_cast<size_t>(Frames(300))];
    EXPECT_NEAR(20 * std::log10(static_cast<double>(under) / music), -10.0, 0.1);
    const size_t low = first(down, [&](int sample) { return sample == under; });
    EXPECT_NEAR(Milliseconds(low - down), 100, 10);

    // The interface effect is heard whole over the ducked music, not ducked itself.
    const size_t ding = first(low, [&](int sample) { return sample != under; });

    const size_t dingEnd = first(ding, [&](int sample) { return sample != under + Other(4000); });
    EXPECT_EQ(dingEnd - ding, static_cast<size_t>(Frames(100)));

    const size_t up = first(dingEnd, [&](int sample) { return sample > under; });
    const size_t back = first(up, [&](int sample) { return sample == music; });
    EXPECT_NEAR(Milliseconds(back - up), 400, 10);
    // The music was held down for as long as the line played (a second), give or take a game
    // frame at each end and the pass the mixer works ahead.
    EXPECT_NEAR(Milliseconds(up - down), 1000, 2 * 1000.0 / 60 + 70);
    EXPECT_EQ(heard.back(), music);
}

TEST_F(ListeningComfortTest, DuckingZeroLeavesTheMixAsItIsWithout) {
    auto render = [](bool setDucking) {
        Scene scene;
        if (setDucking) {
            scene.player.SetDucking(6);
            scene.player.SetDucking(0);
        }
        scene.player.SetMusic(Id("calm"));
        scene.Run(0.3);
        int durationMs = 0;
        scene.player.QueueDialog(Id("steps"), durationMs, 0, nullptr);
        scene.RunUntilFinished();
        scene.Run(0.6);
        return scene.rig.heard;
    };
    EXPECT_EQ(render(true), render(false));
}

} // namespace
