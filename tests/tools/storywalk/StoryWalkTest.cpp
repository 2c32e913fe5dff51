#include "Dirs.h"
#include "ListenerText.h"
#include "TestContent.h"
#include "WalkSteps.h"
#include "textformat/Registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Result {
    int status = -1;
    std::string output;
};

// In a forked child whose standard streams are set: becomes storywalk in `folder`, with its
// own home and temporary folder there.
[[noreturn]] void ExecWalk(const std::filesystem::path& folder, const std::vector<std::string>& arguments) {
    if (chdir(folder.c_str()) != 0) {
        _exit(127);
    }
    setenv("XDG_DATA_HOME", (folder / "home").c_str(), 1);
    setenv("TMPDIR", (folder / "tmp").c_str(), 1);
    std::vector<char*> argv{const_cast<char*>(STORYWALK_PATH)};
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    execv(STORYWALK_PATH, argv.data());
    _exit(127);
}

// Runs storywalk in `folder` with `arguments` and collects what it prints. Its standard input
// is `input` (typed commands) and then closed; its temporary folder is `folder`/tmp.
Result Walk(const std::filesystem::path& folder, const std::vector<std::string>& arguments,
            const std::string& input = "") {
    int pipeEnds[2];
    int inputEnds[2];
    if (pipe(pipeEnds) != 0 || pipe(inputEnds) != 0) {
        return {};
    }
    std::filesystem::create_directories(folder / "tmp");
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        dup2(inputEnds[0], STDIN_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        close(inputEnds[0]);
        close(inputEnds[1]);
        ExecWalk(folder, arguments);
    }
    close(pipeEnds[1]);
    close(inputEnds[0]);
    if (!input.empty()) {
        (void)!write(inputEnds[1], input.data(), input.size());
    }
    close(inputEnds[1]);
    Result result;
    char buffer[4096];
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
        result.output.append(buffer, static_cast<size_t>(got));
    }
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Whether `texts` appear in `output` in this order.
bool InOrder(const std::string& output, const std::vector<std::string>& texts) {
    size_t at = 0;
    for (const std::string& text : texts) {
        at = output.find(text, at);
        if (at == std::string::npos) {
            return false;
        }
        at += text.size();
    }
    return true;
}

class StoryWalkTest : public testing::Test {
protected:
    void SetUp() override { TestContent::MakeStory(STORY_FIXTURE, folder.Path()); }

    TestContent::TempFolder folder;
};

TEST_F(StoryWalkTest, WalksFromTheStartToTheEnd) {
    const Result walk =
        Walk(folder.Path(), {"--fast", "--choices", "2,1,1", "--out", "walk.wav", "--user-data", "walker"});
    EXPECT_EQ(walk.status, 0) << walk.output;
    EXPECT_TRUE(InOrder(walk.output, {"[The clearing]", "You wake in a clearing. Birds sing.", "1. Menu walk",
                                      "2. Menu listen", "> 2", "You listen, and find a lantern.", "> 1",
                                      "You wake in a clearing.", "> 1", "You walk towards the path.",
                                      "[The path]", "The path winds on.", "You follow it to the village.",
                                      "The village square. The end.", "== The end (end_village.png) =="}))
        << walk.output;
    // The locked interaction is never offered.
    EXPECT_EQ(walk.output.find("Menu locked"), std::string::npos);

    // What was heard: every dialog of the walk, at least, in a 16-bit stereo WAV file.
    const auto recorded = std::filesystem::file_size(folder.Path() / "walk.wav");
    EXPECT_GT(recorded, 44u + 4u * 44100u * 3u);
    std::ifstream wav(folder.Path() / "walk.wav", std::ios::binary);
    std::string header(44, '\0');
    wav.read(header.data(), 44);
    EXPECT_EQ(header.substr(0, 4), "RIFF");
    EXPECT_EQ(header.substr(8, 8), "WAVEfmt ");

    // Saves of the first profile, named from its label, in the walk's own user data folder and
    // never in the game's; nothing logged.
    const auto saves = folder.Path() / "walker/saves";
    EXPECT_TRUE(std::filesystem::exists(saves / "Walker_auto_save.xml"));
    EXPECT_TRUE(std::filesystem::exists(saves / "Walker_try_again_save.xml"));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "home"));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "errors.log"));
}

