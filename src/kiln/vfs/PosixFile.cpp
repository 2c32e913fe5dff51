/*
 * Wraps C stdio in the file interface and sets the disk-activity flag on each handle operation.
 * Open reads the named file directly. Create opens an exclusive partial file named with the
 * process id and a per-process serial. Close flushes, syncs and renames that file into place, or
 * removes it when any step failed, keeping the reason in lastError. RemoveStalePartials parses
 * those names back to a process id and deletes the files whose process is gone.
 */
#include "kiln/vfs/PosixFile.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace Kiln {

std::atomic<bool> diskActivity{false};

namespace {

void MarkDiskActivity() {
    // Relaxed ordering is enough: the flag is a hint for the overlay and publishes no other data.
    diskActivity.store(true, std::memory_order_relaxed);
}

// Numbers the partial files of this process.
std::atomic<unsigned> partialSerial{0};

NarrowString Failure(const char* step, int error) {
    return NarrowString(step) + ": " + std::strerror(error);
}

constexpr char kPartialSuffix[] = ".part";

bool AllDigits(const NarrowString& text) {
    // At most nine digits, so the value stol returns fits a 32-bit pid_t.
    return !text.empty() && text.size() <= 9 && text.find_first_not_of("0123456789") == NarrowString::npos;
}

// The process id in a partial file's name ("name.<pid>-<serial>.part"), or 0 when the name is
// not one of ours.
pid_t PartialOwner(const NarrowString& name) {
    const size_t suffix = sizeof kPartialSuffix - 1;
    // Trace: "save.xml.4242-0.part" leaves the stem "save.xml.4242-0". The last "." and the last
    // "-" bracket "4242", and "0" follows the dash, so 4242 is returned. A dash before the last
    // dot, as in "a-b.txt.part", gives 0.
    if (name.size() <= suffix || name.compare(name.size() - suffix, suffix, kPartialSuffix) != 0) {
        return 0;
    }
    const NarrowString stem = name.substr(0, name.size() - suffix);
    const size_t dot = stem.rfind('.');
    const size_t dash = stem.rfind('-');
    if (dot == NarrowString::npos || dash == NarrowString::npos || dash < dot || dot == 0) {
        return 0;
    }
    const NarrowString pid = stem.substr(dot + 1, dash - dot - 1);
    if (!AllDigits(pid) || !AllDigits(stem.substr(dash + 1))) {
        return 0;
    }
    return static_cast<pid_t>(std::stol(pid));
}

// Signal 0 only tests that the process exists; this process counts as running without asking.
bool IsRunning(pid_t pid) {
    // EPERM: it runs, as another user.
    return pid == getpid() || kill(pid, 0) == 0 || errno == EPERM;
}

} // namespace

std::vector<NarrowString> PosixFile::RemoveStalePartials(const NarrowString& folder) {
    std::vector<NarrowString> removed;
    DIR* directory = opendir(folder.c_str());
    if (!directory) {
        return removed;
    }
    while (const dirent* entry = readdir(directory)) {
        const NarrowString name = entry->d_name;
        const pid_t owner = PartialOwner(name);
        if (owner <= 0 || IsRunning(owner)) {
            continue;
        }
        const NarrowString path = folder + name;
        struct stat status {};
        // lstat keeps a symbolic link with a partial-like name from being followed. Only regular
        // files are removed, and a path is listed only when its removal succeeded.
        if (lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && remove(path.c_str()) == 0) {
            removed.push_back(path);
        }
    }
    closedir(directory);
    return removed;
}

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
    // Only the first short write records a reason, so lastError names what failed first; Close
    // then refuses to rename.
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
    // Measures by seeking to the end and back to the remembered position, so later reads continue
    // where they were.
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
    // Example: "save.xml" in process 4242 with serial 0 is written as "save.xml.4242-0.part". The
    // Close above has already renamed any earlier created file into place.
    partialPath = path + "." + std::to_string(getpid()) + "-" + std::to_string(partialSerial++) + ".part";
    // O_EXCL: a name already there (left by a process that died, or planted) is never written
    // through.
    const int descriptor = open(partialPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor >= 0) {
        handle = fdopen(descriptor, "wb");
    }
    if (!handle) {
        // errno is saved because close and remove below can change it.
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
    // Only created files have a final path; for a file opened for reading, only fclose can fail.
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
    // fclose runs even after an earlier failure, so the handle is always released; its error is
    // recorded only when nothing failed before it.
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
            // After a failed flush, sync, close or rename, the partial file is removed and the
            // file at the final name is left untouched.
            remove(partialPath.c_str());
        }
        finalPath.clear();
        partialPath.clear();
    }
    return ok ? 1 : 0;
}

} // namespace Kiln
