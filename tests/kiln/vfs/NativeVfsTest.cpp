/*
 * Tests the virtual file system against folders on disk. Each test mounts one or two temporary
 * folders at a virtual prefix, then opens, reads, seeks, creates and unmounts through Vfs and
 * checks the bytes and files that result. The fixture calls Vfs::Init before each test and
 * Vfs::Shutdown after it, so mounts never carry over from one test to the next. Further tests use
 * PosixFile directly. They show that a created file replaces the old one only when it is finished,
 * that a failed write or rename keeps the old file and leaves nothing else behind, and that racing
 * writers never expose a mixed file.
 */
#include "TempFolder.h"
#include "kiln/vfs/CachedFile.h"
#include "kiln/vfs/NativeMount.h"
#include "kiln/vfs/PosixFile.h"
#include "kiln/vfs/Vfs.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Kiln;

namespace {

// Reads until Read returns 0. The 7-byte buffer makes a 10-byte file arrive as 7 bytes and then 3,
// so reads that stop partway through the data are exercised.
std::string ReadAll(File& file) {
    std::string text;
    char buffer[7]; // small, so that reads end inside the data
    size_t got = 0;
    while ((got = file.Read(buffer, sizeof buffer)) > 0) {
        text.append(buffer, got);
    }
    return text;
}

// The names of the files in `folder`, sorted: partial files left behind would show here.
std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadVirtual(const std::string& path) {
    SmartPtr<File> file = Vfs::Open(path);
    return file ? ReadAll(*file) : "<none>";
}

class NativeVfsTest : public ::testing::Test {
protected:
    void SetUp() override { Vfs::Init(); }
    void TearDown() override { Vfs::Shutdown(); }
    // Two separate folders let a test stack two mounts at the same point. Each folder is removed
    // when the test object is destroyed, which happens after TearDown.
    TempFolder first;
    TempFolder second;
};

// Mounts are searched newest first. With flags 0, the newest mount whose point matches the path
// answers alone even when it lacks the file, so only-first.txt stays hidden. Remounting the top
// folder with MountFallThrough lets a miss pass on to the older mount.
TEST_F(NativeVfsTest, LatestMountAnswersAloneUnlessItFallsThrough) {
    first.Write("both.txt", "first");
    first.Write("only-first.txt", "from first");
    second.Write("both.txt", "second");

    Vfs::MountNative(first.Path(), "data/", 0);
    SmartPtr<NativeMount> top = Vfs::MountNative(second.Path(), "data/", 0);
    EXPECT_EQ(ReadVirtual("data/both.txt"), "second");
    EXPECT_EQ(ReadVirtual("data/only-first.txt"), "<none>");

    // Unmount by pointer removes only the second mount; the first stays in place for the
    // fall-through half of the test.
    Vfs::Unmount(top.Get());
    Vfs::MountNative(second.Path(), "data/", MountFallThrough);
    EXPECT_EQ(ReadVirtual("data/both.txt"), "second");
    EXPECT_EQ(ReadVirtual("data/only-first.txt"), "from first");
    EXPECT_EQ(ReadVirtual("data/nowhere.txt"), "<none>");
    // A path under no mount point finds no mount and opens nothing.
    EXPECT_EQ(ReadVirtual("elsewhere/both.txt"), "<none>");
}

// Mount points compare without letter case, and FindMount returns the mount whose point starts the
// path. "user" is shorter than "User Data/" and so matches nothing.
TEST_F(NativeVfsTest, MountPointsMatchWithoutCaseAndEmptyMatchesAll) {
    first.Write("a.txt", "A");
    Vfs::MountNative(first.Path(), "User Data/", 0);
    EXPECT_EQ(ReadVirtual("USER DATA/a.txt"), "A");
    EXPECT_EQ(Vfs::FindMount("user data/a.txt")->MountPoint(), "User Data/");
    EXPECT_EQ(Vfs::FindMount("user"), nullptr);

    second.Write("b.txt", "B");
    // An empty mount point matches every path. With fall-through it still lets "user data/a.txt"
    // reach the older mount.
    SmartPtr<NativeMount> everything = Vfs::MountNative(second.Path(), "", MountFallThrough);
    EXPECT_EQ(ReadVirtual("b.txt"), "B");
    EXPECT_EQ(ReadVirtual("user data/a.txt"), "A");

    // Unmount given a path removes and returns the mount that matches it, here the empty-point
    // one. With no match it returns null.
    EXPECT_EQ(Vfs::Unmount("b.txt").Get(), everything.Get());
    EXPECT_EQ(ReadVirtual("b.txt"), "<none>");
    EXPECT_EQ(Vfs::Unmount("nothing here").Get(), nullptr);
}

// The mount root is outer/mounted/, with secret.txt one level above it. Any path whose ".." steps
// climb above the root, or that names the root itself, must open nothing, while "." steps and ".."
// inside a file name are allowed.
TEST_F(NativeVfsTest, PathsThatLeaveTheFolderOpenNothing) {
    TempFolder outer;
    outer.Write("secret.txt", "secret");
    outer.Write("mounted/inside.txt", "inside");
    outer.Write("mounted/dots..name", "dots");
    Vfs::MountNative(outer.Path() + "mounted/", "m/", 0);

    struct Case {
        const char* path;
        const char* expected;
    };
    const Case cases[] = {
        {"m/inside.txt", "inside"},           {"m/dots..name", "dots"},
        {"m/./inside.txt", "inside"},         {"m/../secret.txt", "<none>"},
        {"m/sub/../../secret.txt", "<none>"}, {"m/..", "<none>"},
        {"m//etc/passwd", "<none>"},          {"m/", "<none>"}, // the folder itself is no file
    };
    // The path is streamed into the failure message so the failing case is named.
    for (const Case& c : cases) {
        EXPECT_EQ(ReadVirtual(c.path), c.expected) << c.path;
    }
    // Create follows the same rule, and the check on disk shows no file was made above the root.
    EXPECT_EQ(Vfs::Create("m/../escaped.txt"), nullptr);
    EXPECT_FALSE(outer.Exists("escaped.txt"));
}

// Native files report Size and Tell in bytes. Seeking to the end and reading gives 0 bytes, and
// SeekCurrent moves relative to the position: 10 - 3 = 7, so "789" remains. Seek rejects an
// unknown origin such as 7 by returning false.
TEST_F(NativeVfsTest, SeeksTellAndReadsAtTheEnd) {
    first.Write("f.bin", "0123456789");
    Vfs::MountNative(first.Path(), "", 0);
    SmartPtr<File> file = Vfs::Open("f.bin");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->Size(), 10);
    EXPECT_TRUE(file->Seek(0, SeekEnd));
    EXPECT_EQ(file->Tell(), 10);
    char byte = 0;
    EXPECT_EQ(file->Read(&byte, 1), 0u);
    EXPECT_TRUE(file->Seek(-3, SeekCurrent));
    EXPECT_EQ(ReadAll(*file), "789");
    EXPECT_TRUE(file->Seek(2, SeekSet));
    // Asking for Size between the seek and Tell checks that Size leaves the position at 2.
    EXPECT_EQ(file->Size(), 10);
    EXPECT_EQ(file->Tell(), 2);
    EXPECT_FALSE(file->Seek(0, 7));
}

