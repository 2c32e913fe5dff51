#pragma once

#include "Dirs.h"
#include "kiln/core/String.h"
#include "kiln/vfs/FolderWatch.h"

#include <chrono>
#include <vector>

namespace Echowood {

// The plain folders a story is played from, watched for an author's edits: the game and
// storywalk poll it and reload their story set (StorySet::Reload) once a change has settled.
class StoryWatch {
public:
    // How often the folders are looked at, in milliseconds.
    static constexpr int kIntervalMs = 250;

    // `dataFolder` (ending with "/") is the folder the plain folders were mounted from: while the
    // content build marks it as being written (INCOMPLETE_MARK), no reload is due.
    StoryWatch(const Kiln::NarrowString& dataFolder, const std::vector<Dirs::MountedFolder>& folders);

    // Whether there is any plain folder to watch (a story played from archives has none).
    bool HasFolders() const { return !folders.empty(); }

    // Looks at the files when kIntervalMs of real time have passed since the last look (a walk
    // rendered faster than real time gives an author's editor no less time). True once a look
    // has found no further change after files changed: a build that writes many files is taken
    // whole, not half-written, and a build that failed is not taken at all. The changed files are logged (one
    // line each, "RELOAD File changed: PATH") when they are first seen.
    bool Poll();

    // The virtual paths of every Lua file in the folders, for the reload to compile.
    std::vector<Kiln::NarrowString> Scripts() const;

private:
    Kiln::NarrowString incompleteMark; // the data folder's mark of a build in progress or failed
    std::vector<Dirs::MountedFolder> folders;
    Kiln::FolderWatch watch;
    std::chrono::steady_clock::time_point lastLook = std::chrono::steady_clock::now();
    bool changed = false;         // the last look found changes still to be reloaded
    bool waitingForBuild = false; // said once while the mark holds a reload back
};

} // namespace Echowood
