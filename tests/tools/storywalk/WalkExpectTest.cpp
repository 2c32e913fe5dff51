// storywalk started anywhere, walking by interaction id, checking a walkthrough's expectations and
// measuring what a set of walkthroughs covers, on the play-manager fixture story.
#include "TestContent.h"
#include "WalkSteps.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Result {
    int status = -1;
    std::string output; // standard output and error together
};

// Wraps `text` in single quotes for the shell, turning each embedded quote into '\'' (close the
// quote, an escaped quote, reopen), so it's becomes 'it'\''s' and no character is read by the
// shell.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// Runs storywalk --fast in `folder` (whose data/ holds the story) with `arguments`, `input` as
// what is typed.
Result Walk(const fs::path& folder, const std::vector<std::string>& arguments,
            const std::string& input = "") {
    // TMPDIR below points here, so the folder must exist before the walk starts.
    fs::create_directories(folder / "tmp");
    // The file is written even when `input` is empty, so the redirect below always finds it and
    // the walk simply reads end of input.
    TestContent::WriteText(folder / "input.txt", input);
    // Changing into `folder` lets the walk find data/ and relative walk files; XDG_DATA_HOME and
    // TMPDIR point below `folder`, so what the walk writes there stays inside the test's folder.
    std::string command =
        "cd " + Quoted(folder.string()) + " && XDG_DATA_HOME=" + Quoted((folder / "home").string()) +
        " TMPDIR=" + Quoted((folder / "tmp").string()) + " " + Quoted(STORYWALK_PATH) + " --fast";
    for (const std::string& argument : arguments) {
        command += " " + Quoted(argument);
    }
    // Standard error is sent to the same file, so `output` holds both streams in the order they
    // were written.
    command += " < input.txt > output.txt 2>&1";
    // std::system returns a wait status, not the exit code; it is decoded below, with -1 when the
    // walk did not exit normally, for example when killed by a signal.
    const int status = std::system(command.c_str());
    std::ifstream in(folder / "output.txt");
    std::stringstream output;
    output << in.rdbuf();
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output.str()};
}

// Replaces the first `from` in the story's file `file` (under data/plot/) by `to`.
void EditStory(const fs::path& folder, const std::string& file, const std::string& from,
               const std::string& to) {
    // ASSERT_TRUE inside a void helper only returns from EditStory; the calling test goes on, with
    // the failure recorded.
    ASSERT_TRUE(TestContent::ReplaceFirst(folder / "data/plot" / file, from, to))
        << file << " has no " << from;
}

// The fixture story with flags and script values: the locked choice of the clearing is offered
// when the script value `lit` is true, the lantern is held or the flag `seen` is set; listening
// counts up the value `count`.
class WalkExpectTest : public testing::Test {
protected:
    // Each test gets a freshly built story, so scripts and edits from one test never reach
    // another.
    void SetUp() override {
        TestContent::MakeStory(STORY_FIXTURE, folder.Path());
        // Adds a group `hidden` with one object named `seen`, keeping the closing tag after it, so
        // locked.lua's check of hidden/seen reads a real flag and --set seen=... is accepted as a
        // flag.
        EditStory(folder.Path(), "plot/character_object_group_list.xml", "</character_object_group_list>",
                  "<character_object_group><name>hidden</name><id>g_hidden</id><list_description>d_title_path"
                  "</list_description><character_object><id>f_seen</id><name>seen</name><image></image>"
                  "<list_image></list_image><list_description>d_title_path</list_description>"
                  "<inactive_description>d_title_path</inactive_description></character_object></"
                  "character_object_group></character_object_group_list>");
        // The locked choice is offered when any one of the three conditions holds; with none set,
        // as in a plain walk, it stays hidden.
        TestContent::WriteText(folder.Path() / "data/plot/res/locked.lua",
                               "AG():Ret(lit == true or AG():Check(\"tools\", \"lantern\") or "
                               "AG():Check(\"hidden\", \"seen\"))\n");
        // `count or 0` makes an unset count start from 0, so one listen gives 1 and, after --set
        // count=3, gives 4. `step` is local, so it is no script value that --set can name.
        TestContent::WriteText(
            folder.Path() / "data/plot/res/take_lantern.lua",
            "AG():Add(\"tools\", \"lantern\")\nlocal step = 1\ncount = (count or 0) + step\n");
        // `lit` is cleared before the game ends, which is why a walk that reads lit afterwards
        // finds nil.
        TestContent::WriteText(folder.Path() / "data/plot/res/the_end.lua",
                               "lit = nil\nAG():EndGame(\"end_village.png\", false)\n");
    }

