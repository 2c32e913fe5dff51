// Measures the script budget against the demo story (run from the repository root after
// content/build.sh build):
//   use      the most instructions one run of a demo script takes, counted one by one, and the
//            most memory the story's Lua state holds, against the budget the game gives (the
//            demo's scripts have no loops, so a run takes the same steps in any game state)
//   scripts  every script of the demo run many times in the story's state, with the budget (the
//            count hook and the capped allocator) and without it (no hook, no cap); the ratio of
//            the two times is the cost of the budget
//   vm       a loop of 5 million instructions (half the budget) in a bare state, with and
//            without the budget: the most the count hook can cost, where a script does nothing
//            but run Lua code
//   walk     each walkthrough walked fast (as storywalk --fast does), with and without the
//            budget, each walk in a process of its own; the best of a few rounds is kept
// Usage: bench_lua [DATA_FOLDER [WALKTHROUGH_FOLDER [ROUNDS]]]
//   (defaults data, content/walkthroughs and 3; the scripts are named by content/story/res/scripts)
#include "Dirs.h"
#include "StoryWalk.h"
#include "WalkSteps.h"
#include "kiln/core/Log.h"
#include "kiln/lua/Lua.h"
#include "kiln/vfs/Vfs.h"
#include "story/StorySet.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr Kiln::ScriptBudget kNoBudget = {0, 0};

double Seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

class NoProfile final : public Echowood::Logic::ProfileView {
public:
    std::optional<Kiln::WideString> CurrentProfileName() const override { return Kiln::WideString(u"bench"); }
};

