#include "XmTestModules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace XmTest;

namespace {

constexpr uint8_t kC4 = 49;

TEST(ModulePlayerTest, SamplesPerTickFollowTheBpm) {
    struct Case {
        int bpm;
        int samplesPerTick;
    };
    const Case cases[] = {
        {125, 441}, {120, 459}, {32, 1837},
        {255, 216}, {2, 22050}, // bpm x 50 / 125 is 0: one tick lasts a second
        {55127, 1},             // the shortest real tick
        {55128, 1},             // would be 0 samples and never advance
        {65535, 1},
    };
    for (const Case& c : cases) {
        Playback playback(OneChannelModule(ConstantSample(10, false), 4, 6, c.bpm));
        EXPECT_EQ(playback.player.SamplesPerTick(), c.samplesPerTick) << "bpm " << c.bpm;
        playback.Render(1000); // must come back even with ticks of one sample
    }
}

// The first row is read when the tick counter, counting up from 0, reaches the speed: a note on
// it sounds after speed - 1 silent ticks. Speed and bpm effects take hold from the next tick.
TEST(ModulePlayerTest, NotesStartAtTheTickTheirRowIsRead) {
    struct Case {
        const char* name;
        int speed;
        int bpm;
        Cell row0;
        int noteRow;
        int firstSound;
    };
    Cell speed6, bpm125, speed1, zeroParameter;
    speed6.effect = bpm125.effect = speed1.effect = zeroParameter.effect = 15;
    speed6.parameter = 6;
    bpm125.parameter = 125;
    speed1.parameter = 1;
    const Case cases[] = {
        {"speed 6, bpm 125", 6, 125, Note(kC4), 0, 5 * 441},
        {"speed 6, bpm 120", 6, 120, Note(kC4), 0, 5 * 459},
        {"speed 1", 1, 125, Note(kC4), 0, 0},
        {"F06 at speed 3", 3, 125, speed6, 1, 8 * 441},
        {"F7D at bpm 120", 3, 120, bpm125, 1, 2 * 459 + 3 * 441},
        {"F01 at speed 6", 6, 125, speed1, 1, 6 * 441},
        {"F00 changes nothing", 2, 125, zeroParameter, 1, 3 * 441},
    };
    for (const Case& c : cases) {
        Module module = OneChannelModule(ConstantSample(100000, false), 4, c.speed, c.bpm);
        module.patterns[0].At(0, 0, 1) = c.row0;
        if (c.noteRow != 0) {
            module.patterns[0].At(c.noteRow, 0, 1) = Note(kC4);
        }
        Playback playback(module);
        EXPECT_EQ(FirstNonZero(playback.Render(20000)), c.firstSound) << c.name;
    }
}

TEST(ModulePlayerTest, OneShotSampleStopsAfterItsLastSample) {
    for (const bool sixteenBit : {true, false}) {
        for (const uint8_t note : {uint8_t(37), kC4, uint8_t(66), uint8_t(80)}) {
            const size_t length = 3000;
            Sample sample = ConstantSample(length, false);
            sample.sixteenBit = sixteenBit;
            Module module = OneChannelModule(sample, 256, 1);
            module.patterns[0].At(0, 0, 1) = Note(note);
            Playback playback(module);
            const std::vector<int16_t> out = playback.Render(60000);

            // Output sample k (from 1) reads the sample at k x step; the note ends at the first
            // k whose position is past the data.
            const int64_t sounding = (int64_t(length) * 4096 - 1) / NoteStep(note);
            const std::string label =
                std::string(sixteenBit ? "16" : "8") + "-bit, note " + std::to_string(note);
            EXPECT_EQ(FirstNonZero(out), 0) << label;
            EXPECT_EQ(LastNonZero(out), sounding - 1) << label;
            EXPECT_EQ(std::count(out.begin(), out.begin() + sounding, 0), 0) << label;
        }
    }
}

TEST(ModulePlayerTest, LoopedSampleRepeatsItsLoopForAsLongAsTheNoteLasts) {
    // A ramp whose values say where in the sample playback is: 0, 100, 200 ... 9900.
    Sample sample;
    for (int i = 0; i < 100; ++i) {
        sample.data.push_back(int16_t(i * 100));
    }
    sample.loopType = 1;
    sample.loopStart = 40;
    sample.loopLength = 20;
    Module module = OneChannelModule(sample, 256, 1);
    module.patterns[0].At(0, 0, 1) = Note(kC4);
    Playback playback(module);
    const std::vector<int16_t> out = playback.Render(256 * 441);

    // After the first pass through the loop every value lies within the loop's range (the last
    // loop sample is interpolated towards its neighbour in the data, 6000).
    const auto loopPart = std::vector<int16_t>(out.begin() + 1000, out.end());
    EXPECT_GE(*std::min_element(loopPart.begin(), loopPart.end()), 3990);
    EXPECT_LT(*std::max_element(loopPart.begin(), loopPart.end()), 6000);
}

TEST(ModulePlayerTest, PlaysEndlesslyFromTheFirstOrderOfTheRange) {
    Module module = OneChannelModule(ConstantSample(100, false), 2, 1);
    module.patterns.push_back(module.patterns[0]); // pattern 1: two empty rows
    module.patterns[0].At(0, 0, 1) = Note(kC4);
    module.orders = {0, 1};
    const int cycle = 4 * 441; // four rows of one tick

    Playback playback(module);
    const std::vector<int16_t> out = playback.Render(10 * cycle);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(FirstNonZero(out, size_t(i * cycle)), i * cycle) << "pass " << i;
    }

