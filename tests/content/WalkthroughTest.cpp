// Plays every walkthrough of the demo story (content/walkthroughs/NAME.txt, the choices that lead
// to one ending) to the end of the game with storywalk, on the archives that the content build
// packed into data/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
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

fs::path RepositoryRoot() {
    return fs::path(KILN_TEST_DATA).parent_path().parent_path();
}

std::vector<std::string> Walkthroughs() {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(RepositoryRoot() / "content" / "walkthroughs", error)) {
        if (entry.path().extension() == ".txt") {
            names.push_back(entry.path().stem().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string Trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(" \t\r\n");
    size_t last = text.find_last_not_of(" \t\r\n");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

class WalkthroughTest : public ::testing::TestWithParam<std::string> {};

TEST_P(WalkthroughTest, ReachesTheEndOfTheGame) {
    const char* storywalk = std::getenv("STORYWALK");
    ASSERT_NE(storywalk, nullptr) << "STORYWALK names the storywalk program";
    fs::path data = RepositoryRoot() / "data";
    ASSERT_TRUE(fs::exists(data / "plot" / "plot.pak"))
        << "run content/build.sh first: " << data << " has no story";

    std::ifstream file(RepositoryRoot() / "content" / "walkthroughs" / (GetParam() + ".txt"));
    std::stringstream text;
    text << file.rdbuf();
    std::string choices = Trimmed(text.str());
    ASSERT_FALSE(choices.empty());

    // A private data home and working folder: saves and errors.log stay out of the user's way.
    fs::path home =
        fs::temp_directory_path() / ("walkthrough_" + std::to_string(::getpid()) + "_" + GetParam());
    fs::remove_all(home);
    fs::create_directories(home);
    std::string command = "cd '" + home.string() + "' && XDG_DATA_HOME='" + home.string() + "' '" +
                          storywalk + "' --fast --data '" + data.string() + "' --choices " + choices +
                          " > walk.txt 2>&1";
    int status = std::system(command.c_str());
    std::ifstream transcript(home / "walk.txt");
    std::stringstream output;
    output << transcript.rdbuf();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << GetParam() << " did not reach an ending (2: a choice was not on offer)\n"
        << output.str().substr(output.str().size() > 4000 ? output.str().size() - 4000 : 0);
    fs::remove_all(home);
}

INSTANTIATE_TEST_SUITE_P(Demo, WalkthroughTest, ::testing::ValuesIn(Walkthroughs()),
                         [](const ::testing::TestParamInfo<std::string>& param) { return param.param; });

} // namespace
