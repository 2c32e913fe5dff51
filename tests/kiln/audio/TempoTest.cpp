/*
 * Tests AudioTempo, which changes how fast a PCM AudioSource plays without changing its pitch.
 * Helpers build a 220 Hz harmonic tone in MemorySource objects. They also drain a source through
 * Read in fixed-size pieces and find the strongest frequency in a window using the Goertzel
 * recurrence. The tests check that rate 1 passes the bytes through unchanged and that other rates
 * make the output last 1/rate as long while the pitch stays near 220 Hz. They also check that
 * Read, Rewind, Seek and Tell count in stretched bytes, that odd rates fall back or are clamped,
 * and that reading never allocates.
 */
#include "AllocationCounter.h"
#include "TestSources.h"
#include "kiln/audio/AudioTempo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace Kiln;
using Kiln::Testing::MemorySource;

namespace {

// Signed 16-bit stereo at 44100 Hz, in the field order sampleFormat, channels, frequency used by
// every AudioFormat initialiser here.
constexpr AudioFormat kStereo{SampleS16, 2, 44100};

// A harmonic tone, strongest at `fundamental`, rising and falling four times a second as speech
// does, on every channel.
std::vector<int16_t> HarmonicTone(const AudioFormat& format, double fundamental, double seconds) {
    // Truncates to whole frames: 0.5 s at 44100 Hz gives 22050 frames, which is 44100 interleaved
    // samples in stereo.
    const auto frames = static_cast<size_t>(seconds * format.frequency);
    std::vector<int16_t> samples(frames * format.channels);
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / format.frequency;
        // The envelope swings between 0.2 and 1.0 four times a second, so the level never reaches
        // zero.
        const double envelope = 0.6 + 0.4 * std::sin(2 * std::numbers::pi * 4 * t);
        double value = 0;
        for (int harmonic = 1; harmonic <= 4; ++harmonic) {
            // Harmonic h has amplitude 1/h², so the fundamental dominates and the four together
            // sum to at most about 1.42.
            value += std::sin(2 * std::numbers::pi * fundamental * harmonic * t) / (harmonic * harmonic);
        }
        for (int c = 0; c < format.channels; ++c) {
            // At most 9000 × 1.0 × 1.42, about 12800 in magnitude, so the value always fits an
            // int16.
            samples[i * format.channels + c] = static_cast<int16_t>(9000 * envelope * value);
        }
    }
    return samples;
}

// Keeps reading until Read returns 0 or less, then reinterprets the collected bytes as native
// int16 samples; an odd final byte is dropped by the halving below.
std::vector<int16_t> ReadAll(AudioSource& source, int32_t piece = 12288) {
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> buffer(static_cast<size_t>(piece));
    int32_t got = 0;
    while ((got = source.Read(buffer.data(), piece)) > 0) {
        bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + got);
    }
    std::vector<int16_t> samples(bytes.size() / 2);
    if (!samples.empty()) {
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    }
    return samples;
}

// The strongest frequency between 100 and 700 Hz, to the hertz, in 8192 frames of the first
// channel starting at `frame` (Goertzel at every whole frequency).
int DominantFrequency(const std::vector<int16_t>& samples, const AudioFormat& format, size_t frame) {
    // The caller must leave 8192 frames after `frame` in `samples`; indexing is not
    // bounds-checked.
    constexpr size_t kWindow = 8192;
    int best = 0;
    double bestPower = -1;
    for (int frequency = 100; frequency <= 700; ++frequency) {
        // Goertzel coefficient 2cos(2πf/fs) for this trial frequency.
        const double coefficient = 2 * std::cos(2 * std::numbers::pi * frequency / format.frequency);
        double previous = 0;
        double beforePrevious = 0;
        for (size_t i = 0; i < kWindow; ++i) {
            // A Hann window tapers both ends, so neither the window's edges nor the envelope
            // spread much power into neighbouring frequencies.
            const double window = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / kWindow);
            const double current =
                window * samples[(frame + i) * format.channels] + coefficient * previous - beforePrevious;
            beforePrevious = previous;
            previous = current;
        }
        // Squared magnitude at the trial frequency, taken from the last two states of the
        // recurrence.
        const double power =
            previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
        // Strict comparison keeps the lowest frequency when two powers tie.
        if (power > bestPower) {
            bestPower = power;
            best = frequency;
        }
    }
    return best;
}

