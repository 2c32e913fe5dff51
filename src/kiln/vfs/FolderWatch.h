#pragma once

#include "kiln/core/String.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Kiln {

// Notices files that change in a set of native folders by looking at them: every file under the
// folders (at any depth) with its size and modification time. Changes compares a fresh look with
// the last one; a file written, added or removed since then is a change. Cheap enough to call a
// few times a second on a story's folders (a few hundred files: see bench/).
class FolderWatch {
public:
    // Adds `folder` (a native path ending with "/") and takes its first look.
    void Watch(const NarrowString& folder);
    // The files (native paths) added, removed or changed since the last call or Watch, in path
    // order; the look becomes the new reference.
    std::vector<NarrowString> Changes();
    // Every file under the folders now, in path order; the reference look stays as it was.
    std::vector<NarrowString> Files() const;

private:
    struct Stamp {
        int64_t size = 0;
        int64_t modifiedNs = 0;
        bool operator==(const Stamp& other) const {
            return size == other.size && modifiedNs == other.modifiedNs;
        }
    };
    using Look = std::map<NarrowString, Stamp>;

    static void Scan(const NarrowString& folder, Look& look, int depth);
    Look Take() const;

    std::vector<NarrowString> folders;
    Look last;
};

} // namespace Kiln
