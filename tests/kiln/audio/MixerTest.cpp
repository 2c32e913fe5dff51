/*
 * Drives Mixer only through its pull interface. Each test builds a mixer without a device opener,
 * queues in-memory sources with Play or Add, pulls the mix itself with Read and compares the bytes
 * against traced values. Play and Add return a weak handle, and whether Acquire turns it into a
 * live pointer is how a test sees that a channel was accepted, still plays, or was dropped. A
 * 16-bit stereo frame is 4 bytes, so the 64-byte pass used here holds 16 frames or 32 samples.
 */
#include "TestSources.h"

#include "kiln/audio/Mixer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace Kiln {
namespace {

using Testing::MemorySource;

constexpr AudioFormat kStereo44{SampleS16, 2, 44100};
constexpr int32_t kPass = 64; // bytes: 16 stereo frames

// Five channels is the limit that SixthPlayIsRefusedUnlessForced runs into. The null last argument
// leaves the mixer without an output, so the tests pull every pass with Read themselves.
SmartPtr<Mixer> MakeMixer(const AudioFormat& format = kStereo44, int32_t pass = kPass, int32_t channels = 5) {
    return MakeShared<Mixer>(format, pass, channels, nullptr);
}

// `samples` counts int16 values, not bytes or frames: 64 stereo samples are 128 bytes, which is
// two passes.
SmartPtr<MemorySource> Constant(const AudioFormat& format, int16_t value, size_t samples) {
    return MakeShared<MemorySource>(format, std::vector<int16_t>(samples, value));
}

// Samples 1, 2, 3, ... so that positions can be read back from the mix.
SmartPtr<MemorySource> Ramp(const AudioFormat& format, size_t samples) {
    std::vector<int16_t> data(samples);
    for (size_t i = 0; i < samples; ++i) {
        data[i] = static_cast<int16_t>(i + 1);
    }
    return MakeShared<MemorySource>(format, data);
}

// Asks for samples * 2 bytes and expects all of them back. EXPECT rather than ASSERT still hands
// the vector to the caller's own checks after a short read.
std::vector<int16_t> ReadSamples(Mixer& mixer, size_t samples) {
    std::vector<int16_t> out(samples);
    EXPECT_EQ(mixer.Read(out.data(), static_cast<int32_t>(samples * 2)), static_cast<int32_t>(samples * 2));
    return out;
}

TEST(Mixer, DeliversSilenceOfTheRequestedLengthWithoutChannels) {
    auto mixer = MakeMixer();
    for (int32_t bytes : {1, 64, 100, 12288}) {
        // Four guard bytes of 0xAB past the request reveal any write beyond it. The sizes cover
        // one odd byte, exactly one pass, a partial second pass and 192 whole passes.
        std::vector<uint8_t> out(static_cast<size_t>(bytes) + 4, 0xAB);
        EXPECT_EQ(mixer->Read(out.data(), bytes), bytes);
        for (int32_t i = 0; i < bytes; ++i) {
            ASSERT_EQ(out[static_cast<size_t>(i)], 0) << "byte " << i << " of " << bytes;
        }
        EXPECT_EQ(out[static_cast<size_t>(bytes)], 0xAB) << "wrote past the request";
    }
}

TEST(Mixer, SaturatesInsteadOfWrapping) {
    struct Case {
        int16_t a, b, expected;
    } cases[] = {
        {32767, 32767, 32767},   {-32768, -32768, -32768}, {30000, 5000, 32767},
        {-30000, -5000, -32768}, {30000, -5000, 25000},    {-1, 1, 0},
    };
    // A fresh mixer per case keeps leftovers out of the next case. Two 64-sample sources fill two
    // passes, and the first pass of 32 samples is checked: 30000 + 5000 = 35000 must clamp to
    // 32767, while 30000 - 5000 stays at 25000.
    for (const Case& c : cases) {
        auto mixer = MakeMixer();
        mixer->Play(Constant(kStereo44, c.a, 64));
        mixer->Play(Constant(kStereo44, c.b, 64));
        auto out = ReadSamples(*mixer, 32);
        for (int16_t sample : out) {
            ASSERT_EQ(sample, c.expected) << c.a << " + " << c.b;
        }
    }
}

TEST(Mixer, ConvertsEveryRateAndChannelLayoutAtThePitchOfTheMixer) {
    struct Case {
        AudioFormat source, mixer;
        std::vector<int16_t> in, expected; // expected: the first output samples
    } cases[] = {
        // Same layout, source faster: the average of two or four frames of each channel.
        {{SampleS16, 1, 44100}, {SampleS16, 1, 22050}, {10, 20, -7, 0}, {15, -3}},
        {{SampleS16, 1, 44100}, {SampleS16, 1, 11025}, {1, 2, 3, 5, -8, -8, -8, -9}, {2, -8}},
        {{SampleS16, 2, 44100}, {SampleS16, 2, 22050}, {10, -10, 20, -20, 1, 1, 2, 2}, {15, -15, 1, 1}},
        // Same layout, source slower: every frame repeated two or four times.
        {{SampleS16, 2, 22050}, {SampleS16, 2, 44100}, {1, 2, 3, 4}, {1, 2, 1, 2, 3, 4, 3, 4}},
        {{SampleS16, 1, 11025}, {SampleS16, 1, 44100}, {5, 6}, {5, 5, 5, 5, 6, 6, 6, 6}},
        {{SampleS16, 2, 11025}, {SampleS16, 2, 44100}, {5, -5}, {5, -5, 5, -5, 5, -5, 5, -5}},
        // Stereo into mono: the sum of both channels over the frames that meet, divided.
        {{SampleS16, 2, 44100}, {SampleS16, 1, 44100}, {10, 20, -3, 0, 32767, 32767}, {15, -1, 32767}},
        {{SampleS16, 2, 44100}, {SampleS16, 1, 22050}, {1, 2, 3, 4, 8, 8, 8, 9}, {2, 8}},
        {{SampleS16, 2, 44100}, {SampleS16, 1, 11025}, {1, 1, 1, 1, 1, 1, 1, 9}, {2}},
        {{SampleS16, 2, 22050}, {SampleS16, 1, 44100}, {10, 20, 2, 4}, {15, 15, 3, 3}},
        {{SampleS16, 2, 11025}, {SampleS16, 1, 44100}, {10, 20}, {15, 15, 15, 15}},
        // Mono into stereo: one value for both sides.
        {{SampleS16, 1, 44100}, {SampleS16, 2, 44100}, {7, -8}, {7, 7, -8, -8}},
        {{SampleS16, 1, 44100}, {SampleS16, 2, 22050}, {7, 8, -1, -2}, {7, 7, -1, -1}},
        {{SampleS16, 1, 44100}, {SampleS16, 2, 11025}, {1, 2, 3, 4}, {2, 2}},
        {{SampleS16, 1, 22050}, {SampleS16, 2, 44100}, {7, 9}, {7, 7, 7, 7, 9, 9, 9, 9}},
        {{SampleS16, 1, 11025}, {SampleS16, 2, 44100}, {3}, {3, 3, 3, 3, 3, 3, 3, 3}},
    };
    // Averages truncate toward zero. From 44100 to 22050 mono, {-7, 0} gives -3.5, read back as
    // -3. From 44100 to 11025 mono, {1, 2, 3, 5} gives 11 / 4 = 2. From stereo 44100 to mono
    // 11025, eight samples summing to 16 give 16 / 8 = 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source.frequency << " Hz x" << c.source.channels << " on "
                                        << c.mixer.frequency << " Hz x" << c.mixer.channels);
        // Enough input for a whole pass, so the channel lives on and the head can be compared.
        std::vector<int16_t> in;
        // Repeating the pattern to at least 1024 samples gives the source more than one 64-byte
        // pass. The channel therefore still exists after the first pass, and only the head of the
        // output is compared.
        while (in.size() < 1024) {
            in.insert(in.end(), c.in.begin(), c.in.end());
        }
        auto mixer = MakeMixer(c.mixer);
        WeakPtr<AudioChannel> channel = mixer->Play(MakeShared<MemorySource>(c.source, in));
        // A resolving handle shows the format was accepted; a refused source leaves a handle that
        // Acquire cannot resolve.
        ASSERT_TRUE(mixer->Acquire(channel));
        auto out = ReadSamples(*mixer, c.expected.size());
        EXPECT_EQ(out, c.expected);
    }
}

