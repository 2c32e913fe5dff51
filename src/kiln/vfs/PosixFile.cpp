#include "kiln/vfs/PosixFile.h"

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace Kiln {

std::atomic<bool> diskActivity{false};

namespace {

void MarkDiskActivity() {
    diskActivity.store(true, std::memory_order_relaxed);
}

} // namespace

PosixFile::~PosixFile() {
    Close();
}

size_t PosixFile::Read(void* buffer, size_t length) {
    if (!handle) {
        return 0;
    }
    MarkDiskActivity();
    return fread(buffer, 1, length, handle);
}

size_t PosixFile::Write(const void* buffer, size_t length) {
    if (!handle) {
        return 0;
    }
    MarkDiskActivity();
    size_t written = fwrite(buffer, 1, length, handle);
    if (written != length) {
        writeFailed = true;
    }
    return written;
}

int PosixFile::Seek(long offset, int origin) {
    if (!handle) {
        return 0;
    }
    MarkDiskActivity();
    int whence = 0;
    switch (origin) {
    case SeekSet:
        whence = SEEK_SET;
        break;
    case SeekCurrent:
        whence = SEEK_CUR;
        break;
    case SeekEnd:
        whence = SEEK_END;
        break;
    default:
        return 0;
    }
    return fseek(handle, offset, whence) == 0;
}

long PosixFile::Tell() {
    if (!handle) {
        return 0;
    }
    MarkDiskActivity();
    return ftell(handle);
}

long PosixFile::Size() {
    if (!handle) {
        return 0;
    }
    MarkDiskActivity();
    long position = ftell(handle);
    fseek(handle, 0, SEEK_END);
    long size = ftell(handle);
    fseek(handle, position, SEEK_SET);
    return size;
}

int PosixFile::Create(const NarrowString& path) {
    Close();
    MarkDiskActivity();
    partialPath = path + ".part";
    handle = fopen(partialPath.c_str(), "wb");
    if (!handle) {
        partialPath.clear();
        return 0;
    }
    finalPath = path;
    writeFailed = false;
    return 1;
}

int PosixFile::Open(const NarrowString& path) {
    Close();
    MarkDiskActivity();
    handle = fopen(path.c_str(), "rb");
    if (!handle) {
        return 0;
    }
    // fopen succeeds on a folder and only the reads fail; a folder is not a file here.
    struct stat status {};
    if (fstat(fileno(handle), &status) != 0 || S_ISDIR(status.st_mode)) {
        fclose(handle);
        handle = nullptr;
        return 0;
    }
    return 1;
}

int PosixFile::Close() {
    if (!handle) {
        return 0;
    }
    MarkDiskActivity();
    bool ok = true;
    if (!finalPath.empty()) {
        ok = !writeFailed && fflush(handle) == 0 && fsync(fileno(handle)) == 0;
    }
    ok = fclose(handle) == 0 && ok;
    handle = nullptr;
    if (!finalPath.empty()) {
        if (ok) {
            ok = rename(partialPath.c_str(), finalPath.c_str()) == 0;
        }
        if (!ok) {
            remove(partialPath.c_str());
        }
        finalPath.clear();
        partialPath.clear();
    }
    return ok ? 1 : 0;
}

} // namespace Kiln
