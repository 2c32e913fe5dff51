// Damaged modules: whatever the bytes claim, loading and playing stays inside the buffers,
// allocates in proportion to the file and always comes back.
#include "XmTestModules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace XmTest;

namespace {

// A module that uses every part of the format the player reads: two patterns, an 8-bit and a
// 16-bit sample, a looped one, a volume envelope and a few effects.
Module RichModule() {
    // Two patterns of different lengths and the order list 0, 1, 0 make the player change pattern
    // and come back to the first one. Cells are given as note, instrument, volume, effect and
    // parameter; 97 is the key-off note.
    Module module;
    module.channels = 2;
    module.speed = 2;
    module.orders = {0, 1, 0};
    module.patterns.resize(2);
    module.patterns[0].rows = 8;
    module.patterns[1].rows = 4;
    module.patterns[0].At(0, 0, 2) = Note(49, 1);
    module.patterns[0].At(0, 1, 2) = Note(61, 2);
    module.patterns[0].At(2, 0, 2) = Cell{50, 1, 0x30, 1, 4};
    module.patterns[0].At(4, 1, 2) = Cell{97, 0, 0, 10, 0x0F};
    module.patterns[1].At(0, 0, 2) = Cell{55, 2, 0, 3, 8};
    module.patterns[1].At(1, 1, 2) = Cell{0, 0, 0, 15, 140};

    module.instruments.resize(2);
    Sample eight;
    // A sawtooth of 300 values: the pattern repeats every 30, stepping by 1000 from -15000 to
    // 14000, so the 8-bit sample is not a constant.
    for (int i = 0; i < 300; ++i) {
        eight.data.push_back(int16_t((i % 30 - 15) * 1000));
    }
    eight.sixteenBit = false;
    module.instruments[0].samples.push_back(eight);
    Sample sixteen = ConstantSample(200, true);
    // The loop runs from 50 to 150 and stays inside the 200 values, so the undamaged module itself
    // passes the loop checks in LoadAndPlay.
    sixteen.loopStart = 50;
    sixteen.loopLength = 100;
    module.instruments[1].samples.push_back(sixteen);
    // Envelope points are (tick, value) pairs, with the sustain on the middle point.
    module.instruments[1].volumeEnvelope = {{0, 64}, {10, 40}, {30, 0}};
    module.instruments[1].volumeSustain = 1;
    return module;
}

// Offsets of the written layout (the writer's fixed header sizes).
size_t FirstInstrumentOffset(const std::vector<uint8_t>& bytes) {
    // Walks the pattern headers the writer laid out. It reads the pattern count at 70 and 71, then
    // skips each fixed pattern header plus the packed size stored little-endian at bytes 7 and 8
    // of that header. For packed sizes 20 and 10 the result is kHeaderBytes + 2 ×
    // kPatternHeaderBytes + 30. There are no bounds checks, so it is only called on bytes whose
    // headers are intact.
    size_t offset = Kiln::XmWrite::kHeaderBytes;
    const int patterns = bytes[70] | bytes[71] << 8;
    for (int i = 0; i < patterns; ++i) {
        offset += Kiln::XmWrite::kPatternHeaderBytes + size_t(bytes[offset + 7] | bytes[offset + 8] << 8);
    }
    return offset;
}

// Little-endian, like every field of the format; the caller keeps offset + 1 inside the vector.
void Put16(std::vector<uint8_t>& bytes, size_t offset, uint16_t value) {
    bytes[offset] = uint8_t(value);
    bytes[offset + 1] = uint8_t(value >> 8);
}

void Put32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
    Put16(bytes, offset, uint16_t(value));
    Put16(bytes, offset + 2, uint16_t(value >> 16));
}

// Loads and plays a few seconds; the point is that it comes back (under the sanitizers: cleanly).
void LoadAndPlay(const std::vector<uint8_t>& bytes, const std::string& label) {
    // Each check bounds what the loader kept, whatever the header claimed: counts within the
    // player's limits, and lengths and loops within the decoded data.
    Playback playback(bytes);
    EXPECT_LE(playback.song.patterns.size(), size_t(Kiln::ModulePlayer::kMaxPatterns)) << label;
    EXPECT_LE(playback.song.instruments.size(), size_t(Kiln::ModulePlayer::kMaxInstruments)) << label;
    size_t decoded = 0;
    for (const auto& instrument : playback.song.instruments) {
        for (const auto& sample : instrument.samples) {
            decoded += sample.data.size();
            EXPECT_LE(sample.length, sample.data.size()) << label;
            // The sum is taken in 64 bits, so that a loop start and length near 4 GiB cannot wrap
            // round to a small number and pass.
            EXPECT_LE(uint64_t(sample.loopStart) + sample.loopLength, sample.length) << label;
        }
    }
    // Every decoded value takes at least one byte of the file, so a total above the file size
    // means the loader made up data.
    EXPECT_LE(decoded, bytes.size()) << label; // nothing made up beyond what the file holds
    playback.Render(3 * 22050);
}

