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
    EXPECT_EQ(walk.status, 0) << GetParam() << " did not reach an ending (2: a choice was not on offer)\n"
                              << output.substr(output.size() > 4000 ? output.size() - 4000 : 0);
    fs::remove_all(home);
}

INSTANTIATE_TEST_SUITE_P(Demo, WalkthroughTest, ::testing::ValuesIn(Walkthroughs::Names()),
                         [](const ::testing::TestParamInfo<std::string>& param) { return param.param; });

} // namespace
