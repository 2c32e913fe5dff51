/*
 * Tests the file-backed audio sources: AudioWave on RIFF WAVE bytes built by MakeWave,
 * AudioBuffer, AudioOgg on a recorded fixture, and LoadAudio with PreloadAudio through a mounted
 * Vfs folder. Sources are opened over a MemoryFile or the filesystem and driven through Read,
 * Tell, Rewind and Seek. CheckPositions applies the same position checks to both the WAV and the
 * buffer source. The WAV cases cover chunk walking, refusal of malformed or non-PCM files, format
 * and duration, 8-bit sign conversion and short data; the Ogg cases cover whole reads, seeking and
 * damaged streams.
 */
#include "TestSources.h"

#include "kiln/audio/AudioBuffer.h"
#include "kiln/audio/AudioOgg.h"
#include "kiln/audio/AudioWave.h"
#include "kiln/audio/LoadAudio.h"
#include "kiln/vfs/Vfs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace Kiln {
namespace {

using Testing::MemoryFile;

// Little-endian, as RIFF stores its integers: 0x1234 is pushed as 0x34, then 0x12.
void Put16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}
// Low half first, so 44100 (0xAC44) becomes the bytes 44 AC 00 00.
void Put32(std::vector<uint8_t>& out, uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}
// Copies exactly four characters, with no terminator.
void PutTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(tag[i]));
    }
}

// A RIFF WAVE file: "RIFF" size "WAVE", a fmt chunk of `fmtSize` bytes (16, or 18 with the
// extension size field), the chunks in `between`, then the data chunk under `dataTag`.
struct WaveSpec {
    // Format tag 1 marks integer PCM.
    uint16_t audioFormat = 1;
    uint16_t channels = 2;
    uint32_t rate = 44100;
    uint16_t bits = 16;
    // Counted from after the size field; MakeWave pads or cuts the 16 bytes it writes to this
    // length.
    uint32_t fmtSize = 16;
    std::vector<uint8_t> between = {};
    // Null writes no data chunk at all.
    const char* dataTag = "data";
    std::vector<uint8_t> data = std::vector<uint8_t>(400, 0);
    int64_t claimedDataSize = -1; // -1: the real size
};

std::vector<uint8_t> MakeWave(const WaveSpec& spec) {
    std::vector<uint8_t> out;
    PutTag(out, "RIFF");
    Put32(out, 0); // not read
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, spec.fmtSize);
    Put16(out, spec.audioFormat);
    Put16(out, spec.channels);
    Put32(out, spec.rate);
    // Byte rate and block align follow from the other fields: 44100 x 2 x 16 / 8 = 176400, and 2 x
    // 16 / 8 = 4.
    Put32(out, spec.rate * spec.channels * spec.bits / 8);
    Put16(out, static_cast<uint16_t>(spec.channels * spec.bits / 8));
    Put16(out, spec.bits);
    // 12 bytes of RIFF header and 8 of fmt header come first, so the fmt body ends at 20 +
    // fmtSize; an 18 or 40 adds zero bytes.
    out.resize(20 + spec.fmtSize, 0); // extension size field and whatever follows it
    out.insert(out.end(), spec.between.begin(), spec.between.end());
    if (spec.dataTag) {
        PutTag(out, spec.dataTag);
        // A claimed size lets a case announce more data than actually follows.
        Put32(out, spec.claimedDataSize < 0 ? static_cast<uint32_t>(spec.data.size())
                                            : static_cast<uint32_t>(spec.claimedDataSize));
        out.insert(out.end(), spec.data.begin(), spec.data.end());
    }
    return out;
}

std::vector<uint8_t> Chunk(const char* tag, uint32_t size) {
    std::vector<uint8_t> out;
    PutTag(out, tag);
    Put32(out, size);
    // No pad byte is written after an odd size, so the odd-sized case expects the next chunk
    // straight after the declared bytes.
    out.resize(8 + size, 'x');
    return out;
}

std::vector<uint8_t> Counting(size_t bytes) {
    std::vector<uint8_t> data(bytes);
    for (size_t i = 0; i < bytes; ++i) {
        // Stepping by 7, an odd number, visits all 256 byte values before repeating, so reading
        // from a wrong offset changes the bytes read.
        data[i] = static_cast<uint8_t>(i * 7 + 1);
    }
    return data;
}

