/*
 * Keeps a map from each regular file path under the watched folders to its size and modification
 * time, rebuilt by a recursive scan. Watch scans a new folder into the reference look. Changes
 * merges a fresh look of all folders against the reference and then replaces the reference with
 * it. Files takes a fresh look and leaves the reference alone.
 */
#include "kiln/vfs/FolderWatch.h"

#include <dirent.h>
#include <sys/stat.h>

namespace Kiln {

namespace {

// Deeper than any content folder; a link loop ends here instead of going round.
constexpr int kMaxDepth = 32;

} // namespace

void FolderWatch::Watch(const NarrowString& folder) {
    folders.push_back(folder);
    // The scan adds to the existing reference, so files of folders watched earlier keep their
    // stamps.
    Scan(folder, last, 0);
}

void FolderWatch::Scan(const NarrowString& folder, Look& look, int depth) {
    if (depth > kMaxDepth) {
        return;
    }
    DIR* directory = opendir(folder.c_str());
    if (directory == nullptr) {
        return;
    }
    while (const dirent* entry = readdir(directory)) {
        const NarrowString name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        // The folder must end with "/" for this join to form a path, which is why subfolders are
        // passed on with one appended.
        const NarrowString path = folder + name;
        struct stat status {};
        // stat follows symbolic links, so a linked folder is descended like a real one; the depth
        // bound keeps that from recursing without end.
        if (stat(path.c_str(), &status) != 0) {
            continue; // removed while we looked: the next look says so
        }
        if (S_ISDIR(status.st_mode)) {
            Scan(path + "/", look, depth + 1);
        } else if (S_ISREG(status.st_mode)) {
            // The modification time in nanoseconds: 2 s and 5 ns give 2000000005. Entries that are
            // neither folders nor regular files are left out.
            look[path] =
                Stamp{static_cast<int64_t>(status.st_size),
                      static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
        }
    }
    closedir(directory);
}

FolderWatch::Look FolderWatch::Take() const {
    Look look;
    for (const NarrowString& folder : folders) {
        Scan(folder, look, 0);
    }
    return look;
}

std::vector<NarrowString> FolderWatch::Changes() {
    Look now = Take();
    std::vector<NarrowString> changed;
    auto before = last.begin();
    auto after = now.begin();
    // Both looks are in path order: one pass over the two finds the added, removed and changed.
    while (before != last.end() || after != now.end()) {
        // Trace: reference {a, b} and fresh look {b, c}, with b unchanged, give a (only before:
        // removed), then b (matched and equal), then c (only after: added), so the result is [a,
        // c].
        if (after == now.end() || (before != last.end() && before->first < after->first)) {
            changed.push_back((before++)->first);
        } else if (before == last.end() || after->first < before->first) {
            changed.push_back((after++)->first);
        } else {
            if (!(before->second == after->second)) {
                changed.push_back(after->first);
            }
            ++before;
            ++after;
        }
    }
    last = std::move(now);
    return changed;
}

std::vector<NarrowString> FolderWatch::Files() const {
    const Look now = Take();
    std::vector<NarrowString> files;
    files.reserve(now.size());
    for (const auto& entry : now) {
        files.push_back(entry.first);
    }
    return files;
}

} // namespace Kiln