    TestContent::TempFolder folder;
};

// One run of the walk: its arguments, the exit status it must give and a piece of text its output
// must contain.
struct Case {
    std::vector<std::string> arguments;
    int status;
    const char* says; // in the output
};

// The walk is run with no typed input, so every step must come from the arguments.
void Check(const fs::path& folder, const Case& c) {
    std::string shown;
    for (const std::string& argument : c.arguments) {
        shown += argument + " ";
    }
    // The joined arguments label any failure below, so a failing case in a table can be told
    // apart.
    SCOPED_TRACE(shown);
    const Result walk = Walk(folder, c.arguments);
    EXPECT_EQ(walk.status, c.status) << walk.output;
    // Only a substring is matched, so `says` may be any part of the output, such as one line of an
    // error.
    EXPECT_NE(walk.output.find(c.says), std::string::npos) << walk.output;
}

TEST_F(WalkExpectTest, StartsAnywhereHoldingAndKnowingWhatItIsTold) {
    // Status 0 means every expectation held and the end was reached; status 2 means an argument
    // was rejected before walking, with a suggestion of the nearest name, such as p9 to p1 or lt
    // to lit.
    const Case cases[] = {
        {{"--choices", "expect:not-offered i_locked id:i_walk"}, 0, "== The end"},
        {{"--hold", "tools/lantern", "--choices", "expect:offered i_locked id:i_walk"}, 0, "== The end"},
        {{"--set", "lit=true", "--choices", "expect:offered i_locked expect:value lit=true id:i_walk"},
         0,
         "== The end"},
        {{"--set", "seen=true", "--choices", "expect:offered i_locked expect:value seen=true id:i_walk"},
         0,
         "== The end"},
        {{"--set", "seen=false", "--choices", "expect:not-offered i_locked id:i_walk"}, 0, "== The end"},
        // A number set is counted on by the story's own script.
        {{"--set", "count=3", "--choices", "id:i_listen expect:value count=4 1 id:i_walk"}, 0, "== The end"},
        {{"--start", "s1/p2", "--choices", "expect:at s2/p3"}, 0, "[The path]"},
        {{"--start", "s1/p9", "--choices", "1"},
         2,
         "--start s1/p9: scene s1 has no plot node p9; did you mean p1?"},
        {{"--start", "s3/p1", "--choices", "1"}, 2, "the story has no scene s3; did you mean s1?"},
        {{"--start", "s1", "--choices", "1"}, 2, "takes SCENE/PLOT_NODE"},
        {{"--hold", "tools/lanter", "--choices", "1"},
         2,
         "no object tools/lanter; did you mean tools/lantern?"},
        {{"--hold", "lantern", "--choices", "1"}, 2, "takes GROUP/NAME"},
        {{"--set", "lt=true", "--choices", "1"}, 2, "no script's value is named lt; did you mean lit?"},
        {{"--set", "sen=true", "--choices", "1"}, 2, "did you mean seen?"},
        {{"--set", "step=2", "--choices", "1"}, 2, "no script's value is named step"}, // a local
        {{"--set", "seen=maybe", "--choices", "1"}, 2, "seen is a flag: true or false"},
        {{"--set", "lit", "--choices", "1"}, 2, "takes NAME=VALUE"},
    };
    // All cases share one story folder, which is safe because Walk changes no story file.
    for (const Case& c : cases) {
        Check(folder.Path(), c);
    }
    // Started elsewhere, the walk never heard the start.
    EXPECT_EQ(
        Walk(folder.Path(), {"--start", "s1/p2", "--choices", "expect:at s2/p3"}).output.find("You wake"),
        std::string::npos);
}

