/*
 * Checks that OpenWithDesktop passes its text to xdg-open as exactly one argument that no shell
 * interprets, and that it reports failure when nothing can run. The fixture writes a shell script
 * named xdg-open into a fresh folder. The script prints each argument on its own line into a
 * temporary file, then renames it to args, so args appears only once it is complete. UseStandIn
 * puts that folder at the front of PATH, and TearDown restores the saved PATH and deletes the
 * folder.
 */
#include "kiln/app/DesktopOpener.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

// Puts a stand-in "xdg-open" first on PATH that writes each argument it gets on a line of its
// own, so the test sees exactly what the opener would have been given.
class DesktopOpenerTest : public testing::Test {
protected:
    void SetUp() override {
        folder = fs::absolute("opener-test");
        // Removing leftovers first keeps an args file from an earlier run from satisfying
        // WaitForArguments.
        fs::remove_all(folder);
        fs::create_directories(folder / "bin");
        std::ofstream script(folder / "bin" / "xdg-open");
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \""
               << (folder / "args").string() << ".tmp\"\nmv \"" << (folder / "args").string() << ".tmp\" \""
               << (folder / "args").string() << "\"\n";
        script.close();
        // owner_all includes the execute bit, without which PATH lookup could not run the script.
        fs::permissions(folder / "bin" / "xdg-open", fs::perms::owner_all);
        const char* path = std::getenv("PATH");
        // An unset PATH is saved as empty, so TearDown sets it to an empty string rather than
        // unsetting it.
        savedPath = path ? path : "";
    }
    void TearDown() override {
        setenv("PATH", savedPath.c_str(), 1);
        fs::remove_all(folder);
    }

    void UseStandIn() { setenv("PATH", ((folder / "bin").string() + ":" + savedPath).c_str(), 1); }

    std::string WaitForArguments() {
        // Polls up to 500 times at 10 ms, about five seconds, because the test does not assume the
        // script has finished when OpenWithDesktop returns. If args never appears, the read below
        // yields an empty string.
        for (int i = 0; i < 500 && !fs::exists(folder / "args"); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::ifstream in(folder / "args");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path folder;
    std::string savedPath;
};

TEST_F(DesktopOpenerTest, TheTextIsOneArgumentThatNoShellReads) {
    UseStandIn();
    // The text holds spaces, $( ), backticks, a pipe and both quote kinds. A shell reading it
    // would run touch and create files in the working directory.
    const std::string url = "https://example.org/a b?x=1&y=$(touch pwned);`touch pwned2` | rm -rf \"'";
    ASSERT_TRUE(Kiln::OpenWithDesktop(url));
    // A single line equal to the text means it arrived as one unaltered argument.
    EXPECT_EQ(WaitForArguments(), url + "\n");
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_FALSE(fs::exists("pwned2"));
}

TEST_F(DesktopOpenerTest, FailsWhenNothingCanBeStarted) {
    // An empty text fails even with the normal PATH in place.
    EXPECT_FALSE(Kiln::OpenWithDesktop(""));
    // PATH names a folder that is never created, so no xdg-open can be found.
    setenv("PATH", (folder / "empty").string().c_str(), 1);
    EXPECT_FALSE(Kiln::OpenWithDesktop("https://example.org/"));
}

} // namespace