SmartPtr<AudioWave> OpenWave(const std::vector<uint8_t>& bytes, int32_t* durationMs = nullptr) {
    return AudioWave::Open(MakeShared<MemoryFile>(bytes), durationMs);
}

TEST(AudioWave, FindsTheDataChunkInFilesOfEveryLayout) {
    struct Case {
        const char* name;
        WaveSpec spec;
    } cases[] = {
        {"plain", {}},
        {"18-byte fmt chunk", {.fmtSize = 18}},
        {"40-byte fmt chunk", {.fmtSize = 40}},
        {"LIST chunk before data", {.between = Chunk("LIST", 26)}},
        {"two chunks, one of odd size",
         {.between =
              [] {
                  auto both = Chunk("fact", 3);
                  auto list = Chunk("LIST", 10);
                  both.insert(both.end(), list.begin(), list.end());
                  return both;
              }()}},
        {"lower-case data tag", {.dataTag = "data"}},
        {"upper-case data tag", {.dataTag = "DATA"}},
        {"mixed-case data tag", {.dataTag = "dAtA"}},
    };
    for (Case& c : cases) {
        // Asking for 2000 bytes must return exactly these 1000, which shows the right chunk was
        // found and reading stops at its end.
        c.spec.data = Counting(1000);
        auto wave = OpenWave(MakeWave(c.spec));
        ASSERT_TRUE(wave) << c.name;
        EXPECT_EQ(wave->GetFormat(), (AudioFormat{SampleS16, 2, 44100})) << c.name;
        EXPECT_EQ(wave->GetLength(), 1000) << c.name;
        std::vector<uint8_t> out(2000);
        EXPECT_EQ(wave->Read(out.data(), 2000), 1000) << c.name;
        out.resize(1000);
        EXPECT_EQ(out, c.spec.data) << c.name;
    }
}

TEST(AudioWave, RejectsWhatIsNotIntegerPcmWithData) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"floating point", MakeWave({.audioFormat = 3, .bits = 32})},
        {"extensible", MakeWave({.audioFormat = 0xFFFE})},
        {"no data chunk", MakeWave({.between = Chunk("LIST", 4), .dataTag = nullptr})},
        {"empty data chunk", MakeWave({.data = {}})},
        {"header cut short",
         [] {
             auto bytes = MakeWave({});
             // Cut to 30 bytes, inside the fmt body that runs from byte 20 to byte 36.
             bytes.resize(30);
             return bytes;
         }()},
        {"fmt size beyond the file",
         [] {
             auto bytes = MakeWave({});
             // Bytes 16 to 19 hold the fmt chunk size, here 0xF0F0F0F0.
             bytes[16] = bytes[17] = bytes[18] = bytes[19] = 0xF0;
             return bytes;
         }()},
        {"chunk size beyond the file", MakeWave({.between =
                                                     [] {
                                                         std::vector<uint8_t> huge;
                                                         PutTag(huge, "junk");
                                                         // A chunk claiming 0xFFFFFFFF bytes with nothing
                                                         // behind it, placed ahead of the data chunk.
                                                         Put32(huge, 0xFFFFFFFF);
                                                         return huge;
                                                     }()})},
        {"empty file", {}},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(OpenWave(c.bytes)) << c.name;
    }
    EXPECT_FALSE(AudioWave::Open(nullptr, nullptr));
}

TEST(AudioWave, FormatAndDurationForEveryLayout) {
    struct Case {
        uint16_t channels;
        uint32_t rate;
        uint16_t bits;
        size_t bytes;
        int32_t sampleFormat, durationMs;
    } cases[] = {
        {2, 44100, 16, 176400, SampleS16, 1002}, // 88200 samples / 88 per ms
        {2, 22050, 16, 88200, SampleS16, 1002},
        {1, 22050, 8, 22050, SampleS8, 1002},
        {1, 11025, 16, 22050, SampleS16, 1002},
        {2, 44100, 24, 264600, 0, 1000},     // no sample format the mixer plays; no crash
        {1, 500, 16, 1000, SampleS16, 1000}, // channels x rate below 1000
        {1, 999, 8, 999, SampleS8, 1000},
        {0, 44100, 16, 100, SampleS16, 0},
        {2, 0, 16, 100, SampleS16, 0},
        {2, 44100, 0, 100, 0, 1},
    };
    for (const Case& c : cases) {
        int32_t duration = -1;
        // The zero-channel, zero-rate and zero-bit cases must still open, with the durations
        // listed.
        auto wave = OpenWave(MakeWave({.channels = c.channels,
                                       .rate = c.rate,
                                       .bits = c.bits,
                                       .data = std::vector<uint8_t>(c.bytes, 0)}),
                             &duration);
        ASSERT_TRUE(wave) << c.channels << "x" << c.rate << "x" << c.bits;
        EXPECT_EQ(wave->GetFormat().sampleFormat, c.sampleFormat)
            << c.channels << "x" << c.rate << "x" << c.bits;
        EXPECT_EQ(duration, c.durationMs) << c.channels << "x" << c.rate << "x" << c.bits;
    }
}