// Each expectation, met and failed, from a walkthrough file: a failure names the file and line,
// says what was found instead and ends the walk with 3.
TEST_F(WalkExpectTest, AnExpectationThatFailsStopsTheWalkAtItsLine) {
    const struct {
        const char* walk;
        int status;
        const char* says;
    } cases[] = {
        {"2\nexpect:heard d_listen   # said as the lantern is found\n1 id:i_walk", 0, "== The end"},
        {"2\n\nexpect:heard d_walk\n", 3,
         "walk.txt:3: expect:heard d_walk failed: heard since the last step: d_listen."},
        {"expect:offered i_walk, expect:offered i_listen\n1", 0, "== The end"},
        {"1 # to the end\nexpect:offered i_walk", 3,
         "walk.txt:2: expect:offered i_walk failed: the game has ended."},
        {"expect:offered i_locked\n1", 3,
         "walk.txt:1: expect:offered i_locked failed: on offer: i_walk, i_listen."},
        {"expect:not-offered i_locked 1", 0, "== The end"},
        {"# the start\nexpect:not-offered i_walk 1", 3,
         "walk.txt:2: expect:not-offered i_walk failed: it is on offer."},
        {"id:i_listen\nexpect:value count=1 expect:value seen=false expect:value lit=nil\n1 id:i_walk", 0,
         "== The end"},
        {"id:i_listen\nexpect:value count=2", 3, "walk.txt:2: expect:value count=2 failed: count is 1."},
        {"expect:value seen=true", 3, "walk.txt:1: expect:value seen=true failed: seen is false."},
        {"expect:value lamp=true", 3, "failed: the story has no flag or script value lamp."},
        {"expect:value cont=1", 3,
         "failed: the story has no flag or script value cont; did you mean count?\n"},
        {"1\nexpect:at s2/p3\nexpect:heard d_village", 0, "== The end"},
        {"expect:at s1/p1 1 expect:at s1/p2", 3,
         "walk.txt:1: expect:at s1/p2 failed: the walk is at s2/p3 (step n_village)."},
        {"id:i_run", 3, "walk.txt:1: i_run is not on offer. On offer: i_walk, i_listen."},
        {"\n\n5", 3, "walk.txt:3: Choice 5 is not on offer. On offer: i_walk, i_listen."},
        {"2\non:tools/lantern", 3, "walk.txt:2: the step above could not be taken."},
        {"1\nexpect:heard", 2, "walk.txt:2: expect:heard"},
        {"1 jump", 2, "walk.txt:1: jump"},
        {"# nothing but a comment\n", 2, "walk.txt: no steps"},
    };
    // walk.txt is rewritten for each case in the same folder, so only the current case's steps are
    // read.
    for (const auto& c : cases) {
        TestContent::WriteText(folder.Path() / "walk.txt", c.walk);
        Check(folder.Path(), {{"--walk", "walk.txt"}, c.status, c.says});
    }
    // A walk file that cannot be read stops the walk with 2, before any step is taken.
    Check(folder.Path(), {{"--walk", "missing.txt"}, 2, "--walk missing.txt: cannot be read"});
    // Without a file, the steps have no line to name.
    Check(folder.Path(), {{"--choices", "expect:offered i_locked 1"},
                          3,
                          "\nexpect:offered i_locked failed: on offer: i_walk, i_listen."});
    // --choices and --walk add up, in the order given.
    TestContent::WriteText(folder.Path() / "walk.txt", "expect:heard d_listen\n1\nid:i_walk");
    // The choice 2 from --choices is taken first, so the file's first line finds d_listen just
    // heard.
    Check(folder.Path(), {{"--choices", "2", "--walk", "walk.txt"}, 0, "== The end"});
}

// A story changed under a walkthrough: the walk fails at the line of the step or expectation
// that no longer holds.
TEST_F(WalkExpectTest, AWalkthroughFailsAtItsLineWhenTheStoryChangesUnderIt) {
    // The unchanged story must pass the walk first, so the failures below come only from each
    // edit.
    TestContent::WriteText(folder.Path() / "walk.txt", "# to the path\nexpect:offered i_listen\nid:i_walk\n");
    ASSERT_EQ(Walk(folder.Path(), {"--walk", "walk.txt"}).status, 0);
    const struct {
        const char* from;
        const char* to;
        const char* says;
    } cases[] = {
        {"<id>i_walk</id>", "<id>i_stroll</id>",
         "walk.txt:3: i_walk is not on offer. On offer: i_stroll, i_listen."},
        {"<id>i_listen</id>", "<id>i_hark</id>",
         "walk.txt:2: expect:offered i_listen failed: on offer: i_walk, i_hark."},
    };
    // Each edit gets a fresh copy of the story, so the two renames never add up.
    for (const auto& c : cases) {
        TestContent::TempFolder changed;
        TestContent::MakeStory(STORY_FIXTURE, changed.Path());
        EditStory(changed.Path(), "plot/p1.xml", c.from, c.to);
        fs::copy_file(folder.Path() / "walk.txt", changed.Path() / "walk.txt");
        Check(changed.Path(), {{"--walk", "walk.txt"}, 3, c.says});
    }
}