// ReadLine splits at "\n" only, so the "\r" of a CRLF ending stays in the line. The last line
// comes back whole even though no newline ends it.
TEST_F(NativeVfsTest, ReadLineKeepsCarriageReturnsAndStopsAtTheEnd) {
    first.Write("lines.txt", "one\r\ntwo\nlast");
    Vfs::MountNative(first.Path(), "", 0);
    SmartPtr<File> file = Vfs::Open("lines.txt");
    ASSERT_TRUE(file);
    std::string line;
    EXPECT_TRUE(file->ReadLine(line));
    EXPECT_EQ(line, "one\r");
    line.clear();
    file->ReadLine(line);
    EXPECT_EQ(line, "two");
    line.clear();
    file->ReadLine(line);
    EXPECT_EQ(line, "last");
}

// OpenCached returns an object even for a missing file, and IsOpen and Size tell what it holds. An
// empty file is open with size 0; a missing one is not open, has size 0 and reads nothing.
TEST_F(NativeVfsTest, OpenCachedHoldsTheWholeFileOrNothing) {
    first.Write("c.txt", "cached bytes");
    Vfs::MountNative(first.Path(), "", 0);
    SmartPtr<CachedFile> cached = Vfs::OpenCached("c.txt");
    ASSERT_TRUE(cached->IsOpen());
    EXPECT_EQ(cached->Size(), 12);
    EXPECT_EQ(ReadAll(*cached), "cached bytes");
    // Seeking 7 into the 12 bytes "cached bytes" leaves the 5 bytes "bytes".
    cached->Seek(7, SeekSet);
    EXPECT_EQ(ReadAll(*cached), "bytes");
    cached->Seek(100, SeekSet); // no bounds check, but reads outside give nothing
    char byte = 0;
    EXPECT_EQ(cached->Read(&byte, 1), 0u);

    first.Write("empty.txt", "");
    SmartPtr<CachedFile> empty = Vfs::OpenCached("empty.txt");
    EXPECT_TRUE(empty->IsOpen());
    EXPECT_EQ(empty->Size(), 0);

    SmartPtr<CachedFile> missing = Vfs::OpenCached("missing.txt");
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->IsOpen());
    EXPECT_EQ(missing->Size(), 0);
    EXPECT_EQ(missing->Read(&byte, 1), 0u);
}

