// storywalk: walks a story from its start by ear, for story authors and tests. `storywalk --help`
// says everything a user needs; the text is kept below, in one place.

#include "StoryWalk.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>

namespace {

const char kUsage[] =
    "usage: storywalk [--data DIR] [--choices STEPS] [--fast] [--out FILE.wav] [--user-data DIR]\n"
    "                 [--volume KIND=LEVEL]... [--speech-rate STEP] [--ducking DEPTH] [--sound-trace FILE]\n"
    "                 [--watch]\n";

const char kHelp[] =
    "Plays a story from its start as the game does, with its text printed as a listener reads it\n"
    "and its choices listed by number.\n"
    "\n"
    "  --data DIR          the data folder, mounted as the game mounts it (default ./data); where\n"
    "                      an archive is missing, a plain folder of its name stands in for it\n"
    "                      (data/plot/plot/ for data/plot/plot.pak)\n"
    "  --choices STEPS     walk unattended: the steps, separated by commas, spaces or line ends\n"
    "                      (a walkthrough file can be passed as it is, --choices \"$(cat F)\"):\n"
    "                        N               take choice N, counted from 1 as the menu reads them\n"
    "                        on:GROUP/NAME   activate a held object, as the item screen does\n"
    "                        off:GROUP/NAME  deactivate it; quote a step whose names hold spaces\n"
    "  --fast              no sound device: render as fast as the machine allows\n"
    "  --out FILE.wav      record what is heard\n"
    "  --user-data DIR     the folder for the walk's saves (made when missing); default a fresh\n"
    "                      temporary folder, removed after the walk. The game's own user data\n"
    "                      folder is never touched.\n"
    "  --volume KIND=LEVEL a kind of sound (KINDS) at a player's\n"
    "                      level 1..10, or 0 for silence, as the volume screen sets it\n"
    "  --speech-rate STEP  speech 1.0 + 0.15 x STEP times as fast (0 to 10; default 0)\n"
    "  --ducking DEPTH     music and ambience 2 dB x DEPTH lower under speech (0 to 10; default 0)\n"
    "  --sound-trace FILE  append a line for every sound started, as the game's own option does:\n"
    "                      seconds of walk time, channel, identifier and the text of labels and\n"
    "                      dialogs, separated by tabs\n"
    "  --watch             without --choices: read the story's files again when they change in\n"
    "                      the plain folders of --data, staying at the same step (as reload does)\n"
    "  --help              this text\n"
    "\n"
    "Keys without --choices (type the command, then Return):\n"
    "  N                   take choice N            r   repeat what was said since the last choice\n"
    "  on GROUP/NAME       activate a held object   s   save (under the first profile's name)\n"
    "  off GROUP/NAME      deactivate it            l   load that save\n"
    "  i                   list what you hold       q   quit\n"
    "  reload              read the story's files again, staying at the same step; r then repeats\n"
    "                      the step from the new files\n"
    "  Return alone        cut the speech short\n"
    "\n"
    "Files: the game's log goes to errors.log in the working directory; each of its lines is also\n"
    "printed where it happened, after \"! \", and they are counted at the end of the walk. Saves go\n"
    "to DIR/saves/ of --user-data, named after the first profile.\n"
    "\n"
    "Exit status: 0 the walk reached the end of the game; 1 anything else (no story, the steps ran\n"
    "out, the input ended, or a save could not be written); 2 a wrong command line; 3 a step could\n"
    "not be taken (a choice not on offer, an object not held or that cannot change so).\n";

// The sound channels' names, "ambient, music, effects, speech" and then `last` and "ui".
std::string ChannelNames(const char* last) {
    std::string names;
    const size_t count = std::size(Echowood::Sound::kSoundChannels);
    for (size_t i = 0; i < count; ++i) {
        names += i == 0 ? "" : (i + 1 == count ? last : ", ");
        names += Echowood::Sound::kSoundChannels[i].name;
    }
    return names;
}

// The help with the channels' names in place of KINDS.
std::string Help() {
    std::string help = kHelp;
    help.replace(help.find("KINDS"), 5, ChannelNames(", "));
    return help;
}

int Usage(const std::string& wrong, const char* why) {
    std::fprintf(stderr, "storywalk: %s: %s\n", wrong.c_str(), why);
    std::fputs(kUsage, stderr);
    return StoryWalk::kUsage;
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
    for (const Echowood::Sound::SoundChannelRow& channel : Echowood::Sound::kSoundChannels) {
        if (kind == channel.name) {
            options.volumes[Echowood::Sound::ChannelIndex(channel.kind)] = std::stoi(level);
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
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            std::fputs(kUsage, stdout);
            std::fputs(Help().c_str(), stdout);
            return 0;
        }
        if (argument == "--fast") {
            options.fast = true;
            continue;
        }
        if (argument == "--watch") {
            options.watch = true;
            continue;
        }
        const bool takesValue = argument == "--data" || argument == "--choices" || argument == "--out" ||
                                argument == "--user-data" || argument == "--volume" ||
                                argument == "--speech-rate" || argument == "--ducking" ||
                                argument == "--sound-trace";
        if (!takesValue) {
            return Usage(argument, "unknown option");
        }
        if (i + 1 == argc) {
            return Usage(argument, "needs a value");
        }
        const std::string value = argv[++i];
        if (argument == "--data") {
            options.dataFolder = value;
        } else if (argument == "--choices") {
            options.unattended = true;
            std::string wrong;
            if (!ParseWalkSteps(value, options.choices, wrong)) {
                return Usage("--choices " + wrong,
                             "takes numbers from 1 up, on:GROUP/NAME or off:GROUP/NAME, separated by commas, "
                             "spaces or line ends");
            }
        } else if (argument == "--out") {
            options.wavPath = value;
        } else if (argument == "--user-data") {
            options.userData = value;
        } else if (argument == "--sound-trace") {
            options.soundTrace = value;
        } else if (argument == "--volume") {
            if (!ParseVolume(value, options)) {
                const std::string why =
                    "takes KIND=LEVEL: " + ChannelNames(" or ") + ", and a level from 0 (silent) to 10";
                return Usage("--volume " + value, why.c_str());
            }
        } else {
            int& step = argument == "--speech-rate" ? options.speechRate : options.ducking;
            if (!ParseStep(value.c_str(), step)) {
                return Usage(argument + " " + value, "takes a step from 0 to 10");
            }
        }
    }
    if (options.watch && options.unattended) {
        return Usage("--watch", "is for a walk at the keyboard, not with --choices");
    }
    StoryWalk walk(options, stdout);
    return walk.Run();
}
