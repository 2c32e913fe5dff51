/*
 * Decides when a story's plain folders have settled after edits. Poll looks at most every
 * kIntervalMs and reports true on the first quiet look after a change, unless the build mark holds
 * it back. Scripts maps the Lua files found to virtual paths.
 */
#include "story/StoryWatch.h"

#include "Log.h"

#include <filesystem>

namespace Echowood {

namespace {

bool EndsWith(const Kiln::NarrowString& text, const char* end) {
    const Kiln::NarrowString suffix = end;
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

StoryWatch::StoryWatch(const Kiln::NarrowString& dataFolder, const std::vector<Dirs::MountedFolder>& mounted)
    : incompleteMark(dataFolder + INCOMPLETE_MARK), folders(mounted) {
    for (const Dirs::MountedFolder& folder : folders) {
        watch.Watch(folder.folder);
    }
}

bool StoryWatch::Poll() {
    const auto now = std::chrono::steady_clock::now();
    if (folders.empty() || now - lastLook < std::chrono::milliseconds(kIntervalMs)) {
        return false;
    }
    lastLook = now;
    std::error_code error;
    const std::vector<Kiln::NarrowString> changes = watch.Changes();
    for (const Kiln::NarrowString& path : changes) {
        Log(LogLevel::Info, "RELOAD File changed: " + path);
    }
    if (!changes.empty()) {
        changed = true;
        // A look that finds changes never reports. Changes at 0 ms and none at 250 ms give true at
        // 250 ms, provided no build mark is there.
        return false;
    }
    // The error code keeps exists from throwing; a failed check counts as no mark, so the reload
    // goes ahead.
    if (changed && std::filesystem::exists(incompleteMark.c_str(), error)) {
        if (!waitingForBuild) {
            Log(LogLevel::Info,
                "RELOAD Waiting for the content build to finish: " + incompleteMark + " is there");
            waitingForBuild = true;
        }
        return false;
    }
    waitingForBuild = false;
    const bool settled = changed;
    changed = false;
    return settled;
}

std::vector<Kiln::NarrowString> StoryWatch::Scripts() const {
    std::vector<Kiln::NarrowString> scripts;
    for (const Kiln::NarrowString& path : watch.Files()) {
        if (!EndsWith(path, ".lua")) {
            continue;
        }
        for (const Dirs::MountedFolder& folder : folders) {
            if (path.compare(0, folder.folder.size(), folder.folder) == 0) {
                // A folder "D/" mounted at "M/" turns "D/a/b.lua" into "M/a/b.lua". A file under
                // no folder is dropped, and the first matching folder wins.
                scripts.push_back(folder.mountPoint + path.substr(folder.folder.size()));
                break;
            }
        }
    }
    return scripts;
}

} // namespace Echowood
