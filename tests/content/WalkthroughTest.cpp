// Plays every walkthrough of the demo story to the end of the game with storywalk, on the
// archives that the content build packed into data/.
#include "Walkthroughs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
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
    EXPECT_EQ(walk.status, 0) << GetParam() << " did not reach an ending (3: a step could not be taken)\n"
                              << output.substr(output.size() > 4000 ? output.size() - 4000 : 0);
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

INSTANTIATE_TEST_SUITE_P(Demo, WalkthroughTest, ::testing::ValuesIn(Walkthroughs::Names()),
                         [](const ::testing::TestParamInfo<std::string>& param) { return param.param; });

} // namespace