TEST(AudioWave, EightBitSamplesAreHandedOnSigned) {
    // Stored unsigned: 128 is silence.
    auto wave =
        OpenWave(MakeWave({.channels = 1, .rate = 22050, .bits = 8, .data = {128, 129, 127, 255, 0}}));
    ASSERT_TRUE(wave);
    EXPECT_EQ(wave->GetFormat(), (AudioFormat{SampleS8, 1, 22050}));
    std::vector<uint8_t> out(5);
    EXPECT_EQ(wave->Read(out.data(), 5), 5);
    // Unsigned bytes move down by 128: 129 gives 1, 127 gives -1 (0xFF), 255 gives 127 and 0 gives
    // -128 (0x80).
    EXPECT_EQ(out, (std::vector<uint8_t>{0, 1, 0xFF, 127, 0x80}));
}

TEST(AudioWave, DataIsWhatTheFileHolds) {
    // A data chunk that claims more than the file has (a cut file, or a streaming writer's
    // 0xFFFFFFFF) holds what is there.
    for (int64_t claimed : {int64_t{5000}, int64_t{0xFFFFFFFF}, int64_t{0x80000000}}) {
        // Each claim exceeds the 600 bytes written, and 0x80000000 also lies beyond the signed
        // 32-bit range.
        auto wave = OpenWave(MakeWave({.data = Counting(600), .claimedDataSize = claimed}));
        ASSERT_TRUE(wave) << claimed;
        EXPECT_EQ(wave->GetLength(), 600) << claimed;
    }
    // A file that delivers less than its size says: Read reports what really came.
    auto file = MakeShared<MemoryFile>(MakeWave({.data = Counting(600)}));
    auto wave = AudioWave::Open(file, nullptr);
    ASSERT_TRUE(wave);
    // The file is shortened after Open, so only the reads meet the missing 100 bytes; Tell follows
    // what arrived, 500, not what was asked.
    file->data.resize(file->data.size() - 100);
    std::vector<uint8_t> out(600);
    EXPECT_EQ(wave->Read(out.data(), 600), 500);
    EXPECT_EQ(wave->Tell(), 500);
}

// The position rules shared by the WAV and buffer sources.
void CheckPositions(AudioSource& source, const std::vector<uint8_t>& data) {
    const int32_t size = static_cast<int32_t>(data.size());
    std::vector<uint8_t> out(data.size() + 10);
    EXPECT_EQ(source.Read(out.data(), 10), 10);
    // Asks for the whole size again but gets the size - 10 bytes that are left.
    EXPECT_EQ(source.Read(out.data(), size), size - 10);
    EXPECT_EQ(source.Read(out.data(), size), 0) << "past the end";
    EXPECT_EQ(source.Tell(), size);
    source.Rewind();
    EXPECT_EQ(source.Read(out.data(), 4), 4);
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + 4, data.begin())) << "Rewind starts again";
    // Two bytes before the end, so a 10-byte read returns 2.
    source.Seek(size - 2);
    EXPECT_EQ(source.Read(out.data(), 10), 2);
    EXPECT_EQ(out[0], data[data.size() - 2]);
    for (int32_t beyond : {size, size + 1, size + 100000}) {
        source.Seek(beyond);
        EXPECT_EQ(source.Read(out.data(), 10), 0) << "seek to " << beyond;
    }
    // A negative seek lands on the start, so the next byte is data[0].
    source.Seek(-5);
    EXPECT_EQ(source.Read(out.data(), 1), 1);
    EXPECT_EQ(out[0], data[0]);
}

