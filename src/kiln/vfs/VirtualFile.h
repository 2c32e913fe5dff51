#pragma once

#include "kiln/core/SmartPtr.h"
#include "kiln/vfs/File.h"

namespace Kiln {

class PakMount;
struct PakEntry;

// A file inside an archive. It keeps its archive alive, so it stays readable after the archive
// is unmounted. Its position is its own; reads lock the archive, seeks never touch it.
class VirtualFile : public File {
public:
    VirtualFile(SmartPtr<PakMount> pak, const PakEntry* entry);

    size_t Read(void* buffer, size_t count) override;
    size_t Write(const void*, size_t) override { return 0; }
    // Positions are clamped to 0 … Size. Returns 1.
    int Seek(long offset, int origin) override;
    long Tell() override { return position; }
    // -1 after Close.
    long Size() override;

    virtual int Close();

private:
    SmartPtr<PakMount> pak;
    const PakEntry* entry; // into the archive's directory, which never changes after loading
    long position = 0;
};

} // namespace Kiln
