// CPU time to stretch one minute of 44.1 kHz stereo speech to twice its speed (AudioTempo, as the
// speech channel plays it), against decoding the same minute from Ogg Vorbis with Tremor
// (AudioOgg), side by side in one run: the stretch should cost no more than the decoding that
// comes before it. Each is run REPEATS times (default 7), alternating, and the medians compared.
//
// Usage: kiln_tempo_bench SPEECH.wav SPEECH.ogg [REPEATS]   (bench/tempo/run.sh makes both)
#include "kiln/audio/AudioBuffer.h"
#include "kiln/audio/AudioTempo.h"
#include "kiln/audio/LoadAudio.h"
#include "kiln/vfs/Vfs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

using namespace Kiln;

namespace {

constexpr int32_t kPassBytes = 12288; // the game's mixing pass

double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Reads `source` to its end in mixing passes; returns the bytes it gave.
int64_t Drain(AudioSource& source) {
    static std::vector<uint8_t> pass(kPassBytes);
    int64_t total = 0;
    for (int32_t got; (got = source.Read(pass.data(), kPassBytes)) > 0;) {
        total += got;
    }
    return total;
}

SmartPtr<AudioSource> Load(const std::string& name, bool preload) {
    SmartPtr<AudioSource> source = LoadAudio("bench/" + name, nullptr, preload);
    if (!source) {
        std::fprintf(stderr, "kiln_tempo_bench: cannot load %s\n", name.c_str());
        std::exit(1);
    }
    return source;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: kiln_tempo_bench SPEECH.wav SPEECH.ogg [REPEATS]\n");
        return 1;
    }
    const std::filesystem::path wav = std::filesystem::absolute(argv[1]);
    const std::filesystem::path ogg = std::filesystem::absolute(argv[2]);
    const int repeats = argc > 3 ? std::max(1, std::atoi(argv[3])) : 7;
    Vfs::Init();
    Vfs::MountNative(wav.parent_path().string() + "/", "bench/", 0);
    if (ogg.parent_path() != wav.parent_path()) {
        std::fprintf(stderr, "kiln_tempo_bench: both files must be in one folder\n");
        return 1;
    }

    // The speech in memory, as the stretcher's input: what decoding would hand it.
    SmartPtr<AudioSource> speech = Load(wav.filename().string(), true);
    const AudioFormat format = speech->GetFormat();
    const double seconds = static_cast<double>(speech->GetLength()) / format.FrameBytes() / format.frequency;
    std::printf("speech: %.1f s, %d channels at %d Hz\n", seconds, format.channels, format.frequency);

    for (float rate : {2.0f, 2.5f, 1.15f}) {
        std::vector<double> stretch;
        std::vector<double> decode;
        int64_t stretchedBytes = 0;
        for (int i = 0; i < repeats; ++i) {
            speech->Rewind();
            double start = CpuSeconds();
            {
                AudioTempo tempo(speech, rate);
                stretchedBytes = Drain(tempo);
            }
            stretch.push_back(CpuSeconds() - start);

            SmartPtr<AudioSource> vorbis = Load(ogg.filename().string(), false);
            start = CpuSeconds();
            Drain(*vorbis);
            decode.push_back(CpuSeconds() - start);
        }
        const double stretchSeconds = Median(stretch);
        const double decodeSeconds = Median(decode);
        std::printf("rate %.2f: stretch %.1f ms CPU (%.2f s out), Tremor decode %.1f ms CPU, "
                    "stretch / decode = %.2f (goal <= 1.00 at 2.0x)\n",
                    rate, stretchSeconds * 1000,
                    static_cast<double>(stretchedBytes) / format.FrameBytes() / format.frequency,
                    decodeSeconds * 1000, stretchSeconds / decodeSeconds);
    }
    Vfs::Shutdown();
    return 0;
}