    // A range of order 1 alone never reaches the note; a range beyond the song is clamped.
    playback.player.SetRange(1, 1);
    EXPECT_EQ(FirstNonZero(playback.Render(5 * cycle)), -1);
    playback.player.SetRange(0, 50);
    const std::vector<int16_t> clamped = playback.Render(2 * cycle);
    EXPECT_EQ(FirstNonZero(clamped, 300), cycle);
}

TEST(ModulePlayerTest, RendersNothingWithoutASongOrARange) {
    Kiln::ModulePlayer::ModulePlayer player;
    int16_t buffer[4] = {1, 2, 3, 4};
    EXPECT_FALSE(player.Render(buffer, 4));

    const std::vector<uint8_t> bytes = Bytes(OneChannelModule(ConstantSample(10, false)));
    Kiln::ModulePlayer::CModuleSong song;
    song.LoadFromMemory(bytes.data(), bytes.size());
    player.SetSong(&song);
    EXPECT_FALSE(player.Render(buffer, 4));
    EXPECT_EQ(buffer[3], 4);
    player.SetRange(-1, -1);
    EXPECT_TRUE(player.Render(buffer, 4));
}

// Loudness follows the square of the volume: half volume gives a quarter of the level.
TEST(ModulePlayerTest, VolumeSourcesScaleTheSquareOfTheVolume) {
    struct Case {
        const char* name;
        uint8_t sampleVolume;
        uint8_t row0Volume; // volume column of the note on the first tick
        Cell row1;          // read on the second tick
        int volume;         // the volume in steps of 1/64 on the second tick
    };
    auto cell = [](uint8_t volumeColumn, uint8_t effect, uint8_t parameter) {
        Cell c;
        c.volume = volumeColumn;
        c.effect = effect;
        c.parameter = parameter;
        return c;
    };
    const Case cases[] = {
        {"sample volume 64", 64, 0, {}, 64},
        {"sample volume 32", 32, 0, {}, 32},
        {"volume column 32", 64, 0, cell(0x10 + 32, 0, 0), 32},
        {"volume column 0", 64, 0, cell(0x10, 0, 0), 0},
        {"volume column slide down 8", 64, 0, cell(0x68, 0, 0), 56},
        {"volume column slide up 8", 32, 0, cell(0x78, 0, 0), 40},
        {"fine slide down 8", 64, 0, cell(0x88, 0, 0), 56},
        {"fine slide up 8", 32, 0, cell(0x98, 0, 0), 40},
        {"effect C20", 64, 0, cell(0, 12, 0x20), 32},
        {"effect C00 is silence", 64, 0, cell(0, 12, 0), 0},
        {"instrument alone restores the sample volume", 40, 0x10 + 16, Note(0, 1), 40},
    };
    for (const Case& c : cases) {
        Sample sample = ConstantSample(1000, true);
        sample.volume = c.sampleVolume;
        Module module = OneChannelModule(sample, 4, 1);
        module.patterns[0].At(0, 0, 1) = Note(kC4);
        module.patterns[0].At(0, 0, 1).volume = c.row0Volume;
        module.patterns[0].At(1, 0, 1) = c.row1;
        Playback playback(module);
        const std::vector<int16_t> out = playback.Render(2 * 441);
        EXPECT_NEAR(out[441 + 200], kLevel * c.volume * c.volume / (64 * 64), 4) << c.name;
    }
}

