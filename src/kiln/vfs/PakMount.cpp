/*
 * Reads an archive's directory once, checking every count and offset against the stream size and
 * cutting entries that point past it. Afterwards it serves name lookups by binary search and byte
 * reads for opened files. The mutex serialises Load and every seek-and-read on the single archive
 * stream. Reads that meet damage mark their entry, and TakeDamagedFiles hands each such name out
 * once.
 */
#include "kiln/vfs/PakMount.h"

#include "kiln/vfs/VirtualFile.h"

#include <algorithm>
#include <cstring>

namespace Kiln {

namespace {

// Little-endian: the bytes 01 02 00 00 give 513.
int32_t ReadLe32(const uint8_t* bytes) {
    return static_cast<int32_t>(uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
                                uint32_t{bytes[3]} << 24);
}

// Reads exactly `size` bytes, growing the buffer as they arrive, so that a count the stream
// does not hold costs no allocation of that size.
bool ReadExactly(CompressedFile& file, std::vector<uint8_t>& bytes, size_t size) {
    // Chunks of 1 MiB: a 3 MiB request grows the buffer three times, and a bogus count from a
    // damaged header fails at the first short read instead of being allocated whole.
    constexpr size_t kChunk = size_t{1} << 20;
    bytes.clear();
    while (bytes.size() < size) {
        size_t piece = std::min(kChunk, size - bytes.size());
        size_t filled = bytes.size();
        bytes.resize(filled + piece);
        if (file.Read(bytes.data() + filled, piece) != piece) {
            return false;
        }
    }
    return true;
}

} // namespace

PakMount::LoadResult PakMount::Load(const NarrowString& path) {
    std::lock_guard<std::mutex> guard(lock);
    archivePath = path;
    // Everything is reset before any check, so a failed load leaves no entries from an earlier
    // Load.
    directory.clear();
    readStates.clear();
    names.assign(1, 0);
    // What the container check found explains a list that cannot be read better than that.
    const auto unusable = [this](const char* reason) {
        damage = archive.Damage().empty() ? NarrowString(reason) : archive.Damage();
        return LoadResult::Unusable;
    };
    if (!archive.Open(path)) {
        damage = archive.Damage();
        return LoadResult::Unusable;
    }
    damage = archive.Damage();
    int64_t streamSize = archive.Size();
    uint8_t word[4];
    if (archive.Read(word, 4) != 4) {
        return unusable("its file list cannot be read");
    }
    int32_t entryCount = ReadLe32(word);
    if (entryCount <= 0) {
        return LoadResult::Empty;
    }
    // The header alone needs 4 bytes of count, 12 per entry and 4 of name size. Ten entries need
    // 128 bytes, so a shorter stream cannot hold this list.
    if (entryCount > Pak::kMaxEntries || 8 + 12 * int64_t{entryCount} > streamSize) {
        return unusable("its file list does not fit it");
    }
    std::vector<uint8_t> records;
    if (!ReadExactly(archive, records, 12 * static_cast<size_t>(entryCount)) || archive.Read(word, 4) != 4) {
        return unusable("its file list cannot be read");
    }
    int32_t nameSize = ReadLe32(word);
    if (nameSize < 0 || nameSize > Pak::kMaxNameBlockSize ||
        archive.Tell() + int64_t{nameSize} > streamSize) {
        return unusable("its file names do not fit it");
    }
    std::vector<uint8_t> nameBlock;
    if (!ReadExactly(archive, nameBlock, static_cast<size_t>(nameSize))) {
        return unusable("its file names cannot be read");
    }
    names.assign(nameBlock.begin(), nameBlock.end());
    // The extra zero ends a last name that the block leaves unterminated, and it is where
    // out-of-range name offsets are sent.
    names.push_back(0);

    directory.resize(static_cast<size_t>(entryCount));
    bool repaired = false;
    for (size_t i = 0; i < directory.size(); ++i) {
        PakEntry& entry = directory[i];
        entry.nameOffset = ReadLe32(records.data() + 12 * i);
        entry.dataOffset = ReadLe32(records.data() + 12 * i + 4);
        entry.size = ReadLe32(records.data() + 12 * i + 8);
        PakEntry read = entry;
        if (entry.nameOffset < 0 || entry.nameOffset >= nameSize) {
            entry.nameOffset = nameSize; // the extra zero byte: an empty name
        }
        if (entry.dataOffset < 0 || entry.dataOffset > streamSize || entry.size < 0) {
            entry.dataOffset = 0;
            entry.size = 0;
        }
        // Trace: a 1000-byte stream with dataOffset 900 and size 300 gives size 100 and marks the
        // load repaired. An offset equal to the stream size keeps a size of 0.
        entry.size = static_cast<int32_t>(std::min<int64_t>(entry.size, streamSize - entry.dataOffset));
        repaired = repaired || read.nameOffset != entry.nameOffset || read.dataOffset != entry.dataOffset ||
                   read.size != entry.size;
    }
    readStates.assign(directory.size(), ReadState::Intact);
    if (repaired) {
        damage = "some of its files lie outside it";
    }
    // The order is checked only while no other damage is recorded, and the check stops at the
    // first pair that is not strictly ascending, so duplicate names count as out of order. Load
    // still returns Loaded.
    for (int i = 1; i < EntryCount() && damage.empty(); ++i) {
        if (CompareNoCase(EntryName(i - 1), EntryName(i)) >= 0) {
            damage = "its file list is out of order"; // the lookup then misses files
        }
    }
    return repaired ? LoadResult::Repaired : LoadResult::Loaded;
}

const char* PakMount::EntryName(int index) const {
    return names.data() + directory[static_cast<size_t>(index)].nameOffset;
}

const PakEntry* PakMount::Find(const char* name) const {
    int low = 0;
    int high = EntryCount() - 1;
    while (low <= high) {
        // A directory with no entries gives high = -1, so the loop is skipped and null is
        // returned.
        int middle = low + (high - low) / 2;
        int order = CompareNoCase(name, EntryName(middle));
        if (order == 0) {
            return &directory[static_cast<size_t>(middle)];
        }
        if (order < 0) {
            high = middle - 1;
        } else {
            low = middle + 1;
        }
    }
    return nullptr;
}

SmartPtr<File> PakMount::Open(const NarrowString& relativePath) {
    const PakEntry* entry = Find(relativePath.c_str());
    if (!entry) {
        return nullptr;
    }
    return MakeShared<VirtualFile>(SmartPtr<PakMount>(this), entry);
}

size_t PakMount::ReadAt(int64_t offset, void* buffer, size_t length, const PakEntry* entry) {
    std::lock_guard<std::mutex> guard(lock);
    archive.Seek(static_cast<long>(offset), SeekSet);
    const size_t got = archive.Read(buffer, length);
    const bool damaged = archive.TakeReadDamage() || got < length;
    // The range check ignores entries that do not belong to this directory. Only the first
    // damaging read moves a file from Intact to Damaged, and Reported never goes back, so each
    // file is named once.
    if (damaged && entry && entry >= directory.data() && entry < directory.data() + directory.size()) {
        ReadState& state = readStates[static_cast<size_t>(entry - directory.data())];
        if (state == ReadState::Intact) {
            state = ReadState::Damaged;
            // The release pairs with the acquire in TakeDamagedFiles, and the flag lets that
            // method skip the lock when nothing is new.
            damageMet.store(true, std::memory_order_release);
        }
    }
    return got;
}

std::vector<NarrowString> PakMount::TakeDamagedFiles() {
    std::vector<NarrowString> damaged;
    // The flag is cleared before the lock is taken. Damage recorded in between is still found by
    // the loop below, or by the next call.
    if (!damageMet.exchange(false, std::memory_order_acquire)) {
        return damaged;
    }
    std::lock_guard<std::mutex> guard(lock);
    for (size_t i = 0; i < readStates.size(); ++i) {
        if (readStates[i] == ReadState::Damaged) {
            readStates[i] = ReadState::Reported;
            damaged.emplace_back(EntryName(static_cast<int>(i)));
        }
    }
    return damaged;
}

} // namespace Kiln
