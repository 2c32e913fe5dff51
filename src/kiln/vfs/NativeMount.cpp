/*
 * Maps a relative path onto the mount's native folder and opens or creates it as a PosixFile,
 * after refusing any path that would reach outside that folder.
 */
#include "kiln/vfs/NativeMount.h"

#include "kiln/vfs/PosixFile.h"

namespace Kiln {

bool StaysInside(const NarrowString& relativePath) {
    if (!relativePath.empty() && relativePath[0] == '/') {
        return false;
    }
    size_t start = 0;
    // Checks each "/"-separated part, including the empty one after a trailing "/". Only a part
    // that is exactly ".." fails, so "a/../b" is refused and "..b" is kept.
    while (start <= relativePath.size()) {
        size_t end = relativePath.find('/', start);
        if (end == NarrowString::npos) {
            end = relativePath.size();
        }
        if (relativePath.compare(start, end - start, "..") == 0) {
            return false;
        }
        start = end + 1;
    }
    // The C runtime stops at a zero byte, so a name with one would open a different file.
    return relativePath.find('\0') == NarrowString::npos;
}

SmartPtr<File> NativeMount::Open(const NarrowString& relativePath) {
    if (!StaysInside(relativePath)) {
        return nullptr;
    }
    SmartPtr<PosixFile> file = MakeShared<PosixFile>();
    if (!file->Open(directoryPath + relativePath)) {
        return nullptr;
    }
    return file;
}

SmartPtr<File> NativeMount::Create(const NarrowString& relativePath) {
    if (!StaysInside(relativePath)) {
        return nullptr;
    }
    SmartPtr<PosixFile> file = MakeShared<PosixFile>();
    // Create goes through a partial file beside the name, so nothing appears at the final path
    // until the file is closed.
    if (!file->Create(directoryPath + relativePath)) {
        return nullptr;
    }
    return file;
}

} // namespace Kiln