// Level of the note in each tick of one-tick rows, sampled in the middle of the tick.
std::vector<int> TickLevels(Playback& playback, int ticks) {
    const std::vector<int16_t> out = playback.Render(ticks * 441);
    std::vector<int> levels;
    for (int tick = 0; tick < ticks; ++tick) {
        levels.push_back(out[size_t(tick * 441 + 220)]);
    }
    return levels;
}

TEST(ModulePlayerTest, VolumeSlidesChangeTheVolumeEveryTick) {
    Module module = OneChannelModule(ConstantSample(1000, true), 8, 4);
    Cell slide = Note(kC4);
    slide.effect = 10;
    slide.parameter = 0x0F; // 15 steps down per tick, the row's own tick included
    module.patterns[0].At(0, 0, 1) = slide;
    Playback playback(module);
    const std::vector<int> levels = TickLevels(playback, 8);
    // Ticks 1-3 are silent; the row is read on tick 4 and 64 - 15 steps remain at once.
    EXPECT_NEAR(levels[3], kLevel * 49 * 49 / (64 * 64), 4);
    EXPECT_LT(levels[4], levels[3]);
    EXPECT_LT(levels[5], levels[4]);
    EXPECT_NEAR(levels[6], kLevel * 4 * 4 / (64 * 64), 2);
    EXPECT_EQ(levels[7], levels[6]); // the next row has no effect: the slide ends
}

TEST(ModulePlayerTest, PortamentoChangesHowLongAOneShotLasts) {
    auto soundingLength = [](uint8_t effect, uint8_t parameter) {
        Module module = OneChannelModule(ConstantSample(20000, false), 256, 1);
        Cell cell = Note(kC4);
        cell.effect = effect;
        cell.parameter = parameter;
        module.patterns[0].At(0, 0, 1) = cell;
        module.patterns[0].At(1, 0, 1).effect = effect; // the parameter is remembered
        Playback playback(module);
        return LastNonZero(playback.Render(4 * 22050));
    };
    const int plain = soundingLength(0, 0);
    EXPECT_LT(soundingLength(1, 0x10), plain);
    EXPECT_GT(soundingLength(2, 0x10), plain);
}

TEST(ModulePlayerTest, TonePortamentoSlidesWithoutRestartingTheSample) {
    auto end = [](bool tonePortamento) {
        Module module = OneChannelModule(ConstantSample(4000, false), 256, 1);
        module.patterns[0].At(0, 0, 1) = Note(kC4);
        Cell second = Note(kC4);
        if (tonePortamento) {
            second.effect = 3; // parameter 0: the target is set but the step does not move
        }
        module.patterns[0].At(2, 0, 1) = second;
        Playback playback(module);
        return LastNonZero(playback.Render(4 * 22050));
    };
    const int once = (4000 * 4096 - 1) / int(NoteStep(kC4)) - 1;
    EXPECT_EQ(end(true), once);
    EXPECT_EQ(end(false), 2 * 441 + once);
}

TEST(ModulePlayerTest, PatternBreakGoesToTheNextOrderAtOnce) {
    Module module = OneChannelModule(ConstantSample(10, false), 8, 1);
    module.patterns.push_back(module.patterns[0]);
    module.orders = {0, 1};
    Cell cut;
    cut.effect = 13;
    cut.parameter = 0x10; // the row named by the parameter is not used
    module.patterns[0].At(1, 0, 1) = cut;
    Playback playback(module);
    playback.Render(2 * 441);
    EXPECT_EQ(playback.player.Order(), 1);
    EXPECT_EQ(playback.player.Row(), 0);
    playback.Render(8 * 441);
    EXPECT_EQ(playback.player.Order(), 0); // order 1 ran its eight rows, then order 0 again
}