TEST(Mixer, RefusesSourcesItCannotPlayAtTheirPitch) {
    // 48000 and 8000 Hz are not among the rates the conversion cases cover, and 6 channels is
    // neither mono nor stereo. Each remaining entry carries a zero field.
    const AudioFormat refused[] = {
        {SampleS16, 2, 48000}, {SampleS16, 1, 8000}, {SampleS16, 6, 44100},
        {SampleS16, 0, 44100}, {0, 2, 44100},        {SampleS16, 2, 0},
    };
    auto mixer = MakeMixer();
    for (const AudioFormat& format : refused) {
        EXPECT_FALSE(mixer->Acquire(mixer->Play(Constant(format, 1, 4096))))
            << format.sampleFormat << " " << format.channels << " " << format.frequency;
    }
    // None of the refused Plays left a channel behind.
    EXPECT_EQ(mixer->GetChannelCount(), 0);
    // A null source is refused the same way, through an empty handle.
    EXPECT_FALSE(mixer->Acquire(mixer->Play(nullptr)));
    // An 8-bit mixer refuses 16-bit input, while a 16-bit mixer widens 8-bit input, as the next
    // test shows.
    auto narrowMixer = MakeMixer(AudioFormat{SampleS8, 2, 44100});
    EXPECT_FALSE(narrowMixer->Acquire(narrowMixer->Play(Constant(kStereo44, 1, 4096))))
        << "16-bit samples are not narrowed";
}