// The virtual paths of the demo's scripts, from the folder they are built from.
std::vector<std::string> ScriptPaths(const fs::path& sourceFolder) {
    std::vector<std::string> paths;
    for (const fs::directory_entry& entry : fs::directory_iterator(sourceFolder)) {
        if (entry.path().extension() == ".lua") {
            paths.push_back("plot/res/scripts/" + entry.path().filename().string());
        }
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

int64_t instructionsCounted = 0;

void CountOne(lua_State*, lua_Debug*) {
    ++instructionsCounted;
}

// The story set of the demo, with its Lua state made under `budget`.
struct LoadedStory {
    explicit LoadedStory(const Kiln::ScriptBudget& budget) : story(Make(budget)) {
        mixer = Kiln::MakeShared<Kiln::Mixer>(Kiln::Mixer::kGameFormat, Kiln::Mixer::kGameBufferSize,
                                              Kiln::Mixer::kGameMaxChannels, nullptr);
        loaded = story->Load(mixer);
    }
    static std::unique_ptr<Echowood::StorySet> Make(const Kiln::ScriptBudget& budget) {
        Kiln::Lua::SetDefaultBudget(budget);
        auto made = std::make_unique<Echowood::StorySet>(
            Echowood::StorySet::Surroundings{profile, requests, std::rand});
        Kiln::Lua::SetDefaultBudget(Kiln::Lua::kStoryBudget);
        return made;
    }
    static inline NoProfile profile;
    static inline Echowood::Logic::InterfaceRequests requests;
    std::unique_ptr<Echowood::StorySet> story;
    Kiln::SmartPtr<Kiln::Mixer> mixer;
    bool loaded = false;
};

double TimeScripts(const std::vector<std::string>& scripts, const Kiln::ScriptBudget& budget, int runs) {
    LoadedStory loaded(budget);
    Clock::time_point start = Clock::now();
    for (int run = 0; run < runs; ++run) {
        for (const std::string& path : scripts) {
            loaded.story->ag.RunScript(path);
        }
    }
    return Seconds(start) / (static_cast<double>(runs) * static_cast<double>(scripts.size()));
}

// Walks the choices of `walkthrough` in a child process; the seconds it took, or -1.
double TimeWalk(const std::string& dataFolder, const fs::path& walkthrough,
                const Kiln::ScriptBudget& budget) {
    std::ifstream in(walkthrough);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    StoryWalk::Options options;
    options.dataFolder = dataFolder;
    options.unattended = true;
    options.fast = true;
    std::string wrong;
    if (!ParseWalkSteps(text, options.choices, wrong)) {
        return -1;
    }
    // The child must not write out what this process has buffered.
    std::fflush(nullptr);
    Clock::time_point start = Clock::now();
    pid_t child = fork();
    if (child == 0) {
        Kiln::Lua::SetDefaultBudget(budget);
        FILE* quiet = std::fopen("/dev/null", "w");
        int status = StoryWalk(options, quiet).Run();
        std::fflush(nullptr);
        _exit(status);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != StoryWalk::kEnded) {
        return -1;
    }
    return Seconds(start);
}

// Seconds for one run of a loop of 5 million instructions (FORLOOP and ADD, 2.5 million times).
double TimeLoop(const Kiln::ScriptBudget& budget) {
    Kiln::Lua lua(budget);
    Clock::time_point start = Clock::now();
    if (lua.DoString("local x = 0 for i = 1, 2500000 do x = x + i end") != 0) {
        return -1;
    }
    return Seconds(start);
}

} // namespace

int main(int argc, char** argv) {
    std::string dataFolder = argc > 1 ? argv[1] : "data";
    fs::path walkthroughs = argc > 2 ? argv[2] : "content/walkthroughs";
    int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    if (dataFolder.back() != '/') {
        dataFolder += '/';
    }
    std::vector<std::string> scripts = ScriptPaths("content/story/res/scripts");
    fs::path userData = fs::temp_directory_path() / ("bench_lua_" + std::to_string(getpid()));
    fs::create_directories(userData);

    // The scripts run out of their story's order, so their calls are often refused: not news here.
    Kiln::SetLogEcho(false);
    // Each walk mounts its own; the scripts are run on this one.
    Kiln::Vfs::Init();
    Echowood::Dirs::MountContent(dataFolder, Echowood::Dirs::ContentSource::ArchivesOrFolders,
                                 userData.string() + "/");
    {
        LoadedStory measured(kNoBudget);
        if (!measured.loaded || scripts.empty()) {
            std::fprintf(stderr, "bench_lua: no demo story in %s (build it with content/build.sh build)\n",
                         dataFolder.c_str());
            return 1;
        }
        Kiln::Lua& lua = *measured.story->ag.GetLua();
        lua_sethook(lua.State(), CountOne, LUA_MASKCOUNT, 1);
        int64_t largest = 0;
        std::string largestPath;
        for (const std::string& path : scripts) {
            instructionsCounted = 0;
            measured.story->ag.RunScript(path);
            if (instructionsCounted > largest) {
                largest = instructionsCounted;
                largestPath = path;
            }
        }
        std::printf("use      %zu scripts; the largest run: %lld instructions (%s) of a budget of %lld\n",
                    scripts.size(), static_cast<long long>(largest), largestPath.c_str(),
                    static_cast<long long>(Kiln::Lua::kStoryBudget.instructions));
        std::printf("         the story's state at most %zu bytes of a cap of %zu\n", lua.PeakMemory(),
                    Kiln::Lua::kStoryBudget.memoryBytes);
    }

    const int runs = 2000;
    double bestWith = 1e9;
    double bestWithout = 1e9;
    for (int round = 0; round < rounds; ++round) {
        bestWithout = std::min(bestWithout, TimeScripts(scripts, kNoBudget, runs));
        bestWith = std::min(bestWith, TimeScripts(scripts, Kiln::Lua::kStoryBudget, runs));
    }
    std::printf("scripts  %.2f us a run without the budget, %.2f us with it: %.3fx\n", bestWithout * 1e6,
                bestWith * 1e6, bestWith / bestWithout);

    double loopWith = 1e9;
    double loopWithout = 1e9;
    for (int round = 0; round < 5 * rounds; ++round) {
        loopWithout = std::min(loopWithout, TimeLoop(kNoBudget));
        loopWith = std::min(loopWith, TimeLoop(Kiln::Lua::kStoryBudget));
    }
    std::printf("vm       %.1f ms without the budget, %.1f ms with it: %.3fx\n", loopWithout * 1e3,
                loopWith * 1e3, loopWith / loopWithout);
    std::fflush(stdout);

    std::vector<fs::path> walks;
    for (const fs::directory_entry& entry : fs::directory_iterator(walkthroughs)) {
        if (entry.path().extension() == ".txt") {
            walks.push_back(entry.path());
        }
    }
    std::sort(walks.begin(), walks.end());
    for (const fs::path& walk : walks) {
        double with = 1e9;
        double without = 1e9;
        for (int round = 0; round < rounds; ++round) {
            double seconds = TimeWalk(dataFolder, walk, kNoBudget);
            without = seconds < 0 ? -1 : std::min(without, seconds);
            seconds = TimeWalk(dataFolder, walk, Kiln::Lua::kStoryBudget);
            with = seconds < 0 ? -1 : std::min(with, seconds);
        }
        if (with < 0 || without < 0) {
            std::printf("walk     %s did not reach the end\n", walk.filename().c_str());
            continue;
        }
        std::printf("walk     %-16s %.3f s without the budget, %.3f s with it: %.3fx\n",
                    walk.filename().c_str(), without, with, with / without);
    }
    fs::remove_all(userData);
    return 0;
}