TEST(AudioWave, ReadRewindAndSeek) {
    const auto data = Counting(300);
    auto wave = OpenWave(MakeWave({.between = Chunk("LIST", 7), .data = data}));
    ASSERT_TRUE(wave);
    CheckPositions(*wave, data);
}

TEST(AudioBuffer, ReadRewindAndSeek) {
    const auto data = Counting(300);
    auto copy = std::make_unique<uint8_t[]>(data.size());
    std::memcpy(copy.get(), data.data(), data.size());
    // The buffer takes ownership of the copy: 300 bytes of 16-bit mono.
    AudioBuffer buffer(AudioFormat{SampleS16, 1, 22050}, std::move(copy), 300);
    CheckPositions(buffer, data);
}

std::vector<uint8_t> ReadFixture(const char* name) {
    // A missing fixture yields an empty vector, which later shows up as a failed open or a failed
    // size check.
    std::ifstream in(std::string(KILN_TEST_DATA) + "/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// tone.ogg: one second of 44100 Hz stereo (two sines), made with
// sox -n -r 44100 -c 2 -b 16 tone.wav synth 1 sine 440 sine 660 gain -6; oggenc -q -1 tone.wav
TEST(AudioOgg, ReadsWholeRequestsUntilTheLastShorterOne) {
    int32_t duration = 0;
    auto ogg = AudioOgg::Open(MakeShared<MemoryFile>(ReadFixture("tone.ogg")), &duration);
    ASSERT_TRUE(ogg);
    EXPECT_EQ(ogg->GetFormat(), (AudioFormat{SampleS16, 2, 44100}));
    EXPECT_EQ(duration, 1000);
    // 44100 stereo 16-bit frames are 176400 bytes: 14 full 12288-byte reads (172032 bytes) and a
    // last read of 4368.
    EXPECT_EQ(ogg->GetLength(), 44100 * 4);
    std::vector<uint8_t> first(12288), out(12288);
    int32_t total = 0;
    int32_t read = ogg->Read(first.data(), 12288);
    EXPECT_EQ(read, 12288);
    total += read;
    while ((read = ogg->Read(out.data(), 12288)) == 12288) {
        total += read;
    }
    total += read;
    EXPECT_GT(read, 0);
    EXPECT_EQ(total, ogg->GetLength());
    EXPECT_EQ(ogg->Read(out.data(), 12288), 0);
    ogg->Rewind();
    EXPECT_EQ(ogg->Read(out.data(), 12288), 12288);
    // After Rewind, the first block matches the very first read.
    EXPECT_EQ(out, first);
    ogg->Seek(ogg->GetLength() + 4);
    EXPECT_EQ(ogg->Read(out.data(), 12288), 0) << "past the end";
    ogg->Seek(4 * 44000);
    // 176000 bytes in, 400 remain, so the read comes back short.
    EXPECT_EQ(ogg->Read(out.data(), 12288), 400);
}

TEST(AudioOgg, DamagedStreamsEndWithoutPassingGarbageOn) {
    const auto good = ReadFixture("tone.ogg");
    ASSERT_GT(good.size(), 2000u);
    // A WAV file, the first 40 bytes of the Ogg and a null file must all fail to open.
    EXPECT_FALSE(AudioOgg::Open(MakeShared<MemoryFile>(MakeWave({})), nullptr));
    EXPECT_FALSE(AudioOgg::Open(MakeShared<MemoryFile>(std::vector<uint8_t>(good.begin(), good.begin() + 40)),
                                nullptr));
    EXPECT_FALSE(AudioOgg::Open(nullptr, nullptr));
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"cut in the middle",
         std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2))},
        {"overwritten in the middle",
         [&] {
             auto bytes = good;
             // Lays 300 bytes of 0x5A over the middle of the stream.
             std::fill(bytes.begin() + static_cast<long>(bytes.size() / 2),
                       bytes.begin() + static_cast<long>(bytes.size() / 2) + 300, 0x5A);
             return bytes;
         }()},
    };
    for (const Case& c : cases) {
        auto ogg = AudioOgg::Open(MakeShared<MemoryFile>(c.bytes), nullptr);
        if (!ogg) {
            continue; // refusing it outright is fine too
        }
        std::vector<uint8_t> out(12288);
        int32_t total = 0;
        // Each read must hold whole 4-byte frames and no more than was asked. The total may not
        // exceed one second's 176400 bytes, and some audio from before the damage must come
        // through.
        for (int32_t read; (read = ogg->Read(out.data(), 12288)) > 0;) {
            ASSERT_LE(read, 12288) << c.name;
            ASSERT_EQ(read % 4, 0) << c.name;
            total += read;
            ASSERT_LE(total, 44100 * 4) << c.name;
        }
        EXPECT_GT(total, 0) << c.name;
    }
}