TEST(Mixer, WidensEightBitSourcesAtEveryLayout) {
    struct Case {
        AudioFormat source;
        std::vector<uint8_t> in;
        std::vector<int16_t> expected;
    } cases[] = {
        {{SampleS8, 2, 44100}, {1, 0xFF, 127, 0x80}, {256, -256, 32512, -32768}},
        {{SampleS8, 1, 44100}, {1, 0xFF}, {256, 256, -256, -256}},
        {{SampleS8, 1, 22050}, {2, 0xFE}, {512, 512, 512, 512, -512, -512, -512, -512}},
        {{SampleS8, 2, 22050}, {1, 2, 3, 4}, {256, 512, 256, 512, 768, 1024, 768, 1024}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> in;
        // The pattern is repeated to at least 4096 bytes, 64 passes, so the channel outlives the
        // comparison. Widening moves each signed byte up by 8 bits: 0xFF (-1) gives -256, 127
        // gives 32512 and 0x80 (-128) gives -32768. Mono then fills both sides, and at 22050 Hz
        // each frame is repeated twice.
        while (in.size() < 4096) {
            in.insert(in.end(), c.in.begin(), c.in.end());
        }
        auto mixer = MakeMixer();
        auto channel = mixer->Play(MakeShared<MemorySource>(c.source, in));
        ASSERT_TRUE(mixer->Acquire(channel)) << c.source.channels << " x " << c.source.frequency;
        EXPECT_EQ(ReadSamples(*mixer, c.expected.size()), c.expected)
            << c.source.channels << " x " << c.source.frequency;
    }
}

TEST(Mixer, SixthPlayIsRefusedUnlessForced) {
    auto mixer = MakeMixer();
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(mixer->Acquire(mixer->Play(Constant(kStereo44, 1, 4096))));
    }
    // The sixth Play goes past the five-channel limit, so its handle does not resolve and the
    // count stays at 5.
    EXPECT_FALSE(mixer->Acquire(mixer->Play(Constant(kStereo44, 1, 4096))));
    EXPECT_EQ(mixer->GetChannelCount(), 5);
    // Add with true goes past the limit anyway; its channel starts paused and raises the count to
    // 6.
    auto forced = mixer->Add(Constant(kStereo44, 1, 4096), true);
    ASSERT_TRUE(mixer->Acquire(forced));
    EXPECT_TRUE(mixer->Acquire(forced)->IsPaused());
    EXPECT_EQ(mixer->GetChannelCount(), 6);
}

