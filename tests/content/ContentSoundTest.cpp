// The demo's sounds as the content build packed them, heard through kilnplay as the game's mixer
// plays them: speech and music at the mixer's rate, no dialog longer than a listener keeps
// listening, loops that run on without a seam, and beds in stereo with their sources placed.
#include "SoundMeasure.h"
#include "Walkthroughs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace SoundMeasure;

constexpr int kMixerRate = 44100;
// About 30 seconds: past that a listener's attention wanders from a single voice.
constexpr int kLongestDialogMs = 31500;

std::string Output(const std::string& command) {
    std::string text;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) {
        return text;
    }
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0) {
        text.append(buffer, got);
    }
    return text;
}

// The sound files of data/ARCHIVE.pak, as kilnpak lists them.
std::vector<std::string> SoundsIn(const std::string& archive) {
    std::vector<std::string> names;
    std::istringstream lines(
        Output("'" KILNPAK "' list '" + (Walkthroughs::DataFolder() / (archive + ".pak")).string() + "'"));
    std::string size;
    std::string name;
    while (lines >> size >> name) {
        const std::string extension = fs::path(name).extension().string();
        if (extension == ".ogg" || extension == ".wav" || extension == ".xm") {
            names.push_back(name);
        }
    }
    return names;
}

struct Heard {
    bool ok = false;
    int rate = 0;
    int durationMs = -1; // -1 for a module, which never ends
};

// kilnplay's account of ARCHIVE.pak:NAME, rendering `seconds` of it (looped) to `out`. Only its
// standard output is read: the line that describes the sound; its report of the file written goes
// to standard error and, unbuffered, would arrive first.
Heard Play(const std::string& archive, const std::string& name, int seconds, const std::string& out) {
    Heard heard;
    const std::string file = (Walkthroughs::DataFolder() / (archive + ".pak")).string() + ":" + name;
    const std::string text = Output("'" KILNPLAY "' '" + file + "' --out '" + out + "' --loop " +
                                    std::to_string(seconds) + " 2>/dev/null");
    const size_t hz = text.find(" Hz");
    const size_t comma = text.rfind(", ", hz);
    if (hz == std::string::npos || comma == std::string::npos) {
        return heard;
    }
    heard.rate = std::atoi(text.c_str() + comma + 2);
    const size_t ms = text.find(" ms\n");
    const size_t before = text.rfind(", ", ms);
    if (ms != std::string::npos && before != std::string::npos && before > hz) {
        heard.durationMs = std::atoi(text.c_str() + before + 2);
    }
    heard.ok = true;
    return heard;
}

std::string Scratch(const std::string& name) {
    return (fs::temp_directory_path() / ("contentsound_" + std::to_string(::getpid()) + "_" + name + ".wav"))
        .string();
}

TEST(ContentSoundTest, SpeechAndMusicAreAtTheMixersRateAndDialogsStayShort) {
    ASSERT_TRUE(fs::exists(Walkthroughs::DataFolder() / "plot" / "plot.pak")) << "run content/build.sh first";
    const std::string out = Scratch("rate");
    struct Archive {
        const char* name;
        bool dialogs; // each sound is one dialog, under the length limit
    };
    for (const Archive& archive : {Archive{"plot/dialogs", true}, Archive{"res/dialogs", false},
                                   Archive{"plot/music", false}, Archive{"res/music", false}}) {
        const std::vector<std::string> names = SoundsIn(archive.name);
        EXPECT_FALSE(names.empty()) << archive.name;
        for (const std::string& name : names) {
            // Modules are rendered by the player at its own rate, and sounds of objects used are
            // effects kept beside the dialogs.
            if (fs::path(name).extension() == ".xm" || name.rfind("objects/", 0) == 0) {
                continue;
            }
            const Heard heard = Play(archive.name, name, 1, out);
            ASSERT_TRUE(heard.ok) << archive.name << ":" << name;
            EXPECT_EQ(heard.rate, kMixerRate) << archive.name << ":" << name;
            if (archive.dialogs) {
                EXPECT_LE(heard.durationMs, kLongestDialogMs) << name;
            }
        }
    }
    // One short effect stays at 22,050 Hz, so that the story still plays the mixer's conversion.
    int converted = 0;
    for (const std::string& name : SoundsIn("plot/sfx")) {
        const Heard heard = Play("plot/sfx", name, 1, out);
        if (heard.rate == kMixerRate / 2) {
            ++converted;
            EXPECT_LE(heard.durationMs, 2000) << name;
        }
    }
    EXPECT_GE(converted, 1);
    fs::remove(out);
}

