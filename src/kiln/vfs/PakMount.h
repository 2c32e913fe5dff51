#pragma once

#include "kiln/vfs/CompressedFile.h"
#include "kiln/vfs/VfsMount.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace Kiln {

// The logical stream of an archive (all integers 32-bit little-endian):
//   0       entry count N (0 or less: empty archive)
//   4       N entries of 12 bytes: nameOffset, dataOffset, size
//   4+12N   name block size S
//   8+12N   name block: zero-terminated names relative to the mount point, "/" between folders
//   ...     file data at the entries' dataOffset, counted from the start of the stream
// Entries are sorted by name under CompareNoCase, because lookup is a binary search.
struct PakEntry {
    int32_t nameOffset;
    int32_t dataOffset;
    int32_t size;
};

namespace Pak {
// Bounds that refuse the allocations a damaged header asks for; the packer refuses to exceed
// them.
constexpr int32_t kMaxEntries = 1 << 22;
constexpr int32_t kMaxNameBlockSize = 256 << 20;
} // namespace Pak

// A read-only archive. The directory is read when the archive is mounted; file bytes are read on
// demand. A container that fails to open, or a directory that does not fit the stream, leaves
// an empty archive. Entries whose offsets lie outside the stream are cut to what the stream
// holds. Damage() says what Load found wrong, and TakeDamagedFiles which files later reads found
// damaged, so that the owner can name the archive and the file.
class PakMount : public VfsMount {
public:
    PakMount(const NarrowString& point, int mountFlags) : VfsMount(point, mountFlags) {}

    enum class LoadResult {
        Loaded,
        Empty,    // an intact archive without entries (a count of 0 or less)
        Unusable, // no container, or a directory that does not fit the stream: mounts empty
        Repaired, // entries pointed outside the stream and were cut to it
    };
    // Opens the archive at the native path and reads its directory.
    LoadResult Load(const NarrowString& archivePath);
    // What Load found wrong with the archive, in words ("its block table points outside the
    // file"); empty when it looks intact. An archive can load and still be damaged.
    const NarrowString& Damage() const { return damage; }
    const NarrowString& ArchivePath() const { return archivePath; }

    SmartPtr<File> Open(const NarrowString& relativePath) override;
    SmartPtr<File> Create(const NarrowString&) override { return nullptr; }

    int EntryCount() const { return static_cast<int>(directory.size()); }
    const PakEntry& Entry(int index) const { return directory[static_cast<size_t>(index)]; }
    const char* EntryName(int index) const;
    // The entry named `name` (CompareNoCase), or null.
    const PakEntry* Find(const char* name) const;

    // Copies up to `count` bytes of the logical stream at `offset`; thread-safe. With `entry`
    // (one of this archive's, whose bytes the caller reads) a read that meets a damaged block or
    // stops short is recorded against that file.
    size_t ReadAt(int64_t offset, void* buffer, size_t count, const PakEntry* entry = nullptr);
    // The names of the files whose reads met damage since the last call, each file once for the
    // life of the mount. Any thread; allocates only when there is something to say.
    std::vector<NarrowString> TakeDamagedFiles();

private:
    enum class ReadState : uint8_t { Intact, Damaged, Reported };

    CompressedFile archive;
    std::vector<PakEntry> directory;
    std::vector<char> names; // the name block and one extra zero byte
    std::mutex lock;         // around every seek-and-read of `archive`, and readStates
    NarrowString archivePath;
    NarrowString damage;
    std::vector<ReadState> readStates;  // per directory entry
    std::atomic<bool> damageMet{false}; // some entry is Damaged: TakeDamagedFiles has work
};

} // namespace Kiln