TEST(Mixer, FinishedAndRemovedChannelsReadNull) {
    auto mixer = MakeMixer();
    // 1000 bytes: heard once, the last pass partial.
    auto once = mixer->Play(Ramp(kStereo44, 500));
    // Both other channels play zeros, so the mix equals the ramp alone.
    auto removed = mixer->Play(Constant(kStereo44, 0, 100000));
    auto never = mixer->Add(Constant(kStereo44, 0, 10), false); // paused: stays

    auto out = ReadSamples(*mixer, 480); // 15 full passes of 32 samples
    // After 15 passes, 480 of the 500 samples are out, so the ramp has reached 480.
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[479], 480);
    EXPECT_TRUE(mixer->Acquire(once));
    out = ReadSamples(*mixer, 32); // the pass where the source comes back short
    // Only samples 481 to 500 remain, so index 19 holds 500 and the rest of the pass is silence.
    EXPECT_EQ(out[19], 500);
    EXPECT_EQ(out[20], 0);
    EXPECT_FALSE(mixer->Acquire(once)) << "dropped in the pass in which it came back short";
    // Remove on a channel the mixer already dropped reports false, as does the second Remove
    // below.
    EXPECT_FALSE(mixer->Remove(once));

    EXPECT_TRUE(mixer->Remove(removed));
    EXPECT_FALSE(mixer->Acquire(removed));
    EXPECT_FALSE(mixer->Remove(removed));

    // The paused channel never reached its end, so it survived both reads; RemoveAll drops paused
    // channels as well.
    EXPECT_TRUE(mixer->Acquire(never));
    mixer->RemoveAll();
    EXPECT_FALSE(mixer->Acquire(never));
    EXPECT_EQ(mixer->GetChannelCount(), 0);
}

TEST(Mixer, LoopsShortSourcesSeamlesslyWithinOnePass) {
    auto mixer = MakeMixer();
    auto source = Ramp(kStereo44, 6); // 3 frames, 12 bytes: five times and a bit in a pass
    auto channel = mixer->Play(source);
    mixer->Acquire(channel)->SetLoop(true);
    // 64 samples are two passes, 128 bytes, so the 12-byte source restarts 10 times within them
    // (128 / 12 = 10.67). The ramp 1 to 6 must run on without a gap at each restart and at the
    // pass boundary.
    auto out = ReadSamples(*mixer, 64);
    for (size_t i = 0; i < out.size(); ++i) {
        ASSERT_EQ(out[i], static_cast<int16_t>(i % 6 + 1)) << "sample " << i;
    }
    EXPECT_TRUE(mixer->Acquire(channel));
    EXPECT_GE(source->rewinds, 10);
}

TEST(Mixer, LoopingSourceThatYieldsNothingEndsItsChannel) {
    struct Case {
        const char* name;
        std::vector<uint8_t> data;
    } cases[] = {
        {"empty", {}},
        {"less than a frame", {1, 2, 3}},
    };
    // Even with looping on, a source that yields no whole 4-byte frame ends its channel within one
    // pass and adds only silence.
    for (const Case& c : cases) {
        auto mixer = MakeMixer();
        auto channel = mixer->Play(MakeShared<MemorySource>(kStereo44, c.data));
        mixer->Acquire(channel)->SetLoop(true);
        auto out = ReadSamples(*mixer, 32);
        EXPECT_FALSE(mixer->Acquire(channel)) << c.name;
        EXPECT_EQ(out, std::vector<int16_t>(32, 0)) << c.name;
    }
}

TEST(Mixer, LoopDropsAPartialLastFrameSoSamplesStayAligned) {
    auto mixer = MakeMixer();
    // The little-endian bytes 1,0 2,0 3,0 4,0 are samples 1 to 4. Dropping the ninth byte at each
    // loop makes the second round start again at 1 rather than mid-sample.
    std::vector<uint8_t> data = {1, 0, 2, 0, 3, 0, 4, 0, 9}; // two frames and a stray byte
    auto channel = mixer->Play(MakeShared<MemorySource>(kStereo44, data));
    mixer->Acquire(channel)->SetLoop(true);
    auto out = ReadSamples(*mixer, 8);
    EXPECT_EQ(out, (std::vector<int16_t>{1, 2, 3, 4, 1, 2, 3, 4}));
}

TEST(Mixer, PausedChannelKeepsItsPosition) {
    auto mixer = MakeMixer();
    auto source = Ramp(kStereo44, 1000);
    auto channel = mixer->Play(source);
    // Consumes one pass, 64 bytes of the ramp.
    ReadSamples(*mixer, 32);
    mixer->Acquire(channel)->SetPaused(true);
    auto silent = ReadSamples(*mixer, 96);
    EXPECT_EQ(silent, std::vector<int16_t>(96, 0));
    // Three paused passes left the source where the first pass stopped, at byte 64, so resuming
    // plays samples 33 and 34 next.
    EXPECT_EQ(source->Tell(), 64);
    mixer->Acquire(channel)->SetPaused(false);
    auto out = ReadSamples(*mixer, 2);
    EXPECT_EQ(out, (std::vector<int16_t>{33, 34}));
}

