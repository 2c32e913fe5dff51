/*
 * Keeps one process-wide singly linked list of mounts, newest first, and routes virtual paths
 * through it. Open and Create try each mount whose mount point matches, handing it the rest of the
 * path. They stop at the first file returned, or at a failing mount without MountFallThrough.
 * WriteFile builds on Create, and Rename works directly in the folder behind a native mount.
 */
#include "kiln/vfs/Vfs.h"

#include "kiln/vfs/CachedFile.h"
#include "kiln/vfs/NativeMount.h"
#include "kiln/vfs/PakMount.h"
#include "kiln/vfs/PosixFile.h"
#include "kiln/vfs/VfsStaticData.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace Kiln {

namespace {

// Mounts are added and removed on the main thread before and after the game runs, so the list
// itself needs no lock.
SmartPtr<VfsStaticData> current;

// The list is created on first use, so mounting works before Init; Init still replaces it with an
// empty list.
VfsStaticData& List() {
    if (!current) {
        current = MakeShared<VfsStaticData>();
    }
    return *current;
}

void AddMount(VfsMount* mount) {
    VfsStaticData& list = List();
    // Prepending makes the newest mount the first one that Lookup and FindMount try.
    mount->next = list.head;
    list.head = mount;
}

template <class Action>
SmartPtr<File> Lookup(const NarrowString& path, Action action) {
    if (!current) {
        return nullptr;
    }
    for (VfsMount* mount = current->head.Get(); mount; mount = mount->next.Get()) {
        if (!mount->Matches(path)) {
            continue;
        }
        // The mount sees the path with its mount point cut off: mount point "plot/" and path
        // "plot/map.xml" give "map.xml".
        SmartPtr<File> file = action(*mount, path.substr(mount->MountPoint().size()));
        if (file) {
            return file;
        }
        // A failing mount without MountFallThrough hides every older mount for this path.
        if (!(mount->Flags() & MountFallThrough)) {
            return nullptr;
        }
    }
    return nullptr;
}

} // namespace

SmartPtr<VfsStaticData> Vfs::StaticData() {
    return current;
}

void Vfs::Init() {
    current = MakeShared<VfsStaticData>();
}

void Vfs::Shutdown() {
    current.Reset();
}

SmartPtr<PakMount> Vfs::MountPak(const NarrowString& archivePath, const NarrowString& mountPoint, int flags) {
    {
        // The probe checks that the archive opens as a native non-folder, and it is closed at the
        // end of this block.
        PosixFile probe;
        if (!probe.Open(archivePath)) {
            return nullptr;
        }
    }
    SmartPtr<PakMount> mount = MakeShared<PakMount>(mountPoint, flags);
    // The result is not needed here: an unusable archive still mounts, empty, with its reason in
    // Damage().
    mount->Load(archivePath);
    AddMount(mount.Get());
    return mount;
}

SmartPtr<NativeMount> Vfs::MountNative(const NarrowString& directoryPath, const NarrowString& mountPoint,
                                       int flags) {
    SmartPtr<NativeMount> mount = MakeShared<NativeMount>(directoryPath, mountPoint, flags);
    AddMount(mount.Get());
    return mount;
}

SmartPtr<VfsMount> Vfs::Unmount(const NarrowString& prefix) {
    SmartPtr<VfsMount> mount = FindMount(prefix);
    if (mount) {
        Unmount(mount.Get());
    }
    return mount;
}

void Vfs::Unmount(VfsMount* mount) {
    if (!current || !mount) {
        return;
    }
    // keep holds a reference so the mount stays alive while the pointer that owns it is
    // overwritten.
    SmartPtr<VfsMount> keep = mount;
    SmartPtr<VfsMount>* link = &current->head;
    // link points at the owning pointer, either head or some next, so unlinking the head or a
    // middle mount is the same assignment.
    while (*link && link->Get() != mount) {
        link = &(*link)->next;
    }
    if (*link) {
        *link = mount->next;
        mount->next.Reset();
    }
}

VfsMount* Vfs::FindMount(const NarrowString& path, VfsMount* start) {
    if (!current) {
        return nullptr;
    }
    // A null start means the head; the walk from a given mount includes that mount.
    for (VfsMount* mount = start ? start : current->head.Get(); mount; mount = mount->next.Get()) {
        if (mount->Matches(path)) {
            return mount;
        }
    }
    return nullptr;
}

SmartPtr<File> Vfs::Open(const NarrowString& path) {
    return Lookup(path, [](VfsMount& mount, const NarrowString& rest) { return mount.Open(rest); });
}

SmartPtr<File> Vfs::Create(const NarrowString& path) {
    return Lookup(path, [](VfsMount& mount, const NarrowString& rest) { return mount.Create(rest); });
}

SmartPtr<CachedFile> Vfs::OpenCached(const NarrowString& path) {
    SmartPtr<CachedFile> file = MakeShared<CachedFile>();
    file->Open(path);
    return file;
}

bool Vfs::WriteFile(const NarrowString& path, const void* data, size_t size, NarrowString& error) {
    // errno is cleared so that a Create that found no matching mount, and set no error, can be
    // told apart from one the system refused.
    errno = 0;
    SmartPtr<File> file = Create(path);
    if (!file) {
        error = errno != 0 ? NarrowString("creating failed: ") + std::strerror(errno)
                           : NarrowString("no writable folder is mounted there");
        return false;
    }
    const size_t written = size == 0 ? 0 : file->Write(data, size);
    // A native file only takes its name, and has only then surely reached the disk, when it is
    // closed.
    auto* native = dynamic_cast<PosixFile*>(file.Get());
    // Only a native file is closed here, so its flush, sync and rename results reach the caller; a
    // file of any other kind counts as closed.
    const bool closed = native == nullptr || native->Close() != 0;
    if (written != size || !closed) {
        error = native != nullptr && !native->LastError().empty() ? native->LastError()
                                                                  : NarrowString("writing failed");
        return false;
    }
    return true;
}

bool Vfs::Rename(const NarrowString& from, const NarrowString& to) {
    VfsMount* mount = FindMount(from);
    auto* native = dynamic_cast<NativeMount*>(mount);
    // Both names must match the first mount that FindMount returns for `from`, and that mount must
    // be a native folder; otherwise the rename fails.
    if (native == nullptr || !native->Matches(to)) {
        return false;
    }
    const NarrowString fromRest = from.substr(native->MountPoint().size());
    const NarrowString toRest = to.substr(native->MountPoint().size());
    if (!StaysInside(fromRest) || !StaysInside(toRest)) {
        return false;
    }
    return std::rename((native->DirectoryPath() + fromRest).c_str(),
                       (native->DirectoryPath() + toRest).c_str()) == 0;
}

} // namespace Kiln