TEST_F(StoryWalkTest, WithoutAUserDataFolderTheSavesGoToATemporaryOne) {
    const Result walk = Walk(folder.Path(), {"--fast", "--choices", "1"});
    EXPECT_EQ(walk.status, 0) << walk.output;
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "home"));
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path() / "tmp")) << "the temporary folder is removed";
}

// Saves that fail are said at once and make the walk end with 1; a damaged save is refused with
// the game's words for it.
TEST_F(StoryWalkTest, FailedSavesAndDamagedLoadsAreSaid) {
    std::filesystem::create_directories(folder.Path() / "walker/saves/Walker_save.xml");
    std::filesystem::create_directories(folder.Path() / "walker/saves/Walker_auto_save.xml");
    const Result saving = Walk(folder.Path(), {"--fast", "--user-data", "walker", "--choices", "1"});
    EXPECT_EQ(saving.status, 1) << saving.output;
    EXPECT_NE(saving.output.find("The village square. The end."), std::string::npos) << saving.output;

    const Result typed = Walk(folder.Path(), {"--fast", "--user-data", "walker"}, "s\n");
    EXPECT_NE(typed.output.find("The game could not be saved (see errors.log)"), std::string::npos)
        << typed.output;

    std::filesystem::remove_all(folder.Path() / "walker/saves");
    TestContent::WriteText(folder.Path() / "walker/saves/Walker_save.xml", "<game_save><scene_node>");
    const Result loading = Walk(folder.Path(), {"--fast", "--user-data", "walker"}, "l\n");
    EXPECT_NE(loading.output.find("The saved game cannot be loaded (see errors.log)"), std::string::npos)
        << loading.output;
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "walker/saves/Walker_save.xml.damaged"));
}

// A second walk on a user data folder in use says so and stops.
TEST_F(StoryWalkTest, AUserDataFolderInUseIsNotWalkedOn) {
    std::filesystem::create_directories(folder.Path() / "walker");
    int ready[2];
    int done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t holder = fork();
    if (holder == 0) {
        const char claimed =
            Echowood::Dirs::ClaimUserData((folder.Path() / "walker").string() + "/") ? 'y' : 'n';
        (void)!write(ready[1], &claimed, 1);
        char end = 0;
        (void)!read(done[0], &end, 1);
        _exit(0);
    }
    char claimed = 0;
    ASSERT_EQ(read(ready[0], &claimed, 1), 1);
    ASSERT_EQ(claimed, 'y');
    const Result walk = Walk(folder.Path(), {"--fast", "--user-data", "walker", "--choices", "1"});
    (void)!write(done[1], "x", 1);
    waitpid(holder, nullptr, 0);
    EXPECT_EQ(walk.status, 1);
    EXPECT_EQ(walk.output, "");
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "walker/saves/Walker_auto_save.xml"));
    for (int descriptor : {ready[0], ready[1], done[0], done[1]}) {
        close(descriptor);
    }
}

TEST_F(StoryWalkTest, ExitStatusTellsHowTheWalkEnded) {
    struct Case {
        std::vector<std::string> arguments;
        int status;
        const char* says;
    } cases[] = {
        {{"--fast", "--choices", "1"}, 0, "The village square. The end."},
        {{"--fast", "--choices", "3"}, 3, "Choice 3 is not on offer."},
        {{"--fast", "--choices", "2"}, 1, "The list of choices has run out"},
        {{"--fast", "--choices", "on:tools/lantern"}, 3, "You do not hold tools/lantern."},
        {{"--fast", "--choices", "1,x"}, 2, ""},
        {{"--fast", "--data", "missing", "--choices", "1"}, 1, ""},
        {{"--fast", "--unknown"}, 2, ""},
        // Without choices the keyboard is read; closed input ends the walk.
        {{"--fast"}, 1, "Type the number of a choice"},
    };
    for (const Case& c : cases) {
        const Result walk = Walk(folder.Path(), c.arguments);
        EXPECT_EQ(walk.status, c.status) << c.arguments.back() << "\n" << walk.output;
        EXPECT_NE(walk.output.find(c.says), std::string::npos) << walk.output;
    }
}