TEST(Mixer, ReadContinuesThePassAcrossCalls) {
    auto mixer = MakeMixer();
    auto source = Ramp(kStereo44, 1000);
    mixer->Play(source);
    std::vector<int16_t> all;
    // 5 + 1 + 40 + 17 + 33 + 64 = 160 samples, exactly five 32-sample passes, with several reads
    // starting or ending inside a pass.
    for (int32_t samples : {5, 1, 40, 17, 33, 64}) {
        auto part = ReadSamples(*mixer, static_cast<size_t>(samples));
        all.insert(all.end(), part.begin(), part.end());
    }
    for (size_t i = 0; i < all.size(); ++i) {
        ASSERT_EQ(all[i], static_cast<int16_t>(i + 1)) << "sample " << i;
    }
    // One source read per pass, never more.
    EXPECT_EQ(source->reads, static_cast<int>((all.size() + 31) / 32));
}

TEST(Mixer, MasterEffectsApplyToTheWholeMix) {
    auto mixer = MakeMixer();
    // The two constants sum to 1600. EffectVolumeShift with 2 brings the sum to 400, a quarter;
    // without the effect the raw 1600 returns.
    mixer->Play(Constant(kStereo44, 1000, 4096));
    mixer->Play(Constant(kStereo44, 600, 4096));
    auto shift = MakeShared<EffectVolumeShift>(mixer->GetFormat(), 2);
    mixer->AddEffect(shift);
    EXPECT_EQ(ReadSamples(*mixer, 32), std::vector<int16_t>(32, 400));
    EXPECT_TRUE(mixer->RemoveEffect(shift.Get()));
    // The effect is already gone, so the second removal reports false.
    EXPECT_FALSE(mixer->RemoveEffect(shift.Get()));
    EXPECT_EQ(ReadSamples(*mixer, 32), std::vector<int16_t>(32, 1600));
}

TEST(Mixer, RoundsItsPassToWholeConversionGroups) {
    auto mixer = MakeMixer(kStereo44, 100);
    // Pass sizes come in steps of 16 bytes: 100 becomes 96, and 0 becomes a single step of 16.
    EXPECT_EQ(mixer->GetBufferSize(), 96);
    EXPECT_EQ(MakeMixer(kStereo44, 0)->GetBufferSize(), 16);
}

TEST(Mixer, SuspendWithoutADeviceKeepsEverything) {
    auto mixer = MakeMixer();
    auto source = Ramp(kStereo44, 1000);
    auto channel = mixer->Play(source);
    mixer->Suspend(true);
    EXPECT_TRUE(mixer->IsSuspended());
    mixer->Suspend(false);
    EXPECT_TRUE(mixer->Acquire(channel));
    // Nothing was consumed while suspended, so the first sample read is still the ramp's 1.
    EXPECT_EQ(ReadSamples(*mixer, 1)[0], 1);
}

TEST(Mixer, MonoSourcesFillWholePassesOfStereoAtEveryRate) {
    for (int32_t rate : {44100, 22050, 11025}) {
        // 44100 / rate is 1, 2 or 4, the number of output frames each mono sample fills.
        const int32_t repeat = 44100 / rate;
        auto mixer = MakeShared<Mixer>(kStereo44, 12288, 5, nullptr);
        auto source = Ramp(AudioFormat{SampleS16, 1, rate}, 20000);
        mixer->Play(source);
        // Three 12288-byte passes are 18432 samples, or 9216 frames. At 11025 Hz they use 2304 of
        // the 20000 source samples, so the source never runs out.
        auto out = ReadSamples(*mixer, 3 * 12288 / 2);
        for (size_t frame = 0; frame < out.size() / 2; ++frame) {
            // At 22050 Hz (repeat 2), frame 9 expects 9 / 2 + 1 = 5 in both ears.
            const auto expected = static_cast<int16_t>(frame / static_cast<size_t>(repeat) + 1);
            ASSERT_EQ(out[frame * 2], expected) << rate << " Hz, frame " << frame;
            ASSERT_EQ(out[frame * 2 + 1], expected) << rate << " Hz, frame " << frame;
        }
    }
}

} // namespace
} // namespace Kiln
