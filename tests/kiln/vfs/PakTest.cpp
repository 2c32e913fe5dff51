/*
 * Tests archives mounted through Vfs::MountPak. Each test builds a .pak with
 * PakArchive::Container, saves it in the fixture's temporary folder and mounts it. It then reads
 * through Vfs and compares the result with the content the archive was built from. The fixture
 * starts a fresh mount list for each test and removes the folder afterwards. The cases cover
 * case-blind lookup, stacking and fall-through, clamped seeks, reads across raw and compressed
 * blocks, every storage choice, files kept open after unmount, and missing or empty archives.
 */
#include "PakArchive.h"
#include "TempFolder.h"
#include "kiln/vfs/Vfs.h"
#include "kiln/vfs/VirtualFile.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace Kiln;
using PakWriter::Input;

namespace {

std::string ToString(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Reads in 1000-byte pieces until Read returns 0.
std::string ReadAll(File& file) {
    std::string text;
    char buffer[1000];
    size_t got = 0;
    while ((got = file.Read(buffer, sizeof buffer)) > 0) {
        text.append(buffer, got);
    }
    return text;
}

// Compares without printing megabytes when the texts differ.
::testing::AssertionResult Same(const std::string& actual, const std::string& expected) {
    if (actual == expected) {
        return ::testing::AssertionSuccess();
    }
    // Finds the first index where the two texts differ, or the shorter size when one is a prefix
    // of the other.
    size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) {
        ++at;
    }
    return ::testing::AssertionFailure()
           << "sizes " << actual.size() << " and " << expected.size() << ", first difference at " << at;
}

std::string ReadVirtual(const std::string& path) {
    SmartPtr<File> file = Vfs::Open(path);
    return file ? ReadAll(*file) : "<none>";
}

class PakTest : public ::testing::Test {
protected:
    void SetUp() override { Vfs::Init(); }
    void TearDown() override { Vfs::Shutdown(); }

    // Writes the bytes under name in the fixture folder and returns the full path, which is what
    // MountPak takes.
    std::string Save(const std::string& name, const std::vector<uint8_t>& bytes) {
        folder.Write(name, ToString(bytes));
        return folder.Path() + name;
    }
    // Builds the archive from files with options, saves it as name and mounts it at point. Returns
    // whatever MountPak returns.
    SmartPtr<PakMount> Mount(const std::string& name, const std::vector<Input>& files,
                             const std::string& point, int flags = 0, PakWriter::Options options = {}) {
        return Vfs::MountPak(Save(name, PakArchive::Container(files, options)), point, flags);
    }

    TempFolder folder;
};

// Both the mount point and the names inside the archive match without letter case. A folder part
// such as "plot/scenes" is not a file, and an empty entry opens with size 0. Create on an archive
// path gives null.
TEST_F(PakTest, LookupIgnoresLetterCaseInMountPointAndNames) {
    Mount("plot.pak",
          {{"plot.xml", PakArchive::Bytes("<plot/>")},
           {"Scenes/Harbour/Node_1.xml", PakArchive::Bytes("node one")},
           {"scenes/harbour/node_2.xml", PakArchive::Bytes("node two")},
           {"empty.txt", {}},
           {"zeta", PakArchive::Bytes("z")}},
          "plot/");
    EXPECT_EQ(ReadVirtual("PLOT/Plot.XML"), "<plot/>");
    EXPECT_EQ(ReadVirtual("plot/scenes/harbour/node_1.xml"), "node one");
    EXPECT_EQ(ReadVirtual("Plot/SCENES/HARBOUR/NODE_2.XML"), "node two");
    EXPECT_EQ(ReadVirtual("plot/zeta"), "z");
    SmartPtr<File> empty = Vfs::Open("plot/empty.txt");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->Size(), 0);
    EXPECT_EQ(ReadVirtual("plot/missing.xml"), "<none>");
    EXPECT_EQ(ReadVirtual("plot/scenes"), "<none>");
    EXPECT_EQ(Vfs::Create("plot/plot.xml"), nullptr);
}

