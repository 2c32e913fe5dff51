#pragma once

#include "kiln/vfs/File.h"

#include <atomic>
#include <cstdio>
#include <vector>

namespace Kiln {

// Set by every operation on a native file handle; the developer overlay shows and clears it.
// Atomic because the audio thread streams sounds from native files too.
extern std::atomic<bool> diskActivity;

// A native file through C stdio. With no handle, Read, Write, Seek, Tell and Size return 0.
//
// Create does not write the named file directly: it writes a file beside it (the name followed
// by "." + the process id + "-" + a number of this process + ".part", so that two processes, or
// two files of one process, writing the same name never share a partial file) and renames that
// into place when the file is closed or destroyed, flushed and synced first, so a process that
// dies mid-write leaves the previous file intact. A file whose writes failed is removed instead
// of renamed, and the previous file stays as it was.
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

    // Why the last Create, Write or Close of a created file failed, in words with the system's
    // reason ("syncing failed: No space left on device"); empty while nothing has failed.
    const NarrowString& LastError() const { return lastError; }

    // Removes from the native folder `folder` (ending with "/") the partial files that processes
    // no longer running left behind (killed half-way through a write); those of running
    // processes, this one included, stay. Returns the paths removed.
    static std::vector<NarrowString> RemoveStalePartials(const NarrowString& folder);

private:
    FILE* handle = nullptr;
    NarrowString finalPath;   // target of the rename; empty for files opened for reading
    NarrowString partialPath; // the file actually written until Close
    bool writeFailed = false;
    NarrowString lastError;
};

} // namespace Kiln
