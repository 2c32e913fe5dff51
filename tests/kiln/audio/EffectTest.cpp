/*
 * Tests the mixer's channel effects: fades, volume shift and ducked volume, and how a channel
 * keeps or drops them. Most tests create a signed 16-bit stereo Mixer at 44100 Hz and play a
 * MemorySource of constant samples. They attach effects with Acquire(channel)->AddEffect and read
 * the mixed output through LeftChannel. Fade durations are in 1024ths of a second, so length =
 * frequency * duration / 1024. For example, 44100 * 153 / 1024 = 6589.16 gives 6589 frames, and a
 * zero or negative duration gives 0. Fade gains use 1024 as unity.
 */
#include "TestSources.h"

#include "kiln/audio/Mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace Kiln {
namespace {

using Testing::MemorySource;

constexpr AudioFormat kStereo44{SampleS16, 2, 44100};

// Left channel of every frame the mixer delivers over `frames` frames.
std::vector<int16_t> LeftChannel(Mixer& mixer, size_t frames) {
    // frames * 2 samples hold both channels. Read takes a byte count, hence out.size() * 2.
    std::vector<int16_t> out(frames * 2);
    mixer.Read(out.data(), static_cast<int32_t>(out.size() * 2));
    std::vector<int16_t> left(frames);
    for (size_t i = 0; i < frames; ++i) {
        left[i] = out[i * 2];
        EXPECT_EQ(out[i * 2 + 1], out[i * 2]) << "both samples of a frame get the same gain";
    }
    return left;
}

TEST(Effects, FadeLengthIsFrequencyTimesFixedPointDuration) {
    struct Case {
        int32_t frequency, duration, frames;
    } cases[] = {
        {44100, 1024, 44100}, {44100, 256, 11025}, {44100, 153, 6589}, {22050, 1024, 22050},
        {11025, 2048, 22050}, {44100, 0, 0},       {44100, -5, 0},
    };
    for (const Case& c : cases) {
        AudioFormat format{SampleS16, 2, c.frequency};
        EXPECT_EQ(EffectFadeIn(format, c.duration).GetLength(), c.frames) << c.frequency << " " << c.duration;
        EXPECT_EQ(EffectFadeOut(format, c.duration).GetLength(), c.frames)
            << c.frequency << " " << c.duration;
    }
}

TEST(Effects, FadeInRisesFromZeroOverItsLengthAndIsThenDropped) {
    auto mixer = MakeShared<Mixer>(kStereo44, 12288, 5, nullptr);
    auto channel = mixer->Play(MakeShared<MemorySource>(kStereo44, std::vector<int16_t>(200000, 10000)));
    auto fade = MakeShared<EffectFadeIn>(mixer->GetFormat(), 1024);
    mixer->Acquire(channel)->AddEffect(fade);
    // Reading 3072 frames past the one-second fade shows what the channel does after the fade
    // ends.
    auto left = LeftChannel(*mixer, 44100 + 3072);
    for (size_t frame : {size_t{0}, size_t{1}, size_t{5}, size_t{22050}, size_t{44099}}) {
        // Gain is frame * 1024 / 44100. At frame 22050 it is 512, so 10000 * 512 >> 10 = 5000.
        const int32_t gain = static_cast<int32_t>(frame * 1024 / 44100);
        EXPECT_EQ(left[frame], (10000 * gain) >> 10) << "frame " << frame;
    }
    EXPECT_EQ(left[0], 0);
    EXPECT_LT(left[44099], 10000);
    for (size_t frame = 44100; frame < left.size(); ++frame) {
        ASSERT_EQ(left[frame], 10000) << "frame " << frame;
    }
    EXPECT_TRUE(fade->IsFinished());
    // RemoveEffect returns false because the channel already removed the finished fade-in itself.
    EXPECT_FALSE(mixer->Acquire(channel)->RemoveEffect(fade.Get())) << "the channel drops a finished fade-in";
}

TEST(Effects, FadeOutFallsToSilenceThatLastsUntilTheChannelIsRemoved) {
    auto mixer = MakeShared<Mixer>(kStereo44, 12288, 5, nullptr);
    auto channel = mixer->Play(MakeShared<MemorySource>(kStereo44, std::vector<int16_t>(400000, -10000)));
    auto fade = MakeShared<EffectFadeOut>(mixer->GetFormat(), 1024);
    mixer->Acquire(channel)->AddEffect(fade);
    auto left = LeftChannel(*mixer, 44100 + 3 * 3072);
    EXPECT_EQ(left[0], -10000) << "the first frame keeps full volume";
    for (size_t frame : {size_t{1}, size_t{100}, size_t{30000}, size_t{44099}}) {
        // Gain falls from 1024 at frame 0. At frame 30000 it is 14100 * 1024 / 44100 = 327, and
        // the negative product is shifted arithmetically.
        const int32_t gain = static_cast<int32_t>((44100 - frame) * 1024 / 44100);
        EXPECT_EQ(left[frame], (-10000 * gain) >> 10) << "frame " << frame;
    }
    for (size_t frame = 44100; frame < left.size(); ++frame) {
        ASSERT_EQ(left[frame], 0) << "frame " << frame;
    }
    // A fade-out never reports finished. It keeps the channel silent, and its removal succeeds.
    EXPECT_FALSE(fade->IsFinished());
    ASSERT_TRUE(mixer->Acquire(channel)) << "a faded-out channel stays until its owner removes it";
    EXPECT_TRUE(mixer->Acquire(channel)->RemoveEffect(fade.Get()));
}

// Signed samples shift arithmetically: -3 >> 1 = -2 and 3 >> 1 = 1. By shift 16, only -1 and 0
// remain. Shift 33 behaves like 1 and 32 like 0, and the byte count is returned unchanged.
TEST(Effects, VolumeShiftHalvesPerStep) {
    struct Case {
        int32_t sampleFormat, shift;
        std::vector<int16_t> in, expected;
    } cases[] = {
        {SampleS16, 0, {-3, 3, 32767, -32768}, {-3, 3, 32767, -32768}},
        {SampleS16, 1, {-3, 3, 32767, -32768}, {-2, 1, 16383, -16384}},
        {SampleS16, 16, {-3, 3, 32767, -32768}, {-1, 0, 0, -1}},
        {SampleS16, 33, {-3, 3, 100, -100}, {-2, 1, 50, -50}}, // taken modulo 32
        {SampleS16, 32, {-3, 3, 100, -100}, {-3, 3, 100, -100}},
        {1, 1, {-2, 4}, {32767, 2}}, // unsigned 16-bit: logical shift
    };
    for (const Case& c : cases) {
        AudioFormat format{c.sampleFormat, 2, 44100};
        EffectVolumeShift effect(format, c.shift);
        std::vector<int16_t> samples = c.in;
        const int32_t bytes = static_cast<int32_t>(samples.size() * 2);
        EXPECT_EQ(effect.Process(reinterpret_cast<uint8_t*>(samples.data()), bytes, bytes), bytes);
        EXPECT_EQ(samples, c.expected) << "format " << c.sampleFormat << " shift " << c.shift;
        EXPECT_FALSE(effect.IsFinished());
    }
}

// Signed 8-bit halves toward minus infinity: 0xFD (-3) becomes 0xFE (-2) and 0x80 (-128) becomes
// 0xC0 (-64). With format 0, the same bytes shift logically, so 0xFD becomes 0x7E.
TEST(Effects, VolumeShiftOnEightBitSamples) {
    std::vector<uint8_t> data = {0xFD, 0x03, 0x80, 0xFF};
    EffectVolumeShift(AudioFormat{SampleS8, 2, 44100}, 1).Process(data.data(), 4, 4);
    EXPECT_EQ(data, (std::vector<uint8_t>{0xFE, 0x01, 0xC0, 0xFF}));
    data = {0xFD, 0x03, 0x80, 0xFF};
    EffectVolumeShift(AudioFormat{0 /* neither 16-bit nor signed */, 2, 44100}, 1).Process(data.data(), 4, 4);
    EXPECT_EQ(data, (std::vector<uint8_t>{0x7E, 0x01, 0x40, 0x7F}));
}

TEST(Effects, VolumeShiftOnAChannelFollowsSetShift) {
    auto mixer = MakeShared<Mixer>(kStereo44, 64, 5, nullptr);
    auto channel = mixer->Play(MakeShared<MemorySource>(kStereo44, std::vector<int16_t>(4096, 1000)));
    auto volume = MakeShared<EffectVolumeShift>(mixer->GetFormat(), 16 - 8); // level 2 of 10
    mixer->Acquire(channel)->AddEffect(volume);
    // 1000 >> 8 = 3. After SetShift(0), the next read passes 1000 unchanged.
    EXPECT_EQ(LeftChannel(*mixer, 16), std::vector<int16_t>(16, 3));
    volume->SetShift(16 - 16); // level 10: full amplitude
    EXPECT_EQ(LeftChannel(*mixer, 16), std::vector<int16_t>(16, 1000));
}

TEST(Effects, DuckedVolumeAtUnityIsTheVolumeShiftExactly) {
    std::vector<int16_t> samples(4096);
    // A fixed-seed linear congruential sequence gives repeatable varied samples, and the two
    // extremes are forced into the first slots.
    uint32_t seed = 12345;
    for (int16_t& sample : samples) {
        seed = seed * 1664525u + 1013904223u;
        sample = static_cast<int16_t>(seed >> 16);
    }
    samples[0] = -32768;
    samples[1] = 32767;
    for (int32_t shift : {0, 1, 2, 8, 15, 16, 31}) {
        auto ducking = MakeShared<AudioDucking>(100, 400);
        // The ducking is not held, so the gain stays at unity and the ducked effect must match the
        // plain shift sample for sample, for every shift tried.
        ducking->SetDepthGain(AudioDucking::kUnity / 4); // a depth, but not held
        EffectVolumeShift plain(kStereo44, shift);
        EffectDuckedVolume ducked(kStereo44, shift, ducking);
        std::vector<int16_t> expected = samples;
        std::vector<int16_t> got = samples;
        const int32_t bytes = static_cast<int32_t>(samples.size() * 2);
        plain.Process(reinterpret_cast<uint8_t*>(expected.data()), bytes, bytes);
        ducked.Process(reinterpret_cast<uint8_t*>(got.data()), bytes, bytes);
        EXPECT_EQ(got, expected) << "shift " << shift;
    }
}

TEST(Effects, DuckedVolumeRampsToTheDepthWhileHeldAndBackWhenReleased) {
    auto ducking = MakeShared<AudioDucking>(100, 400);
    ducking->SetDepthGain(AudioDucking::kUnity / 4);
    auto mixer = MakeShared<Mixer>(kStereo44, 64, 5, nullptr);
    auto channel =
        mixer->Play(MakeShared<MemorySource>(kStereo44, std::vector<int16_t>(2 * 44100 * 2, 8000)));
    mixer->Acquire(channel)->AddEffect(MakeShared<EffectDuckedVolume>(mixer->GetFormat(), 1, ducking));
    // Shift 1 halves 8000 to 4000 before any ducking.
    EXPECT_EQ(LeftChannel(*mixer, 100), std::vector<int16_t>(100, 4000));

    // Each change is seen from the next mixing pass on (16 frames here).
    ducking->Hold(true);
    // 4410 frames are 100 ms at 44100 Hz. The output falls without rising until the depth of a
    // quarter, 4000 / 4 = 1000, and holds there. The mixing pass of 16 frames delays the start of
    // the ramp.
    std::vector<int16_t> down = LeftChannel(*mixer, 4410 + 100); // 100 ms and a little more
    EXPECT_TRUE(std::is_sorted(down.rbegin(), down.rend()));
    EXPECT_GT(down[4410 - 50], 1000);
    EXPECT_EQ(down[4410 + 20], 1000);
    EXPECT_EQ(down.back(), 1000);

    ducking->Hold(false);
    // Release ramps back to 4000 over four times as long, never falling on the way.
    std::vector<int16_t> up = LeftChannel(*mixer, 4 * 4410 + 100); // 400 ms and a little more
    EXPECT_TRUE(std::is_sorted(up.begin(), up.end()));
    EXPECT_LT(up[4 * 4410 - 50], 4000);
    EXPECT_EQ(up[4 * 4410 + 20], 4000);

    // A channel that starts while the ducking is held starts ducked.
    ducking->Hold(true);
    // An effect built while the ducking is held starts at the depth gain instead of ramping.
    EXPECT_EQ(EffectDuckedVolume(kStereo44, 0, ducking).GetGain(), AudioDucking::kUnity / 4);
}

TEST(Effects, EveryChannelEffectAppliesUntilRemoved) {
    auto mixer = MakeShared<Mixer>(kStereo44, 64, 5, nullptr);
    auto channel = mixer->Play(MakeShared<MemorySource>(kStereo44, std::vector<int16_t>(4096, 1000)));
    auto first = MakeShared<EffectVolumeShift>(mixer->GetFormat(), 1);
    auto second = MakeShared<EffectVolumeShift>(mixer->GetFormat(), 2);
    mixer->Acquire(channel)->AddEffect(first);
    mixer->Acquire(channel)->AddEffect(second);
    // The effects compound: 1000 >> 1 >> 2 = 125. Removing the first leaves 1000 >> 2 = 250, and a
    // second removal of it reports false.
    EXPECT_EQ(LeftChannel(*mixer, 16), std::vector<int16_t>(16, 125));
    EXPECT_TRUE(mixer->Acquire(channel)->RemoveEffect(first.Get()));
    EXPECT_FALSE(mixer->Acquire(channel)->RemoveEffect(first.Get()));
    EXPECT_EQ(LeftChannel(*mixer, 16), std::vector<int16_t>(16, 250));
}

} // namespace
} // namespace Kiln
