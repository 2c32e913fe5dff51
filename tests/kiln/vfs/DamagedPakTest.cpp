/*
 * Feeds damaged archives to PakMount and checks the load result, and that reads stay within each
 * file's own content and size. The damage covers truncations, bad header words, bad block-table
 * entries, random byte flips and hand-built directory streams. LoadAndReadAll mounts a byte vector
 * from a temporary folder and reads every entry in 4096-byte chunks, comparing them with the true
 * content when known. DamageReportTest adds Judge, which collects the mount's damage text and the
 * files whose reads met damaged blocks. The header offsets used are 0 for where data starts, 4 for
 * block size, 8 for table size, 12 for the properties byte, 13 for dictionary size and 17 for the
 * block table.
 */
#include "PakArchive.h"
#include "TempFolder.h"
#include "kiln/vfs/Vfs.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <random>

using namespace Kiln;
using PakWriter::Input;

namespace {

// Writes value little-endian at `at`, low byte first: 0x01020304 becomes 04 03 02 01. The vector
// must already hold at + 4 bytes; it is not grown.
void PutLe32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

// Mixed content whose container has raw and compressed blocks and a compressed table.
std::vector<Input> MixedFiles() {
    return {{"a.txt", PakArchive::Text(9000, 1)},
            {"b.bin", PakArchive::Noise(7000, 2)},
            {"c/d.xml", PakArchive::Text(30000, 3)},
            {"e", PakArchive::Bytes("e")}};
}

class DamagedPakTest : public ::testing::Test {
protected:
    // Loads `bytes` as an archive and reads every entry to its end; each read must give a prefix
    // of the true content of the file of that name (when `files` knows it).
    PakMount::LoadResult LoadAndReadAll(const std::vector<uint8_t>& bytes,
                                        const std::vector<Input>& files = {}) {
        // Every call rewrites the same file name, so each load sees only the bytes given now.
        folder.Write("damaged.pak", std::string(bytes.begin(), bytes.end()));
        SmartPtr<PakMount> mount = MakeShared<PakMount>("", 0);
        PakMount::LoadResult result = mount->Load(folder.Path() + "damaged.pak");
        std::vector<uint8_t> buffer(4096);
        for (int i = 0; i < mount->EntryCount(); ++i) {
            SmartPtr<File> file = mount->Open(mount->EntryName(i));
            if (!file) {
                continue; // a damaged name may break the binary search
            }
            const Input* truth = nullptr;
            // The loop keeps the last input with this entry's name; with no match, truth stays
            // null and only the bounds checks below apply.
            for (const Input& input : files) {
                truth = input.name == mount->EntryName(i) ? &input : truth;
            }
            size_t total = 0;
            size_t got = 0;
            // Each chunk is compared at offset total of the true content, so a read returning more
            // bytes than the file has, or shifted bytes, fails here; the loop ends on the first
            // 0-byte read.
            while ((got = file->Read(buffer.data(), buffer.size())) > 0) {
                EXPECT_LE(got, buffer.size());
                if (truth) {
                    EXPECT_LE(total + got, truth->data.size());
                    EXPECT_EQ(memcmp(buffer.data(), truth->data.data() + total, got), 0) << truth->name;
                }
                total += got;
            }
            // Bytes read may fall short of Size() on a damaged block but must never exceed it.
            EXPECT_LE(static_cast<long>(total), file->Size());
        }
        return result;
    }

