#include "kiln/vfs/PosixFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace Kiln {

std::atomic<bool> diskActivity{false};

namespace {

void MarkDiskActivity() {
    diskActivity.store(true, std::memory_order_relaxed);
}

// Numbers the partial files of this process.
std::atomic<unsigned> partialSerial{0};

NarrowString Failure(const char* step, int error) {
    return NarrowString(step) + ": " + std::strerror(error);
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
    if (written != length && !writeFailed) {
        writeFailed = true;
        lastError = Failure("writing failed", errno);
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
    lastError.clear();
    partialPath = path + "." + std::to_string(getpid()) + "-" + std::to_string(partialSerial++) + ".part";
    // O_EXCL: a name already there (left by a process that died, or planted) is never written
    // through.
    const int descriptor = open(partialPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor >= 0) {
        handle = fdopen(descriptor, "wb");
    }
    if (!handle) {
        const int error = errno;
        lastError = Failure("creating failed", error);
        if (descriptor >= 0) {
            close(descriptor);
            remove(partialPath.c_str());
        }
        partialPath.clear();
        errno = error; // for callers that only see that no file was made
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
        ok = !writeFailed;
        if (ok && fflush(handle) != 0) {
            ok = false;
            lastError = Failure("flushing failed", errno);
        }
        if (ok && fsync(fileno(handle)) != 0) {
            ok = false;
            lastError = Failure("syncing failed", errno);
        }
    }
    if (fclose(handle) != 0 && ok) {
        ok = false;
        lastError = Failure("closing failed", errno);
    }
    handle = nullptr;
    if (!finalPath.empty()) {
        if (ok && rename(partialPath.c_str(), finalPath.c_str()) != 0) {
            ok = false;
            lastError = Failure("renaming into place failed", errno);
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
