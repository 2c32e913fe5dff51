/*
 * Starts xdg-open as a child process and reaps it on a detached thread.
 */
#include "kiln/app/DesktopOpener.h"

#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace Kiln {

bool OpenWithDesktop(const NarrowString& target) {
    if (target.empty()) {
        return false;
    }
    NarrowString program = "xdg-open";
    // posix_spawnp takes a non-const argument array, ended by a null entry.
    char* arguments[] = {program.data(), const_cast<char*>(target.c_str()), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, program.c_str(), nullptr, nullptr, arguments, environ) != 0) {
        return false;
    }
    std::thread([child] {
        int status = 0;
        // Waiting on the child keeps it from lingering as a zombie after it exits.
        waitpid(child, &status, 0);
    }).detach();
    return true;
}

} // namespace Kiln