TEST(XmDamagedTest, SampleHeaderLargerThanTheRecordIsSkippedWhole) {
    const std::vector<uint8_t> original = Bytes(RichModule());
    Playback reference(original);

    // Both instruments' sample headers grow from 40 to 64 bytes of which the rest is padding.
    std::vector<uint8_t> bytes = original;
    size_t offset = FirstInstrumentOffset(bytes);
    for (int instrument = 0; instrument < 2; ++instrument) {
        // Offset 29 of the instrument header holds the sample header size. It becomes 64, while
        // the loader must still find the 40 bytes it knows at the start of the record.
        Put32(bytes, offset + 29, 64);
        const size_t header = offset + Kiln::XmWrite::kInstrumentHeaderBytes;
        // The padding goes in after the known 40 bytes, so the sample length at the start of the
        // record keeps its offset and can be read back on the next line.
        bytes.insert(bytes.begin() + long(header + 40), 24, 0xEE);
        const uint32_t length = uint32_t(bytes[header] | bytes[header + 1] << 8);
        // The next instrument starts after the grown header and this sample's data. This assumes
        // one sample per instrument, as in RichModule, and that the length fits in 16 bits.
        offset = header + 64 + length;
    }
    Playback grown(bytes);
    ASSERT_EQ(grown.song.instruments.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const auto& expected = reference.song.instruments[i].samples.at(0);
        const auto& sample = grown.song.instruments[i].samples.at(0);
        EXPECT_EQ(sample.length, expected.length);
        EXPECT_EQ(sample.loopLength, expected.loopLength);
        EXPECT_EQ(sample.volume, expected.volume);
        EXPECT_EQ(sample.data, expected.data);
    }
    // The same audio shows the padding was skipped rather than mixed in as sample data.
    EXPECT_EQ(grown.Render(22050), reference.Render(22050));

    // A size that points far past the file only leaves the samples empty.
    Put32(bytes, FirstInstrumentOffset(bytes) + 29, 0xFFFFFFFF);
    LoadAndPlay(bytes, "sample header size 0xFFFFFFFF");
}

TEST(XmDamagedTest, BpmThatGivesTicksOfNoLengthStillAdvances) {
    std::vector<uint8_t> bytes = Bytes(RichModule());
    // Offset 78 is the BPM. At 60000 a tick is shorter than one output sample, and the player must
    // round it up to 1 rather than 0.
    Put16(bytes, 78, 60000);
    Playback playback(bytes);
    EXPECT_EQ(playback.player.SamplesPerTick(), 1);
    playback.Render(200);
    // Order × 100 + row is non-zero for any position other than order 0, row 0, given fewer than
    // 100 rows per pattern.
    EXPECT_NE(playback.player.Order() * 100 + playback.player.Row(), 0);
}

TEST(XmDamagedTest, LoopOfLengthZeroPlaysAsAOneShot) {
    Sample sample = ConstantSample(3000, false);
    sample.loopType = 1;
    sample.loopStart = 1000;
    sample.loopLength = 0;
    Module module = OneChannelModule(sample, 64, 1);
    module.patterns[0].At(0, 0, 1) = Note(49);
    Playback playback(module);
    // Loop type 1 with no length is read as no loop at all.
    EXPECT_FALSE(playback.song.instruments[0].samples[0].IsLooped());
    const std::vector<int16_t> out = playback.Render(22050);
    // Positions are kept in 1/4096 of a sample, and NoteStep(49) is 1521 of them per output
    // sample. So the note runs out after (12288000 - 1) / 1521 = 8078 steps, and the formula gives
    // 8077 as the last sounding sample.
    EXPECT_EQ(LastNonZero(out), (3000 * 4096 - 1) / NoteStep(49) - 1);
}

TEST(XmDamagedTest, EveryTruncationLoadsAsFarAsItGoes) {
    const std::vector<uint8_t> bytes = Bytes(RichModule());
    // Every prefix up to 400 bytes covers the header and the pattern headers byte by byte,
    // starting with the empty file. Past that, every seventh length keeps the run short. Playback
    // must also render without failing.
    for (size_t size = 0; size <= bytes.size(); size += (size < 400 ? 1 : 7)) {
        const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + long(size));
        Playback playback(cut);
        playback.Render(2000);
    }
}