TEST(ModulePlayerTest, EnvelopeHoldsAtTheSustainPointUntilKeyOff) {
    struct Case {
        const char* name;
        int sustain;
        int keyOffRow; // -1: none
        int lastSoundingTick;
    };
    // Envelope 64 at tick 0, 32 at tick 4, 0 at tick 8; one tick per row.
    const Case cases[] = {
        {"held until key-off note", 1, 4, 8},
        {"held without key-off", 1, -1, 40},
        {"no sustain: runs to its end", -1, -1, 8},
    };
    for (const Case& c : cases) {
        Module module = OneChannelModule(ConstantSample(1000, true), 64, 1);
        module.instruments[0].volumeEnvelope = {{0, 64}, {4, 32}, {8, 0}};
        module.instruments[0].volumeSustain = c.sustain;
        module.patterns[0].At(0, 0, 1) = Note(kC4);
        if (c.keyOffRow >= 0) {
            module.patterns[0].At(c.keyOffRow, 0, 1).note = 97;
        }
        Playback playback(module);
        const std::vector<int> levels = TickLevels(playback, 40);
        EXPECT_EQ(levels[0], 15998) << c.name;
        EXPECT_NEAR(levels[1], 16000 * 56 * 56 / 64 / 64, 3) << c.name;
        if (c.sustain >= 0) {
            EXPECT_NEAR(levels[4], 3999, 2) << c.name; // held at 32
        }
        int last = -1;
        for (int tick = 0; tick < 40; ++tick) {
            if (levels[size_t(tick)] != 0) {
                last = tick + 1;
            }
        }
        EXPECT_EQ(last, c.lastSoundingTick) << c.name;
    }
}

TEST(ModulePlayerTest, KeyOffEffectReleasesTheEnvelope) {
    Module module = OneChannelModule(ConstantSample(1000, true), 64, 1);
    module.instruments[0].volumeEnvelope = {{0, 64}, {2, 64}, {3, 0}};
    module.instruments[0].volumeSustain = 1;
    module.patterns[0].At(0, 0, 1) = Note(kC4);
    module.patterns[0].At(10, 0, 1).effect = 20;
    Playback playback(module);
    const std::vector<int> levels = TickLevels(playback, 20);
    EXPECT_NE(levels[10], 0);
    EXPECT_EQ(levels[19], 0);
}

TEST(ModulePlayerTest, NotesWithoutAPlayableSampleAreIgnored) {
    Module module = OneChannelModule(ConstantSample(1000, true), 8, 1);
    module.instruments.emplace_back();           // instrument 2 has no samples
    module.instruments[0].noteToSample[kC4] = 5; // mapped to a sample it does not have
    module.patterns[0].At(0, 0, 1) = Note(kC4);
    module.patterns[0].At(1, 0, 1) = Note(40, 2);
    module.patterns[0].At(2, 0, 1) = Note(40, 9);  // no instrument 9
    module.patterns[0].At(3, 0, 1) = Note(120, 1); // no such note
    module.patterns[0].At(4, 0, 1) = Note(40, 0);  // the channel's instrument is still 2
    Playback playback(module);
    EXPECT_EQ(FirstNonZero(playback.Render(8 * 441)), -1);
}

} // namespace

