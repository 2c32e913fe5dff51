/*
 * Runs the kilnpak tool through a shell pipe and checks its exit status and combined output. The
 * commands covered are create, list, verify and extract, all on temporary folders. `Tree`
 * snapshots a folder as a map of relative names to contents, so an extracted folder can be
 * compared with the one packed. One test also mounts a built archive through `Vfs` to check lookup
 * by any letter case. Another builds archives with `PakArchive::Container` to check that extract
 * refuses names leading out of its folder.
 */
#include "../../kiln/vfs/PakArchive.h"
#include "../../kiln/vfs/TempFolder.h"
#include "kiln/vfs/Vfs.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <sys/wait.h>

using namespace Kiln;
namespace fs = std::filesystem;

namespace {

struct Result {
    int exitCode;
    std::string output; // standard output and error together
};

std::string Quote(const std::string& argument) {
    // Single-quotes an argument for the shell. Each ' becomes '\'' (close, escaped quote, reopen),
    // so "it's" becomes 'it'\''s'.
    std::string quoted = "'";
    for (char c : argument) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

Result RunKilnPak(const std::vector<std::string>& arguments) {
    std::string command = Quote(KILNPAK);
    for (const std::string& argument : arguments) {
        command += " " + Quote(argument);
    }
    // Standard error is merged into the pipe, so messages and listings are checked in one string.
    command += " 2>&1";
    Result result{-1, ""};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return result;
    }
    char buffer[4096];
    size_t got = 0;
    // Reads until end of file; `pclose` then waits for the tool and returns its status.
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        result.output.append(buffer, got);
    }
    int status = pclose(pipe);
    // -1 when the tool did not exit normally, or when `popen` failed above.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Every file below `folder` with its contents, by name relative to it.
std::map<std::string, std::string> Tree(const fs::path& folder) {
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            // `generic_string` gives '/' separators, so keys compare the same whatever the
            // platform.
            tree[entry.path().lexically_relative(folder).generic_string()] =
                std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    return tree;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(KilnPak, RoundTripsNestedNamesAndEmptyFiles) {
    TempFolder work;
    work.Write("in/plot.xml", "<plot/>");
    work.Write("in/Scenes/Harbour/Node 1.xml", "<node/>");
    work.Write("in/scenes/empty/nothing.txt", "");
    // 70003 bytes span many 4096-byte blocks, and the empty file checks a zero size.
    work.Write("in/sfx/noise.bin", std::string(70000, '\0') + "end");
    std::string archive = work.Path() + "out.pak";

    Result created = RunKilnPak({"create", archive, work.Path() + "in", "--block-size", "4096"});
    ASSERT_EQ(created.exitCode, 0) << created.output;
    Result listed = RunKilnPak({"list", archive});
    ASSERT_EQ(listed.exitCode, 0) << listed.output;
    // Sorted without regard to case: "scenes/empty" before "Scenes/Harbour".
    EXPECT_EQ(listed.output, "         7 plot.xml\n"
                             "         0 scenes/empty/nothing.txt\n"
                             "         7 Scenes/Harbour/Node 1.xml\n"
                             "     70003 sfx/noise.bin\n");
    Result verified = RunKilnPak({"verify", archive, work.Path() + "in"});
    EXPECT_EQ(verified.exitCode, 0) << verified.output;
    Result extracted = RunKilnPak({"extract", archive, work.Path() + "out"});
    ASSERT_EQ(extracted.exitCode, 0) << extracted.output;
    // The extracted tree must equal the input, empty file and names with spaces included.
    EXPECT_EQ(Tree(work.Path() + "out"), Tree(work.Path() + "in"));
}

TEST(KilnPak, SameFolderGivesTheSameBytes) {
    TempFolder work;
    for (int i = 0; i < 40; ++i) {
        // 40 files of growing size, from 3000 to 6900 bytes.
        std::vector<uint8_t> text =
            PakArchive::Text(3000 + 100 * static_cast<size_t>(i), static_cast<unsigned>(i));
        work.Write("in/f" + std::to_string(i) + ".txt", std::string(text.begin(), text.end()));
    }
    ASSERT_EQ(RunKilnPak({"create", work.Path() + "one.pak", work.Path() + "in"}).exitCode, 0);
    ASSERT_EQ(RunKilnPak({"create", work.Path() + "two.pak", work.Path() + "in"}).exitCode, 0);
    // Two archives of one folder are byte-identical.
    EXPECT_TRUE(ReadFile(work.Path() + "one.pak") == ReadFile(work.Path() + "two.pak"));
    // An archive written inside the folder it packs leaves itself out.
    ASSERT_EQ(RunKilnPak({"create", work.Path() + "in/self.pak", work.Path() + "in"}).exitCode, 0);
    // The second run finds `self.pak` already inside the folder it packs, and the listing shows
    // the archive left it out.
    ASSERT_EQ(RunKilnPak({"create", work.Path() + "in/self.pak", work.Path() + "in"}).exitCode, 0);
    EXPECT_EQ(RunKilnPak({"list", work.Path() + "in/self.pak"}).output.find("self.pak"), std::string::npos);
}

TEST(KilnPak, TenThousandFilesAreFoundByAnyCase) {
    TempFolder work;
    // 100 folders of 100 files each give 10000 entries.
    for (int folder = 0; folder < 100; ++folder) {
        for (int file = 0; file < 100; ++file) {
            std::string name = "Dir" + std::to_string(folder) + "/File_" + std::to_string(file) + ".txt";
            work.Write("in/" + name, name);
        }
    }
    std::string archive = work.Path() + "big.pak";
    ASSERT_EQ(RunKilnPak({"create", archive, work.Path() + "in"}).exitCode, 0);
    Result verified = RunKilnPak({"verify", archive, work.Path() + "in"});
    EXPECT_EQ(verified.exitCode, 0) << verified.output;
    EXPECT_NE(verified.output.find("10000 files verified"), std::string::npos);

    Vfs::Init();
    SmartPtr<PakMount> mount = Vfs::MountPak(archive, "big/", 0);
    ASSERT_TRUE(mount);
    EXPECT_EQ(mount->EntryCount(), 10000);
    for (int folder = 0; folder < 100; folder += 7) {
        for (int file = 0; file < 100; file += 13) {
            std::string name = "Dir" + std::to_string(folder) + "/File_" + std::to_string(file) + ".txt";
            // The whole name, mount prefix included, is upper-cased before lookup.
            std::string shouted = "BIG/" + name;
            for (char& c : shouted) {
                c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
            }
            SmartPtr<File> opened = Vfs::Open(shouted);
            ASSERT_TRUE(opened) << shouted;
            std::string text(static_cast<size_t>(opened->Size()), '\0');
            opened->Read(text.data(), text.size());
            EXPECT_EQ(text, name);
        }
    }
    Vfs::Shutdown();
}

TEST(KilnPak, BadRequestsFailWithAMessage) {
    TempFolder work;
    work.Write("in/a.txt", "a");
    // "a.txt" and "A.TXT" clash when case is ignored, which the case list expects create to
    // reject.
    work.Write("in/A.TXT", "A");
    work.Write("ok/a.txt", "a");
    work.Write("not-an-archive", "just text, long enough to have a header ........");
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        const char* message;
    };
    const std::string w = work.Path();
    // Status 2 for a bad command line, and 1 when the operation itself fails.
    const Case cases[] = {
        {{}, 2, "no command"},
        {{"unpack", "x"}, 2, "unknown command"},
        {{"create", w + "x.pak"}, 2, "create needs"},
        {{"create", w + "x.pak", w + "ok", "--block-size"}, 2, "--block-size needs"},
        {{"create", w + "x.pak", w + "ok", "--block-size", "12abc"}, 2, "--block-size needs"},
        {{"create", w + "x.pak", w + "ok", "--block-size", "100"}, 2, "block size must"},
        {{"create", w + "x.pak", w + "ok", "--fast"}, 2, "unknown option"},
        {{"create", w + "x.pak", w + "missing"}, 1, "not a folder"},
        {{"create", w + "x.pak", w + "in"}, 1, "differ only in letter case"},
        {{"create", w + "no/such/folder/x.pak", w + "ok"}, 1, "cannot write"},
        {{"list", w + "missing.pak"}, 1, "cannot read"},
        {{"list", w + "not-an-archive"}, 1, "damaged or not an archive"},
        {{"verify"}, 2, "verify needs"},
        {{"extract", w + "not-an-archive", w + "out"}, 1, "damaged"},
    };
    for (const Case& c : cases) {
        Result result = RunKilnPak(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.output;
        EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
    }
    // None of the failing creates left "x.pak" behind.
    EXPECT_FALSE(work.Exists("x.pak"));
    Result help = RunKilnPak({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("kilnpak verify ARCHIVE [FOLDER]"), std::string::npos);
}

TEST(KilnPak, VerifyFindsDamageAndDifferences) {
    TempFolder work;
    std::vector<uint8_t> text = PakArchive::Text(60000, 5);
    work.Write("in/story.xml", std::string(text.begin(), text.end()));
    work.Write("in/b.txt", "bee");
    std::string archive = work.Path() + "a.pak";
    ASSERT_EQ(RunKilnPak({"create", archive, work.Path() + "in", "--block-size", "4096"}).exitCode, 0);

    // After packing, one file is changed and one added, so verify must report both.
    work.Write("in/b.txt", "changed");
    work.Write("in/new.txt", "new");
    Result differs = RunKilnPak({"verify", archive, work.Path() + "in"});
    EXPECT_EQ(differs.exitCode, 1);
    EXPECT_NE(differs.output.find("\"b.txt\" differs"), std::string::npos) << differs.output;
    EXPECT_NE(differs.output.find("\"new.txt\" is missing from the archive"), std::string::npos)
        << differs.output;

    std::string bytes = ReadFile(archive);
    // Dropping the last 5000 bytes truncates the archive. Verify without a folder must then report
    // a short read.
    work.Write("cut.pak", bytes.substr(0, bytes.size() - 5000));
    Result cut = RunKilnPak({"verify", work.Path() + "cut.pak"});
    EXPECT_EQ(cut.exitCode, 1);
    EXPECT_NE(cut.output.find("reads short"), std::string::npos) << cut.output;
}

TEST(KilnPak, ExtractRefusesNamesThatLeaveTheFolder) {
    TempFolder work;
    // A parent escape, an absolute path, an empty component, and a path that climbs out through
    // "ok/../..".
    for (const char* name : {"../escaped.txt", "/etc/escaped", "a//b", "ok/../../x"}) {
        std::vector<uint8_t> archive = PakArchive::Container({{name, PakArchive::Bytes("x")}});
        work.Write("evil.pak", std::string(archive.begin(), archive.end()));
        Result result = RunKilnPak({"extract", work.Path() + "evil.pak", work.Path() + "out/inner"});
        EXPECT_EQ(result.exitCode, 1) << name;
        EXPECT_NE(result.output.find("refusing the name"), std::string::npos) << result.output;
    }
    EXPECT_FALSE(work.Exists("out/escaped.txt"));
    // Nothing was written outside the extraction folder, neither beside it nor at the absolute
    // path.
    EXPECT_FALSE(fs::exists("/etc/escaped"));
}

} // namespace