// Archives follow the same stacking rule as native folders: the newest mount answers alone unless
// it was mounted with MountFallThrough.
TEST_F(PakTest, LaterMountAnswersAloneUnlessItFallsThrough) {
    Mount("a.pak", {{"both", PakArchive::Bytes("a")}, {"only-a", PakArchive::Bytes("a only")}}, "x/");
    SmartPtr<PakMount> b = Mount("b.pak", {{"both", PakArchive::Bytes("b")}}, "x/");
    EXPECT_EQ(ReadVirtual("x/both"), "b");
    EXPECT_EQ(ReadVirtual("x/only-a"), "<none>");

    Vfs::Unmount(b.Get());
    Mount("b.pak", {{"both", PakArchive::Bytes("b")}}, "x/", MountFallThrough);
    EXPECT_EQ(ReadVirtual("x/both"), "b");
    EXPECT_EQ(ReadVirtual("x/only-a"), "a only");
    EXPECT_EQ(ReadVirtual("x/neither"), "<none>");
}

// Archive files clamp Seek to the range 0 to size and still return 1: past the end stops at 10 and
// before the start at 0. The unknown origin 9 returns 1 and leaves the position at 10.
TEST_F(PakTest, SeeksAreClampedAndReadsAtTheEndGiveNothing) {
    Mount("s.pak", {{"f", PakArchive::Bytes("0123456789")}}, "");
    SmartPtr<File> file = Vfs::Open("f");
    ASSERT_TRUE(file);
    struct Step {
        long offset;
        int origin;
        long expected;
    };
    const Step steps[] = {{0, SeekEnd, 10}, {4, SeekSet, 4},      {3, SeekCurrent, 7}, {100, SeekCurrent, 10},
                          {-3, SeekSet, 0}, {-5, SeekCurrent, 0}, {11, SeekSet, 10},   {5, 9, 10}};
    for (const Step& step : steps) {
        EXPECT_EQ(file->Seek(step.offset, step.origin), 1);
        EXPECT_EQ(file->Tell(), step.expected) << step.offset << " " << step.origin;
    }
    char buffer[4];
    // The steps end at position 10, so nothing is left to read.
    EXPECT_EQ(file->Read(buffer, sizeof buffer), 0u);
    file->Seek(8, SeekSet);
    // From 8, a 4-byte read gets only the 2 bytes that are left.
    EXPECT_EQ(file->Read(buffer, sizeof buffer), 2u);
    EXPECT_EQ(std::string(buffer, 2), "89");

    // Close is reached through VirtualFile. After it, Size is -1 and reads give nothing.
    auto* virtualFile = static_cast<VirtualFile*>(file.Get());
    EXPECT_EQ(virtualFile->Close(), 1);
    EXPECT_EQ(file->Size(), -1);
    file->Seek(0, SeekSet);
    EXPECT_EQ(file->Read(buffer, sizeof buffer), 0u);
}

TEST_F(PakTest, ReadsSpanRawAndCompressedBlocksInAnyOrder) {
    // Alternating text and noise of odd lengths puts raw and compressed blocks side by side and
    // makes files start and end inside blocks.
    std::vector<Input> files;
    std::vector<uint8_t> whole;
    // Even parts are text of 5000 + 1313*i bytes and odd parts are noise of 3000 + 977*i bytes.
    // Part 1, for example, is 3977 bytes, not a multiple of the 4096-byte block, so part
    // boundaries fall inside blocks.
    for (unsigned i = 0; i < 12; ++i) {
        std::vector<uint8_t> part =
            i % 2 ? PakArchive::Noise(3000 + 977 * i, i) : PakArchive::Text(5000 + 1313 * i, i);
        whole.insert(whole.end(), part.begin(), part.end());
    }
    files.push_back({"all.bin", whole});
    files.push_back({"small.txt", PakArchive::Bytes("tail")});
    PakWriter::Statistics statistics;
    std::vector<uint8_t> archive = PakArchive::Container(files, {.blockSize = 4096}, &statistics);
    // The statistics confirm the mix: more than 3 compressed blocks and more than 3 that are not
    // compressed, so reads really cross between the two kinds.
    ASSERT_GT(statistics.compressedBlocks, 3u);
    ASSERT_LT(statistics.compressedBlocks, statistics.blocks - 3);
    Vfs::MountPak(Save("mixed.pak", archive), "", 0);

    SmartPtr<File> file = Vfs::Open("all.bin");
    ASSERT_TRUE(file);
    ASSERT_EQ(file->Size(), static_cast<long>(whole.size()));
    EXPECT_TRUE(Same(ReadAll(*file), ToString(whole)));

    // Backward moves inside a block, jumps between blocks, and reads that cross several blocks.
    std::mt19937 random(7);
    std::vector<uint8_t> buffer(20000);
    for (int i = 0; i < 300; ++i) {
        size_t offset = random() % whole.size();
        // Every tenth read asks for up to 20000 bytes, about five 4096-byte blocks, and the rest
        // ask for under 600. The expected count is cut at the end of the file.
        size_t length = std::min<size_t>(random() % (i % 10 == 0 ? 20000 : 600), buffer.size());
        file->Seek(static_cast<long>(offset), SeekSet);
        size_t got = file->Read(buffer.data(), length);
        ASSERT_EQ(got, std::min(length, whole.size() - offset));
        ASSERT_EQ(memcmp(buffer.data(), whole.data() + offset, got), 0) << offset << " " << length;
    }
    EXPECT_EQ(ReadVirtual("small.txt"), "tail");
}

