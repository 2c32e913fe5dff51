// The story's map as storylint draws it: the outline read line by line, the graph as Graphviz
// reads it back, and the program's answers when the picture cannot be made. The fixture is the
// checker's own small story, changed so that a step is a dead end, one cannot be reached (and
// leaves by an automatic step) and a choice ends the game.
#include "StoryMap.h"
#include "StoryLint.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The program's exit status and what it printed.
struct ProgramRun {
    int status = -1;
    std::string out, err;
};

// Runs storylint with `arguments` and PATH set to `path`, in `folder`.
ProgramRun RunStoryLint(const std::vector<std::string>& arguments, const std::string& path,
                        const fs::path& folder) {
    std::vector<std::string> words{STORYLINT_PATH};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    // The test's own environment (a sanitizer's settings among it), with PATH replaced.
    std::vector<std::string> variables{"PATH=" + path};
    for (char** variable = environ; *variable; ++variable) {
        if (std::string(*variable).rfind("PATH=", 0) != 0) {
            variables.emplace_back(*variable);
        }
    }
    std::vector<char*> envp;
    for (std::string& variable : variables) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);
    const std::string out = (folder / "stdout").string(), err = (folder / "stderr").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    ProgramRun run;
    pid_t child = 0;
    if (posix_spawn(&child, STORYLINT_PATH, &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        waitpid(child, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = ReadFile(out);
    run.err = ReadFile(err);
    fs::remove(out);
    fs::remove(err);
    return run;
}

// What an SVG that Graphviz drew holds for one node or cluster: the text from its <title> to the
// end of its group, or empty when there is none of that name.
std::string SvgGroup(const std::string& svg, const std::string& title) {
    const size_t at = svg.find("<title>" + title + "</title>");
    if (at == std::string::npos) {
        return {};
    }
    return svg.substr(at, svg.find("</g>", at) - at);
}

class StoryMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        folder = fs::temp_directory_path() / ("storymap_" + std::to_string(::getpid()) + "_" + name);
        fs::remove_all(folder);
        tree = folder / "story";
        fs::create_directories(folder);
        fs::copy(fs::path(KILN_TEST_DATA) / "fixture", tree, fs::copy_options::recursive);
        // quay.wait keeps its way in but loses its way out: "back" now leaves quay.start, and
        // ends the game.
        Replace("plot/plot/quay.xml", "<from>quay.wait</from><to>quay.start</to>",
                "<from>quay.start</from><to>quay.start</to><action_lua_script>scripts/end.lua</"
                "action_lua_script>");
        // quay.attic, written after quay.wait, is reached by nothing and leads on by itself.
        Replace("plot/plot/quay.xml", "</interaction_node_list>",
                "<interaction_node><id>quay.attic</id><is_start_node>false</is_start_node>"
                "<weighted_dialog_list><weighted_dialog><dialog>a/nar_hello</dialog><weight>1</weight>"
                "</weighted_dialog></weighted_dialog_list></interaction_node></interaction_node_list>");
        Replace("plot/plot/quay.xml", "</interaction_list>",
                "<interaction><id>climb</id><from>quay.attic</from><to>quay.wait</to><weight>0</weight>"
                "<priority>1</priority></interaction></interaction_list>");
    }
    void TearDown() override { fs::remove_all(folder); }

    void Replace(const std::string& file, const std::string& from, const std::string& to) {
        std::string content = ReadFile(tree / file);
        const size_t at = content.find(from);
        ASSERT_NE(at, std::string::npos) << from << " not in " << file;
        content.replace(at, from.size(), to);
        std::ofstream(tree / file, std::ios::trunc | std::ios::binary) << content;
    }

    StoryLint::StoryMap Map() {
        StoryLint::StoryLint lint(tree.string());
        lint.SetCheckInterface(false);
        lint.Run();
        return lint.Map();
    }

    // The fixture's map drawn by Graphviz.
    std::string Svg() {
        std::string problem;
        const fs::path svg = folder / "map.svg";
        EXPECT_EQ(StoryLint::WriteMapFile(StoryLint::MapAsDot(Map()), svg.string(), problem),
                  StoryLint::MapFileResult::Written)
            << problem;
        return ReadFile(svg);
    }

    fs::path folder, tree;
};

// In the story's order (town is listed before rock, quay.attic written after quay.wait), with
// every mark in words.
TEST_F(StoryMapTest, OutlineReadsTheStoryInItsOrderWithItsMarksInWords) {
    EXPECT_EQ(StoryLint::MapAsOutline(Map()),
              "Story map: 2 scenes, 2 plot nodes, 4 steps, 1 unreachable, 1 dead end.\n"
              "Scene town, Town, where the story starts\n"
              "  Plot node quay: Text of title.\n"
              "    Step quay.start (start): Text of nar_hello.\n"
              "      1. Text of you_go. -> top.end in scene rock, plot node top (if cond), id go\n"
              "      2. Text of you_go. -> quay.wait, id wait\n"
              "      3. Text of you_go. -> quay.start, ends the game, id back\n"
              "    Step quay.wait (dead end): Text of nar_hello.\n"
              "    Step quay.attic (unreachable): Text of nar_hello.\n"
              "      Automatically -> quay.wait, id climb\n"
              "Scene rock, Rock\n"
              "  Plot node top: Text of title.\n"
              "    Step top.end (ends the game): Text of nar_hello.\n");
}

