/*
 * Checks that two threads reading different files of one archive mounted through Vfs each get the
 * right bytes. Each file is 200000 bytes and blocks are 16384 bytes, so both threads keep moving
 * between blocks of their own file while sharing the mount.
 */
#include "../PakArchive.h"
#include "../TempFolder.h"
#include "kiln/vfs/Vfs.h"

#include <cstring>
#include <gtest/gtest.h>
#include <thread>

using namespace Kiln;

namespace {

// The audio thread streams one file while the main thread reads others from the same archive:
// both share the archive's decoder, so each read must see its own file's bytes.
TEST(ArchiveThreads, TwoThreadsReadOneArchive) {
    TempFolder folder;
    std::vector<PakWriter::Input> files = {{"music.ogg", PakArchive::Noise(200000, 1)},
                                           {"plot.xml", PakArchive::Text(200000, 2)}};
    std::vector<uint8_t> archive = PakArchive::Container(files, {.blockSize = 16384});
    folder.Write("a.pak", std::string(archive.begin(), archive.end()));
    Vfs::Init();
    ASSERT_TRUE(Vfs::MountPak(folder.Path() + "a.pak", "", 0));

    // Each thread opens its own File and makes 400 random reads of up to 5000 bytes. The flag is
    // set only when every read matches, so an early return leaves it false.
    auto reader = [](const PakWriter::Input& input, unsigned seed, bool* ok) {
        SmartPtr<File> file = Vfs::Open(input.name);
        if (!file) {
            return;
        }
        std::mt19937 random(seed);
        std::vector<uint8_t> buffer(5000);
        for (int i = 0; i < 400; ++i) {
            size_t offset = random() % input.data.size();
            file->Seek(static_cast<long>(offset), SeekSet);
            size_t got = file->Read(buffer.data(), buffer.size());
            if (got != std::min(buffer.size(), input.data.size() - offset) ||
                memcmp(buffer.data(), input.data.data() + offset, got) != 0) {
                return;
            }
        }
        *ok = true;
    };
    bool audioOk = false;
    bool mainOk = false;
    // The audio thread gets files[0] by reference through std::cref, not as a copy. The main
    // thread runs the other reader at the same time, and join comes before either flag is read.
    std::thread audio(reader, std::cref(files[0]), 1u, &audioOk);
    reader(files[1], 2u, &mainOk);
    audio.join();
    EXPECT_TRUE(audioOk);
    EXPECT_TRUE(mainOk);
    Vfs::Shutdown();
}

} // namespace
