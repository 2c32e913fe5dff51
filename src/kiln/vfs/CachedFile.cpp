#include "kiln/vfs/CachedFile.h"

#include "kiln/vfs/Vfs.h"

#include <cstring>

namespace Kiln {

namespace {

// A stream's Size is only a claim (a damaged archive may claim gigabytes it does not hold), so
// the buffer grows with the bytes that actually arrive and never beyond this bound.
constexpr size_t kMaxCachedSize = size_t{1} << 30;
constexpr size_t kFirstChunk = size_t{1} << 20;

} // namespace

CachedFile::CachedFile(const void* data, size_t dataSize, bool copy) {
    if (copy) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        storage.assign(bytes, bytes + dataSize);
        storage.push_back(0);
        buffer = storage.data();
    } else {
        buffer = static_cast<const uint8_t*>(data);
    }
    size = dataSize;
}

CachedFile::~CachedFile() {
    Close();
}

size_t CachedFile::Read(void* destination, size_t length) {
    if (!buffer || position < 0 || static_cast<size_t>(position) >= size) {
        return 0;
    }
    size_t available = size - static_cast<size_t>(position);
    if (length > available) {
        length = available;
    }
    memcpy(destination, buffer + position, length);
    position += static_cast<long>(length);
    return length;
}

int CachedFile::Seek(long offset, int origin) {
    switch (origin) {
    case SeekSet:
        position = offset;
        break;
    case SeekCurrent:
        position += offset;
        break;
    case SeekEnd:
        position = static_cast<long>(size);
        break;
    default:
        return 0;
    }
    return 1;
}

int CachedFile::Create(const NarrowString&) {
    Close();
    return 0;
}

int CachedFile::Open(const NarrowString& path) {
    Close();
    SmartPtr<File> file = Vfs::Open(path);
    if (!file) {
        return 0;
    }
    file->Seek(0, SeekEnd);
    long claimed = file->Tell();
    file->Seek(0, SeekSet);
    size_t expected = claimed > 0 ? static_cast<size_t>(claimed) : 0;
    if (expected > kMaxCachedSize) {
        expected = kMaxCachedSize;
    }

    std::vector<uint8_t>& data = storage;
    size_t filled = 0;
    while (filled < expected) {
        size_t chunk = expected - filled;
        if (chunk > kFirstChunk && chunk > filled) {
            chunk = filled > kFirstChunk ? filled : kFirstChunk;
        }
        data.resize(filled + chunk);
        size_t got = file->Read(data.data() + filled, chunk);
        filled += got;
        if (got < chunk) {
            break;
        }
    }

    // One byte past the data stays allocated so that an empty file still has a buffer (and so
    // is open).
    data.resize(filled + 1);
    data[filled] = 0;
    buffer = data.data();
    size = filled;
    position = 0;
    return 1;
}

int CachedFile::Close() {
    storage = {};
    buffer = nullptr;
    size = 0;
    position = 0;
    return 1;
}

} // namespace Kiln
