// Listens to a rendered walk of every walkthrough as a careful listener would: every dialog
// stands clear of the music and ambience under it, the mix is not quiet, the beds do not click,
// and speech reaches the ear without the mirror images of a sample-rate conversion.
//
// Each walk is rendered twice, once as heard and once with speech silenced; the game's timing
// follows the sound files, not the render, so the second is the first's bed sample for sample,
// and their difference is the speech alone.
#include "SoundMeasure.h"
#include "Walkthroughs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace SoundMeasure;

// What a listener needs: speech 15 dB over its bed in the speech band, and a mix that is not
// quiet: at the game's default levels (speech at half amplitude, the beds at a quarter) a walk
// made of speech and its beds stands above -24 dBFS RMS, where it stood near -26 dBFS when
// levels were set by peak.
constexpr double kMinimumLead = 15;
constexpr double kMinimumMixDb = -24;
// A stretch of speech is a dialog, a label or a choice read out; shorter ones are single words.
constexpr double kShortestPassage = 0.5;
// Speech made at 44,100 Hz from a 22,050 Hz voice has nothing above 14 kHz; played at 22,050 Hz
// with the mixer's repeated samples, its mirror image there stands only some 20 dB under the
// speech band.
constexpr double kMaximumImageDb = -60;
// A click stands out of the samples around it; the beds' sharpest attacks stay well below.
constexpr double kMaximumJumpRatio = 12;

class WalkSoundTest : public ::testing::TestWithParam<std::string> {};

TEST_P(WalkSoundTest, SpeechStandsClearOfAnUnclickingBed) {
    ASSERT_TRUE(fs::exists(Walkthroughs::DataFolder() / "plot" / "plot.pak"))
        << "run content/build.sh first: " << Walkthroughs::DataFolder() << " has no story";
    const fs::path home =
        fs::temp_directory_path() / ("walksound_" + std::to_string(::getpid()) + "_" + GetParam());
    const fs::path heardPath = home.string() + "_heard.wav";
    const fs::path bedPath = home.string() + "_bed.wav";
    const Walkthroughs::Walk heard =
        Walkthroughs::Run(GetParam(), "--out '" + heardPath.string() + "'", home);
    ASSERT_EQ(heard.status, 0) << heard.transcript;
    const Walkthroughs::Walk bedOnly =
        Walkthroughs::Run(GetParam(), "--volume speech=0 --out '" + bedPath.string() + "'", home);
    ASSERT_EQ(bedOnly.status, 0) << bedOnly.transcript;
    Mono mix;
    Mono bed;
    ASSERT_TRUE(ReadWav(heardPath.string(), mix));
    ASSERT_TRUE(ReadWav(bedPath.string(), bed));
    fs::remove_all(home);
    fs::remove(heardPath);
    fs::remove(bedPath);
    ASSERT_EQ(mix.samples.size(), bed.samples.size()) << "the two renders of one walk differ in length";
    const int rate = mix.rate;

    std::vector<float> speech(mix.samples.size());
    for (size_t i = 0; i < speech.size(); ++i) {
        speech[i] = mix.samples[i] - bed.samples[i];
    }

    // Every dialog stands clear of its bed.
    std::vector<double> leads;
    for (const Passage& passage : SpeechPassages(speech, bed.samples, rate, 0.6)) {
        if ((passage.last - passage.first) * 0.05 < kShortestPassage) {
            continue;
        }
        leads.push_back(passage.Lead());
        EXPECT_GE(passage.Lead(), kMinimumLead)
            << "speech at " << passage.first * 0.05 << " s stands " << passage.Lead() << " dB over its bed ("
            << passage.speechDb << " against " << passage.bedDb << " dB)";
    }
    ASSERT_FALSE(leads.empty());
    std::sort(leads.begin(), leads.end());

    // The whole mix is not quiet.
    double power = 0;
    for (float x : mix.samples) {
        power += static_cast<double>(x) * x;
    }
    const double mixDb = Decibels(power / mix.samples.size());
    EXPECT_GE(mixDb, kMinimumMixDb);

    // Speech carries no mirror image above 14 kHz.
    double speechBand = 0;
    for (double frame : FramePowers(Filtered(speech, rate, Band::Speech), rate, 1.0)) {
        speechBand += frame;
    }
    double high = 0;
    for (double frame : FramePowers(Filtered(speech, rate, Band::Images), rate, 1.0)) {
        high += frame;
    }
    const double imageDb = Decibels(high) - Decibels(speechBand);
    EXPECT_LE(imageDb, kMaximumImageDb);

    // The bed does not click: loops, crossfades between scenes, effects.
    const Jump jump = LargestJump(bed.samples, rate, 0, bed.samples.size());
    EXPECT_LE(jump.ratio, kMaximumJumpRatio)
        << "a jump of " << jump.step << " at " << jump.at / double(rate) << " s";

    std::printf(
        "%s: %.0f s, %zu speech stretches, lead over the bed %.1f dB least, %.1f dB median; mix %.1f dBFS; "
        "speech above 14 kHz %.1f dB; largest bed jump %.1f times its surroundings\n",
        GetParam().c_str(), mix.samples.size() / double(rate), leads.size(), leads.front(),
        leads[leads.size() / 2], mixDb, imageDb, jump.ratio);
}

INSTANTIATE_TEST_SUITE_P(Demo, WalkSoundTest, ::testing::ValuesIn(Walkthroughs::Names()),
                         [](const ::testing::TestParamInfo<std::string>& param) { return param.param; });

} // namespace