// Each looping sound rendered over two of its seams: at a seam the sound neither jumps (a click)
// nor dips (a gap), any more than anywhere else.
TEST(ContentSoundTest, LoopsRunOnWithoutASeam) {
    ASSERT_TRUE(fs::exists(Walkthroughs::DataFolder() / "plot" / "plot.pak")) << "run content/build.sh first";
    const std::string out = Scratch("loop");
    int loops = 0;
    for (const char* archive : {"plot/ambient", "plot/music", "res/music"}) {
        for (const std::string& name : SoundsIn(archive)) {
            if (fs::path(name).extension() == ".xm") {
                continue; // a module loops by its order list, not by starting its file again
            }
            Heard heard = Play(archive, name, 1, out);
            ASSERT_TRUE(heard.ok && heard.durationMs > 1000) << archive << ":" << name;
            heard = Play(archive, name, 2 * heard.durationMs / 1000 + 2, out);
            Mono rendered;
            ASSERT_TRUE(ReadWav(out, rendered)) << name;
            ++loops;
            const size_t length = size_t(int64_t(heard.durationMs) * kMixerRate / 1000);
            const size_t span = kMixerRate / 100;
            for (size_t seam : {length, 2 * length}) {
                ASSERT_LT(seam + kMixerRate / 2, rendered.samples.size()) << name;
                const Jump jump = LargestJump(rendered.samples, kMixerRate, seam - span, seam + span);
                EXPECT_LE(jump.ratio, 4.0) << archive << ":" << name << " jumps " << jump.step << " at "
                                           << jump.at / double(kMixerRate) << " s";
                EXPECT_LE(DipAt(rendered.samples, kMixerRate, seam, 0.1), 3.0)
                    << archive << ":" << name << " dips at its seam, " << seam / double(kMixerRate) << " s";
            }
        }
    }
    EXPECT_GE(loops, 10);
    fs::remove(out);
}

double MeanPower(const std::vector<float>& samples) {
    double power = 0;
    for (float x : samples) {
        power += static_cast<double>(x) * x;
    }
    return samples.empty() ? 0 : power / samples.size();
}

// The beds as the game's mixer plays them to headphones: every one is stereo, and a bed whose
// source sits to one side is louder in that ear where the voices are.
TEST(ContentSoundTest, BedsAreStereoWithTheirSourcesPlaced) {
    ASSERT_TRUE(fs::exists(Walkthroughs::DataFolder() / "plot" / "plot.pak")) << "run content/build.sh first";
    const std::string out = Scratch("stereo");
    struct Placed {
        const char* name;
        double leftOverRightDb; // at least this much louder in the left ear (negative: the right)
    };
    const Placed kPlaced[] = {
        {"harbour.ogg", 2},     // the water lapping at the slip, down on the left
        {"glassworks.ogg", -2}, // the furnace, to the right
        {"flood.ogg", 2},       // the water rushing in from the left
    };
    int beds = 0;
    for (const std::string& name : SoundsIn("plot/ambient")) {
        ASSERT_TRUE(Play("plot/ambient", name, 6, out).ok) << name;
        Mono left;
        Mono right;
        ASSERT_TRUE(ReadWav(out, left, Ear::Left)) << name;
        ASSERT_TRUE(ReadWav(out, right, Ear::Right)) << name;
        ASSERT_EQ(left.samples.size(), right.samples.size());
        std::vector<float> mid(left.samples.size());
        std::vector<float> side(left.samples.size());
        for (size_t i = 0; i < mid.size(); ++i) {
            mid[i] = (left.samples[i] + right.samples[i]) / 2;
            side[i] = (left.samples[i] - right.samples[i]) / 2;
        }
        ++beds;
        // A mono bed has nothing at all between the ears; a bed round a centred source (the
        // furnace, the tower's hum) still has its space within 20 dB of what the ears share.
        EXPECT_GE(Decibels(MeanPower(side)), Decibels(MeanPower(mid)) - 20) << name << " is all but mono";
        for (const Placed& placed : kPlaced) {
            if (name != placed.name) {
                continue;
            }
            const double leftDb = Decibels(MeanPower(Filtered(left.samples, kMixerRate, Band::Speech)));
            const double rightDb = Decibels(MeanPower(Filtered(right.samples, kMixerRate, Band::Speech)));
            if (placed.leftOverRightDb > 0) {
                EXPECT_GE(leftDb - rightDb, placed.leftOverRightDb) << name;
            } else {
                EXPECT_LE(leftDb - rightDb, placed.leftOverRightDb) << name;
            }
        }
    }
    EXPECT_GE(beds, 10);
    fs::remove(out);
}

} // namespace
