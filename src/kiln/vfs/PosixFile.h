#pragma once

#include "kiln/vfs/File.h"

#include <atomic>
#include <cstdio>

namespace Kiln {

// Set by every operation on a native file handle; the developer overlay shows and clears it.
// Atomic because the audio thread streams sounds from native files too.
extern std::atomic<bool> diskActivity;

// A native file through C stdio. With no handle, Read, Write, Seek, Tell and Size return 0.
//
// Create does not write the named file directly: it writes a file beside it (the name followed
// by ".part") and renames that into place when the file is closed or destroyed, so a process
// that dies mid-write leaves the previous file intact. A file whose writes failed is removed
// instead of renamed.
class PosixFile : public File {
public:
    PosixFile() = default;
    ~PosixFile() override;
    PosixFile(const PosixFile&) = delete;
    PosixFile& operator=(const PosixFile&) = delete;

    size_t Read(void* buffer, size_t count) override;
    size_t Write(const void* buffer, size_t count) override;
    bool IsOpen() override { return handle != nullptr; }
    int Seek(long offset, int origin) override;
    long Tell() override;
    long Size() override;

    // Both close any handle first; they return nonzero on success. Open refuses folders.
    virtual int Create(const NarrowString& path);
    virtual int Open(const NarrowString& path);
    // Returns nonzero when the handle closed cleanly (for a created file: every byte reached
    // the disk and the file took its final name).
    virtual int Close();

private:
    FILE* handle = nullptr;
    NarrowString finalPath;   // target of the rename; empty for files opened for reading
    NarrowString partialPath; // the file actually written until Close
    bool writeFailed = false;
};

} // namespace Kiln
