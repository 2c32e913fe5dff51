#pragma once
// Measurements of rendered sound for the content tests: what a listener would notice, in numbers.
//
// Levels are in dB relative to full scale. The speech band is 300 to 3400 Hz, where a voice's
// words are and where a bed masks them.

#include <cstdint>
#include <string>
#include <vector>

namespace SoundMeasure {

// A 16-bit PCM WAV file, mixed to mono, samples as fractions of full scale.
struct Mono {
    int rate = 0;
    std::vector<float> samples;
};

// Which ear to read from a stereo file: both mixed, or one (a mono file gives its one channel).
enum class Ear { Both, Left, Right };

// Reads a 16-bit PCM WAV file (mono or stereo); false for anything else.
bool ReadWav(const std::string& path, Mono& out, Ear ear = Ear::Both);

// The speech band, or what lies above 14 kHz (where a 22,050 Hz sound has only mirror images).
enum class Band { Speech, Images };
std::vector<float> Filtered(const std::vector<float>& samples, int rate, Band band);

double Decibels(double power);

// Mean power of consecutive frames of `frameSeconds`.
std::vector<double> FramePowers(const std::vector<float>& samples, int rate, double frameSeconds);

// One stretch of speech in a walk: frames [first, last) of 50 ms, and its lead over the bed.
struct Passage {
    size_t first = 0;
    size_t last = 0;
    double speechDb = 0; // speech-band level of the speech, over its loud frames
    double bedDb = 0;    // speech-band level of the bed over the same frames
    double Lead() const { return speechDb - bedDb; }
};

// Splits `speech` (the walk with its bed taken out) into stretches separated by at least
// `gapSeconds` of silence, and measures each against `bed`, frame by frame in the speech band.
// Only frames within 30 dB of the stretch's loudest count, so that pauses do not.
std::vector<Passage> SpeechPassages(const std::vector<float>& speech, const std::vector<float>& bed, int rate,
                                    double gapSeconds);

// The largest step between neighbouring samples, against the typical step nearby: a click stands
// many times above what surrounds it.
struct Jump {
    size_t at = 0;
    double step = 0;
    double ratio = 0; // step against the 99th percentile of steps within 50 ms around it
};
Jump LargestJump(const std::vector<float>& samples, int rate, size_t from, size_t to);

// The level of `seconds` around `at` against the level of the same span a little before and
// after: a dip at a seam is a hole between its neighbours.
double DipAt(const std::vector<float>& samples, int rate, size_t at, double seconds);

} // namespace SoundMeasure
