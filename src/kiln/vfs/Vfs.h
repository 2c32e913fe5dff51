#pragma once

#include "kiln/core/SmartPtr.h"
#include "kiln/core/String.h"
#include "kiln/vfs/CachedFile.h"
#include "kiln/vfs/File.h"
#include "kiln/vfs/NativeMount.h"
#include "kiln/vfs/PakMount.h"
#include "kiln/vfs/VfsMount.h"

namespace Kiln {

// The process's one list of mounts. Paths are virtual ("plot/plot/map.xml"); the mount whose
// mount point is a case-insensitive prefix of the path answers for it.
namespace Vfs {

void Init();
void Shutdown();

// Mounts the archive at the native path `archivePath`. A missing archive mounts nothing and
// returns null; a damaged one mounts as an empty archive.
SmartPtr<PakMount> MountPak(const NarrowString& archivePath, const NarrowString& mountPoint, int flags);
// Mounts a native folder; `directoryPath` ends with "/".
SmartPtr<NativeMount> MountNative(const NarrowString& directoryPath, const NarrowString& mountPoint,
                                  int flags);
SmartPtr<VfsMount> Unmount(const NarrowString& prefix);
void Unmount(VfsMount* mount);
VfsMount* FindMount(const NarrowString& path, VfsMount* start = nullptr);

// A file for reading, or null.
SmartPtr<File> Open(const NarrowString& path);
// A file for writing, or null.
SmartPtr<File> Create(const NarrowString& path);
// The whole file in memory; returned even when the open failed (then IsOpen is false).
SmartPtr<CachedFile> OpenCached(const NarrowString& path);

// Writes `size` bytes as the whole file at `path`; in a native folder the file is written beside
// its name, flushed, synced and renamed into place. False when any step fails, with the reason in
// `error` ("syncing failed: No space left on device"); the file that was there stays as it was.
bool WriteFile(const NarrowString& path, const void* data, size_t size, NarrowString& error);

// Gives the file at `from` the name `to`, replacing any file of that name; both must lie in the
// same native folder mount. False when they do not, or the system refuses.
bool Rename(const NarrowString& from, const NarrowString& to);

} // namespace Vfs

} // namespace Kiln
