// Placing a channel between the ears.
#include "TestSources.h"

#include "kiln/audio/Mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace Kiln {
namespace {

using Testing::MemorySource;

constexpr AudioFormat kStereo44{SampleS16, 2, 44100};
constexpr AudioFormat kMono44{SampleS16, 1, 44100};
constexpr AudioFormat kMono22{SampleS16, 1, 22050};
constexpr int32_t kPass = 256; // bytes: 64 stereo frames

// Mixes one pass of `samples` played at `pan` (not set at all when `pan` is null).
std::vector<int16_t> MixOnce(const AudioFormat& mixerFormat, const AudioFormat& sourceFormat,
                             const std::vector<int16_t>& samples, const float* pan) {
    auto mixer = MakeShared<Mixer>(mixerFormat, kPass, 4, nullptr);
    WeakPtr<AudioChannel> added = mixer->Add(MakeShared<MemorySource>(sourceFormat, samples), false);
    SmartPtr<AudioChannel> channel = mixer->Acquire(added);
    EXPECT_TRUE(channel);
    if (!channel) {
        return {};
    }
    if (pan) {
        channel->SetPan(*pan);
    }
    channel->SetPaused(false);
    channel.Reset();
    std::vector<int16_t> out(kPass / 2);
    mixer->Read(out.data(), kPass);
    return out;
}

std::vector<int16_t> Repeated(std::vector<int16_t> pattern, size_t samples) {
    std::vector<int16_t> out;
    while (out.size() < samples) {
        out.insert(out.end(), pattern.begin(), pattern.end());
    }
    out.resize(samples);
    return out;
}

// Every left sample equals `left` and every right one `right`, give or take `tolerance`.
void ExpectEars(const std::vector<int16_t>& out, int left, int right, int tolerance) {
    ASSERT_FALSE(out.empty());
    for (size_t i = 0; i + 1 < out.size(); i += 2) {
        ASSERT_LE(std::abs(out[i] - left), tolerance) << "left ear, frame " << i / 2;
        ASSERT_LE(std::abs(out[i + 1] - right), tolerance) << "right ear, frame " << i / 2;
    }
}

// A mono source at constant power: each ear at sqrt 2 cos or sin of (pan + 1) pi/4 of the
// source, so that the centre is the source itself in both ears and the power of the two ears
// together stays the same everywhere.
TEST(Pan, MonoSourceIsPlacedAtConstantPower) {
    struct Case {
        float pan;
        int left, right; // a constant 10000 in each ear
    } cases[] = {
        {-1.0f, 14142, 0}, {-0.5f, 13066, 5412}, {0.0f, 10000, 10000}, {0.5f, 5412, 13066}, {1.0f, 0, 14142},
    };
    for (const AudioFormat& source : {kMono44, kMono22}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "pan " << c.pan << ", source at " << source.frequency << " Hz");
            const auto out = MixOnce(kStereo44, source, std::vector<int16_t>(1024, 10000), &c.pan);
            ExpectEars(out, c.left, c.right, 1);
            const double power = static_cast<double>(out[0]) * out[0] + static_cast<double>(out[1]) * out[1];
            EXPECT_NEAR(power / (2.0 * 10000 * 10000), 1.0, 0.001);
        }
    }
}