class LoadAudioTest : public testing::Test {
protected:
    // Writes beep.wav and three copies of the Ogg fixture into a folder under the working
    // directory and mounts it as sounds/. TearDown shuts the Vfs down, so each test mounts afresh.
    void SetUp() override {
        folder = std::filesystem::current_path() / "load_audio";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "beep.wav", std::ios::binary)
            .write(reinterpret_cast<const char*>(waveBytes.data()),
                   static_cast<std::streamsize>(waveBytes.size()));
        const auto ogg = ReadFixture("tone.ogg");
        for (const char* name : {"tone.ogg", "TONE.OGG", "tone.ogg.txt"}) {
            std::ofstream(folder / name, std::ios::binary)
                .write(reinterpret_cast<const char*>(ogg.data()), static_cast<std::streamsize>(ogg.size()));
        }
        Vfs::Init();
        Vfs::MountNative(folder.string() + "/", "sounds/", 0);
    }
    void TearDown() override { Vfs::Shutdown(); }

    std::filesystem::path folder;
    // 4410 bytes of mono 16-bit at 22050 Hz are 2205 samples, a tenth of a second, hence the 100
    // ms expected.
    std::vector<uint8_t> waveBytes = MakeWave({.channels = 1, .rate = 22050, .data = Counting(4410)});
};

TEST_F(LoadAudioTest, PicksTheLoaderByCaseSensitiveExtension) {
    int32_t duration = -1;
    auto wave = LoadAudio("sounds/beep.wav", &duration);
    ASSERT_TRUE(wave);
    EXPECT_EQ(wave->GetFormat(), (AudioFormat{SampleS16, 1, 22050}));
    EXPECT_EQ(duration, 100);
    auto ogg = LoadAudio("sounds/tone.ogg", &duration);
    ASSERT_TRUE(ogg);
    EXPECT_EQ(duration, 1000);
    // TONE.OGG and tone.ogg.txt exist with Ogg content yet are refused, so only the exact
    // lower-case extension picks a loader. Missing files, unknown extensions and paths without an
    // extension fail too, and none of them writes the duration, which stays -1.
    for (const char* path : {"sounds/TONE.OGG", "sounds/tone.ogg.txt", "sounds/missing.ogg",
                             "sounds/missing.wav", "sounds/beep.xmx", "ogg", "", "sounds/beep.wav.ogg"}) {
        duration = -1;
        EXPECT_FALSE(LoadAudio(path, &duration)) << path;
        EXPECT_EQ(duration, -1) << path;
    }
    EXPECT_FALSE(LoadAudio("sounds/tone.ogg.wav")) << "an Ogg file is no WAV";
}

TEST_F(LoadAudioTest, PreloadGivesTheSameDataFromMemory) {
    for (const char* path : {"sounds/beep.wav", "sounds/tone.ogg"}) {
        int32_t streamedMs = 0, preloadedMs = 0;
        auto streamed = LoadAudio(path, &streamedMs);
        // The third argument loads the sound into memory. The result must be an AudioBuffer with
        // the same format, duration, length and bytes as the streamed source.
        auto preloaded = LoadAudio(path, &preloadedMs, true);
        ASSERT_TRUE(streamed && preloaded) << path;
        EXPECT_NE(dynamic_cast<AudioBuffer*>(preloaded.Get()), nullptr) << path;
        EXPECT_EQ(preloaded->GetFormat(), streamed->GetFormat()) << path;
        EXPECT_EQ(preloadedMs, streamedMs) << path;
        const int32_t length = streamed->GetLength();
        ASSERT_EQ(preloaded->GetLength(), length) << path;
        std::vector<uint8_t> a(static_cast<size_t>(length)), b(static_cast<size_t>(length));
        EXPECT_EQ(streamed->Read(a.data(), length), length);
        EXPECT_EQ(preloaded->Read(b.data(), length), length);
        EXPECT_EQ(a, b) << path;
    }
    // A null source preloads to nothing.
    EXPECT_FALSE(PreloadAudio(nullptr));
}

} // namespace
} // namespace Kiln
