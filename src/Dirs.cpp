/*
 * Mounts the game's content archives and its user data folder into the virtual file system, and
 * finds, makes and locks the user's native folders. MountContent walks the archive table in order,
 * falling back to plain folders for tools. It then mounts user data at USER_ROOT, using
 * UserDataDir, which builds on DataHome and MakeDirectories, when the caller gives no folder.
 * ClaimUserData keeps the lock descriptors it takes in a map that lasts as long as the process.
 * ReportDamagedReads walks the live mount list and drains each archive's damaged-file list.
 */
#include "Dirs.h"

#include "Log.h"
#include "kiln/vfs/NativeMount.h"
#include "kiln/vfs/PakMount.h"
#include "kiln/vfs/PosixFile.h"
#include "kiln/vfs/Vfs.h"
#include "kiln/vfs/VfsStaticData.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <iterator>
#include <map>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Echowood {

namespace {

// The mount point is root + folder, so {"plot/ambient.pak", PLOT_ROOT, "ambient/"} answers
// "plot/ambient/".
struct ContentArchive {
    const char* archive; // relative to the data folder
    const NarrowString& root;
    const char* folder;
};

// The game's archives in mount order, with their mount points (root + folder).
const ContentArchive kContentArchives[] = {
    {"plot/plot.pak", PLOT_ROOT, "plot/"},       {"plot/ambient.pak", PLOT_ROOT, "ambient/"},
    {"plot/dialogs.pak", PLOT_ROOT, "dialogs/"}, {"plot/music.pak", PLOT_ROOT, "music/"},
    {"plot/res.pak", PLOT_ROOT, "res/"},         {"plot/sfx.pak", PLOT_ROOT, "sfx/"},
    {"res/dialogs.pak", RES_ROOT, "dialogs/"},   {"res/music.pak", RES_ROOT, "music/"},
    {"res/res.pak", RES_ROOT, "res/"},           {"res/sfx.pak", RES_ROOT, "sfx/"},
};

constexpr int kUserDataFlags = 2;

// stat follows symbolic links, so a link to a folder counts; a missing path or a file gives false.
bool IsDirectory(const NarrowString& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Creates `path` and any missing parents; failures are left for later writes to meet.
void MakeDirectories(const NarrowString& path) {
    // The search starts at index 1 so that a leading slash does not make an empty prefix. For
    // "/home/a/x", "/home" and "/home/a" are made, then the full path below; errors such as an
    // existing folder are ignored.
    for (size_t slash = path.find('/', 1); slash != NarrowString::npos; slash = path.find('/', slash + 1)) {
        mkdir(path.substr(0, slash).c_str(), 0755);
    }
    mkdir(path.c_str(), 0755);
}

// Falls back from XDG_DATA_HOME to HOME, then to the password entry. When all three are empty, the
// result is "/.local/share".
NarrowString DataHome() {
    // Relative values are ignored, as the XDG base directory rules ask.
    const char* dataHome = getenv("XDG_DATA_HOME");
    if (dataHome && dataHome[0] == '/') {
        return dataHome;
    }
    const char* home = getenv("HOME");
    NarrowString homePath = home && home[0] ? home : "";
    if (homePath.empty()) {
        if (const passwd* user = getpwuid(getuid())) {
            homePath = user->pw_dir ? user->pw_dir : "";
        }
    }
    return homePath + "/.local/share";
}

} // namespace

NarrowString Dirs::GetPath(const NarrowString& name, int kind) {
    static const char* const kFolders[] = {"dialogs/", "ambient/", "music/", "sfx/", "plot/", "res/"};
    // Rejects negative kinds as well as those past the table's six entries.
    if (kind < 0 || kind >= static_cast<int>(std::size(kFolders))) {
        return NarrowString();
    }
    // For example, kind 2 and "theme.xm" give "music/theme.xm".
    return kFolders[kind] + name;
}

bool Dirs::CheckFile(const NarrowString& path) {
    if (Kiln::Vfs::Open(path)) {
        return true;
    }
    Log(LogLevel::Error, "FILE ERROR File does not exist: (" + path + ")");
    return false;
}

NarrowString Dirs::UserDataDir() {
    NarrowString base = DataHome();
    // Trailing slashes are dropped, but a lone "/" is kept: "/data//" becomes "/data".
    while (base.size() > 1 && base.back() == '/') {
        base.pop_back();
    }
    NarrowString game = base + "/Tarn_EN";
    if (!IsDirectory(game)) {
        MakeDirectories(game);
    }
    // USER_ROOT without its trailing slash: "user data/" gives ".../Tarn_EN/user data".
    NarrowString user = game + "/" + USER_ROOT.substr(0, USER_ROOT.size() - 1);
    if (!IsDirectory(user)) {
        mkdir(user.c_str(), 0755);
    }
    for (const char* folder : {"saves", "profiles"}) {
        NarrowString inside = user + "/" + folder;
        if (!IsDirectory(inside)) {
            mkdir(inside.c_str(), 0755);
        }
    }
    return user + "/";
}

bool Dirs::ClaimUserData(const NarrowString& folder) {
    // The descriptors stay open for the life of the process: closing one would let the lock go.
    static std::map<NarrowString, int> held;
    // The map answers repeated claims: a second open of the lock file here would get its own open
    // file description, which flock would refuse even within this process.
    if (held.count(folder) != 0) {
        return true;
    }
    // O_CLOEXEC keeps started programs from inheriting the descriptor and holding the lock after
    // this process ends.
    const int descriptor = open((folder + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        return true;
    }
    // LOCK_NB makes a held lock fail at once instead of waiting. errno is read before close, which
    // may change it. Only EWOULDBLOCK counts as another holder; other failures let the claim pass.
    if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        const bool inUse = errno == EWOULDBLOCK;
        close(descriptor);
        return !inUse;
    }
    held[folder] = descriptor;
    return true;
}

void Dirs::RemoveStalePartials(const NarrowString& folder) {
    for (const char* inside : {"saves/", "profiles/"}) {
        for (const NarrowString& path : Kiln::PosixFile::RemoveStalePartials(folder + inside)) {
            Log(LogLevel::Warning,
                "FILE ERROR Removed a partial file that a write cut short left behind: (" + path + ")");
        }
    }
}

void Dirs::ReportDamagedReads() {
    Kiln::SmartPtr<Kiln::VfsStaticData> mounts = Kiln::Vfs::StaticData();
    // The mount list is singly linked from head; with no static data the loop does nothing.
    for (Kiln::VfsMount* mount = mounts ? mounts->head.Get() : nullptr; mount; mount = mount->next.Get()) {
        // Only archive mounts keep damaged-file lists; native folder mounts are skipped.
        if (auto* archive = dynamic_cast<Kiln::PakMount*>(mount)) {
            for (const NarrowString& file : archive->TakeDamagedFiles()) {
                Log(LogLevel::Error, "FILE ERROR Archive is damaged, a block of it cannot be read: (" +
                                         archive->ArchivePath() + ": " + file + ")");
            }
        }
    }
}

std::vector<Dirs::MountedFolder> Dirs::MountContent(const NarrowString& dataFolder, ContentSource source,
                                                    const NarrowString& userDataFolder) {
    std::vector<MountedFolder> folders;
    // Mounts follow the table's order, and the returned folders keep that order.
    for (const ContentArchive& content : kContentArchives) {
        NarrowString archive = dataFolder + content.archive;
        NarrowString mountPoint = content.root + content.folder;
        // An archive that mounts, even a damaged one, is used as it is, and no folder is tried for
        // it.
        if (Kiln::SmartPtr<Kiln::PakMount> mount = Kiln::Vfs::MountPak(archive, mountPoint, 0)) {
            if (!mount->Damage().empty()) {
                Log(LogLevel::Error,
                    "FILE ERROR Archive is damaged, " + mount->Damage() + ": (" + archive + ")");
            }
            continue;
        }
        // An author's tools walk whatever part of the content there is; the game needs all of it.
        NarrowString folder = archive.substr(0, archive.size() - 4);
        // With folders allowed, an archive missing with no folder in its place is passed over
        // without a log line.
        if (source == ContentSource::Archives) {
            Log(LogLevel::Error, "FILE ERROR Archive is missing or cannot be opened: (" + archive + ")");
        } else if (IsDirectory(folder)) {
            Kiln::Vfs::MountNative(folder + "/", mountPoint, 0);
            folders.push_back({folder + "/", mountPoint});
        }
    }
    // An empty folder means UserDataDir, which also makes the missing folders.
    Kiln::Vfs::MountNative(userDataFolder.empty() ? UserDataDir() : userDataFolder, USER_ROOT,
                           kUserDataFlags);
    return folders;
}

} // namespace Echowood
