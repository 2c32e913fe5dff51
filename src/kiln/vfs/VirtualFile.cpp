/*
 * Reads one archive member through the PakMount that holds it, keeping a private position inside
 * the member's byte range. Size, Read and Seek all take their bounds from the directory entry, and
 * Close only drops that entry, so later reads return 0 and Size returns -1.
 */
#include "kiln/vfs/VirtualFile.h"

#include "kiln/vfs/PakMount.h"

#include <algorithm>
#include <utility>

namespace Kiln {

VirtualFile::VirtualFile(SmartPtr<PakMount> archive, const PakEntry* directoryEntry)
    : pak(std::move(archive)), entry(directoryEntry) {}

long VirtualFile::Size() {
    return entry ? entry->size : -1;
}

size_t VirtualFile::Read(void* buffer, size_t length) {
    if (!entry || position >= entry->size) {
        return 0;
    }
    // Keeps the read inside the member: at position 90 of a 100-byte entry, a 50-byte request
    // becomes 10.
    length = std::min<size_t>(length, static_cast<size_t>(entry->size - position));
    // The data offset is widened to 64 bits before the position is added. The position then
    // advances only by what ReadAt actually returned.
    size_t got = pak->ReadAt(int64_t{entry->dataOffset} + position, buffer, length, entry);
    position += static_cast<long>(got);
    return got;
}

int VirtualFile::Seek(long offset, int origin) {
    long size = entry ? entry->size : 0;
    switch (origin) {
    case SeekSet:
        position = std::clamp<long>(offset, 0, size);
        break;
    case SeekCurrent:
        // Clamped below too: a negative position would read the bytes before the file.
        if (offset >= size - position) {
            position = size;
        } else if (offset <= -position) {
            position = 0;
        } else {
            position += offset;
        }
        break;
    case SeekEnd:
        position = size;
        break;
    default:
        break;
    }
    return 1;
}

int VirtualFile::Close() {
    entry = nullptr;
    return 1;
}

} // namespace Kiln