// While a created file is open the old content stays readable, so a crash before the file is
// finished keeps the old save. Afterwards the folder holds only slot.xml, so no temporary file is
// left beside it.
TEST_F(NativeVfsTest, CreatedFileReplacesTheOldOneOnlyWhenClosed) {
    first.Write("saves/slot.xml", "old save");
    Vfs::MountNative(first.Path(), "user data/", 2);
    SmartPtr<File> file = Vfs::Create("user data/saves/slot.xml");
    ASSERT_TRUE(file);
    std::string text = "new save";
    EXPECT_EQ(file->Write(text.data(), text.size()), text.size());
    EXPECT_EQ(first.Read("saves/slot.xml"), "old save"); // a crash now keeps the old save
    // Dropping the last reference finishes the file and puts it in place.
    file.Reset();
    EXPECT_EQ(first.Read("saves/slot.xml"), "new save");
    EXPECT_EQ(Names(first.Path() + "saves"), std::vector<std::string>{"slot.xml"});

    // An explicit Close finishes the file as well.
    PosixFile direct;
    ASSERT_TRUE(direct.Create(first.Path() + "direct.txt"));
    direct.Write("x", 1);
    // Close returns 1 on success, and the content is in place right after.
    EXPECT_EQ(direct.Close(), 1);
    EXPECT_EQ(first.Read("direct.txt"), "x");

    // Create fails when the target's folder does not exist; the folder is not made for it.
    EXPECT_EQ(Vfs::Create("user data/no such folder/slot.xml"), nullptr);
}

// Lowers the process file size limit to 4096 bytes so a 64 KiB write fails. SIGXFSZ is ignored so
// the failure comes back as an error instead of ending the process. The limit and the handler are
// restored before the checks below.
TEST_F(NativeVfsTest, FailedWritesLeaveTheOldFile) {
    first.Write("slot.xml", "old save");
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    auto previous = signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);

    PosixFile file;
    ASSERT_TRUE(file.Create(first.Path() + "slot.xml"));
    std::string big(64 * 1024, 'x');
    file.Write(big.data(), big.size());
    // The result of Write is not checked. The failure shows when Close returns 0, and LastError
    // names the failed step followed by the system's message.
    int closed = file.Close();

    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(file.LastError(), "writing failed: File too large");
    EXPECT_EQ(first.Read("slot.xml"), "old save");
    // Only slot.xml remains, so the data of the failed file was not left behind.
    EXPECT_EQ(Names(first.Path()), std::vector<std::string>{"slot.xml"});

    // A folder where the file should go: the rename fails and says why.
    std::filesystem::create_directory(first.Path() + "in the way");
    // The target is a folder, so Create succeeds but putting the written file in place fails at
    // Close. The folder and the old file stay, and nothing else is left.
    PosixFile blocked;
    ASSERT_TRUE(blocked.Create(first.Path() + "in the way"));
    blocked.Write("x", 1);
    EXPECT_EQ(blocked.Close(), 0);
    EXPECT_EQ(blocked.LastError(), "renaming into place failed: Is a directory");
    EXPECT_EQ(Names(first.Path()), (std::vector<std::string>{"in the way", "slot.xml"}));

    PosixFile nowhere;
    // With no parent folder, Create itself fails, and LastError begins with "creating failed".
    EXPECT_FALSE(nowhere.Create(first.Path() + "no folder/slot.xml"));
    EXPECT_EQ(nowhere.LastError(), "creating failed: No such file or directory");
}

