// The game's entry. Besides the window options the engine reads (-x2, --width, --height), the
// game takes
//   --sound-trace FILE   appends a line to FILE for every sound started, screen entered and
//                        state taken (seconds, kind, identifier, text; see sound/SoundTrace.h)
//   --seed N             draws the story's weighted choices as on every other run with N
//   --author             the first script or story error of the run opens the developer console
//                        with its sound (Escape or back-quote closes it), for an author at play;
//                        a profile's setting may instead open it always or never
//   --data DIR           plays the story in DIR (laid out as data/), where a plain folder of an
//                        archive's name stands in for a missing archive: content/.cache/stage
//                        plays without packing. Without it: data/, archives only
//   --watch              reads the story's files again when they change in those plain folders,
//                        the player staying where they are (the console command `reload` does it
//                        once); implies --author
//
// A second copy of the game on the same user data folder says so and ends with kExitInUse before
// it opens a window or writes anything there.

#include "Dirs.h"
#include "Log.h"
#include "game/Echowood.h"
#include "kiln/app/EntryPoint.h"
#include "kiln/core/Log.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kExitInUse = 3; // 2 is the engine's: no window could be opened

Echowood::Echowood::Options& GameOptions() {
    static Echowood::Echowood::Options options;
    return options;
}

// A whole decimal number that fits an unsigned int.
bool ParseSeed(const char* text, unsigned& seed) {
    const std::string digits = text;
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    seed = static_cast<unsigned>(std::stoul(digits));
    return true;
}

} // namespace

Kiln::SmartPtr<Kiln::SdlApplication> CreateApplication() {
    return Kiln::MakeShared<Echowood::Echowood>(GameOptions());
}

int main(int argc, char** argv) {
    // Claimed first, so that a second copy writes nothing there (not even its log when the
    // working directory refuses it), and leaves the first copy's log as it is.
    const Kiln::NarrowString userData = Echowood::Dirs::UserDataDir();
    if (!Echowood::Dirs::ClaimUserData(userData)) {
        Kiln::SetLogAppend(true);
        Echowood::Log(Echowood::LogLevel::Error, "FILE ERROR The user data folder " + userData +
                                                     " is in use by another copy of the game; this copy "
                                                     "ends without writing to it");
        return kExitInUse;
    }
    Kiln::SetLogFallbackFolder(userData);
    Echowood::Dirs::RemoveStalePartials(userData);
    // The game's own options are taken out; the engine reads the rest.
    std::vector<char*> engineArguments{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--sound-trace") == 0 && hasValue) {
            GameOptions().soundTrace = argv[++i];
        } else if (std::strcmp(argv[i], "--author") == 0) {
            GameOptions().author = true;
        } else if (std::strcmp(argv[i], "--watch") == 0) {
            GameOptions().watch = true;
            GameOptions().author = true; // an author who watches files wants to hear the errors
        } else if (std::strcmp(argv[i], "--data") == 0 && hasValue) {
            GameOptions().dataFolder = argv[++i];
        } else if (std::strcmp(argv[i], "--seed") == 0 && hasValue) {
            unsigned seed = 0;
            if (ParseSeed(argv[++i], seed)) {
                GameOptions().seed = seed;
            } else {
                KilnMsg("--seed takes a whole number from 0 to 999999999; the clock seeds the story\n");
            }
        } else {
            engineArguments.push_back(argv[i]);
        }
    }
    engineArguments.push_back(nullptr);
    return Kiln::Main(static_cast<int>(engineArguments.size()) - 1, engineArguments.data());
}