// A held object is used as the item screen uses it, from the list of steps and from the
// keyboard: its script runs, its description is said, and the menu is offered again, now with
// the choice that the lit lantern opens.
TEST_F(StoryWalkTest, UsesAHeldObjectByGroupAndName) {
    TestContent::WriteText(
        folder.Path() / "data/plot/plot/character_object_group_list.xml",
        "<character_object_group_list><character_object_group><name>tools</name><id>g_tools</id>"
        "<list_description>d_title_path</list_description><character_object><id>o_lantern</id>"
        "<name>lantern</name><image></image><list_image></list_image><list_description>d_title_path"
        "</list_description><inactive_description>d_title_path</inactive_description>"
        "<active_description>d_title_square</active_description>"
        "<activation_lua_script>lantern_on.lua</activation_lua_script>"
        "<deactivation_lua_script>lantern_off.lua</deactivation_lua_script></character_object>"
        "</character_object_group></character_object_group_list>");
    TestContent::WriteText(folder.Path() / "data/plot/res/lantern_on.lua",
                           "AG():ActivateItem(\"tools\", \"lantern\")\nlit = true\n");
    TestContent::WriteText(folder.Path() / "data/plot/res/lantern_off.lua",
                           "AG():DeactivateItem(\"tools\", \"lantern\")\nlit = false\n");
    TestContent::WriteText(folder.Path() / "data/plot/res/locked.lua", "AG():Ret(lit == true)\n");

    // The locked choice of the clearing is offered while the lantern burns.
    const Result listed =
        Walk(folder.Path(),
             {"--fast", "--choices", "2\non:tools/lantern, 1 off:tools/lantern on:tools/lantern 1 1 2"});
    EXPECT_EQ(listed.status, 0) << listed.output;
    EXPECT_TRUE(InOrder(listed.output,
                        {"> 2", "You listen, and find a lantern.", "> on:tools/lantern",
                         "(tools/lantern is active now)", "> 1", "1. Menu locked", "2. Menu walk",
                         "> off:tools/lantern", "(tools/lantern is inactive now)", "Choices:\n  1. Menu walk",
                         "> on:tools/lantern", "Choices:\n  1. Menu locked", "> 1", "> 1", "> 2",
                         "The village square. The end."}))
        << listed.output;

    // From the keyboard, with the lantern given at the start.
    const std::filesystem::path start = folder.Path() / "data/plot/plot/p1.xml";
    std::ifstream in(start);
    std::string story((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    story.replace(story.find("<id>n_start</id>"), 0,
                  "<action_lua_script>take_lantern.lua</action_lua_script>");
    TestContent::WriteText(start, story);
    const Result typed =
        Walk(folder.Path(), {"--fast"}, "i\non tools/lantern\non tools/lantern\noff tools/box\nq\n");
    EXPECT_TRUE(
        InOrder(typed.output, {"  tools/lantern\n", "(tools/lantern is active now)",
                               "tools/lantern is active already.", "The story has no object tools/box."}))
        << typed.output;
}

// Text is printed as a listener reads it, through the story's markup: without tags, a paragraph
// to a line, and no stray spaces; what the markup keeps as text stays.
TEST(ListenerTextTest, RemovesMarkupAndStraySpaces) {
    const Echowood::TextFormat::Registry markup({{u"ember", Kiln::Color{}}});
    const struct {
        const char* text;
        const char* heard;
    } cases[] = {
        {"The quay ", "The quay"},
        {"  The quay\n", "The quay"},
        {"[i]Tarn, in the ninth month.[/i] [p]The fog came in.",
         "Tarn, in the ninth month.\nThe fog came in."},
        {"A [b]bold[/b] and [c=ember]glowing[/c] word.", "A bold and glowing word."},
        {"one[br]two [p] [p] three", "one\ntwo\nthree"},
        {"Lines\nrun  on,\tas spoken.", "Lines run on, as spoken."},
        {"[pre]Indented.[p]", "Indented."},
        {"Not a tag: [x], nor [c=sea] without the colour.",
         "Not a tag: [x], nor [c=sea] without the colour."},
        {"", ""},
    };
    for (const auto& [text, heard] : cases) {
        EXPECT_EQ(ListenerText(text, markup), heard) << text;
    }
}

TEST(WalkStepsTest, ReadsChoicesAndObjectsSeparatedAnyWay) {
    std::vector<WalkStep> steps;
    std::string wrong;
    ASSERT_TRUE(ParseWalkSteps("1,2 3\n4\r\n\ton:Tools/Lantern, \"off:Glass/Ember vial\"\n", steps, wrong));
    ASSERT_EQ(steps.size(), 6u);
    EXPECT_EQ(steps[3].choice, 4);
    EXPECT_TRUE(steps[4].activate);
    EXPECT_EQ(steps[4].group, "Tools");
    EXPECT_EQ(steps[4].name, "Lantern");
    EXPECT_FALSE(steps[5].activate);
    EXPECT_EQ(steps[5].name, "Ember vial");
    EXPECT_EQ(WalkStepText(steps[5]), "\"off:Glass/Ember vial\"");

    for (const char* text :
         {"", " , ", "1,0", "1,x", "on:Tools", "on:/Lantern", "use:Tools/Lantern", "\"on:A/b"}) {
        steps.clear();
        EXPECT_FALSE(ParseWalkSteps(text, steps, wrong)) << text;
    }
}

TEST_F(StoryWalkTest, AStoryThatCannotBeWalkedIsReportedInTheLog) {
    TestContent::WriteText(folder.Path() / "data/plot/plot/version.xml",
                           "<version><plot_version>1</plot_version></version>");
    const Result walk = Walk(folder.Path(), {"--fast", "--choices", "1"});
    EXPECT_EQ(walk.status, 1);
    std::ifstream log(folder.Path() / "errors.log");
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_EQ(text.str(), "[ECHOWOOD ERROR] PLOT ERROR Invalid Plot version\n");
}

// Replaces the first `from` in the story's file `file` (under data/plot/) by `to`.
void EditStory(const std::filesystem::path& folder, const std::string& file, const std::string& from,
               const std::string& to) {
    ASSERT_TRUE(TestContent::ReplaceFirst(folder / "data/plot" / file, from, to))
        << file << " has no " << from;
}

// How many times `text` occurs in `output`.
int Occurrences(const std::string& output, const std::string& text) {
    int count = 0;
    for (size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + text.size())) {
        ++count;
    }
    return count;
}

// Each content fault that a walk meets is logged once, naming what failed and where, and the walk
// prints the line at the step where it happened.
TEST_F(StoryWalkTest, EachFaultMetIsLoggedOnceWhereItHappens) {
    struct Case {
        const char* fault;
        const char* file; // under data/plot/
        const char* from;
        const char* to;
        const char* choices;
        const char* before; // printed before the fault is met (the first step's faults come first)
        const char* line;   // part of the log line
    };
    const Case cases[] = {
        {"a step with nothing to offer", "plot/p2.xml", "<from>n_path</from>", "<from>n_nowhere</from>", "1",
         "[The path]",
         "PLOT ERROR there are no interactions from interaction node n_path in plot node p2 of scene s1"},
        {"an effect in no list", "plot/p1.xml", "<sound>e_bird</sound>", "<sound>e_owl</sound>", "1", "",
         "SOUND ERROR Effect e_owl of interaction node n_start of plot node p1 of scene s1 is in no sound "
         "list"},
        {"a dialog in no list", "plot/p2.xml", "<dialog>d_path</dialog>", "<dialog>d_lost</dialog>", "1",
         "You walk towards the path.",
         "SOUND ERROR Dialog d_lost of interaction node n_path of plot node p2 of scene s1 is in no sound "
         "list"},
        {"a place the map lacks", "plot/p2.xml", "<location>l_path</location>", "<location>l_moor</location>",
         "1", "You walk towards the path.",
         "PLOT ERROR Place l_moor of plot node p2 of scene s1 is not on the scene's map"},
        {"a failing step script", "res/take_lantern.lua", "AG():Add", "AG():Add(", "2,1,1", "> 2",
         "(run by interaction i_listen of plot node p1 of scene s1)"},
        // The condition runs at each of the three visits to the first menu: one line.
        {"a failing condition script", "res/locked.lua", "Ret(false)", "Ret(false", "2,1,1", "[The clearing]",
         "(run by the condition of interaction i_locked of plot node p1 of scene s1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        TestContent::TempFolder broken;
        TestContent::MakeStory(STORY_FIXTURE, broken.Path());
        EditStory(broken.Path(), c.file, c.from, c.to);
        const Result walk = Walk(broken.Path(), {"--fast", "--choices", c.choices});
        EXPECT_EQ(Occurrences(walk.output, c.line), 1) << walk.output;
        EXPECT_TRUE(InOrder(walk.output, {c.before, "! [ECHOWOOD ERROR] "})) << walk.output;
        EXPECT_TRUE(InOrder(walk.output, {c.before, c.line, "line"})) << walk.output;
        std::ifstream log(broken.Path() / "errors.log");
        std::stringstream logged;
        logged << log.rdbuf();
        EXPECT_EQ(Occurrences(logged.str(), c.line), 1) << logged.str();
    }
}

// The left channel of a 16-bit stereo WAV file that storywalk wrote.
std::vector<int16_t> LeftChannel(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> left;
    for (size_t at = 44; at + 4 <= bytes.size(); at += 4) {
        int16_t sample;
        std::memcpy(&sample, bytes.data() + at, 2);
        left.push_back(sample);
    }
    return left;
}

TEST_F(StoryWalkTest, DuckingLowersTheMusicUnderSpeechAndNotInThePauses) {
    // Loud music and no ambience, so that the music can be told apart in the mix.
    for (const char* music : {"forest", "village"}) {
        TestContent::WriteWav(folder.Path() / "data/plot/music" / (std::string(music) + ".wav"), 11025, 8000);
        TestContent::WriteWav(folder.Path() / "data/plot/ambient" / (std::string(music) + ".wav"), 11025, 0);
    }
    const std::vector<std::string> walk = {"--fast", "--choices", "2,1,1", "--out"};
    auto withDucking = walk;
    withDucking.insert(withDucking.end(), {"ducked.wav", "--ducking", "5"});
    auto without = walk;
    without.push_back("plain.wav");
    ASSERT_EQ(Walk(folder.Path(), without).status, 0);
    ASSERT_EQ(Walk(folder.Path(), withDucking).status, 0);
    const std::vector<int16_t> plain = LeftChannel(folder.Path() / "plain.wav");
    const std::vector<int16_t> ducked = LeftChannel(folder.Path() / "ducked.wav");
    ASSERT_EQ(plain.size(), ducked.size()); // the same walk, frame for frame

    // What the ducking took away is music alone: 10 dB of it while speech plays, and less again
    // in the short pauses between the lines of this quick walk, where it swells back.
    const int music = 8000 / 4;
    std::vector<int> taken(plain.size());
    for (size_t i = 0; i < plain.size(); ++i) {
        taken[i] = plain[i] - ducked[i];
    }
    const int deepest = *std::max_element(taken.begin(), taken.end());
    EXPECT_NEAR(20 * std::log10(static_cast<double>(music - deepest) / music), -10.0, 0.1);
    const auto firstDeep = std::find(taken.begin(), taken.end(), deepest);
    EXPECT_GT(std::count(firstDeep, taken.end(), deepest), 44100) << "a second at full depth, at least";
    EXPECT_LT(*std::min_element(firstDeep, taken.end() - 44100 / 2), deepest * 3 / 4)
        << "no swell in a pause";
    EXPECT_EQ(taken.front(), 0);
}

TEST_F(StoryWalkTest, FasterSpeechShortensTheWalkAndTellsTheSameStory) {
    const Result normal = Walk(folder.Path(), {"--fast", "--choices", "2,1,1", "--out", "normal.wav"});
    const Result fast =
        Walk(folder.Path(), {"--fast", "--choices", "2,1,1", "--out", "fast.wav", "--speech-rate", "10"});
    EXPECT_EQ(fast.status, 0);
    EXPECT_EQ(fast.output, normal.output);
    const auto normalLength = std::filesystem::file_size(folder.Path() / "normal.wav");
    const auto fastLength = std::filesystem::file_size(folder.Path() / "fast.wav");
    EXPECT_LT(fastLength, normalLength * 9 / 10);
    EXPECT_EQ(Walk(folder.Path(), {"--fast", "--speech-rate", "11"}).status, 2);
}

} // namespace

namespace {

TEST(StoryWalkTraceTest, TheSoundTraceListsWhatIsHeardInOrderWithItsTexts) {
    TestContent::TempFolder folder;
    TestContent::MakeStory(STORY_FIXTURE, folder.Path());
    const Result walk = Walk(folder.Path(), {"--fast", "--choices", "2,1,1", "--sound-trace", "trace.txt"});
    ASSERT_EQ(walk.status, 0) << walk.output;
    std::ifstream in(folder.Path() / "trace.txt");
    std::vector<std::vector<std::string>> events;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::stringstream split(line);
        for (std::string field; std::getline(split, field, '\t');) {
            fields.push_back(field);
        }
        if (line.back() == '\t') {
            fields.emplace_back(); // an empty text
        }
        ASSERT_EQ(fields.size(), 4u) << line;
        events.push_back(fields);
    }
    // Game time never runs back, and is the walk's audio time.
    for (size_t i = 1; i < events.size(); ++i) {
        EXPECT_LE(std::stod(events[i - 1][0]), std::stod(events[i][0])) << i;
    }
    std::string speech;
    bool music = false;
    for (const auto& event : events) {
        if (event[1] == "speech") {
            speech += event[2] + "=" + event[3] + "|";
        }
        music = music || (event[1] == "music" && event[2] == "m_forest" && event[3].empty());
    }
    EXPECT_TRUE(music);
    // The first dialog's text keeps its words and loses its line break.
    EXPECT_TRUE(InOrder(
        speech, {"d_intro=You wake in a clearing. Birds sing.|", "d_listen=", "d_walk=", "d_village="}))
        << speech;
}

} // namespace