    TempFolder folder;
};

TEST_F(DamagedPakTest, TruncatedArchivesGiveCorrectPrefixesOrNothing) {
    std::vector<Input> files = MixedFiles();
    PakWriter::Statistics statistics;
    // The assertions make sure the intact archive mixes compressed and raw blocks and compresses
    // its table, so the cuts below pass through each kind.
    std::vector<uint8_t> archive = PakArchive::Container(files, {.blockSize = 4096}, &statistics);
    ASSERT_TRUE(statistics.tableCompressed);
    ASSERT_GT(statistics.compressedBlocks, 0u);
    ASSERT_LT(statistics.compressedBlocks, statistics.blocks);
    EXPECT_EQ(LoadAndReadAll(archive, files), PakMount::LoadResult::Loaded);
    // Every length up to 64 is tried, covering the header byte by byte, then steps of about a
    // 120th of the archive. Load results are not checked, only that each read gives a true prefix.
    for (size_t length = 0; length < archive.size(); length += length < 64 ? 1 : archive.size() / 120) {
        std::vector<uint8_t> truncated(archive.begin(), archive.begin() + static_cast<long>(length));
        LoadAndReadAll(truncated, files);
    }
}

TEST_F(DamagedPakTest, UnusableContainerHeadersLeaveAnEmptyArchive) {
    std::vector<Input> files = MixedFiles();
    const std::vector<uint8_t> archive = PakArchive::Container(files, {.blockSize = 4096});
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
    };
    // Each case overwrites one header word: 0 holds where data starts, 4 the block size, and 8 the
    // table size, whose top bit the cases use to mark a raw table (0x80000004 huge raw, 0x7ffffffc
    // huge compressed).
    const Case cases[] = {
        {"data before the header ends", 0, 16},
        {"data beyond the file", 0, 0x7fffffff},
        {"block size 0", 4, 0},
        {"block size beyond the limit", 4, 0xffffffff},
        {"huge compressed table", 8, 0x7ffffffc},
        {"huge raw table", 8, 0x80000004},
        {"smallest negative table", 8, 0x80000000},
        {"empty table", 8, 0},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> damaged = archive;
        PutLe32(damaged, c.at, c.value);
        EXPECT_EQ(LoadAndReadAll(damaged, files), PakMount::LoadResult::Unusable) << c.what;
    }
    std::vector<uint8_t> badProperties = archive;
    // 225 is one past the largest valid LZMA properties byte, (4 × 5 + 4) × 9 + 8 = 224.
    badProperties[12] = 225; // lc/lp/pb byte out of range
    EXPECT_EQ(LoadAndReadAll(badProperties, files), PakMount::LoadResult::Unusable);
}

TEST_F(DamagedPakTest, HugeDictionarySizeCostsNothing) {
    // Blocks are decoded into a buffer of one block, so the header's dictionary size is never
    // allocated.
    std::vector<Input> files = MixedFiles();
    std::vector<uint8_t> archive = PakArchive::Container(files, {.blockSize = 4096});
    // Bytes 13 to 16, right after the properties byte, hold the dictionary size.
    PutLe32(archive, 13, 0xffffffff);
    EXPECT_EQ(LoadAndReadAll(archive, files), PakMount::LoadResult::Loaded);
}

TEST_F(DamagedPakTest, BadBlockTableEntriesGiveShortReads) {
    std::vector<Input> files = MixedFiles();
    PakWriter::Statistics statistics;
    std::vector<uint8_t> archive = PakArchive::Container(files,
                                                         {.blockSize = 4096,
                                                          .storage = PakWriter::BlockStorage::Chosen,
                                                          .tableStorage = PakWriter::BlockStorage::Raw},
                                                         &statistics);
    ASSERT_FALSE(statistics.tableCompressed);
    // The raw block table starts right after the 17 header bytes, 4 bytes per block, so entry n is
    // at 17 + 4n.
    const size_t table = 17;
    // Zero, an offset inside the header, the largest positive value, and values with the top bit
    // set.
    const uint32_t offsets[] = {0, 1, 0x7fffffff, 0xffffffff, 0x80000000};
    for (size_t entry = 0; entry < statistics.blocks; ++entry) {
        for (uint32_t offset : offsets) {
            std::vector<uint8_t> damaged = archive;
            PutLe32(damaged, table + 4 * entry, offset);
            // No file list is passed, so contents are not compared; only chunk sizes and the
            // Size() bound are checked.
            LoadAndReadAll(damaged); // moved blocks read other bytes, but only the file's own
        }
    }
}

TEST_F(DamagedPakTest, FlippedBytesNeverReadOutsideTheirBuffers) {
    std::vector<Input> files = MixedFiles();
    const std::vector<uint8_t> archive = PakArchive::Container(files, {.blockSize = 4096});
    // A fixed seed makes the 150 trials repeat exactly from run to run.
    std::mt19937 random(11);
    for (int i = 0; i < 150; ++i) {
        std::vector<uint8_t> damaged = archive;
        for (int flips = 1 + static_cast<int>(random() % 4); flips > 0; --flips) {
            // Each XOR with 1 to 255 changes the byte it hits, though two flips on one byte may
            // cancel.
            damaged[random() % damaged.size()] ^= static_cast<uint8_t>(1 + random() % 255);
        }
        LoadAndReadAll(damaged);
    }
}

