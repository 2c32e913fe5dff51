#pragma once

#include "kiln/vfs/File.h"

#include <cstdint>
#include <vector>

namespace Kiln {

// A whole file held in memory, or a view of a caller's buffer.
class CachedFile : public File {
public:
    CachedFile() = default;
    // Wraps `size` bytes at `data`: a copy the file owns when `copy` is true, otherwise a view
    // of the caller's buffer, which must outlive the file.
    CachedFile(const void* data, size_t size, bool copy);
    ~CachedFile() override;
    CachedFile(const CachedFile&) = delete;
    CachedFile& operator=(const CachedFile&) = delete;

    size_t Read(void* buffer, size_t count) override;
    size_t Write(const void*, size_t) override { return 0; }
    bool IsOpen() override { return buffer != nullptr; }
    // Sets the position without a bounds check; reads outside the data return 0 bytes.
    int Seek(long offset, int origin) override;
    long Tell() override { return buffer ? position : 0; }
    long Size() override { return static_cast<long>(size); }

    // Closes the file and returns 0: a cached file is never written.
    virtual int Create(const NarrowString& path);
    // Reads the whole virtual file; returns 0 when the VFS has no such file.
    virtual int Open(const NarrowString& path);
    virtual int Close();

    const uint8_t* Data() const { return buffer; }

private:
    std::vector<uint8_t> storage; // the owned bytes; empty for a view of a caller's buffer
    const uint8_t* buffer = nullptr;
    size_t size = 0;
    long position = 0;
};

} // namespace Kiln