SmartPtr<MemorySource> Tone(const AudioFormat& format, double seconds) {
    return MakeShared<MemorySource>(format, HarmonicTone(format, 220, seconds));
}

// Rate 1.0 must bypass processing: the format and length stay the same, and the bytes are
// identical even when 777-byte reads split samples.
TEST(AudioTempo, RateOneIsTheOriginalByteForByte) {
    SmartPtr<MemorySource> original = Tone(kStereo, 0.5);
    original->chunk = 1001; // odd pieces, as a decoder may give
    std::vector<uint8_t> expected = original->bytes;
    // The same bytes are read again as 8-bit mono at 22050 Hz, so the bypass is checked for a
    // second layout.
    for (const AudioFormat& format : {kStereo, AudioFormat{SampleS8, 1, 22050}}) {
        std::vector<uint8_t> pcm = expected;
        SmartPtr<MemorySource> source = MakeShared<MemorySource>(format, pcm);
        AudioTempo tempo(source, 1.0f);
        EXPECT_TRUE(tempo.IsBypassed());
        EXPECT_EQ(tempo.GetFormat(), format);
        EXPECT_EQ(tempo.GetLength(), source->GetLength());
        std::vector<int16_t> out = ReadAll(tempo, 777);
        ASSERT_EQ(out.size() * 2, pcm.size());
        EXPECT_EQ(std::memcmp(out.data(), pcm.data(), pcm.size()), 0);
    }
}

// Each case stretches 4 s of tone. The output must be 16-bit in the input's channel layout and
// last 1/rate as long within 1 %: rate 2.5 on 176400 stereo frames leaves about 70560. Its pitch
// must stay within 2 Hz of 220.
TEST(AudioTempo, FasterSpeechLastsItsShareOfTheTimeAtThePitchItHad) {
    // Checks the detector itself on unstretched tone before it is trusted on stretched output.
    ASSERT_EQ(DominantFrequency(HarmonicTone(kStereo, 220, 1.0), kStereo, 10000), 220);
    const struct {
        AudioFormat format;
        float rate;
    } cases[] = {
        {kStereo, 2.0f},
        {kStereo, 2.5f},
        {kStereo, 1.15f},
        {AudioFormat{SampleS16, 1, 22050}, 2.0f},
        {AudioFormat{SampleS8, 1, 22050}, 1.6f},
        {kStereo, 0.5f},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(testing::Message() << test.format.channels << " channels at " << test.format.frequency
                                        << " Hz, rate " << test.rate);
        const double seconds = 4.0;
        std::vector<int16_t> tone = HarmonicTone(test.format, 220, seconds);
        SmartPtr<MemorySource> original;
        if (test.format.sampleFormat == SampleS8) {
            std::vector<uint8_t> narrow(tone.size());
            for (size_t i = 0; i < tone.size(); ++i) {
                // 8-bit input keeps the top byte of each 16-bit sample, stored as a signed byte
                // through int8_t.
                narrow[i] = static_cast<uint8_t>(static_cast<int8_t>(tone[i] / 256));
            }
            original = MakeShared<MemorySource>(test.format, narrow);
        } else {
            original = MakeShared<MemorySource>(test.format, tone);
        }
        // Input frames, for example 4 × 22050 = 88200 for mono at 22050 Hz.
        const int32_t originalFrames = original->GetLength() / test.format.FrameBytes();
        AudioTempo tempo(original, test.rate);
        ASSERT_FALSE(tempo.IsBypassed());
        const AudioFormat out = tempo.GetFormat();
        EXPECT_EQ(out, (AudioFormat{SampleS16, test.format.channels, test.format.frequency}));

        std::vector<int16_t> stretched = ReadAll(tempo);
        const auto frames = static_cast<double>(stretched.size() / out.channels);
        EXPECT_NEAR(frames / originalFrames, 1.0 / test.rate, 0.01);
        // GetLength reports output bytes; once drained, Tell must equal it.
        EXPECT_EQ(tempo.GetLength(), static_cast<int32_t>(stretched.size() * 2));
        EXPECT_EQ(tempo.Tell(), tempo.GetLength());

        std::vector<int16_t> reference = test.format.sampleFormat == SampleS8 ? tone : tone;
        // Starts an 8192-frame window 4096 frames before the middle of the output; at rate 2 in
        // stereo that is 88200 / 2 − 4096 = 39999.
        const size_t middle = static_cast<size_t>(frames / 2) - 4096;
        EXPECT_EQ(DominantFrequency(reference, test.format, static_cast<size_t>(originalFrames / 2) - 4096),
                  220);
        EXPECT_NEAR(DominantFrequency(stretched, out, middle), 220, 2);
    }
}