namespace {

// storywalk at the keyboard, typed to while it runs: what it prints is read as it comes, so that
// a test can change the story's files between two commands.
class Session {
public:
    Session(const std::filesystem::path& folder, const std::vector<std::string>& arguments) {
        int outputEnds[2];
        int inputEnds[2];
        if (pipe(outputEnds) != 0 || pipe(inputEnds) != 0) {
            return;
        }
        std::filesystem::create_directories(folder / "tmp");
        child = fork();
        if (child == 0) {
            dup2(outputEnds[1], STDOUT_FILENO);
            dup2(inputEnds[0], STDIN_FILENO);
            for (int end : {outputEnds[0], outputEnds[1], inputEnds[0], inputEnds[1]}) {
                close(end);
            }
            ExecWalk(folder, arguments);
        }
        close(outputEnds[1]);
        close(inputEnds[0]);
        fromWalk = outputEnds[0];
        toWalk = inputEnds[1];
    }
    ~Session() {
        if (toWalk >= 0) {
            close(toWalk);
        }
        if (child > 0) {
            int status = 0;
            waitpid(child, &status, 0);
        }
        if (fromWalk >= 0) {
            close(fromWalk);
        }
    }

    void Type(const std::string& line) {
        const std::string text = line + "\n";
        (void)!write(toWalk, text.data(), text.size());
    }