namespace {

// Every output sample is the sample data interpolated linearly with the 12-bit fraction of the
// position, then scaled twice by the volume: ((s x v) >> 16) x v >> 16. Checked on noise, for
// loud and soft volumes and steps below and above one sample per output sample.
TEST(ModulePlayerTest, OutputIsTheInterpolatedSampleScaledTwiceByTheVolume) {
    Sample sample;
    uint32_t seed = 12345;
    for (int i = 0; i < 50000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        sample.data.push_back(int16_t(seed >> 16));
    }
    for (const uint8_t volume : {uint8_t(64), uint8_t(45), uint8_t(20)}) {
        for (const uint8_t note : {uint8_t(30), uint8_t(61), uint8_t(90)}) {
            sample.volume = volume;
            Module module = OneChannelModule(sample, 256, 1);
            module.patterns[0].At(0, 0, 1) = Note(note);
            Playback playback(module);
            const std::vector<int16_t> out = playback.Render(3000);

            const int64_t step = NoteStep(note);
            const int32_t v = int32_t((int64_t(64 * std::min(volume * 1024, 0xFFFF)) >> 6) * 0xFFFF >> 16);
            int mismatches = 0;
            for (int k = 0; k < 3000; ++k) {
                const int64_t position = (k + 1) * step;
                const int32_t first = sample.data[size_t(position >> 12)];
                const int32_t next = sample.data[size_t(position >> 12) + 1];
                const int32_t s = first + (((next - first) * int32_t(position & 4095)) >> 12);
                mismatches += out[size_t(k)] != ((((s * v) >> 16) * v) >> 16);
            }
            EXPECT_EQ(mismatches, 0) << "volume " << int(volume) << ", note " << int(note);
        }
    }
}

// Eight channels of half-scale tones at full volume, each a different note entering on its own
// row (rows of one tick): summed without headroom they would reach four times full scale; with
// it, even their peaks in step stay under it.
Module LoudEightChannelModule() {
    Module module;
    module.channels = 8;
    module.speed = 1;
    module.bpm = 125;
    module.orders = {0};
    module.patterns.resize(1);
    module.patterns[0].rows = 64;
    Sample tone;
    for (int i = 0; i < 64; ++i) {
        tone.data.push_back(int16_t(std::lround(kLevel * std::sin(2 * M_PI * i / 64))));
    }
    tone.loopType = 1;
    tone.loopLength = uint32_t(tone.data.size());
    module.instruments.resize(1);
    module.instruments[0].samples.push_back(tone);
    const uint8_t notes[] = {kC4, kC4 + 3, kC4 + 7, kC4 + 10, kC4 + 14, kC4 + 17, kC4 + 21, kC4 - 12};
    for (int channel = 0; channel < 8; ++channel) {
        module.patterns[0].At(channel, channel, 8) = Note(notes[channel]);
    }
    return module;
}

int ClippedSamples(const std::vector<int16_t>& samples) {
    return int(
        std::count_if(samples.begin(), samples.end(), [](int16_t x) { return x == 32767 || x == -32768; }));
}

TEST(ModulePlayerTest, ManyLoudChannelsMixWithHeadroom) {
    Playback playback(LoudEightChannelModule());
    const std::vector<int16_t> out = playback.Render(44100);
    EXPECT_EQ(ClippedSamples(out), 0);
    double power = 0;
    for (int16_t x : out) {
        power += double(x) * x;
    }
    // Still a full mix, not a whisper: some -18 dBFS.
    EXPECT_GT(std::sqrt(power / out.size()), 32768 * 0.1);
}

TEST(ModulePlayerTest, GlobalVolumeScalesTheWholeMix) {
    struct Case {
        const char* name;
        Cell effect;      // on the rows after the last note starts, on one channel of eight
        int rows;         // how many such rows, each one tick, are played
        int globalVolume; // what it is then
    };
    auto effect = [](uint8_t number, uint8_t parameter) {
        Cell c;
        c.effect = number;
        c.parameter = parameter;
        return c;
    };
    const Case cases[] = {
        {"G40 is full", effect(16, 0x40), 1, 64},
        {"G20 is half", effect(16, 0x20), 1, 32},
        {"G7F is clamped to full", effect(16, 0x7F), 1, 64},
        {"G00 is silence", effect(16, 0), 1, 0},
        {"H08 slides down 8 a tick", effect(17, 0x08), 3, 40},
        {"H40 slides up, no further than full", effect(17, 0x40), 3, 64},
    };
    constexpr int kAllPlaying = 8; // the row after the last note starts
    Playback reference(LoudEightChannelModule());
    const std::vector<int16_t> full = reference.Render((kAllPlaying + 3) * 441);
    for (const Case& c : cases) {
        Module module = LoudEightChannelModule();
        for (int row = kAllPlaying; row < kAllPlaying + c.rows; ++row) {
            module.patterns[0].At(row, 0, 8) = c.effect;
        }
        Playback playback(module);
        const std::vector<int16_t> out = playback.Render((kAllPlaying + c.rows) * 441);
        EXPECT_EQ(playback.player.GlobalVolume(), c.globalVolume) << c.name;
        // The last tick rendered, against the same tick at full global volume.
        const size_t at = out.size() - 200;
        EXPECT_NEAR(out[at], full[at] * c.globalVolume / 64.0, 40) << c.name;
    }
}

} // namespace