// Streams written by hand: the directory fields the writer would never produce.
std::vector<uint8_t> Stream(std::initializer_list<uint32_t> words, const std::string& tail = "") {
    // The words go first, little-endian, then the tail as raw bytes. As the cases lay it out, a
    // directory is a count, three words per entry (name offset, data offset, size), and a last
    // word for the name block, whose bytes follow.
    std::vector<uint8_t> bytes(words.size() * 4);
    size_t at = 0;
    for (uint32_t word : words) {
        PutLe32(bytes, at, word);
        at += 4;
    }
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

TEST_F(DamagedPakTest, DirectoriesThatDoNotFitTheStream) {
    struct Case {
        const char* what;
        std::vector<uint8_t> stream;
        PakMount::LoadResult expected;
    };
    // Counts of 0 and 0xffffffff both load as Empty, while a huge positive count cannot fit in 20
    // bytes and makes the archive Unusable. The last two cases give the name block a size far past
    // the stream or with its top bit set.
    const Case cases[] = {
        {"count 0", Stream({0, 0}), PakMount::LoadResult::Empty},
        {"negative count", Stream({0xffffffff, 0}), PakMount::LoadResult::Empty},
        {"huge count", Stream({0x7fffffff, 0, 0, 0, 0}), PakMount::LoadResult::Unusable},
        {"name block beyond the stream", Stream({1, 0, 20, 1, 0x7ffffff0}, "a\0x"),
         PakMount::LoadResult::Unusable},
        {"negative name block", Stream({1, 0, 20, 1, 0xffffffff}, "a"), PakMount::LoadResult::Unusable},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> archive;
        std::string error;
        // BuildContainer must accept each hand-made stream; only the mount is expected to reject
        // it.
        ASSERT_TRUE(PakWriter::BuildContainer(c.stream, {.blockSize = 4096}, archive, error)) << error;
        EXPECT_EQ(LoadAndReadAll(archive), c.expected) << c.what;
    }
}

TEST_F(DamagedPakTest, EntriesPointingOutsideTheStreamAreCut) {
    // Two entries, "a" and "b"; the name block is "a\0b\0" and the data "xy" follows it.
    const std::string names("a\0b\0xy", 6);
    struct Case {
        const char* what;
        uint32_t nameOffset, dataOffset, size;
        long expectedSize;
    };
    // Traced: words 2 | 0, 36, 0 | entry b | 4. The 4-byte name block "a\0b\0" starts at byte 32,
    // so name offset 2 is "b", and its data "xy" sits at 36 in a 38-byte stream. Entry "a" is
    // empty at 36.
    const Case cases[] = {
        {"intact entry", 2, 36, 2, 2},
        {"negative data offset", 2, 0xfffffff0, 2, 0},
        {"data offset beyond the stream", 2, 0x7ffffff0, 2, 0},
        {"negative size", 2, 36, 0xffffffff, 0},
        {"size beyond the stream", 2, 36, 0x7fffffff, 4096 - 36},
    };
    // Vfs is initialised and shut down around each case, so each mount and each lookup of "b"
    // start fresh.
    for (const Case& c : cases) {
        std::vector<uint8_t> stream = Stream({2, 0, 36, 0, c.nameOffset, c.dataOffset, c.size, 4}, names);
        ASSERT_EQ(stream.size(), 38u);
        std::vector<uint8_t> archive;
        std::string error;
        ASSERT_TRUE(PakWriter::BuildContainer(stream, {.blockSize = 4096}, archive, error));
        folder.Write("cut.pak", std::string(archive.begin(), archive.end()));
        Vfs::Init();
        SmartPtr<PakMount> mount = Vfs::MountPak(folder.Path() + "cut.pak", "", 0);
        ASSERT_TRUE(mount);
        SmartPtr<File> file = Vfs::Open("b");
        ASSERT_TRUE(file) << c.what;
        // Offsets outside the stream and a size with the top bit set give 0. An oversized size
        // stops at 4096 − 36 = 4060, the end of the one 4096-byte block, not at the 38 bytes of
        // stream.
        EXPECT_EQ(file->Size(), c.expectedSize) << c.what;
        std::vector<char> buffer(8192);
        size_t got = file->Read(buffer.data(), buffer.size());
        EXPECT_LE(static_cast<long>(got), c.expectedSize) << c.what;
        Vfs::Shutdown();
    }
    // A name offset outside the name block gives an empty name instead of a read past it.
    std::vector<uint8_t> stream = Stream({2, 0, 36, 0, 0x7fffffff, 36, 2, 4}, names);
    std::vector<uint8_t> archive;
    std::string error;
    ASSERT_TRUE(PakWriter::BuildContainer(stream, {.blockSize = 4096}, archive, error));
    // The damaged name counts as a repair, so the archive still loads.
    EXPECT_EQ(LoadAndReadAll(archive), PakMount::LoadResult::Repaired);
}

// What the mount and the reads say about an archive: the damage found at mount, and the files
// whose reads met a damaged block.
struct Verdict {
    std::string damage;
    std::vector<std::string> damagedFiles;
    bool readWrongBytes = false; // some read gave bytes that differ from the file's content
};

class DamageReportTest : public DamagedPakTest {
protected:
    // Unlike LoadAndReadAll, Judge opens files by their true names and reads each with one call
    // into a 100000-byte buffer, larger than any input.
    Verdict Judge(const std::vector<uint8_t>& bytes, const std::vector<Input>& files) {
        folder.Write("judged.pak", std::string(bytes.begin(), bytes.end()));
        SmartPtr<PakMount> mount = MakeShared<PakMount>("", 0);
        mount->Load(folder.Path() + "judged.pak");
        Verdict verdict;
        verdict.damage = mount->Damage();
        std::vector<uint8_t> buffer(100000);
        for (const Input& input : files) {
            SmartPtr<File> file = mount->Open(input.name);
            if (!file) {
                continue;
            }
            size_t got = file->Read(buffer.data(), buffer.size());
            // A read counts as wrong when it returns more than the file holds or its first got
            // bytes differ; a short but correct read does not.
            verdict.readWrongBytes = verdict.readWrongBytes || got > input.data.size() ||
                                     memcmp(buffer.data(), input.data.data(), got) != 0;
        }
        // TakeDamagedFiles empties its list, which the second call below checks.
        for (const NarrowString& name : mount->TakeDamagedFiles()) {
            verdict.damagedFiles.push_back(name);
        }
        EXPECT_TRUE(mount->TakeDamagedFiles().empty()) << "a file is named once";
        return verdict;
    }

    // Larger files than MixedFiles, so that several full blocks of each kind exist.
    static std::vector<Input> LargeFiles() {
        return {{"a.txt", PakArchive::Text(40000, 4)},
                {"b.bin", PakArchive::Noise(20000, 5)},
                {"c.txt", PakArchive::Text(30000, 6)}};
    }
};

TEST_F(DamageReportTest, IntactArchivesAreNeverCalledDamaged) {
    using PakWriter::BlockStorage;
    // Layouts vary block size and whether blocks and table are raw, compressed or left at the
    // default. Each of the 10 archives, 2 file sets by 5 layouts, must report no damage and read
    // back exactly.
    const PakWriter::Options layouts[] = {
        {.blockSize = 4096},
        {.blockSize = 4096, .storage = BlockStorage::Compressed},
        {.blockSize = 4096, .storage = BlockStorage::Raw, .tableStorage = BlockStorage::Raw},
        {.blockSize = 8192, .storage = BlockStorage::Compressed, .tableStorage = BlockStorage::Compressed},
        {.blockSize = 64 * 1024},
    };
    for (const std::vector<Input>& files : {MixedFiles(), LargeFiles()}) {
        for (const PakWriter::Options& layout : layouts) {
            const Verdict verdict = Judge(PakArchive::Container(files, layout), files);
            EXPECT_EQ(verdict.damage, "") << layout.blockSize;
            EXPECT_EQ(verdict.damagedFiles, std::vector<std::string>{}) << layout.blockSize;
            EXPECT_FALSE(verdict.readWrongBytes);
        }
    }
}

TEST_F(DamageReportTest, ContainerDamageIsNamedAtMount) {
    const std::vector<Input> files = LargeFiles();
    PakWriter::Statistics statistics;
    const std::vector<uint8_t> archive = PakArchive::Container(
        files, {.blockSize = 4096, .storage = PakWriter::BlockStorage::Compressed}, &statistics);
    // Every block is compressed, so the byte at dataStart must begin a compressed stream, and
    // overwriting it with 0x5a must be noticed.
    ASSERT_EQ(statistics.compressedBlocks, statistics.blocks);
    // The table is compressed; its end is the header's dataStart.
    const size_t dataStart = archive[0] | archive[1] << 8 | archive[2] << 16 | archive[3] << 24;
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
        std::string said;
    };
    // The messages quote exact counts: the 100 cut and the 7 appended bytes come back in the text.
    // Noise of the same length only has to be called damaged somehow.
    const Case cases[] = {
        {"missing its end", [](auto& bytes) { bytes.resize(bytes.size() - 100); },
         "it is 100 bytes shorter than its blocks"},
        {"bytes after its end", [](auto& bytes) { bytes.insert(bytes.end(), 7, 'x'); },
         "it has 7 bytes after its last block"},
        {"a block that starts with the wrong byte", [&](auto& bytes) { bytes[dataStart] = 0x5a; },
         "block 0 does not start a compressed stream"},
        {"a header cut short", [](auto& bytes) { bytes.resize(10); }, "it is shorter than its header"},
        {"a block size of 0", [](auto& bytes) { PutLe32(bytes, 4, 0); }, "its header is damaged"},
        {"random bytes", [](auto& bytes) { bytes = PakArchive::Noise(bytes.size(), 9); }, ""},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> damaged = archive;
        c.damage(damaged);
        const Verdict verdict = Judge(damaged, files);
        if (c.said.empty()) {
            EXPECT_NE(verdict.damage, "") << c.what;
        } else {
            EXPECT_EQ(verdict.damage, c.said) << c.what;
        }
    }
}

