// The demo's placed effects, heard as a player in headphones hears them: a walk rendered with
// only the effects sounding, and each placed effect louder in the ear on its side while it
// plays. The sound trace says when each effect started and which speech it went with.
#include "SoundMeasure.h"
#include "Walkthroughs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace SoundMeasure;

// How much louder the near ear must be: a pan of 0.5 gives some 7.7 dB.
constexpr double kMinimumSideDb = 6;
// The part of an effect measured: its start, until the next effect cuts it.
constexpr double kWindowSeconds = 1.0;

struct TraceLine {
    double seconds;
    std::string kind;
    std::string id;
};

std::vector<TraceLine> ReadTrace(const fs::path& path) {
    std::vector<TraceLine> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        TraceLine entry;
        std::string seconds;
        if (std::getline(fields, seconds, '\t') && std::getline(fields, entry.kind, '\t') &&
            std::getline(fields, entry.id, '\t')) {
            entry.seconds = std::stod(seconds);
            lines.push_back(entry);
        }
    }
    return lines;
}

double PowerDb(const std::vector<float>& samples, size_t from, size_t to) {
    double power = 0;
    for (size_t i = from; i < to; ++i) {
        power += static_cast<double>(samples[i]) * samples[i];
    }
    return Decibels(power / static_cast<double>(std::max<size_t>(to - from, 1)));
}

enum class Side { Left, Right };

TEST(PlacedEffectTest, PlacedEffectsSoundOnTheirSide) {
    ASSERT_TRUE(fs::exists(Walkthroughs::DataFolder() / "plot" / "plot.pak")) << "run content/build.sh first";
    struct Placed {
        const char* effect;
        const char* speech; // the speech it plays under; empty: any
        Side side;
    } const kPlaced[] = {
        {"sfx/boom", "harbour/nar_crossing", Side::Left}, // the swell on the Teeth, off to the left
        {"sfx/chain", "caves/nar_chain", Side::Right},    // the chain along the right-hand wall
        {"sfx/furnace", "", Side::Right},                 // Orla's furnace
    };
    const fs::path home = fs::temp_directory_path() / ("placed_" + std::to_string(::getpid()));
    const fs::path wav = home.string() + ".wav";
    const fs::path trace = home.string() + ".trace";
    const Walkthroughs::Walk walk =
        Walkthroughs::Run("relight",
                          "--volume speech=0 --volume ambient=0 --volume music=0 --volume ui=0 --out '" +
                              wav.string() + "' --sound-trace '" + trace.string() + "'",
                          home);
    ASSERT_EQ(walk.status, 0) << walk.transcript;
    Mono left;
    Mono right;
    ASSERT_TRUE(ReadWav(wav.string(), left, Ear::Left));
    ASSERT_TRUE(ReadWav(wav.string(), right, Ear::Right));
    const std::vector<TraceLine> lines = ReadTrace(trace);
    fs::remove_all(home);
    fs::remove(wav);
    fs::remove(trace);
    ASSERT_EQ(left.samples.size(), right.samples.size());

    for (const Placed& placed : kPlaced) {
        SCOPED_TRACE(placed.effect);
        int heard = 0;
        std::string speech;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].kind == "speech") {
                speech = lines[i].id;
            }
            if (lines[i].kind != "effects" || lines[i].id != placed.effect ||
                (*placed.speech && speech != placed.speech)) {
                continue;
            }
            double end = lines[i].seconds + kWindowSeconds;
            for (size_t j = i + 1; j < lines.size(); ++j) {
                if (lines[j].kind == "effects") {
                    end = std::min(end, lines[j].seconds);
                    break;
                }
            }
            const size_t from = static_cast<size_t>(lines[i].seconds * left.rate);
            const size_t to = std::min(static_cast<size_t>(end * left.rate), left.samples.size());
            ASSERT_LT(from, to) << "at " << lines[i].seconds << " s";
            const double leftOverRight = PowerDb(left.samples, from, to) - PowerDb(right.samples, from, to);
            if (placed.side == Side::Left) {
                EXPECT_GE(leftOverRight, kMinimumSideDb) << "at " << lines[i].seconds << " s";
            } else {
                EXPECT_LE(leftOverRight, -kMinimumSideDb) << "at " << lines[i].seconds << " s";
            }
            ++heard;
        }
        EXPECT_GT(heard, 0) << "the walk no longer plays it";
    }
}

} // namespace
