/*
 * Tests LoadAudio on XM modules through the virtual file system. A fixture writes module bytes,
 * built by XmTest helpers, into a temporary folder mounted as music/, and deletes the folder after
 * each test. The tests check that a module plays as endless 22050 Hz mono 16-bit audio with length
 * 0. They also check that only the lower-case .xm extension and an existing file load, that damage
 * past a sound header is tolerated, and that files failing the header checks are refused.
 */
#include "kiln/audio/AudioXM.h"
#include "XmTestModules.h"
#include "kiln/audio/LoadAudio.h"
#include "kiln/vfs/Vfs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace XmTest;

namespace {

class AudioXMTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id in the folder name keeps test processes that run at the same time apart.
        folder = std::filesystem::temp_directory_path() / ("kiln_xm_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        // The Vfs is set up for each test and shut down in TearDown before the folder is deleted.
        Kiln::Vfs::Init();
        Kiln::Vfs::MountNative(folder.string() + "/", "music/", 0);
    }
    void TearDown() override {
        Kiln::Vfs::Shutdown();
        std::filesystem::remove_all(folder);
    }
    void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    std::filesystem::path folder;
};

TEST_F(AudioXMTest, LoaderPlaysModulesAsEndless22050HzMono) {
    Module module = OneChannelModule(ConstantSample(100, true), 4, 6, 125);
    module.patterns[0].At(0, 0, 1) = Note(49);
    WriteFile("song.xm", Bytes(module));

    // -7 is a sentinel: LoadAudio must leave the duration untouched for a module.
    int32_t duration = -7;
    Kiln::SmartPtr<Kiln::AudioSource> source = Kiln::LoadAudio("music/song.xm", &duration);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->GetFormat(), (Kiln::AudioFormat{Kiln::SampleS16, 1, 22050}));
    EXPECT_EQ(duration, -7);
    // Length 0 marks a stream with no end.
    EXPECT_EQ(source->GetLength(), 0);

    // The first five ticks of 441 samples are silent, then the note sounds; a module never ends.
    std::vector<int16_t> pcm(22050);
    for (int pass = 0; pass < 10; ++pass) {
        // Counts are in bytes: 44100 bytes fill the 22050-sample buffer, and ten full reads show
        // the output never runs out.
        EXPECT_EQ(source->Read(pcm.data(), 44100), 44100);
        if (pass == 0) {
            EXPECT_EQ(FirstNonZero(pcm), 5 * 441);
        }
    }
    EXPECT_EQ(source->Read(pcm.data(), 7), 6); // whole samples only
    EXPECT_EQ(source->Read(pcm.data(), 0), 0);
    source->Rewind();
    // After Rewind, Seek(100) still leaves Tell at 0.
    source->Seek(100);
    EXPECT_EQ(source->Tell(), 0);
}

TEST_F(AudioXMTest, LoaderNeedsTheExactExtensionAndAFile) {
    const std::vector<uint8_t> bytes = Bytes(OneChannelModule(ConstantSample(10, false)));
    WriteFile("song.XM", bytes);
    // Keeps only the first 100 bytes of a valid module.
    WriteFile("damaged.xm", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 100));
    EXPECT_FALSE(Kiln::LoadAudio("music/song.XM"));
    EXPECT_FALSE(Kiln::LoadAudio("music/missing.xm"));
    // Damage past a sound header is not refused: the module plays what it has (here, silence).
    Kiln::SmartPtr<Kiln::AudioSource> source = Kiln::LoadAudio("music/damaged.xm");
    ASSERT_TRUE(source);
    int16_t pcm[1000];
    // sizeof pcm is 2000 bytes, and all of them are delivered.
    EXPECT_EQ(source->Read(pcm, sizeof pcm), int32_t(sizeof pcm));
}

// A file that is no module at all would play as endless silence: the loader refuses it.
TEST_F(AudioXMTest, LoaderRefusesWhatIsNoModule) {
    const std::vector<uint8_t> module = Bytes(OneChannelModule(ConstantSample(10, false)));
    std::vector<uint8_t> noise(4000);
    uint32_t seed = 12345;
    for (uint8_t& byte : noise) {
        // A fixed seed makes the noise the same on every run.
        seed = seed * 1103515245u + 12345u;
        byte = uint8_t(seed >> 16);
    }
    auto changed = [&module](size_t offset, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> copy = module;
        // Overwrites bytes at `offset` in a copy of the valid module, so each case differs from it
        // in one field.
        std::copy(bytes.begin(), bytes.end(), copy.begin() + long(offset));
        return copy;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"noise", noise},
        {"a wave file", {'R', 'I', 'F', 'F', 0x24, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '}},
        {"signature only", std::vector<uint8_t>(module.begin(), module.begin() + 17)},
        {"cut inside the fixed header", std::vector<uint8_t>(module.begin(), module.begin() + 79)},
        {"signature in lower case", changed(0, {'e'})},
        {"version 2", changed(58, {0x04, 0x02})},
        {"header size 0", changed(60, {0, 0, 0, 0})},
        {"no channels", changed(68, {0, 0})},
    };
    for (const Case& c : cases) {
        WriteFile("bad.xm", c.bytes);
        EXPECT_FALSE(Kiln::LoadAudio("music/bad.xm")) << c.name;
    }
    WriteFile("good.xm", module);
    EXPECT_TRUE(Kiln::LoadAudio("music/good.xm"));
}

} // namespace