// A stereo source keeps both its sides; placing it turns the far side down.
TEST(Pan, StereoSourceIsBalanced) {
    struct Case {
        float pan;
        int left, right; // of a source at 8000 left, -6000 right
    } cases[] = {
        {-1.0f, 8000, 0}, {-0.5f, 8000, -3000}, {0.0f, 8000, -6000}, {0.5f, 4000, -6000}, {1.0f, 0, -6000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pan " << c.pan);
        const auto out = MixOnce(kStereo44, kStereo44, Repeated({8000, -6000}, 1024), &c.pan);
        ExpectEars(out, c.left, c.right, 1);
    }
}

// Sounds that nobody placed play exactly as before, and so does a sound placed back in the
// centre, whatever its layout and rate.
TEST(Pan, CentreIsTheUnplacedSoundBitForBit) {
    std::vector<int16_t> noise(2048);
    uint32_t state = 12345;
    for (int16_t& sample : noise) {
        state = state * 1664525u + 1013904223u;
        sample = static_cast<int16_t>(state >> 16);
    }
    const float centres[] = {0.0f, -0.0f, std::numeric_limits<float>::quiet_NaN()};
    for (const AudioFormat& source : {kStereo44, kMono44, kMono22, AudioFormat{SampleS16, 2, 11025}}) {
        SCOPED_TRACE(testing::Message() << source.channels << " channels at " << source.frequency << " Hz");
        const auto unplaced = MixOnce(kStereo44, source, noise, nullptr);
        for (float centre : centres) {
            EXPECT_EQ(MixOnce(kStereo44, source, noise, &centre), unplaced) << "pan " << centre;
        }
    }
}

// Values outside the range are brought to its ends; a loud sound placed at one side saturates
// in that ear instead of wrapping round.
TEST(Pan, OutOfRangeValuesAndLoudSoundsStayInBounds) {
    struct Case {
        float pan;
        int16_t level;
        int left, right;
    } cases[] = {
        {-7.0f, 10000, 14142, 0},
        {3.0f, 10000, 0, 14142},
        {-std::numeric_limits<float>::infinity(), 10000, 14142, 0},
        {-1.0f, 30000, 32767, 0},
        {1.0f, -30000, 0, -32768},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pan " << c.pan << ", level " << c.level);
        const auto out = MixOnce(kStereo44, kMono44, std::vector<int16_t>(1024, c.level), &c.pan);
        ExpectEars(out, c.left, c.right, 1);
    }
}

TEST(Pan, ReadsBackWithinTheRange) {
    auto mixer = MakeShared<Mixer>(kStereo44, kPass, 4, nullptr);
    SmartPtr<AudioChannel> channel =
        mixer->Acquire(mixer->Add(MakeShared<MemorySource>(kMono44, std::vector<int16_t>(64)), false));
    ASSERT_TRUE(channel);
    EXPECT_EQ(channel->GetPan(), 0.0f);
    struct Case {
        float set, read;
    } cases[] = {
        {0.25f, 0.25f}, {-1.5f, -1.0f}, {9.0f, 1.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const Case& c : cases) {
        channel->SetPan(c.set);
        EXPECT_EQ(channel->GetPan(), c.read) << c.set;
    }
}

// A mono mixer has no sides: the sound plays as it is. An 8-bit stereo mixer places it like a
// 16-bit one.
TEST(Pan, OtherMixerLayouts) {
    const float left = -1.0f;
    const auto mono =
        MixOnce(AudioFormat{SampleS16, 1, 44100}, kMono44, std::vector<int16_t>(1024, 10000), &left);
    for (int16_t sample : mono) {
        ASSERT_EQ(sample, 10000);
    }

    auto mixer = MakeShared<Mixer>(AudioFormat{SampleS8, 2, 44100}, kPass, 4, nullptr);
    SmartPtr<AudioChannel> channel = mixer->Acquire(mixer->Add(
        MakeShared<MemorySource>(AudioFormat{SampleS8, 1, 44100}, std::vector<uint8_t>(1024, 80)), false));
    ASSERT_TRUE(channel);
    channel->SetPan(-0.5f);
    channel->SetPaused(false);
    channel.Reset();
    std::vector<int8_t> out(kPass);
    mixer->Read(out.data(), kPass);
    for (size_t i = 0; i + 1 < out.size(); i += 2) {
        ASSERT_EQ(out[i], 105) << "left, frame " << i / 2;     // 80 x 1.30656
        ASSERT_EQ(out[i + 1], 43) << "right, frame " << i / 2; // 80 x 0.54120
    }
}

} // namespace
} // namespace Kiln