// Two processes writing the same file over and over while a third reads it: every read finds
// one whole version, never a mixed, empty or partial one.
TEST_F(NativeVfsTest, WritersRacingNeverLeaveAMixedFile) {
    // Each version is 3003 bytes: 3000 copies of one letter, then "end". A read that sees a
    // truncated or interleaved file cannot match either whole text.
    const std::string path = first.Path() + "slot.xml";
    auto text = [](char mark) { return std::string(3000, mark) + "end"; };
    first.Write("slot.xml", text('a'));
    pid_t writers[2] = {};
    for (int w = 0; w < 2; ++w) {
        writers[w] = fork();
        ASSERT_GE(writers[w], 0);
        // The child does its 150 writes and leaves through _exit, so it never returns into the
        // test framework or runs destructors. Exit status 1 marks a failure that the parent
        // checks.
        if (writers[w] == 0) {
            const std::string mine = text(w == 0 ? 'a' : 'b');
            for (int i = 0; i < 150; ++i) {
                PosixFile file;
                if (!file.Create(path) || file.Write(mine.data(), mine.size()) != mine.size() ||
                    !file.Close()) {
                    fprintf(stderr, "writer: %s\n", file.LastError().c_str());
                    _exit(1);
                }
            }
            _exit(0);
        }
    }
    int mixed = 0;
    // The parent reads 2000 times while the writers run. TempFolder::Read gives an empty string
    // when it cannot open the file, and that also counts as mixed.
    for (int i = 0; i < 2000; ++i) {
        const std::string read = first.Read("slot.xml");
        if (read != text('a') && read != text('b')) {
            ++mixed;
        }
    }
    // Both children are waited for before the final checks, so the file list shows that no
    // temporary file outlived the writers.
    for (pid_t writer : writers) {
        int status = 0;
        waitpid(writer, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer failed";
    }
    EXPECT_EQ(mixed, 0);
    EXPECT_EQ(Names(first.Path()), std::vector<std::string>{"slot.xml"});
}

// The test clears diskActivity before Open and again before Read, and expects each of the two
// calls to set it.
TEST_F(NativeVfsTest, NativeOperationsMarkDiskActivity) {
    first.Write("f.txt", "x");
    Vfs::MountNative(first.Path(), "", 0);
    diskActivity = false;
    SmartPtr<File> file = Vfs::Open("f.txt");
    EXPECT_TRUE(diskActivity);
    diskActivity = false;
    char byte = 0;
    file->Read(&byte, 1);
    EXPECT_TRUE(diskActivity);
}

// This test does not use the fixture and shuts the Vfs down first: with no mounts, Open finds
// nothing. Calling Init again while a mount exists starts a new, empty list, so the folder mounted
// before is no longer found.
TEST(VfsLifetime, NothingOpensWithoutMountsAndShutdownForgetsThem) {
    Vfs::Shutdown();
    EXPECT_EQ(Vfs::Open("any"), nullptr);
    TempFolder folder;
    folder.Write("f.txt", "x");
    Vfs::Init();
    Vfs::MountNative(folder.Path(), "", 0);
    EXPECT_TRUE(Vfs::Open("f.txt"));
    Vfs::Init(); // replaces the list
    EXPECT_EQ(Vfs::Open("f.txt"), nullptr);
    Vfs::Shutdown();
}

} // namespace
