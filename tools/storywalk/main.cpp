// storywalk: walks a story from its start by ear, for story authors and tests. `storywalk --help`
// says everything a user needs; the text is kept below, in one place.

#include "Coverage.h"
#include "StoryWalk.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// The synopsis printed with every command-line error, and ahead of the help.
const char kUsage[] =
    "usage: storywalk [--data DIR] [--choices STEPS]... [--walk FILE]... [--fast] [--out FILE.wav]\n"
    "                 [--start SCENE/PLOT_NODE] [--hold GROUP/NAME]... [--set NAME=VALUE]...\n"
    "                 [--user-data DIR] [--volume KIND=LEVEL]... [--speech-rate STEP] [--ducking DEPTH]\n"
    "                 [--sound-trace FILE] [--watch]\n"
    "       storywalk [--data DIR] --coverage WALK...\n";

// Its KINDS placeholder is replaced by the channel names in Help().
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
    "                        id:ID           take the choice of interaction ID\n"
    "                        on:GROUP/NAME   activate a held object, as the item screen does\n"
    "                        off:GROUP/NAME  deactivate it\n"
    "                      and expectations, checked where the walk has come to (at the next\n"
    "                      menu, or at the end of the game):\n"
    "                        expect:heard DIALOG       DIALOG was heard since the step before\n"
    "                                                  (a choice, or an object used)\n"
    "                        expect:offered ID         interaction ID is on offer\n"
    "                        expect:not-offered ID     it is not\n"
    "                        expect:value NAME=VALUE   a flag (true or false) or a value that\n"
    "                                                  the scripts set is VALUE (nil when unset)\n"
    "                        expect:at SCENE/PLOT_NODE the walk is in that plot node\n"
    "                      An expect: word takes the word after it as its argument. Quote a word\n"
    "                      that holds spaces or commas (\"on:Glass/Ember vial\"); # begins a\n"
    "                      comment that runs to the end of its line. A step that cannot be taken\n"
    "                      or an expectation that fails stops the walk with exit status 3 and\n"
    "                      says what was found instead, at FILE:LINE when it came from --walk.\n"
    "  --walk FILE         walk unattended with the steps of a walkthrough file, as --choices\n"
    "                      reads them, one or more to a line. --choices and --walk may be given\n"
    "                      more than once; their steps are taken in the order given.\n"
    "  --start SCENE/PLOT_NODE  start at that plot node (ids as the story files give them)\n"
    "                      instead of the story's start\n"
    "  --hold GROUP/NAME   the player holds that object from the start (repeatable)\n"
    "  --set NAME=VALUE    before the first step, set a flag (an object of the hidden group) to\n"
    "                      true or false, or a value that the story's scripts assign to (true,\n"
    "                      false, nil, a number, or else text) (repeatable)\n"
    "  --coverage WALK...  walk each walkthrough file fast and silently, then list the steps and\n"
    "                      choices that no walk visits, of those that can be reached from the\n"
    "                      start by following every link whatever its condition (storylint\n"
    "                      reports the others), and the totals: \"41 of 44 steps, 60 of 71\n"
    "                      choices visited\". A walk that fails is said, with its last lines.\n"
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
    "  --watch             at the keyboard (no --choices or --walk): read the story's files again\n"
    "                      when they change in the plain folders of --data, staying at the same\n"
    "                      step (as reload does)\n"
    "  --help              this text\n"
    "\n"
    "Keys without --choices (type the command, then Return):\n"
    "  N                   take choice N            r   repeat what was said since the last choice\n"
    "  id ID               take interaction ID's choice\n"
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
    "out, the input ended, or a save could not be written); 2 a wrong command line (a wrong step,\n"
    "or a scene, plot node, object or value that the story lacks, with the nearest name); 3 a step\n"
    "could not be taken (a choice not on offer, an object not held or that cannot change so) or an\n"
    "expectation failed. --coverage: 0, or 1 when a walk did not reach the end of the game.\n";

// The sound channels' names, "ambient, music, effects, speech" and then `last` and "ui".
std::string ChannelNames(const char* last) {
    // Joins the channel names with ", ", putting `last` before the final one. With names a, b, c
    // and " or " this gives "a, b or c".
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
    // Replaces the five letters of KINDS with every channel name joined by commas.
    help.replace(help.find("KINDS"), 5, ChannelNames(", "));
    return help;
}

int Usage(const std::string& wrong, const char* why) {
    // Prints the wrong argument with its reason, then the synopsis, all to stderr, and returns the
    // wrong-command-line status.
    std::fprintf(stderr, "storywalk: %s: %s\n", wrong.c_str(), why);
    std::fputs(kUsage, stderr);
    return StoryWalk::kUsage;
}

