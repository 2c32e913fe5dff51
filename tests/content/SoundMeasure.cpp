/*
 * Reads 16-bit PCM WAV files into mono float samples and measures them: Butterworth filtering from
 * cascaded biquads, per-frame power, speech passages against a bed, the largest sample step near a
 * point, and a level dip at a point. ReadWav walks the RIFF chunks, taking the format fields from
 * "fmt " before it decodes "data". SpeechPassages builds on FramePowers, Filtered and Decibels.
 * The functions keep no state between calls; a Biquad's history lasts only for one Filtered call.
 */
#include "SoundMeasure.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

namespace SoundMeasure {

namespace {

// Little-endian; the top byte is cast to uint32_t before the shift by 24, so a byte of 0x80 or
// more does not shift into the sign bit of int.
uint32_t Le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

uint16_t Le16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// One biquad in direct form I, coefficients by the audio cookbook's formulas.
struct Biquad {
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    // w is the cutoff as an angle per sample, e.g. 300 Hz at 44100 Hz gives about 0.0427; every
    // coefficient is divided by a0, so Step can treat a0 as 1.
    static Biquad Make(bool highPass, double frequency, int rate, double q) {
        const double w = 2 * M_PI * frequency / rate;
        const double alpha = std::sin(w) / (2 * q);
        const double cosw = std::cos(w);
        const double a0 = 1 + alpha;
        Biquad f{};
        if (highPass) {
            f.b0 = (1 + cosw) / 2 / a0;
            f.b1 = -(1 + cosw) / a0;
        } else {
            f.b0 = (1 - cosw) / 2 / a0;
            f.b1 = (1 - cosw) / a0;
        }
        f.b2 = f.b0;
        f.a1 = -2 * cosw / a0;
        f.a2 = (1 - alpha) / a0;
        return f;
    }

