// The tools' command lines, as a user meets them: a wrong argument is named on standard error
// with the usage and exit status 2; --help goes to standard output with status 0 and says what a
// user needs; the tools' own failures say what happened and exit 1.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ToolCommandLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("tool_cli_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Runs `tool` with `arguments` (each quoted) in the scratch folder, standard input closed.
    Outcome Start(const std::string& tool, const std::vector<std::string>& arguments) {
        std::string command = "cd '" + folder.string() + "' && '" + tool + "'";
        for (const std::string& argument : arguments) {
            command += " '" + argument + "'";
        }
        command += " < /dev/null > out.txt 2> err.txt";
        Outcome run;
        const int status = std::system(command.c_str());
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.out = ReadAll(folder / "out.txt");
        run.err = ReadAll(folder / "err.txt");
        return run;
    }

    fs::path folder;
};

struct Tool {
    const char* name;
    const char* path;
    const char* helpSays; // besides the usage and the exit status
};

const Tool kTools[] = {
    {"storylint", STORYLINT, "FILE:LINE"},      {"storywalk", STORYWALK, "errors.log"},
    {"kilnplay", KILNPLAY, "ARCHIVE.pak:NAME"}, {"kilnpak", KILNPAK, "kilnpak verify ARCHIVE"},
    {"kilnimage", KILNIMAGE, "OUT.crle"},       {"fontbake", FONTBAKE, "PIXEL_SIZE"},
    {"xmwrite", XMWRITE, "README.md"},
};

TEST_F(ToolCommandLineTest, HelpGoesToStandardOutputAndAWrongArgumentIsNamed) {
    for (const Tool& tool : kTools) {
        const Outcome help = Start(tool.path, {"--help"});
        EXPECT_EQ(help.status, 0) << tool.name;
        EXPECT_NE(help.out.find("usage:"), std::string::npos) << tool.name << ": " << help.out;
        EXPECT_NE(help.out.find("Exit status"), std::string::npos) << tool.name << ": " << help.out;
        EXPECT_NE(help.out.find(tool.helpSays), std::string::npos) << tool.name << ": " << help.out;
        EXPECT_EQ(help.err, "") << tool.name;

        const Outcome wrong = Start(tool.path, {"--no-such-option"});
        EXPECT_EQ(wrong.status, 2) << tool.name;
        EXPECT_NE(wrong.err.find("--no-such-option"), std::string::npos) << tool.name << ": " << wrong.err;
        EXPECT_NE(wrong.err.find("usage:"), std::string::npos) << tool.name << ": " << wrong.err;
        EXPECT_EQ(wrong.out, "") << tool.name;
    }
}