// Runs storywalk --fast in `folder` without steps and types each of `lines` once the menu
// prompts for it; the input stays open until the walk ends.
Result Converse(const fs::path& folder, const std::vector<std::string>& lines) {
    // Pipe index 0 is the read end and 1 the write end: the parent reads output[0] and writes
    // input[1]. If a pipe cannot be made, the default Result, with status -1 and no output, is
    // returned.
    int output[2];
    int input[2];
    if (pipe(output) != 0 || pipe(input) != 0) {
        return {};
    }
    fs::create_directories(folder / "tmp");
    const pid_t child = fork();
    // The child keeps only its standard streams. Closing the other ends matters: the parent's read
    // ends only once no copy of output's write end stays open.
    if (child == 0) {
        dup2(output[1], STDOUT_FILENO);
        dup2(output[1], STDERR_FILENO);
        dup2(input[0], STDIN_FILENO);
        for (int descriptor : {output[0], output[1], input[0], input[1]}) {
            close(descriptor);
        }
        // 127 reports a failed chdir or exec as an exit status, without running the parent's code
        // in the child.
        if (chdir(folder.c_str()) != 0) {
            _exit(127);
        }
        setenv("XDG_DATA_HOME", (folder / "home").c_str(), 1);
        setenv("TMPDIR", (folder / "tmp").c_str(), 1);
        // execl returns only on failure; _exit then leaves without atexit handlers or flushing
        // stdio buffers copied from the parent.
        execl(STORYWALK_PATH, STORYWALK_PATH, "--fast", static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent's copies of the child's ends are closed, so read returns 0 once the child exits.
    close(output[1]);
    close(input[0]);
    Result result;
    size_t typed = 0;
    char buffer[4096];
    // Reads until end of output. After each chunk, if everything so far ends in the prompt "> ",
    // the next line is typed. Checking the whole output, not the chunk, still finds a prompt split
    // across two reads.
    for (ssize_t got; (got = read(output[0], buffer, sizeof buffer)) > 0;) {
        result.output.append(buffer, static_cast<size_t>(got));
        // Once every line is typed, later prompts get nothing, and the walk keeps its input open
        // until it ends.
        if (typed < lines.size() && result.output.size() >= 2 &&
            result.output.compare(result.output.size() - 2, 2, "> ") == 0) {
            const std::string line = lines[typed++] + "\n";
            (void)!write(input[1], line.data(), line.size());
        }
    }
    // Closing input only after output ends keeps the child's input open throughout the walk.
    close(input[1]);
    close(output[0]);
    int status = 0;
    // Reaps the child so its exit status can be read.
    waitpid(child, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

TEST_F(WalkExpectTest, AChoiceIsTypedByItsInteractionId) {
    // "id i_run" names an interaction that is not on offer; the walk reports it and prompts again
    // rather than ending, and "id:i_walk" then reaches the end with 0.
    const Result typed = Converse(folder.Path(), {"id i_run", "id:i_walk"});
    EXPECT_EQ(typed.status, 0) << typed.output;
    EXPECT_NE(typed.output.find("i_run is not on offer. On offer: i_walk, i_listen."), std::string::npos)
        << typed.output;
    EXPECT_NE(typed.output.find("== The end"), std::string::npos) << typed.output;
}

// Coverage: every step and choice reachable from the start (p4 is not) that no walk visits.
TEST_F(WalkExpectTest, CoverageListsWhatNoWalkthroughVisits) {
    // "2,1" takes two choices on one line; stuck.txt asks for choice 3 on its second line, which
    // is never on offer.
    TestContent::WriteText(folder.Path() / "straight.txt", "1\n");
    TestContent::WriteText(folder.Path() / "listening.txt", "2,1\nid:i_walk\n");
    TestContent::WriteText(folder.Path() / "stuck.txt", "\n3\n");
    // Coverage gives 0 when every walk reaches the end, with lists and counts; 1 when a walk
    // fails, naming it. With straight.txt alone, 3 of 4 steps and 2 of 8 choices are visited.
    const struct {
        std::vector<std::string> walks;
        int status;
        const char* says;
    } cases[] = {
        {{"straight.txt"},
         0,
         "Steps that no walkthrough visits:\n  s1/p1/n_quiet\nChoices that no walkthrough takes:\n  "
         "s1/p1/i_listen\n"
         "  s1/p1/i_locked\n  s1/p1/q_first\n  s1/p1/q_heavy\n  s1/p1/q_last\n  s1/p1/q_light\n"
         "3 of 4 steps, 2 of 8 choices visited\n"},
        {{"straight.txt", "listening.txt"},
         0,
         "Choices that no walkthrough takes:\n  s1/p1/i_locked\n  s1/p1/q_heavy\n  s1/p1/q_last\n  "
         "s1/p1/q_light\n"
         "4 of 4 steps, 4 of 8 choices visited\n"},
        {{"listening.txt", "stuck.txt"},
         1,
         "stuck.txt: the walk did not reach the end of the game (exit status 3)"},
        {{"stuck.txt"}, 1, "stuck.txt:2: Choice 3 is not on offer."},
        {{"missing.txt", "straight.txt"}, 1, "missing.txt: cannot be read"},
        // Walks that start elsewhere are measured from there.
        {{"--start", "s1/p2", "straight.txt"}, 0, "2 of 2 steps, 1 of 1 choices visited\n"},
    };
    // Each case runs as --coverage followed by its walk files and options, in order.
    for (const auto& c : cases) {
        std::vector<std::string> arguments{"--coverage"};
        arguments.insert(arguments.end(), c.walks.begin(), c.walks.end());
        Check(folder.Path(), {arguments, c.status, c.says});
    }
    const Result all = Walk(folder.Path(), {"--coverage", "straight.txt", "listening.txt"});
    EXPECT_EQ(all.output.find("p4"), std::string::npos) << "a step no link leads to is left out";
    // Coverage runs the walks without their text, so no ending is printed.
    EXPECT_EQ(all.output.find("== The end"), std::string::npos) << "the walks are silent";
    // Coverage without walk files, or mixed with --choices, is rejected with 2.
    EXPECT_EQ(Walk(folder.Path(), {"--coverage"}).status, 2);
    EXPECT_EQ(Walk(folder.Path(), {"--coverage", "straight.txt", "--choices", "1"}).status, 2);
}

TEST(WalkStepsTest, ReadsIdsExpectationsAndCommentsWithTheirLines) {
    std::vector<WalkStep> steps;
    std::string wrong;
    ASSERT_TRUE(ParseWalkSteps(
        "# a walk\n1, id:loft.leave  # the loft\nexpect:heard d_x,expect:value \"name=two words\"\n"
        "expect:at s1/p2 expect:not-offered i_a\"#\"b expect:offered \"i c\"",
        steps, wrong, "w.txt"))
        << wrong;
    const struct {
        WalkStep::Kind kind;
        int line;
        const char* text;
    } expected[] = {
        {WalkStep::Kind::Choice, 2, "1"},
        {WalkStep::Kind::Interaction, 2, "id:loft.leave"},
        {WalkStep::Kind::Heard, 3, "expect:heard d_x"},
        {WalkStep::Kind::Value, 3, "expect:value \"name=two words\""},
        {WalkStep::Kind::At, 4, "expect:at s1/p2"},
        {WalkStep::Kind::NotOffered, 4, "expect:not-offered i_a#b"},
        {WalkStep::Kind::Offered, 4, "expect:offered \"i c\""},
    };
    // ASSERT stops here if the count differs, so the loop below never indexes past `expected`.
    ASSERT_EQ(steps.size(), std::size(expected));
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].kind, expected[i].kind) << i;
        EXPECT_EQ(steps[i].line, expected[i].line) << i;
        EXPECT_EQ(steps[i].file, "w.txt") << i;
        // WalkStepText drops quotes that were only around #, as in i_a#b, but keeps those around
        // text with a space, as in "i c".
        EXPECT_EQ(WalkStepText(steps[i]), expected[i].text) << i;
    }
    // The text of expect:value is split at = into group and name, with the quotes removed.
    EXPECT_EQ(steps[3].group, "name");
    EXPECT_EQ(steps[3].name, "two words");

    // Each error names the file, the line and the piece that could not be read; a file with no
    // steps gets no line number.
    const struct {
        const char* text;
        const char* wrong;
    } wrongs[] = {
        {"1\nid:", "w.txt:2: id:"},
        {"expect:heard", "w.txt:1: expect:heard"},
        {"expect:hear d_x", "w.txt:1: expect:hear"},
        {"expect:value lit", "w.txt:1: expect:value lit"},
        {"expect:value =true", "w.txt:1: expect:value =true"},
        {"expect:at s1", "w.txt:1: expect:at s1"},
        {"1\n\n\"on:a/b", "w.txt:3: \"on:a/b"},
        {"# only a comment", "w.txt: no steps"},
    };
    for (const auto& c : wrongs) {
        // The list is emptied before each parse, so no steps are left over from the case before.
        steps.clear();
        EXPECT_FALSE(ParseWalkSteps(c.text, steps, wrong, "w.txt")) << c.text;
        EXPECT_EQ(wrong, c.wrong) << c.text;
    }
}

} // namespace
