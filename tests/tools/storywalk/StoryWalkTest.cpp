#include "TestContent.h"

#include <gtest/gtest.h>

#include <fstream>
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

// Runs storywalk in `folder` with `arguments`, its standard input closed, and collects what it
// prints.
Result Walk(const std::filesystem::path& folder, const std::vector<std::string>& arguments) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return {};
    }
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        close(STDIN_FILENO);
        if (chdir(folder.c_str()) != 0) {
            _exit(127);
        }
        setenv("XDG_DATA_HOME", (folder / "home").c_str(), 1);
        std::vector<char*> argv{const_cast<char*>(STORYWALK_PATH)};
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        execv(STORYWALK_PATH, argv.data());
        _exit(127);
    }
    close(pipeEnds[1]);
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
    const Result walk = Walk(folder.Path(), {"--fast", "--choices", "2,1,1", "--out", "walk.wav"});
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

    // Saves of the first profile, named from its label, in the user data folder; nothing logged.
    const auto saves = folder.Path() / "home/Tarn_EN/user data/saves";
    EXPECT_TRUE(std::filesystem::exists(saves / "Walker_auto_save.xml"));
    EXPECT_TRUE(std::filesystem::exists(saves / "Walker_try_again_save.xml"));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "errors.log"));
}

TEST_F(StoryWalkTest, ExitStatusTellsHowTheWalkEnded) {
    struct Case {
        std::vector<std::string> arguments;
        int status;
        const char* says;
    } cases[] = {
        {{"--fast", "--choices", "1"}, 0, "The village square. The end."},
        {{"--fast", "--choices", "3"}, 2, "Choice 3 is not on offer."},
        {{"--fast", "--choices", "2"}, 1, "The list of choices has run out"},
        {{"--fast", "--choices", "1,x"}, 1, ""},
        {{"--fast", "--data", "missing", "--choices", "1"}, 1, ""},
        {{"--fast", "--unknown"}, 1, ""},
        // Without choices the keyboard is read; closed input ends the walk.
        {{"--fast"}, 1, "Type the number of a choice"},
    };
    for (const Case& c : cases) {
        const Result walk = Walk(folder.Path(), c.arguments);
        EXPECT_EQ(walk.status, c.status) << c.arguments.back() << "\n" << walk.output;
        EXPECT_NE(walk.output.find(c.says), std::string::npos) << walk.output;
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

} // namespace