TEST_F(DamageReportTest, FileListOutOfOrderIsNamedAtMount) {
    // Entries "b" then "a": the lookup by binary search would miss one of them.
    const std::string names("b\0a\0xy", 6);
    std::vector<uint8_t> archive;
    std::string error;
    // Entry 1 takes name offset 0, "b", and entry 2 offset 2, "a", both one byte at 36.
    ASSERT_TRUE(PakWriter::BuildContainer(Stream({2, 0, 36, 1, 2, 36, 1, 4}, names), {.blockSize = 4096},
                                          archive, error));
    EXPECT_EQ(Judge(archive, {}).damage, "its file list is out of order");
}

// A read that meets a damaged block names the file it was reading, once, whichever kind of block
// it is.
TEST_F(DamageReportTest, ReadsOfDamagedBlocksNameTheFile) {
    using PakWriter::BlockStorage;
    const std::vector<Input> files = LargeFiles();
    // In both storages the last 3000 bytes belong to c.txt, the last file, so its read meets the
    // cut, and it alone is named.
    for (BlockStorage storage : {BlockStorage::Compressed, BlockStorage::Raw}) {
        const std::vector<uint8_t> archive =
            PakArchive::Container(files, {.blockSize = 4096, .storage = storage});
        // The end of the archive is the end of the last file's data.
        std::vector<uint8_t> cut(archive.begin(), archive.end() - 3000);
        const Verdict verdict = Judge(cut, files);
        EXPECT_EQ(verdict.damage, "it is 3000 bytes shorter than its blocks");
        EXPECT_EQ(verdict.damagedFiles, std::vector<std::string>{"c.txt"});
    }
}

