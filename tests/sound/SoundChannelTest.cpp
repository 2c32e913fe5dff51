// A game sound channel against a mixer that the test pulls, so that the output's thread runs
// exactly where a test puts it.
#include "sound/SoundChannel.h"
#include "SoundRig.h"
#include "TestContent.h"
#include "kiln/vfs/Vfs.h"
#include "sound/SoundChannels.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Echowood::Sound::SoundChannel;
using TestContent::SoundRig;

constexpr int16_t kLevel = 8000;

class SoundChannelTest : public testing::Test {
protected:
    void SetUp() override {
        Kiln::Vfs::Init();
        Kiln::Vfs::MountNative(folder.Native(), "t/", 0);
        // Far shorter than one pass of the output: a fast output mixes it whole in one go.
        TestContent::WriteWav(folder.Path() / "short.wav", 40, kLevel);
        TestContent::WriteWav(folder.Path() / "long.wav", 44100, kLevel);
    }
    void TearDown() override { Kiln::Vfs::Shutdown(); }

    TestContent::TempFolder folder;
    TestContent::LogRecorder log;
    SoundRig rig;
};

// The output's thread finishes a short sound in the pass right after the channel starts it, and
// drops the mixer channel, before the game looks at the channel again: the sound was heard in
// full at the channel's volume from its first sample, and nothing is reported.
TEST_F(SoundChannelTest, SoundFinishedByTheOutputBeforeTheGameLooksIsNoError) {
    struct Case {
        const char* name;
        float fadeIn;
    } cases[] = {{"plain", 0}, {"with a fade-in", 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        SoundChannel channel(4); // level 10: a right shift of 6
        channel.SetMixer(rig.mixer);
        channel.SetFadeIn(c.fadeIn);
        int duration = 0;
        channel.Play("t/short.wav", duration);
        const size_t start = rig.Now();
        channel.Update(0); // the channel starts on the mixer
        // The output's next passes play it to its end and drop it.
        for (int pass = 0; pass < 10 && rig.mixer->GetChannelCount() > 0; ++pass) {
            rig.Render();
        }
        ASSERT_EQ(rig.mixer->GetChannelCount(), 0);
        channel.Update(0); // the game's next look
        EXPECT_FALSE(channel.IsPlaying());
        channel.SetVolume(5);
        channel.Stop();
        channel.Update(1);
        EXPECT_EQ(log.Lines(), std::vector<std::string>{});
        // Never louder than the channel's volume allows, from the very first sample: the volume
        // was on the channel before the output could mix it.
        for (size_t i = start; i < start + 40; ++i) {
            ASSERT_LE(rig.heard[i], kLevel >> 6) << "frame " << i - start;
        }
        if (c.fadeIn == 0) {
            EXPECT_EQ(rig.heard[start], kLevel >> 6);
        } else {
            EXPECT_LT(rig.heard[start + 39], kLevel >> 6) << "the fade-in was not on from the start";
        }
    }
}

// A looped sound is looped from its first pass: a short file set to loop is still heard after
// the pass that would have ended it.
TEST_F(SoundChannelTest, LoopIsSetBeforeTheFirstPass) {
    SoundChannel channel(10);
    channel.SetMixer(rig.mixer);
    channel.PlayLooped("t/short.wav");
    channel.Update(0);
    rig.Render();
    rig.Render();
    channel.Update(0);
    EXPECT_TRUE(channel.IsPlaying());
    EXPECT_EQ(rig.Count(0), 0u) << "the loop broke";
    EXPECT_EQ(log.Lines(), std::vector<std::string>{});
}

// What the report is for: a mixer with every channel taken cannot start the sound.
TEST_F(SoundChannelTest, SoundThatCannotStartIsReported) {
    std::vector<std::unique_ptr<SoundChannel>> others;
    for (int i = 0; i < Echowood::Sound::kSoundKindCount; ++i) {
        others.push_back(std::make_unique<SoundChannel>(10));
        others.back()->SetMixer(rig.mixer);
        int duration = 0;
        others.back()->Play("t/long.wav", duration);
        others.back()->Update(0);
    }
    SoundChannel channel(10);
    channel.SetMixer(rig.mixer);
    int duration = 0;
    channel.Play("t/short.wav", duration);
    channel.Update(0);
    EXPECT_EQ(log.Count("SOUND ERROR Invalid sound source t/short.wav"), 1);
    EXPECT_FALSE(channel.IsPlaying());
}

} // namespace