    // Direct form I: y is computed in double from the two previous inputs and outputs, then both
    // histories shift by one.
    float Step(float x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return static_cast<float>(y);
    }
};

} // namespace

bool ReadWav(const std::string& path, Mono& out, Ear ear) {
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened gives no bytes and fails the size check below.
    std::vector<unsigned char> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (data.size() < 12 || std::memcmp(data.data(), "RIFF", 4) != 0 ||
        std::memcmp(data.data() + 8, "WAVE", 4) != 0) {
        return false;
    }
    int channels = 0;
    int bits = 0;
    size_t at = 12;
    // Each chunk is an 8-byte header (four-character id, 32-bit little-endian size) followed by a
    // body padded to an even length.
    while (at + 8 <= data.size()) {
        const uint32_t size = Le32(&data[at + 4]);
        const size_t body = at + 8;
        if (std::memcmp(&data[at], "fmt ", 4) == 0 && size >= 16 && body + 16 <= data.size()) {
            channels = Le16(&data[body + 2]);
            out.rate = static_cast<int>(Le32(&data[body + 4]));
            bits = Le16(&data[body + 14]);
        } else if (std::memcmp(&data[at], "data", 4) == 0) {
            // A "data" chunk that comes before any "fmt " chunk fails here, because bits is still
            // 0.
            if (bits != 16 || channels < 1 || channels > 2) {
                return false;
            }
            // The size is clamped to the bytes present, so a truncated file yields fewer frames
            // instead of reading past the end.
            const size_t bytes = std::min<size_t>(size, data.size() - body);
            const size_t frames = bytes / (2 * channels);
            out.samples.resize(frames);
            // A mono file reads channel 0 for any ear; Both averages the channels, e.g. left 16384
            // and right 0 give (0.5 + 0) / 2 = 0.25.
            const int first = ear == Ear::Right && channels == 2 ? 1 : 0;
            const int count = ear == Ear::Both ? channels : 1;
            for (size_t i = 0; i < frames; ++i) {
                float sum = 0;
                for (int c = first; c < first + count; ++c) {
                    sum += static_cast<int16_t>(Le16(&data[body + 2 * (i * channels + c)])) / 32768.0f;
                }
                out.samples[i] = sum / count;
            }
            return true;
        }
        at = body + size + (size & 1);
    }
    return false;
}

std::vector<float> Filtered(const std::vector<float>& samples, int rate, Band band) {
    std::vector<Biquad> stages;
    // Butterworth filters as second-order sections: steep, because the rumble of a sea under
    // 300 Hz stands far above its level in the speech band, and a voice's hiss under 11 kHz far
    // above a mirror image over 14 kHz.
    auto butterworth = [&](bool highPass, double frequency, int order) {
        // Order n becomes n/2 sections with Q = 1/(2cos(pi(2k-1)/(2n))); for order 8, k=1 gives Q
        // ≈ 0.51 and k=4 gives Q ≈ 2.56.
        for (int k = 1; k <= order / 2; ++k) {
            const double q = 1 / (2 * std::cos(M_PI * (2 * k - 1) / (2.0 * order)));
            stages.push_back(Biquad::Make(highPass, frequency, rate, q));
        }
    };
    if (band == Band::Speech) {
        butterworth(true, 300, 8);
        butterworth(false, 3400, 8);
    } else {
        butterworth(true, 14000, 16);
    }
    // The stages run one after another over the whole signal, each starting from zero history, so
    // the first samples carry a settling transient.
    std::vector<float> out(samples);
    for (Biquad& stage : stages) {
        for (float& x : out) {
            x = stage.Step(x);
        }
    }
    return out;
}

// Power is floored at 1e-14, so silence reads -140 dB instead of minus infinity.
double Decibels(double power) {
    return 10 * std::log10(std::max(power, 1e-14));
}

std::vector<double> FramePowers(const std::vector<float>& samples, int rate, double frameSeconds) {
    // At least one sample per frame, e.g. 0.05 s at 44100 Hz is 2205; a partial frame at the end
    // is dropped.
    const size_t size = std::max<size_t>(1, static_cast<size_t>(frameSeconds * rate));
    std::vector<double> powers;
    for (size_t start = 0; start + size <= samples.size(); start += size) {
        double sum = 0;
        for (size_t i = start; i < start + size; ++i) {
            sum += static_cast<double>(samples[i]) * samples[i];
        }
        powers.push_back(sum / size);
    }
    return powers;
}

std::vector<Passage> SpeechPassages(const std::vector<float>& speech, const std::vector<float>& bed, int rate,
                                    double gapSeconds) {
    constexpr double kFrame = 0.05;
    const std::vector<double> all = FramePowers(speech, rate, kFrame);
    const std::vector<double> speechBand = FramePowers(Filtered(speech, rate, Band::Speech), rate, kFrame);
    const std::vector<double> bedBand = FramePowers(Filtered(bed, rate, Band::Speech), rate, kFrame);
    // Frames at or under -70 dB count as silent; a 1 s gap is 20 frames of 50 ms.
    const double silence = std::pow(10.0, -70 / 10.0);
    const size_t gapFrames = static_cast<size_t>(gapSeconds / kFrame);
    std::vector<Passage> passages;
    size_t i = 0;
    while (i < all.size()) {
        if (all[i] <= silence) {
            ++i;
            continue;
        }
        Passage passage;
        passage.first = i;
        size_t quiet = 0;
        size_t j = i;
        // The scan stops after gapFrames silent frames in a row, or at the end; last excludes the
        // trailing silent frames, and the next passage is searched from j.
        for (; j < all.size() && quiet < gapFrames; ++j) {
            quiet = all[j] <= silence ? quiet + 1 : 0;
        }
        passage.last = j - quiet;
        double loudest = 0;
        for (size_t k = passage.first; k < passage.last; ++k) {
            loudest = std::max(loudest, speechBand[k]);
        }
        double speechSum = 0;
        double bedSum = 0;
        size_t counted = 0;
        for (size_t k = passage.first; k < passage.last; ++k) {
            // Only frames within 30 dB (a factor of 1000) of the loudest count; bedBand is read at
            // the same frames, so bed needs at least as many frames as speech. With nothing
            // counted, both levels read -140 dB.
            if (speechBand[k] >= loudest / 1000) {
                speechSum += speechBand[k];
                bedSum += bedBand[k];
                ++counted;
            }
        }
        passage.speechDb = Decibels(speechSum / std::max<size_t>(1, counted));
        passage.bedDb = Decibels(bedSum / std::max<size_t>(1, counted));
        passages.push_back(passage);
        i = j;
    }
    return passages;
}

Jump LargestJump(const std::vector<float>& samples, int rate, size_t from, size_t to) {
    to = std::min(to, samples.size());
    Jump largest;
    // Starting at 1 keeps i - 1 valid; if no step exceeds 0, at stays at 0.
    for (size_t i = std::max<size_t>(from, 1); i < to; ++i) {
        const double step = std::fabs(samples[i] - samples[i - 1]);
        if (step > largest.step) {
            largest.at = i;
            largest.step = step;
        }
    }
    // The baseline takes steps within 50 ms of the largest but skips those within two samples of
    // it, so the click does not raise its own baseline.
    const size_t span = static_cast<size_t>(0.05 * rate);
    std::vector<double> steps;
    for (size_t i = largest.at > span ? largest.at - span : 1;
         i < std::min(samples.size(), largest.at + span); ++i) {
        if (i > 0 && (i + 2 < largest.at || i > largest.at + 2)) {
            steps.push_back(std::fabs(samples[i] - samples[i - 1]));
        }
    }
    if (!steps.empty()) {
        // e.g. 4400 steps put the 99th percentile at index 4356; with no steps, ratio stays 0.
        std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
        largest.ratio = largest.step / std::max(1e-9, steps[steps.size() * 99 / 100]);
    }
    return largest;
}

double DipAt(const std::vector<float>& samples, int rate, size_t at, double seconds) {
    const size_t span = static_cast<size_t>(seconds * rate);
    auto level = [&](size_t centre) {
        const size_t first = centre > span / 2 ? centre - span / 2 : 0;
        const size_t last = std::min(samples.size(), first + span);
        double sum = 0;
        for (size_t i = first; i < last; ++i) {
            sum += static_cast<double>(samples[i]) * samples[i];
        }
        return Decibels(sum / std::max<size_t>(1, last - first));
    };
    // With 0.1 s at 44100 Hz, span is 4410 and the neighbours sit 8820 samples before and after;
    // their mean dB minus the level at `at` is positive when `at` is quieter.
    const double around = (level(at > 2 * span ? at - 2 * span : 0) + level(at + 2 * span)) / 2;
    return around - level(at);
}

} // namespace SoundMeasure