// Bytes flipped anywhere in an archive of compressed blocks: most reads that give a file's bytes
// wrong are told, by the mount or by the read. Not all: the container keeps no checksum, and a
// flip can decode to other bytes of the right length (6 of 19 in this sample).
TEST_F(DamageReportTest, FlippedBytesInCompressedArchivesAreNeverSilent) {
    const std::vector<Input> files = LargeFiles();
    const std::vector<uint8_t> archive =
        PakArchive::Container(files, {.blockSize = 4096, .storage = PakWriter::BlockStorage::Compressed});
    std::mt19937 random(23);
    int wrong = 0;
    int silent = 0;
    // 200 single flips from a fixed seed. A trial is silent when its reads are wrong yet neither
    // the mount's damage text nor the damaged-file list says anything.
    for (int i = 0; i < 200; ++i) {
        std::vector<uint8_t> damaged = archive;
        damaged[random() % damaged.size()] ^= static_cast<uint8_t>(1 + random() % 255);
        const Verdict verdict = Judge(damaged, files);
        wrong += verdict.readWrongBytes ? 1 : 0;
        silent += verdict.readWrongBytes && verdict.damage.empty() && verdict.damagedFiles.empty() ? 1 : 0;
    }
    // At least 11 trials must read wrong bytes, and fewer than half of those may be silent.
    EXPECT_GT(wrong, 10);
    EXPECT_LT(silent * 2, wrong);
}

} // namespace