    // Waits (a generous while, on a loaded machine) until `text` has been printed after what
    // earlier waits have taken; true when it was.
    bool WaitFor(const std::string& text) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (output.find(text, taken) == std::string::npos) {
            pollfd ready{fromWalk, POLLIN, 0};
            if (std::chrono::steady_clock::now() > deadline || poll(&ready, 1, 100) < 0) {
                return false;
            }
            if (ready.revents & (POLLIN | POLLHUP)) {
                char buffer[4096];
                const ssize_t got = read(fromWalk, buffer, sizeof buffer);
                if (got <= 0) {
                    return output.find(text, taken) != std::string::npos;
                }
                output.append(buffer, static_cast<size_t>(got));
            }
        }
        taken = output.find(text, taken) + text.size();
        return true;
    }

    std::string output;

private:
    pid_t child = -1;
    int fromWalk = -1;
    int toWalk = -1;
    size_t taken = 0;
};

} // namespace

// An author edits the story while storywalk plays it: with --watch a changed text is read again
// and repeat speaks it without leaving the step; a broken file keeps the story as it was and is
// reported; `reload` reads the files again at once.
TEST_F(StoryWalkTest, WatchedFilesAreReadAgainWhereTheWalkStands) {
    const std::filesystem::path plot = folder.Path() / "data/plot";
    Session walk(folder.Path(), {"--fast", "--watch"});
    ASSERT_TRUE(walk.WaitFor("You wake in a clearing.")) << walk.output;
    ASSERT_TRUE(walk.WaitFor("> ")) << walk.output;

    // A changed text: read again by itself, and heard on repeat, with the same choices after it;
    // not while the content build is still writing the folder.
    const std::filesystem::path building = folder.Path() / "data/.incomplete";
    TestContent::WriteText(building, "");
    TestContent::WriteText(plot / "res/d_intro.txt", "You wake in a meadow.");
    ASSERT_TRUE(walk.WaitFor("Waiting for the content build to finish")) << walk.output;
    EXPECT_EQ(walk.output.find("(the story was read again"), std::string::npos) << walk.output;
    std::filesystem::remove(building);
    ASSERT_TRUE(walk.WaitFor("(the story was read again")) << walk.output;
    walk.Type("r");
    ASSERT_TRUE(walk.WaitFor("You wake in a meadow.")) << walk.output;

    // A step file that no longer parses: the story as it was goes on, and the file is named.
    const std::filesystem::path start = plot / "plot/p1.xml";
    std::ifstream in(start);
    const std::string story((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    TestContent::WriteText(start, story.substr(0, story.size() / 2));
    ASSERT_TRUE(walk.WaitFor("p1.xml")) << walk.output;
    ASSERT_TRUE(walk.WaitFor("(the story's files have errors; the story as it was goes on)")) << walk.output;

    // A script that does not compile is refused the same way, when asked for by `reload`.
    TestContent::WriteText(start, story);
    TestContent::WriteText(plot / "res/locked.lua", "AG():Ret(= false\n");
    ASSERT_TRUE(walk.WaitFor("(the story's files have errors")) << walk.output;
    walk.Type("reload");
    ASSERT_TRUE(walk.WaitFor("locked.lua")) << walk.output;
    ASSERT_TRUE(walk.WaitFor("(the story's files have errors")) << walk.output;

    // Mended, the files are taken again; the walk is still at its first choice and goes on.
    TestContent::WriteText(plot / "res/locked.lua", "AG():Ret(false)\n");
    ASSERT_TRUE(walk.WaitFor("(the story was read again")) << walk.output;
    walk.Type("r");
    ASSERT_TRUE(walk.WaitFor("You wake in a meadow.")) << walk.output;
    ASSERT_TRUE(walk.WaitFor("> ")) << walk.output;
    walk.Type("1");
    ASSERT_TRUE(walk.WaitFor("The path winds on.")) << walk.output;
    walk.Type("q");
}

TEST_F(StoryWalkTest, WatchIsForAWalkAtTheKeyboard) {
    const Result walk = Walk(folder.Path(), {"--fast", "--watch", "--choices", "1"});
    EXPECT_EQ(walk.status, 2);
}

// The line said by the choice that led to a silent step is what repeat says there, and after a
// reload it is said from the new files.
TEST_F(StoryWalkTest, RepeatAfterAReloadSaysTheChoicesLineFromTheNewFiles) {
    Session walk(folder.Path(), {"--fast"});
    ASSERT_TRUE(walk.WaitFor("> ")) << walk.output;
    walk.Type("2");
    ASSERT_TRUE(walk.WaitFor("You listen, and find a lantern.")) << walk.output;
    ASSERT_TRUE(walk.WaitFor("> ")) << walk.output;
    TestContent::WriteText(folder.Path() / "data/plot/res/d_listen.txt", "You listen, and hear the sea.");
    walk.Type("reload");
    ASSERT_TRUE(walk.WaitFor("(the story was read again")) << walk.output;
    walk.Type("r");
    ASSERT_TRUE(walk.WaitFor("You listen, and hear the sea.")) << walk.output;
    walk.Type("q");
}