TEST_F(StoryMapTest, OutlineSaysWhenWhatCanBeReachedIsNotKnown) {
    Replace("plot/plot/scene_node_list.xml", "<is_start_node>true</is_start_node>",
            "<is_start_node>false</is_start_node>");
    const std::string outline = StoryLint::MapAsOutline(Map());
    EXPECT_NE(outline.find("which steps can be reached is not known"), std::string::npos) << outline;
    EXPECT_EQ(outline.find("(unreachable"), std::string::npos) << outline;
}

TEST_F(StoryMapTest, OutlineNamesAChoiceThatLeadsNowhere) {
    Replace("plot/plot/quay.xml", "<to>quay.wait</to><menu_dialog>", "<to>quay.loft</to><menu_dialog>");
    const std::string outline = StoryLint::MapAsOutline(Map());
    EXPECT_NE(outline.find("2. Text of you_go. -> quay.loft, which does not exist, id wait\n"),
              std::string::npos)
        << outline;
}

TEST_F(StoryMapTest, GraphvizDrawsAClusterPerSceneAndPlotNodeAndTheMarkedSteps) {
    const std::string svg = Svg();
    ASSERT_NE(svg.find("</svg>"), std::string::npos) << svg;
    for (const char* cluster :
         {"cluster_scene_town", "cluster_scene_rock", "cluster_plot_town/quay", "cluster_plot_rock/top"}) {
        EXPECT_NE(SvgGroup(svg, cluster), "") << cluster;
    }
    const struct {
        const char* step;
        const char* words;  // the mark as written in the box
        const char* stroke; // the colour it is drawn in
    } kMarked[] = {
        {"town/quay/quay.wait", "(dead end)", "stroke=\"red\""},
        {"town/quay/quay.attic", "(unreachable)", "stroke-dasharray"},
        {"rock/top/top.end", "(ends the game)", "<path"},
        {"town/quay/quay.start", "(start)", "stroke-width=\"2\""},
    };
    for (const auto& marked : kMarked) {
        const std::string node = SvgGroup(svg, marked.step);
        EXPECT_NE(node.find(marked.words), std::string::npos) << marked.step << ":\n" << node;
        EXPECT_NE(node.find(marked.stroke), std::string::npos) << marked.step << ":\n" << node;
    }
    // An ending is drawn with a double outline.
    const std::string ending = SvgGroup(svg, "rock/top/top.end");
    EXPECT_NE(ending.find("<path", ending.find("<path") + 1), std::string::npos) << ending;
    // The automatic step is the one dashed arrow.
    EXPECT_NE(SvgGroup(svg, "town/quay/quay.attic&#45;&gt;town/quay/quay.wait").find("stroke-dasharray"),
              std::string::npos);
    EXPECT_EQ(SvgGroup(svg, "town/quay/quay.start&#45;&gt;town/quay/quay.wait").find("stroke-dasharray"),
              std::string::npos);
}

TEST_F(StoryMapTest, ATitleWithQuotesBackslashesAndAccentsIsDrawnAsWritten) {
    std::ofstream(tree / "plot/res/a/title.txt", std::ios::trunc) << "The \"Old\" Quay \\ Caf\xC3\xA9\n";
    const std::string plot = SvgGroup(Svg(), "cluster_plot_town/quay");
    EXPECT_NE(plot.find(">The &quot;Old&quot; Quay \\ Caf\xC3\xA9</text>"), std::string::npos) << plot;
}

TEST(StoryMapQuoting, EscapesWhatGraphvizWouldReadAsSyntax) {
    const struct {
        const char* text;
        const char* quoted;
    } kCases[] = {
        {"plain", "\"plain\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"back\\slash", "\"back\\\\slash\""},
        {"two\nlines", "\"two\\nlines\""},
        {"crlf\r\nend", "\"crlf\\nend\""},
        {"tab\there", "\"tab here\""},
        {"caf\xC3\xA9 \xE2\x80\xA6", "\"caf\xC3\xA9 \xE2\x80\xA6\""},
        {"\\\"", "\"\\\\\\\"\""},
    };
    for (const auto& entry : kCases) {
        EXPECT_EQ(StoryLint::DotQuoted(entry.text), entry.quoted) << entry.text;
    }
}