// "speech=0" into the option it names; false for an unknown kind or a level outside 0..10.
bool ParseVolume(const std::string& text, StoryWalk::Options& options) {
    // The level must be one or two digits and at most 10, so "speech=05" gives 5 while "speech="
    // and "speech=11" are refused. The kind must match a channel name exactly, and the level is
    // stored in that channel's slot of options.volumes.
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
    // Used for --speech-rate and --ducking. It accepts one or two digits up to 10.
    const std::string digits = text;
    if (digits.empty() || digits.size() > 2 || digits.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    step = std::stoi(digits);
    return step <= 10;
}

// The steps of `text` added to the walk's; false (said why) when one is wrong.
bool AddSteps(const std::string& text, const std::string& file, StoryWalk::Options& options,
              std::string& wrong) {
    // Marks the walk as unattended, which main uses to refuse --watch.
    options.unattended = true;
    std::vector<WalkStep> steps;
    if (!ParseWalkSteps(text, steps, wrong, file)) {
        return false;
    }
    // Steps from each --choices and --walk are appended in command-line order, so all of them form
    // one walk.
    options.choices.insert(options.choices.end(), steps.begin(), steps.end());
    return true;
}

const char kStepsWhy[] = "takes numbers from 1 up, id:ID, on:GROUP/NAME, off:GROUP/NAME or expect:KIND WHAT, "
                         "separated by commas, spaces or line ends (see --help)";

// The options that say what is walked, each taking a value.
const char* const kWalkOptions[] = {"--choices", "--walk", "--start", "--hold", "--set"};

// Takes one of kWalkOptions; returns -1, or the exit status of a wrong value (said why).
int TakeWalkOption(const std::string& argument, const std::string& value, StoryWalk::Options& options) {
    // Returns -1 when the value was taken, or the exit status after printing why it was refused.
    if (argument == "--choices") {
        if (std::string wrong; !AddSteps(value, std::string(), options, wrong)) {
            return Usage("--choices " + wrong, kStepsWhy);
        }
    } else if (argument == "--walk") {
        // Reads the whole file. A file that cannot be opened leaves the stream failed, which the
        // check below catches. A readable empty file fails later, in ParseWalkSteps, as having no
        // steps.
        std::ifstream file(value);
        std::stringstream text;
        text << file.rdbuf();
        if (!file) {
            return Usage("--walk " + value, "cannot be read");
        }
        if (std::string wrong; !AddSteps(text.str(), value, options, wrong)) {
            // wrong already starts with "FILE:LINE: ", so the file is not named again.
            return Usage(wrong, kStepsWhy);
        }
    } else if (argument == "--start") {
        // --start and --hold are only stored here; ApplyStart checks them against the loaded
        // story. A repeated --start keeps the last one.
        options.start = value;
    } else if (argument == "--hold") {
        options.holds.push_back(value);
    } else if (argument == "--set") {
        std::string name, setTo;
        // Only the NAME=VALUE shape is checked here; whether the name exists is checked once the
        // story is loaded.
        if (!ParseNameValue(value, name, setTo)) {
            return Usage("--set " + value, "takes NAME=VALUE");
        }
        options.sets.emplace_back(name, setTo);
    }
    return -1;
}

} // namespace

// Reads the arguments from left to right, then checks the combinations. --help answers at once,
// wherever it stands on the command line.
int main(int argc, char** argv) {
    StoryWalk::Options options;
    bool coverage = false;
    std::vector<std::string> walks; // for --coverage
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // After --coverage, any argument not starting with "--" is a walk file, so files and
        // options may be mixed. Before it, such an argument is an unknown option.
        if (coverage && argument.compare(0, 2, "--") != 0) {
            walks.push_back(argument);
            continue;
        }
        if (argument == "--coverage") {
            coverage = true;
            continue;
        }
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
        const bool takesValue =
            argument == "--data" || argument == "--choices" || argument == "--out" ||
            argument == "--user-data" || argument == "--volume" || argument == "--speech-rate" ||
            argument == "--ducking" || argument == "--sound-trace" ||
            std::find(std::begin(kWalkOptions), std::end(kWalkOptions), argument) != std::end(kWalkOptions);
        if (!takesValue) {
            return Usage(argument, "unknown option");
        }
        if (i + 1 == argc) {
            return Usage(argument, "needs a value");
        }
        // The next argument is always taken as the value, even one starting with "--": "--choices
        // --fast" reads "--fast" as steps.
        const std::string value = argv[++i];
        if (std::find(std::begin(kWalkOptions), std::end(kWalkOptions), argument) != std::end(kWalkOptions)) {
            if (const int wrong = TakeWalkOption(argument, value, options); wrong >= 0) {
                return wrong;
            }
        } else if (argument == "--data") {
            options.dataFolder = value;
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
            // Only --speech-rate and --ducking reach this branch.
            int& step = argument == "--speech-rate" ? options.speechRate : options.ducking;
            if (!ParseStep(value.c_str(), step)) {
                return Usage(argument + " " + value, "takes a step from 0 to 10");
            }
        }
    }
    if (coverage) {
        // Coverage walks only the files it is given. It refuses --choices and --walk, which leave
        // steps in options, and it refuses --watch.
        if (walks.empty() || !options.choices.empty() || options.watch) {
            return Usage("--coverage", "takes walkthrough files, and no --choices, --walk or --watch");
        }
        return RunCoverage(options, walks, stdout);
    }
    // --watch needs the keyboard, so any --choices or --walk rules it out.
    if (options.watch && options.unattended) {
        return Usage("--watch", "is for a walk at the keyboard, not with --choices or --walk");
    }
    StoryWalk walk(options, stdout);
    // Run's result is the exit status listed in the help.
    return walk.Run();
}
