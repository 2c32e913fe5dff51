// storywalk: walks a story from its start by ear, for story authors and tests.
//
//   storywalk [--data DIR] [--choices N,N,...] [--fast] [--out FILE.wav] [--user-data DIR]
//
// Mounts DIR (default ./data) as the game mounts its data folder, with plain folders standing in
// for missing archives, and plays the story through the game's own sound player and play
// manager. Each dialog's text is printed as it is spoken and the offered interactions are listed
// by number. Without --choices the keyboard chooses (a number, r repeat, s save, l load, q quit);
// with them the walk runs unattended. --fast renders the sound as fast as the machine allows,
// with game time following the audio rendered; --out records what would be heard.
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

namespace {

void PrintUsage(FILE* output) {
    std::fprintf(
        output,
        "usage: storywalk [--data DIR] [--choices N,N,...] [--fast] [--out FILE.wav] [--user-data DIR]\n");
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
