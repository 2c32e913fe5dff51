// Plays every walkthrough of the demo story to the end of the game with storywalk, on the
// archives that the content build packed into data/.
#include "Walkthroughs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class WalkthroughTest : public ::testing::TestWithParam<std::string> {};

TEST_P(WalkthroughTest, ReachesTheEndOfTheGame) {
    ASSERT_TRUE(fs::exists(Walkthroughs::DataFolder() / "plot" / "plot.pak"))
        << "run content/build.sh first: " << Walkthroughs::DataFolder() << " has no story";
    ASSERT_FALSE(Walkthroughs::Choices(GetParam()).empty());

    // A private data home and working folder: saves and errors.log stay out of the user's way.
    const fs::path home =
        fs::temp_directory_path() / ("walkthrough_" + std::to_string(::getpid()) + "_" + GetParam());
    const Walkthroughs::Walk walk = Walkthroughs::Run(GetParam(), "", home);
    const std::string& output = walk.transcript;
    EXPECT_EQ(walk.status, 0) << GetParam()
                              << " did not reach an ending (3: a step could not be taken or an expectation "
                                 "failed, at the line named)\n"
                              << output.substr(output.size() > 4000 ? output.size() - 4000 : 0);
    // Each walkthrough checks what it passes on the way.
    EXPECT_NE(output.find("\n> expect:"), std::string::npos) << GetParam() << " expects nothing";
    fs::remove_all(home);
}

// The branch behind a held object: the lantern, lit in the cave mouth, lets the player read the
// keepers' marks on the wall, which are offered only while it burns.
TEST(CaveMarksWalkthroughTest, LightsTheLanternAndReadsTheMarks) {
    ASSERT_TRUE(fs::exists(Walkthroughs::DataFolder() / "plot" / "plot.pak"))
        << "run content/build.sh first: " << Walkthroughs::DataFolder() << " has no story";
    const fs::path home =
        fs::temp_directory_path() / ("walkthrough_" + std::to_string(::getpid()) + "_marks");
    const Walkthroughs::Walk walk = Walkthroughs::Run("cave_marks", "", home);
    const std::string& output = walk.transcript;
    EXPECT_EQ(walk.status, 0) << output;
    const size_t lit = output.find("> on:Tools/Lantern\n(Tools/Lantern is active now)");
    ASSERT_NE(lit, std::string::npos) << output;
    // The choice that reads the marks comes with the light, and is taken.
    const size_t marks = output.find("the wall is covered in marks", lit);
    EXPECT_NE(marks, std::string::npos) << output.substr(lit);
    EXPECT_EQ(output.rfind("the wall is covered in marks", lit), std::string::npos);
    fs::remove_all(home);
}

// What the walkthroughs together leave unvisited: every ending is reached by one of them, and the
// totals count only what can be reached.
TEST(WalkthroughCoverageTest, EveryEndingIsWalkedTo) {
    ASSERT_TRUE(fs::exists(Walkthroughs::DataFolder() / "plot" / "plot.pak"))
        << "run content/build.sh first: " << Walkthroughs::DataFolder() << " has no story";
    const fs::path home =
        fs::temp_directory_path() / ("walkthrough_" + std::to_string(::getpid()) + "_coverage");
    fs::remove_all(home);
    fs::create_directories(home);
    std::string command = "cd '" + home.string() + "' && XDG_DATA_HOME='" + home.string() +
                          "' '" STORYWALK "' --data '" + Walkthroughs::DataFolder().string() + "' --coverage";
    for (const std::string& name : Walkthroughs::Names()) {
        command += " '" + Walkthroughs::File(name).string() + "'";
    }
    const int status = std::system((command + " > coverage.txt 2>&1").c_str());
    std::ifstream in(home / "coverage.txt");
    const std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    std::smatch totals;
    ASSERT_TRUE(std::regex_search(output, totals,
                                  std::regex(R"((\d+) of (\d+) steps, (\d+) of (\d+) choices visited\n$)")))
        << output;
    EXPECT_LE(std::stoi(totals[1]), std::stoi(totals[2]));
    EXPECT_LE(std::stoi(totals[3]), std::stoi(totals[4]));
    for (const char* ending : {"lamp.dawn", "lamp.smoke", "flood.adrift"}) {
        EXPECT_EQ(output.find(ending), std::string::npos) << ending << " is not walked to\n" << output;
    }
    fs::remove_all(home);
}

INSTANTIATE_TEST_SUITE_P(Demo, WalkthroughTest, ::testing::ValuesIn(Walkthroughs::Names()),
                         [](const ::testing::TestParamInfo<std::string>& param) { return param.param; });

} // namespace