// The cases where a tool must name the wrong value, or say what happened in its own words.
TEST_F(ToolCommandLineTest, EachToolSaysWhatWentWrong) {
    // A WAV of 24-bit samples, whose rate and header are fine: refused for its width.
    {
        std::ofstream wav(folder / "deep.wav", std::ios::binary);
        auto put = [&](uint32_t value, int bytes) {
            for (int i = 0; i < bytes; ++i) {
                wav.put(static_cast<char>(value >> (8 * i)));
            }
        };
        wav << "RIFF";
        put(36 + 300, 4);
        wav << "WAVEfmt ";
        put(16, 4);
        put(1, 2);         // PCM
        put(1, 2);         // mono
        put(44100, 4);     // rate
        put(44100 * 3, 4); // bytes a second
        put(3, 2);         // block
        put(24, 2);        // bits
        wav << "data";
        put(300, 4);
        wav << std::string(300, '\0');
    }
    std::ofstream(folder / "notes.ogg") << "these are not sounds";
    std::ofstream(folder / "noise.xm") << std::string(3000, '\x5a');
    std::ofstream(folder / "empty.xm").flush();
    std::ofstream(folder / "story.txt") << "a story";

    const struct {
        const char* path;
        std::vector<std::string> arguments;
        int status;
        const char* says; // on standard error
    } cases[] = {
        {STORYLINT, {}, 2, "no data folder given"},
        {STORYLINT, {"one", "two"}, 2, "two: only one data folder"},
        {STORYLINT, {"nowhere"}, 1, "nowhere is not a folder."},
        {STORYLINT, {"."}, 1, "holds no story"},
        {STORYWALK, {"--choices", "1,x,2"}, 2, "--choices x:"},
        {STORYWALK, {"--choices"}, 2, "--choices: needs a value"},
        {STORYWALK, {"--volume", "loud=3"}, 2, "--volume loud=3:"},
        {KILNPLAY, {}, 2, "no file given"},
        {KILNPLAY, {"gone.ogg"}, 1, "gone.ogg: not found"},
        {KILNPLAY, {"missing.pak:a.ogg"}, 1, "not found (the archive missing.pak does not exist)"},
        {KILNPLAY,
         {"deep.wav", "--out", "x.wav"},
         1,
         "deep.wav: not a sound it can play: its samples are 24 bits wide"},
        {KILNPLAY, {"notes.ogg", "--out", "x.wav"}, 1, "notes.ogg: not a sound it can play"},
        {KILNPLAY,
         {"noise.xm", "--out", "x.wav"},
         1,
         "noise.xm: not a sound it can play: it is not a module"},
        {KILNPLAY, {"empty.xm", "--out", "x.wav"}, 1, "empty.xm: not a sound it can play"},
        {KILNPLAY, {"story.txt", "--out", "x.wav"}, 1, "by its name's ending, .wav, .ogg or .xm"},
        {KILNPLAY, {"deep.wav", "--volume", "11"}, 2, "--volume 11: takes a level from 1 to 10"},
        {KILNPAK, {"pack"}, 2, "unknown command pack"},
        {KILNIMAGE, {"a.png"}, 2, "a picture and an output file are needed"},
        {FONTBAKE, {"font.ttf", "huge", "out"}, 2, "huge: the pixel size is a number from 4 to 128"},
        {XMWRITE, {"recipe.txt"}, 2, "a recipe and an output file are needed"},
    };
    for (const auto& c : cases) {
        const Outcome run = Start(c.path, c.arguments);
        const std::string what = std::string(c.path) + " " + (c.arguments.empty() ? "" : c.arguments[0]);
        EXPECT_EQ(run.status, c.status) << what << "\n" << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << what << ": " << run.err;
        EXPECT_EQ(run.out, "") << what;
    }
}

// The example in kilnplay's help is a sound that the demo's content build makes.
TEST_F(ToolCommandLineTest, KilnplaysExampleIsInTheDemo) {
    const std::string help = Start(KILNPLAY, {"--help"}).out;
    const size_t at = help.find("data/plot/music.pak:");
    ASSERT_NE(at, std::string::npos) << help;
    const std::string name = help.substr(at + 20, help.find_first_of(" \n", at) - at - 20);
    const fs::path recipes = fs::path(KILN_TEST_DATA) / "../../../content/music";
    bool made = false;
    for (const auto& entry : fs::directory_iterator(recipes)) {
        made = made || ReadAll(entry.path()).find("[plot/music/" + name + "]") != std::string::npos;
    }
    EXPECT_TRUE(made) << name << " is made by no recipe in content/music";
}

// The authoring guide lists the functions scripts call as storylint prints them from the table
// the game registers them from, so the guide names no function the game lacks and misses none.
TEST_F(ToolCommandLineTest, TheAuthoringGuideListsTheScriptFunctionsStorylintPrints) {
    const Outcome run = Start(STORYLINT, {"--functions"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find("- `ag:Add(group, object)` (also `ag:AddItem`): "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("- `ag:EndGame(picture[, truth])`: "), std::string::npos) << run.out;

    const std::string guide = ReadAll(fs::path(KILN_TEST_DATA) / "../../../docs/authoring.md");
    const std::string begin = "<!-- functions: build/bin/storylint --functions -->\n";
    const std::string end = "<!-- end of functions -->";
    const size_t from = guide.find(begin);
    const size_t to = guide.find(end);
    ASSERT_NE(from, std::string::npos) << "the guide marks its list with " << begin;
    ASSERT_NE(to, std::string::npos);
    ASSERT_LT(from, to);
    EXPECT_EQ(guide.substr(from + begin.size(), to - from - begin.size()), run.out)
        << "paste the output of storylint --functions between the guide's markers";
}

} // namespace