// Reads of 12288 bytes, of 7 bytes, and from an original that hands out 333 bytes per call must
// all give the same samples, and Rewind restarts at byte 0.
TEST(AudioTempo, ReadsOfAnySizeGiveTheSameSamplesAndRewindRepeatsThem) {
    SmartPtr<MemorySource> original = Tone(kStereo, 1.5);
    AudioTempo tempo(original, 2.0f);
    const std::vector<int16_t> whole = ReadAll(tempo);

    tempo.Rewind();
    EXPECT_EQ(tempo.Tell(), 0);
    EXPECT_EQ(ReadAll(tempo), whole);

    // Reads that end inside a frame, from an original that hands out odd pieces.
    original->chunk = 333;
    tempo.Rewind();
    // Seven-byte reads end inside 4-byte stereo frames, so partial frames must carry over between
    // calls.
    EXPECT_EQ(ReadAll(tempo, 7), whole);
}

// Seek and Tell count bytes of stretched output: at rate 2 the length halves, and seeking halfway
// puts the original at its own halfway point.
TEST(AudioTempo, SeekingCountsInTheStretchedTime) {
    SmartPtr<MemorySource> original = Tone(kStereo, 2.0);
    AudioTempo tempo(original, 2.0f);
    const int32_t length = tempo.GetLength();
    EXPECT_EQ(length, original->GetLength() / 2);

    const int32_t half = length / 2;
    tempo.Seek(half);
    EXPECT_EQ(tempo.Tell(), half);
    EXPECT_EQ(original->Tell(), original->GetLength() / 2); // the same place in the original
    std::vector<int16_t> rest = ReadAll(tempo);
    // What remains may differ from length − half by up to 8 frames, which is 32 bytes in stereo.
    EXPECT_NEAR(static_cast<double>(rest.size() * 2), length - half, 8 * kStereo.FrameBytes());

    // Seeking past the end leaves nothing to read.
    tempo.Seek(length * 2);
    EXPECT_TRUE(ReadAll(tempo).empty());
}

// Zero, negative and NaN rates fall back to 1; rates outside the range from kMinRate to kMaxRate
// are clamped to the nearer limit.
TEST(AudioTempo, StrangeRatesAreBypassedOrHeld) {
    const struct {
        float asked;
        float rate;
    } cases[] = {{0.0f, 1.0f},
                 {-2.0f, 1.0f},
                 {NAN, 1.0f},
                 {10.0f, AudioTempo::kMaxRate},
                 {0.01f, AudioTempo::kMinRate}};
    for (const auto& test : cases) {
        AudioTempo tempo(Tone(kStereo, 0.1), test.asked);
        EXPECT_EQ(tempo.GetRate(), test.rate) << test.asked;
    }
}

// The counter is created after the tempo and buffer exist, so only Read, Rewind and Seek are
// measured, over three rounds for every rate and both layouts.
TEST(AudioTempo, ReadingNeverAllocates) {
    std::vector<float> rates = {AudioTempo::kMinRate, 0.5f, AudioTempo::kMaxRate};
    for (int step = 1; step <= 10; ++step) {
        // Adds rates 1.15 to 2.5 in steps of 0.15.
        rates.push_back(1.0f + 0.15f * static_cast<float>(step)); // the speech rates players choose
    }
    for (const AudioFormat& format : {kStereo, AudioFormat{SampleS16, 1, 22050}}) {
        for (float rate : rates) {
            SmartPtr<MemorySource> original = Tone(format, 1.5);
            original->chunk = 5000;
            AudioTempo tempo(original, rate);
            std::vector<uint8_t> buffer(12288);
            AllocationCounter counter;
            for (int trip = 0; trip < 3; ++trip) {
                while (tempo.Read(buffer.data(), static_cast<int32_t>(buffer.size())) > 0) {
                }
                tempo.Rewind();
                // 4001 bytes is not a whole number of frames, so a partial frame is left pending
                // before the Seek.
                tempo.Read(buffer.data(), 4001);
                tempo.Seek(40000);
            }
            EXPECT_EQ(counter.Count(), 0) << format.channels << " channels, rate " << rate;
        }
    }
}

} // namespace
