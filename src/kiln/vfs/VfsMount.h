#pragma once

#include "kiln/core/RefCounter.h"
#include "kiln/core/SmartPtr.h"
#include "kiln/core/String.h"
#include "kiln/vfs/File.h"

namespace Kiln {

enum MountFlags {
    // A mount that does not have the file passes the request on to the next matching mount;
    // without this flag its miss is final.
    MountFallThrough = 1,
};

// One entry of the mount list: answers for the virtual paths that begin with its mount point
// (compared without regard to letter case). Other flag bits are kept and not interpreted.
class VfsMount : public RefCounter {
public:
    VfsMount(const NarrowString& point, int mountFlags) : mountPoint(point), flags(mountFlags) {}

    // `relativePath` is the virtual path after the mount point. Null when the mount has no such
    // file or cannot write one.
    virtual SmartPtr<File> Open(const NarrowString& relativePath) = 0;
    virtual SmartPtr<File> Create(const NarrowString& relativePath) = 0;

    const NarrowString& MountPoint() const { return mountPoint; }
    int Flags() const { return flags; }
    // Whether the mount point is a prefix of `path`, ignoring ASCII letter case.
    bool Matches(const NarrowString& path) const;

    SmartPtr<VfsMount> next; // the mount searched after this one

private:
    NarrowString mountPoint;
    int flags;
};

// Folds ASCII letters to lower case and compares bytes, as the archives' directories are
// sorted.
int CompareNoCase(const char* left, const char* right);

} // namespace Kiln