TEST(XmDamagedTest, SizesAndCountsBeyondTheFileOrTheFormat) {
    const std::vector<uint8_t> original = Bytes(RichModule());
    const size_t instrument = FirstInstrumentOffset(original);
    const size_t sampleHeader = instrument + Kiln::XmWrite::kInstrumentHeaderBytes;
    const size_t firstPattern = Kiln::XmWrite::kHeaderBytes;
    struct Case {
        const char* name;
        size_t offset;
        int width; // bytes
        uint32_t value;
    };
    // Header offsets follow the XM header (60 header size, 64 song length, 68 channels, 70
    // patterns, 72 instruments, 76 tempo, 78 BPM, 80 order table). The instrument and sample
    // offsets are relative to the records the writer laid out.
    const Case cases[] = {
        {"header size past the end", 60, 4, 0xFFFFFFFF},
        {"header size 0", 60, 4, 0},
        {"song length 0", 64, 2, 0},
        {"song length 65535", 64, 2, 0xFFFF},
        {"channels 65535", 68, 2, 0xFFFF},
        {"channels 0", 68, 2, 0},
        {"patterns 65535", 70, 2, 0xFFFF},
        {"instruments 65535", 72, 2, 0xFFFF},
        {"tempo 0", 76, 2, 0},
        {"tempo 65535", 76, 2, 0xFFFF},
        {"bpm 0", 78, 2, 0},
        {"order names a missing pattern", 80, 1, 200},
        {"pattern header length past the end", firstPattern, 4, 0xFFFFFFFF},
        {"pattern header length 0", firstPattern, 4, 0},
        {"pattern rows 0", firstPattern + 5, 2, 0},
        {"pattern rows 65535", firstPattern + 5, 2, 0xFFFF},
        {"packed size past the end", firstPattern + 7, 2, 0xFFFF},
        {"instrument header size past the end", instrument, 4, 0xFFFFFFFF},
        {"instrument header size 0", instrument, 4, 0},
        {"instrument header size 30", instrument, 4, 30},
        {"samples 65535", instrument + 27, 2, 0xFFFF},
        {"sample header size 0", instrument + 29, 4, 0},
        {"note map entry 255", instrument + 33 + 49, 1, 255},
        {"volume points 255", instrument + 225, 1, 255},
        {"sustain point 255", instrument + 227, 1, 255},
        {"envelope value 65535", instrument + 129 + 2, 2, 0xFFFF},
        {"envelope tick 65535", instrument + 129 + 4, 2, 0xFFFF},
        {"sample length 4 GiB", sampleHeader, 4, 0xFFFFFFFF},
        {"loop start 4 GiB", sampleHeader + 4, 4, 0xFFFFFFFF},
        {"loop length 4 GiB", sampleHeader + 8, 4, 0xFFFFFFFF},
        {"volume 255", sampleHeader + 12, 1, 255},
        {"finetune -128", sampleHeader + 13, 1, 0x80},
        {"loop type 3", sampleHeader + 14, 1, 3},
        {"relative note 127", sampleHeader + 16, 1, 127},
        {"relative note -128", sampleHeader + 16, 1, 0x80},
    };
    for (const Case& c : cases) {
        // Each case damages a fresh copy, so the faults never add up and each label names the only
        // change.
        std::vector<uint8_t> bytes = original;
        for (int i = 0; i < c.width; ++i) {
            // Written little-endian, width bytes long; at() stops a case whose offset falls
            // outside the file.
            bytes.at(c.offset + size_t(i)) = uint8_t(c.value >> (8 * i));
        }
        LoadAndPlay(bytes, c.name);
    }
}

TEST(XmDamagedTest, DamagedPatternDataPlaysNothingItCannotName) {
    // Every byte value as pattern data: notes past 97, instruments past the module's, cells that
    // run past the end of the data.
    Module module = OneChannelModule(ConstantSample(100, true), 64, 1);
    // Three channels where the writer fills one, so the loader has to take the replaced data as
    // three cells per row.
    module.channels = 3;
    std::vector<uint8_t> bytes = Bytes(module);
    std::vector<uint8_t> data;
    // Each byte value is paired with its complement, 512 bytes in all, so flag bytes, notes and
    // instrument numbers all take every value.
    for (int i = 0; i < 256; ++i) {
        data.push_back(uint8_t(i));
        data.push_back(uint8_t(255 - i));
    }
    const size_t pattern = Kiln::XmWrite::kHeaderBytes;
    const size_t oldSize = size_t(bytes[pattern + 7] | bytes[pattern + 8] << 8);
    // The packed data follows the 9 bytes of pattern header at kHeaderBytes; the old data is
    // removed before the new goes in.
    bytes.erase(bytes.begin() + long(pattern + 9), bytes.begin() + long(pattern + 9 + oldSize));
    bytes.insert(bytes.begin() + long(pattern + 9), data.begin(), data.end());
    // 512 fits in the 16-bit packed size field.
    Put16(bytes, pattern + 7, uint16_t(data.size()));
    LoadAndPlay(bytes, "every byte as pattern data");
}

} // namespace
