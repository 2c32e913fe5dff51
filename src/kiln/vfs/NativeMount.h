#pragma once

#include "kiln/vfs/VfsMount.h"

namespace Kiln {

// A folder of the operating system. The native path is the folder path (given with its trailing
// "/") followed by the relative path; a relative path that is absolute or has a ".." part would
// leave the folder and opens nothing.
class NativeMount : public VfsMount {
public:
    NativeMount(const NarrowString& directory, const NarrowString& point, int mountFlags)
        : VfsMount(point, mountFlags), directoryPath(directory) {}

    SmartPtr<File> Open(const NarrowString& relativePath) override;
    SmartPtr<File> Create(const NarrowString& relativePath) override;

    const NarrowString& DirectoryPath() const { return directoryPath; }

private:
    NarrowString directoryPath;
};

// Whether a relative path stays inside the folder it is relative to: not absolute and no ".."
// part.
bool StaysInside(const NarrowString& relativePath);

} // namespace Kiln