// Raw, Compressed and Chosen storage must all read back the same bytes. Vfs::Init at the start of
// each round begins a new mount list, so only that round's archive answers.
TEST_F(PakTest, EveryStorageChoiceReadsTheSame) {
    std::vector<Input> files = {{"text", PakArchive::Text(30000, 1)}, {"noise", PakArchive::Noise(20000, 2)}};
    for (PakWriter::BlockStorage storage : {PakWriter::BlockStorage::Raw, PakWriter::BlockStorage::Compressed,
                                            PakWriter::BlockStorage::Chosen}) {
        Vfs::Init();
        Mount("s.pak", files, "", 0, {.blockSize = 8192, .storage = storage});
        EXPECT_TRUE(Same(ReadVirtual("text"), ToString(files[0].data)));
        EXPECT_TRUE(Same(ReadVirtual("noise"), ToString(files[1].data)));
    }
}

// An open file keeps reading correctly after its mount is removed and even after Shutdown, so it
// does not depend on the mount staying alive. Unmount by path returns the removed mount, which
// tests as true.
TEST_F(PakTest, OpenFilesOutliveTheirArchiveMount) {
    Mount("u.pak", {{"kept.txt", PakArchive::Text(50000, 3)}}, "res/");
    SmartPtr<File> file = Vfs::Open("res/kept.txt");
    ASSERT_TRUE(file);
    EXPECT_TRUE(Vfs::Unmount("res/kept.txt"));
    EXPECT_EQ(Vfs::Open("res/kept.txt"), nullptr);
    Vfs::Shutdown();
    EXPECT_TRUE(Same(ReadAll(*file), ToString(PakArchive::Text(50000, 3))));
}

// A missing archive returns null and adds nothing: the native mount's next field stays null.
// Because its empty point matches every path, the native mount answers for plot/ paths.
TEST_F(PakTest, MissingArchiveMountsNothing) {
    SmartPtr<NativeMount> native = Vfs::MountNative(folder.Path(), "", 0);
    EXPECT_EQ(Vfs::MountPak(folder.Path() + "absent.pak", "plot/", 0), nullptr);
    EXPECT_EQ(Vfs::FindMount("plot/anything"), native.Get());
    EXPECT_EQ(native->next, nullptr);
}

// OpenCached loads a whole archived file as well, and Data exposes all 100000 bytes for one
// comparison.
TEST_F(PakTest, CachedFileReadsAWholeArchivedFile) {
    std::vector<uint8_t> text = PakArchive::Text(100000, 4);
    Mount("c.pak", {{"big.xml", text}}, "");
    SmartPtr<CachedFile> cached = Vfs::OpenCached("big.xml");
    ASSERT_TRUE(cached->IsOpen());
    ASSERT_EQ(cached->Size(), static_cast<long>(text.size()));
    EXPECT_EQ(memcmp(cached->Data(), text.data(), text.size()), 0);
}

// An archive built from no files still mounts, reports 0 entries and finds nothing.
TEST_F(PakTest, ArchiveWithoutEntriesFindsNothing) {
    SmartPtr<PakMount> mount = Mount("e.pak", {}, "e/");
    ASSERT_TRUE(mount);
    EXPECT_EQ(mount->EntryCount(), 0);
    EXPECT_EQ(ReadVirtual("e/anything"), "<none>");
}

} // namespace
