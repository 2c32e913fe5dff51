/*
 * Checks FolderWatch, which is given folders through Watch. Changes reports full paths of files
 * written, added or removed since the last call, and Files lists every file now under the watched
 * folders. Each case builds a fresh temporary folder with three files, starts a watch, applies one
 * change and compares the report with an expected list in path order. A second call must then be
 * empty.
 */
#include "kiln/vfs/FolderWatch.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// Each change an author's editor or a build makes is reported once, by its file, and nothing
// else is: the folder holds a.xml, res/b.txt and res/deep/c.lua before each case.
TEST(FolderWatchTest, ReportsEachFileWrittenAddedOrRemovedOnce) {
    struct Case {
        const char* name;
        std::function<void(const TempFolder&)> change;
        std::vector<std::string> changed; // relative to the folder
    };
    const Case cases[] = {
        {"nothing", [](const TempFolder&) {}, {}},
        {"longer", [](const TempFolder& f) { f.Write("a.xml", "<a>more</a>"); }, {"a.xml"}},
        {"same size, newer",
         [](const TempFolder& f) {
             // "one" and "two" have the same length, so only the modification time, moved 5
             // seconds on, marks the change.
             const std::filesystem::path file = f.Path() + "res/b.txt";
             f.Write("res/b.txt", "two");
             std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) +
                                                        std::chrono::seconds(5));
         },
         {"res/b.txt"}},
        {"added deep",
         [](const TempFolder& f) { f.Write("res/deep/new.lua", "x = 1"); },
         {"res/deep/new.lua"}},
        {"removed",
         [](const TempFolder& f) { std::filesystem::remove(f.Path() + "res/deep/c.lua"); },
         {"res/deep/c.lua"}},
        {"first and last",
         [](const TempFolder& f) {
             // A removal and an addition in one round come back together, in path order.
             std::filesystem::remove(f.Path() + "a.xml");
             f.Write("zz.txt", "z");
         },
         {"a.xml", "zz.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        folder.Write("a.xml", "<a/>");
        folder.Write("res/b.txt", "one");
        folder.Write("res/deep/c.lua", "x = 0");
        // The watch starts after the three files exist, so they are not themselves reported.
        Kiln::FolderWatch watch;
        watch.Watch(folder.Path());
        c.change(folder);
        // Changes gives full paths, the folder prefix joined to each relative name.
        std::vector<std::string> expected;
        for (const std::string& name : c.changed) {
            expected.push_back(folder.Path() + name);
        }
        EXPECT_EQ(watch.Changes(), expected);
        EXPECT_TRUE(watch.Changes().empty()); // said once
    }
}

TEST(FolderWatchTest, ListsEveryFileNowAndAMissingFolderHasNone) {
    TempFolder folder;
    folder.Write("res/b.txt", "one");
    Kiln::FolderWatch watch;
    watch.Watch(folder.Path());
    // The missing folder adds no files to the lists checked below.
    watch.Watch(folder.Path() + "missing/");
    // a.xml, written after Watch, is both listed by Files and pending in Changes.
    folder.Write("a.xml", "<a/>");
    EXPECT_EQ(watch.Files(),
              (std::vector<std::string>{folder.Path() + "a.xml", folder.Path() + "res/b.txt"}));
    // Listing takes nothing from the changes still to be reported.
    EXPECT_EQ(watch.Changes(), (std::vector<std::string>{folder.Path() + "a.xml"}));
}

} // namespace
