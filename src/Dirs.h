#pragma once

#include "kiln/core/String.h"

#include <vector>

namespace Echowood {

using Kiln::NarrowString;

// Content roots: every virtual path begins with one of them.
inline const NarrowString PLOT_ROOT = "plot/";      // story content
inline const NarrowString RES_ROOT = "res/";        // interface content
inline const NarrowString USER_ROOT = "user data/"; // the user's writable data

// The file the content build keeps in the data folder it lays out (its stage) while it writes it, and
// leaves there when it fails: a folder holding it is not a story to read.
inline const NarrowString INCOMPLETE_MARK = ".incomplete";

namespace Dirs {

// A plain folder mounted in place of a missing archive: its native path (ending with "/") and
// the virtual path it answers (ending with "/").
struct MountedFolder {
    NarrowString folder;
    NarrowString mountPoint;
};

// Where content comes from when the game applies the mount table.
enum class ContentSource {
    // The archives only: a missing archive mounts nothing. What the game does.
    Archives,
    // For authoring tools: where an archive is missing, a folder of the same name without
    // ".pak" (data/plot/plot/ for data/plot/plot.pak) is mounted in its place when it exists.
    ArchivesOrFolders,
};

// The category folder of `kind` followed by `name`: 0 "dialogs/", 1 "ambient/", 2 "music/",
// 3 "sfx/", 4 "plot/", 5 "res/"; any other kind gives the empty string.
NarrowString GetPath(const NarrowString& name, int kind);

// Whether the virtual file opens; otherwise logs "FILE ERROR File does not exist: (path)".
bool CheckFile(const NarrowString& path);

// The user's data folder, "Tarn_EN/user data/" inside $XDG_DATA_HOME (else ~/.local/share),
// with "saves" and "profiles" inside it; missing folders are created (failures are not
// reported: later writes there fail quietly). The returned native path ends with "/".
NarrowString UserDataDir();

// Claims the user data folder `folder` (ending with "/") for this process until it ends, so
// that a second copy of the game, or of storywalk, on the same folder finds it in use instead of
// writing over the first one's saves and profiles. True when this process now holds the folder
// (or already did); false when another process holds it. A folder where the claim cannot even be
// recorded (no lock file can be made there) is not refused: the writes will report what is wrong.
// The claim is a lock on the file ".lock" in the folder, which the system lets go of when the
// process ends in any way, so a crashed copy never leaves the folder claimed.
bool ClaimUserData(const NarrowString& folder);

// Removes the partial files that writes cut short by a kill or a crash left in the "saves" and
// "profiles" folders of `folder` (ending with "/"), logging each. Those of processes that still
// run are left alone.
void RemoveStalePartials(const NarrowString& folder);

// Logs each file of a mounted archive whose reads met a damaged block since the last call, once
// per file, with the archive's path and the file's name. The reads may happen on the audio
// thread, which never logs: the game calls this once a frame.
void ReportDamagedReads();

// Mounts the content archives of `dataFolder` (the game's is "data/" in the working directory;
// any other ends with "/"), logging one line for each that is damaged, or missing when the
// archives are all there is, with its path; then the native folder `userDataFolder` (ending with "/") at
// USER_ROOT with flags 2. The game gives no user data folder and so mounts UserDataDir(); tools that must not
// touch the player's saves give one of their own. Returns the plain folders mounted in place of
// archives, in mount order (none with ContentSource::Archives): what an author may edit while
// the story plays.
std::vector<MountedFolder> MountContent(const NarrowString& dataFolder = "data/",
                                        ContentSource source = ContentSource::Archives,
                                        const NarrowString& userDataFolder = NarrowString());

} // namespace Dirs

} // namespace Echowood
