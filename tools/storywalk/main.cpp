// storywalk: walks a story from its start by ear, for story authors and tests.
//
//   storywalk [--data DIR] [--choices N,N,...] [--fast] [--out FILE.wav] [--user-data DIR]
//             [--volume KIND=LEVEL]... [--speech-rate STEP] [--ducking DEPTH] [--sound-trace FILE]
//
// Mounts DIR (default ./data) as the game mounts its data folder, with plain folders standing in
// for missing archives, and plays the story through the game's own sound player and play
// manager. Each dialog's text is printed as it is spoken and the offered interactions are listed
// by number. Without --choices the keyboard chooses (a number, r repeat, s save, l load, q quit);
// with them the walk runs unattended. --fast renders the sound as fast as the machine allows,
// with game time following the audio rendered; --out records what would be heard. --volume sets
// a kind of sound (ambient, music, effects, speech, ui) to a player's level 1..10, or 0 for
// silence, as the volume screen does.
// --speech-rate plays speech 1.0 + 0.15 x STEP times as fast (0 to 10), as a fast listener hears
// it; --ducking lowers music and ambience under speech by 2 dB x DEPTH (0 to 10). Both are 0
// unless given.
// --sound-trace appends one line per sound started to FILE, as the game's own option does:
// seconds of walk time, the channel, the catalogue identifier and the text of labels and dialogs,
// separated by tabs.
//
// Exit status: 0 when the walk reached the end of the game, 2 when a given choice was not on
// offer, 1 otherwise (a walk whose saves could not all be written ends with 1 as well). The game
// log goes to errors.log in the working directory; saves, under the name a new first profile
// would have, go to the user data folder given with --user-data, or to a fresh temporary one that
// is removed after the walk: never to the game's own.

#include "StoryWalk.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

namespace {

void PrintUsage(FILE* output) {
    std::fprintf(output, "usage: storywalk [--data DIR] [--choices N,N,...] [--fast] [--out FILE.wav] "
                         "[--user-data DIR] [--volume KIND=LEVEL]...\n"
                         "                 [--speech-rate STEP] [--ducking DEPTH] [--sound-trace FILE]\n");
}

// "3,1,2" into {3, 1, 2}; every number at least 1.
bool ParseChoices(const std::string& text, std::vector<int>& choices) {
    size_t start = 0;
    for (;;) {
        size_t comma = text.find(',', start);
        std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (item.empty() || item.size() > 9 || item.find_first_not_of("0123456789") != std::string::npos) {
            return false;
        }
        int number = std::stoi(item);
        if (number < 1) {
            return false;
        }
        choices.push_back(number);
        if (comma == std::string::npos) {
            return true;
        }
        start = comma + 1;
    }
}

// "speech=0" into the option it names; false for an unknown kind or a level outside 0..10.
bool ParseVolume(const std::string& text, StoryWalk::Options& options) {
    const size_t equals = text.find('=');
    if (equals == std::string::npos) {
        return false;
    }
    const std::string kind = text.substr(0, equals);
    const std::string level = text.substr(equals + 1);
    if (level.empty() || level.size() > 2 || level.find_first_not_of("0123456789") != std::string::npos ||
        std::stoi(level) > 10) {
        return false;
    }
    const std::pair<const char*, int StoryWalk::Options::*> kinds[] = {
        {"ambient", &StoryWalk::Options::ambientVolume}, {"music", &StoryWalk::Options::musicVolume},
        {"effects", &StoryWalk::Options::effectsVolume}, {"speech", &StoryWalk::Options::speechVolume},
        {"ui", &StoryWalk::Options::uiVolume},
    };
    for (const auto& [name, member] : kinds) {
        if (kind == name) {
            options.*member = std::stoi(level);
            return true;
        }
    }
    return false;
}

// A step of 0 to 10.
bool ParseStep(const char* text, int& step) {
    const std::string digits = text;
    if (digits.empty() || digits.size() > 2 || digits.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    step = std::stoi(digits);
    return step <= 10;
}

} // namespace

int main(int argc, char** argv) {
    StoryWalk::Options options;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argument, "--data") == 0 && hasValue) {
            options.dataFolder = argv[++i];
        } else if (std::strcmp(argument, "--choices") == 0 && hasValue) {
            options.unattended = true;
            if (!ParseChoices(argv[++i], options.choices)) {
                std::fprintf(stderr, "storywalk: --choices takes numbers from 1 up, separated by commas\n");
                return StoryWalk::kError;
            }
        } else if (std::strcmp(argument, "--fast") == 0) {
            options.fast = true;
        } else if (std::strcmp(argument, "--out") == 0 && hasValue) {
            options.wavPath = argv[++i];
        } else if (std::strcmp(argument, "--user-data") == 0 && hasValue) {
            options.userData = argv[++i];
        } else if (std::strcmp(argument, "--sound-trace") == 0 && hasValue) {
            options.soundTrace = argv[++i];
        } else if (std::strcmp(argument, "--volume") == 0 && hasValue) {
            if (!ParseVolume(argv[++i], options)) {
                std::fprintf(stderr,
                             "storywalk: --volume takes KIND=LEVEL: ambient, music, effects, speech or ui, "
                             "and a level from 0 (silent) to 10\n");
                return StoryWalk::kError;
            }
        } else if ((std::strcmp(argument, "--speech-rate") == 0 || std::strcmp(argument, "--ducking") == 0) &&
                   hasValue) {
            int& step = argument[2] == 's' ? options.speechRate : options.ducking;
            if (!ParseStep(argv[++i], step)) {
                std::fprintf(stderr, "storywalk: %s takes a step from 0 to 10\n", argument);
                return StoryWalk::kError;
            }
        } else if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
            PrintUsage(stdout);
            return 0;
        } else {
            PrintUsage(stderr);
            return StoryWalk::kError;
        }
    }
    StoryWalk walk(options, stdout);
    return walk.Run();
}