TEST(StoryMapExcerpt, DropsMarkupAndCutsAtASpaceOrACharacter) {
    const struct {
        const char* text;
        size_t limit;
        const char* excerpt;
    } kCases[] = {
        {"{tobin}\"I'll wait,\" he says.", 60, "\"I'll wait,\" he says."},
        {"[i]Dark[/i]  water\n\n[p]below", 60, "Dark water below"},
        {"The fog streams past the tower", 14, "The fog\xE2\x80\xA6"},
        {"Unbreakablewordhere", 10, "Unbreakabl\xE2\x80\xA6"},
        // The cut falls inside "é" (two bytes at 3 and 4): the character is kept whole or left out.
        {"Caf\xC3\xA9tastic", 4, "Caf\xE2\x80\xA6"},
        {"an [unclosed bracket", 60, "an [unclosed bracket"},
    };
    for (const auto& entry : kCases) {
        EXPECT_EQ(StoryLint::PlainExcerpt(entry.text, entry.limit), entry.excerpt) << entry.text;
    }
}

// The program as an author runs it, Graphviz found on PATH or not.
TEST_F(StoryMapTest, TheProgramWritesTheMapOrSaysWhyItCannot) {
    const fs::path empty = folder / "no-programs";
    fs::create_directories(empty);
    const std::string systemPath = getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin";
    std::ofstream(folder / "kept.svg") << "the map drawn before\n";
    fs::create_directories(folder / "maps");
    fs::create_symlink(folder / "maps" / "linked.dot", folder / "link.dot");
    auto in = [&](const char* name) { return (folder / name).string(); };
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        std::string path;
        int status;
        const char* output;     // how standard output (the graph or outline) begins, or ""
        const char* message;    // part of standard error, or ""
        const char* file;       // the file left in the folder, or null
        const char* fileBegins; // how it begins
    } kRuns[] = {
        {"svg without Graphviz",
         {"--graph", in("kept.svg"), tree.string()},
         empty.string(),
         1,
         "",
         "Graphviz's dot was not found on PATH",
         "kept.svg",
         "the map drawn before"},
        {"svg",
         {"--graph", in("map.svg"), tree.string()},
         systemPath,
         0,
         "",
         "the story has",
         "map.svg",
         "<?xml"},
        {"dot without Graphviz",
         {"--graph", in("map.dot"), tree.string()},
         empty.string(),
         0,
         "",
         "",
         "map.dot",
         "digraph story {"},
        {"graph through a link, which stays",
         {"--graph", in("link.dot"), tree.string()},
         empty.string(),
         0,
         "",
         "",
         "maps/linked.dot",
         "digraph story {"},
        {"graph on standard output",
         {"--graph", "-", tree.string()},
         empty.string(),
         0,
         "digraph story {",
         "",
         nullptr,
         nullptr},
        {"outline",
         {"--outline", tree.string()},
         empty.string(),
         0,
         "Story map: 2 scenes",
         "",
         nullptr,
         nullptr},
        {"folder that does not exist",
         {"--graph", in("missing/map.dot"), tree.string()},
         systemPath,
         1,
         "",
         "cannot write",
         nullptr,
         nullptr},
        {"no file named",
         {tree.string(), "--graph"},
         systemPath,
         2,
         "",
         "--graph needs the file",
         nullptr,
         nullptr},
    };
    for (const auto& run : kRuns) {
        const ProgramRun result = RunStoryLint(run.arguments, run.path, folder);
        EXPECT_EQ(result.status, run.status) << run.what << ": " << result.err;
        EXPECT_EQ(result.out.rfind(run.output, 0), 0u) << run.what << ": " << result.out;
        EXPECT_NE(result.err.find(run.message), std::string::npos) << run.what << ": " << result.err;
        if (run.file) {
            EXPECT_EQ(ReadFile(folder / run.file).rfind(run.fileBegins, 0), 0u) << run.what;
        }
        // No temporary file is left beside the map.
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            EXPECT_EQ(entry.path().filename().string().find(".svg."), std::string::npos) << run.what;
            EXPECT_EQ(entry.path().filename().string().find(".dot."), std::string::npos) << run.what;
        }
        fs::remove(folder / "map.svg");
        fs::remove(folder / "map.dot");
    }
    EXPECT_TRUE(fs::is_symlink(folder / "link.dot"));
}

// The demo story, as packed in data/, is drawn by Graphviz with a cluster for each of its scenes.
TEST(StoryMapDemo, GraphvizDrawsTheDemoStory) {
    StoryLint::StoryLint lint(DEMO_DATA);
    lint.Run();
    ASSERT_FALSE(lint.FoundNoStory()) << "build the demo's data first (content/build.sh)";
    const fs::path svg = fs::temp_directory_path() / ("storymap_demo_" + std::to_string(::getpid()) + ".svg");
    std::string problem;
    ASSERT_EQ(StoryLint::WriteMapFile(StoryLint::MapAsDot(lint.Map()), svg.string(), problem),
              StoryLint::MapFileResult::Written)
        << problem;
    const std::string drawn = ReadFile(svg);
    fs::remove(svg);
    EXPECT_NE(drawn.find("</svg>"), std::string::npos);
    ASSERT_FALSE(lint.Map().scenes.empty());
    for (const StoryLint::MapScene& scene : lint.Map().scenes) {
        EXPECT_NE(SvgGroup(drawn, "cluster_scene_" + scene.id), "") << scene.id;
    }
}

} // namespace
