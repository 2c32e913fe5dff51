/*
 * Tests the game's directory helpers against real folders and processes: category paths, the user
 * data folder under XDG_DATA_HOME or HOME, file checks and content mounting through the virtual
 * file system, one-process claims on a user data folder, and removal of stale partial files.
 * DataHome gives a test a fresh temporary folder and sets XDG_DATA_HOME while it lives, restoring
 * the old state afterwards. Logged errors are read back from errors.log in the working folder;
 * tests that log turn echo off first and on again at the end.
 */
#include "Dirs.h"
#include "kiln/core/Log.h"
#include "kiln/vfs/Vfs.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Echowood;
namespace fs = std::filesystem;

namespace {

// A fresh folder standing in for the user's data home, set as XDG_DATA_HOME while it lives.
class DataHome {
public:
    // mkdtemp rewrites the XXXXXX in place and creates the folder, so pattern must be a writable
    // buffer; the share subfolder is not created.
    DataHome() {
        std::string pattern = (fs::temp_directory_path() / "echowood-dirs-XXXXXX").string();
        path = mkdtemp(pattern.data());
        // Keeps whether the variable was set at all, so the destructor can tell an unset variable
        // from an empty one.
        const char* old = getenv("XDG_DATA_HOME");
        hadOld = old != nullptr;
        oldValue = old ? old : "";
        setenv("XDG_DATA_HOME", (path / "share").c_str(), 1);
    }
    ~DataHome() {
        if (hadOld) {
            setenv("XDG_DATA_HOME", oldValue.c_str(), 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
        fs::remove_all(path);
    }
    fs::path path;

private:
    bool hadOld = false;
    std::string oldValue;
};

// Closes the log first so everything written has reached errors.log; a missing file reads as
// empty.
std::string ReadLogFile() {
    Kiln::CloseLogFile();
    std::ifstream in("errors.log");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(Dirs, GetPathPutsTheCategoryFolderFirst) {
    struct Case {
        int kind;
        const char* expected;
    };
    // Kinds 0 to 5 each put their folder in front; 6 and -1 lie outside that range and give an
    // empty path.
    const Case cases[] = {{0, "dialogs/a.ogg"},
                          {1, "ambient/a.ogg"},
                          {2, "music/a.ogg"},
                          {3, "sfx/a.ogg"},
                          {4, "plot/a.ogg"},
                          {5, "res/a.ogg"},
                          {6, ""},
                          {-1, ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(Dirs::GetPath("a.ogg", c.kind), c.expected) << c.kind;
    }
    // PLOT_ROOT joined with a kind-4 path must name the file inside the plot archive's folder.
    EXPECT_EQ(PLOT_ROOT + Dirs::GetPath("scene_node_list.xml", 4), "plot/plot/scene_node_list.xml");
}

TEST(Dirs, UserDataDirIsCreatedOnTheFirstRunAndReusedAfter) {
    DataHome home; // its "share" folder does not exist yet
    std::string dir = Dirs::UserDataDir();
    EXPECT_EQ(dir, (home.path / "share/Tarn_EN/user data/").string());
    EXPECT_TRUE(fs::is_directory(dir + "saves"));
    EXPECT_TRUE(fs::is_directory(dir + "profiles"));

    // Writing into profiles between the calls shows that the second call leaves existing content
    // in place.
    std::ofstream(dir + "profiles/Profiles.xml") << "kept";
    EXPECT_EQ(Dirs::UserDataDir(), dir);
    std::ifstream kept(dir + "profiles/Profiles.xml");
    std::string text;
    kept >> text;
    EXPECT_EQ(text, "kept");
}

TEST(Dirs, UserDataDirFallsBackToTheHomeFolder) {
    DataHome home;
    // With XDG_DATA_HOME unset the folder goes under HOME/.local/share; HOME is restored straight
    // after the call, before any expectation can fail.
    unsetenv("XDG_DATA_HOME");
    const char* oldHome = getenv("HOME");
    std::string savedHome = oldHome ? oldHome : "";
    setenv("HOME", home.path.c_str(), 1);
    std::string dir = Dirs::UserDataDir();
    setenv("HOME", savedHome.c_str(), 1);
    EXPECT_EQ(dir, (home.path / ".local/share/Tarn_EN/user data/").string());
    EXPECT_TRUE(fs::is_directory(dir + "saves"));
}

TEST(Dirs, CheckFileReportsAMissingFileByPath) {
    Kiln::Vfs::Init();
    Kiln::SetLogEcho(false);
    // Closes a log left by earlier tests so the file can be removed and only this test's messages
    // are read.
    ReadLogFile();
    fs::remove("errors.log");
    EXPECT_FALSE(Dirs::CheckFile("plot/plot/map.xml"));
    EXPECT_NE(ReadLogFile().find("FILE ERROR File does not exist: (plot/plot/map.xml)"), std::string::npos);

    DataHome home;
    fs::create_directories(home.path / "f");
    std::ofstream(home.path / "f/here.txt") << "x";
    // Mounting the temporary folder at res/ lets the same check that failed above find here.txt.
    Kiln::Vfs::MountNative((home.path / "f/").string(), "res/", 0);
    EXPECT_TRUE(Dirs::CheckFile("res/here.txt"));
    Kiln::SetLogEcho(true);
    Kiln::Vfs::Shutdown();
}

TEST(Dirs, MountContentUsesFoldersOnlyWhenAsked) {
    DataHome home;
    std::string base = (home.path / "game").string() + "/";
    fs::create_directories(base + "data/plot/plot");
    std::ofstream(base + "data/plot/plot/version.xml") << "<version/>";

    Kiln::Vfs::Init();
    // By default only archives count, so the loose version.xml stays invisible while user data/ is
    // still mounted.
    EXPECT_TRUE(Dirs::MountContent(base + "data/").empty());
    EXPECT_EQ(Kiln::Vfs::Open("plot/plot/version.xml"), nullptr);
    EXPECT_EQ(Kiln::Vfs::FindMount("plot/plot/version.xml"), nullptr);
    ASSERT_TRUE(Kiln::Vfs::FindMount("user data/x"));
    EXPECT_EQ(Kiln::Vfs::FindMount("user data/x")->Flags(), 2);

    Kiln::Vfs::Init();
    // The folders mounted are named with the paths they answer: what an author's edits reach.
    const std::vector<Dirs::MountedFolder> folders =
        Dirs::MountContent(base + "data/", Dirs::ContentSource::ArchivesOrFolders);
    // Only plot/plot exists as a folder, so it alone is mounted in place of its archive.
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_EQ(folders[0].folder, base + "data/plot/plot/");
    EXPECT_EQ(folders[0].mountPoint, "plot/plot/");
    EXPECT_TRUE(Kiln::Vfs::Open("plot/plot/version.xml"));
    EXPECT_TRUE(Kiln::Vfs::Create("user data/saves/test.xml"));
    EXPECT_TRUE(fs::exists(home.path / "share/Tarn_EN/user data/saves/test.xml"));

    // A tool's own user data folder stands in for the player's, which is left alone.
    fs::create_directories(base + "own/saves");
    Kiln::Vfs::Init();
    Dirs::MountContent(base + "data/", Dirs::ContentSource::ArchivesOrFolders, base + "own/");
    EXPECT_TRUE(Kiln::Vfs::Create("user data/saves/tool.xml"));
    EXPECT_TRUE(fs::exists(base + "own/saves/tool.xml"));
    EXPECT_FALSE(fs::exists(home.path / "share/Tarn_EN/user data/saves/tool.xml"));
    Kiln::Vfs::Shutdown();
}

// A second copy of the game finds the user data folder in use while the first runs, and free once
// it has ended, however it ended.
TEST(Dirs, AUserDataFolderIsClaimedByOneProcessAtATime) {
    DataHome home;
    const std::string folder = Dirs::UserDataDir();
    // Two pipes order the processes: the child reports its claim on toParent and then blocks on
    // toChild, so the parent's claims run while the child still holds the folder.
    int toParent[2];
    int toChild[2];
    ASSERT_EQ(pipe(toParent), 0);
    ASSERT_EQ(pipe(toChild), 0);
    const pid_t first = fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        const char claimed = Dirs::ClaimUserData(folder) ? 'y' : 'n';
        (void)!write(toParent[1], &claimed, 1);
        char done = 0;
        (void)!read(toChild[0], &done, 1);
        _exit(0); // the claim ends with the process
    }
    char claimed = 0;
    ASSERT_EQ(read(toParent[0], &claimed, 1), 1);
    EXPECT_EQ(claimed, 'y');
    // This process cannot claim the folder the child holds.
    EXPECT_FALSE(Dirs::ClaimUserData(folder));
    fs::create_directories(home.path / "other");
    EXPECT_TRUE(Dirs::ClaimUserData((home.path / "other").string() + "/")) << "another folder is free";
    (void)!write(toChild[1], "x", 1);
    // Waiting for the child to end before claiming again shows that the claim is released by _exit
    // alone, with no explicit release.
    waitpid(first, nullptr, 0);
    EXPECT_TRUE(Dirs::ClaimUserData(folder));
    EXPECT_TRUE(Dirs::ClaimUserData(folder)) << "a process may ask again";
    for (int descriptor : {toParent[0], toParent[1], toChild[0], toChild[1]}) {
        close(descriptor);
    }
}

// Every archive of the table that is missing or damaged is named once, by its path.
TEST(Dirs, MountContentNamesEachMissingOrDamagedArchive) {
    DataHome home;
    const std::string data = (home.path / "game/data").string() + "/";
    fs::create_directories(data + "plot");
    fs::create_directories(data + "res/res");
    std::ofstream(data + "plot/music.pak") << "short";
    // music.pak is too short for a header and sfx.pak is long enough but filled with 0x7f bytes,
    // so each gets its own damage message.
    std::ofstream(data + "plot/sfx.pak") << std::string(64, '\x7f');
    Kiln::SetLogEcho(false);
    ReadLogFile();
    fs::remove("errors.log");
    Kiln::Vfs::Init();
    Dirs::MountContent(data);
    const std::string log = ReadLogFile();
    // Counts occurrences, searching again one character past each match.
    const auto count = [&log](const std::string& text) {
        size_t found = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) {
            ++found;
        }
        return found;
    };
    // The total of missing archives; the three named below must also appear by exact path, once
    // each.
    EXPECT_EQ(count("FILE ERROR Archive is missing or cannot be opened: ("), 8u) << log;
    for (const char* missing : {"plot/plot.pak", "plot/ambient.pak", "res/res.pak"}) {
        EXPECT_EQ(count("FILE ERROR Archive is missing or cannot be opened: (" + data + missing + ")\n"), 1u)
            << missing;
    }
    EXPECT_EQ(
        count("FILE ERROR Archive is damaged, it is shorter than its header: (" + data + "plot/music.pak)\n"),
        1u)
        << log;
    EXPECT_EQ(count("FILE ERROR Archive is damaged, its header is damaged: (" + data + "plot/sfx.pak)\n"), 1u)
        << log;

    // An author's tools walk what there is: folders stand in for archives, and what is missing
    // is said where it is read.
    fs::remove("errors.log");
    Kiln::Vfs::Init();
    Dirs::MountContent(data, Dirs::ContentSource::ArchivesOrFolders);
    const std::string authored = ReadLogFile();
    // With folders accepted, absent archives are not reported at mount time, but the damaged
    // sfx.pak still is.
    EXPECT_EQ(authored.find("missing"), std::string::npos) << authored;
    EXPECT_NE(authored.find("(" + data + "plot/sfx.pak)"), std::string::npos) << authored;
    Kiln::Vfs::Shutdown();
    Kiln::SetLogEcho(true);
}

// Partial files are named "<file>.<process id>-<number>.part". Those of processes that ended are
// removed at start-up; those of running processes, and other files, stay.
TEST(Dirs, StalePartialFilesOfEndedProcessesAreRemoved) {
    DataHome home;
    const std::string folder = Dirs::UserDataDir();
    // A child that exits at once and is reaped leaves a process id whose process has ended.
    const pid_t ended = fork();
    ASSERT_GE(ended, 0);
    if (ended == 0) {
        _exit(0);
    }
    waitpid(ended, nullptr, 0);
    const std::string dead = std::to_string(ended);
    // The parent of this test process runs throughout, so its id stands for a writer still alive.
    const std::string alive = std::to_string(getppid());
    struct Case {
        std::string name;
        bool removed;
    } cases[] = {
        {"saves/Ann_auto_save.xml." + dead + "-0.part", true},
        {"profiles/Profiles.xml." + dead + "-12.part", true},
        {"saves/Ann_save.xml." + alive + "-0.part", false}, // its writer still runs
        {"saves/Ann_save.xml." + std::to_string(getpid()) + "-1.part", false},
        {"saves/notes.part", false}, // not a partial file's name
        {"saves/Ann_save.xml.x" + dead + "-0.part", false},
        {"Profiles.xml." + dead + "-0.part", false}, // outside the two folders
        {"saves/Ann_save.xml", false},
    };
    for (const Case& c : cases) {
        std::ofstream(folder + c.name) << "half";
    }
    fs::create_directories(folder + "saves/folder." + dead + "-0.part"); // not a file
    Kiln::SetLogEcho(false);
    ReadLogFile();
    fs::remove("errors.log");
    Dirs::RemoveStalePartials(folder);
    const std::string log = ReadLogFile();
    Kiln::SetLogEcho(true);
    // Each case is checked both ways: a removed file is gone and logged by its full path, a kept
    // file is present and not logged.
    for (const Case& c : cases) {
        EXPECT_EQ(fs::exists(folder + c.name), !c.removed) << c.name;
        EXPECT_EQ(log.find("FILE ERROR Removed a partial file that a write cut short left behind: (" +
                           folder + c.name + ")\n") != std::string::npos,
                  c.removed)
            << c.name << "\n"
            << log;
    }
    // A folder carrying a partial file's name stays.
    EXPECT_TRUE(fs::is_directory(folder + "saves/folder." + dead + "-0.part"));
}

} // namespace
