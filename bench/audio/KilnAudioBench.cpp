// Our mixer and Ogg source on the five benchmark sources.
#include "BenchCommon.h"

#include "kiln/audio/LoadAudio.h"
#include "kiln/audio/Mixer.h"
#include "kiln/vfs/Vfs.h"

#include <benchmark/benchmark.h>
#include <tremor/ivorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <vector>

namespace {

using namespace Kiln;
using namespace AudioBench;

// Mounts the benchmark data folder under "bench/" in the virtual file system once per process: the
// static local's initialiser runs on the first call only, and later calls do nothing. The mount
// result is not checked here, so a missing folder shows up later, when Load fails.
void MountData() {
    static const bool mounted = [] {
        Vfs::Init();
        return static_cast<bool>(Vfs::MountNative(DataFolder() + "/", "bench/", 0));
    }();
    (void)mounted;
}

SmartPtr<AudioSource> Load(const char* file, bool preload) {
    SmartPtr<AudioSource> source = LoadAudio(NarrowString("bench/") + file, nullptr, preload);
    if (!source) {
        std::fprintf(stderr, "missing %s/%s: run bench/audio/setup.sh\n", DataFolder().c_str(), file);
        std::exit(1);
    }
    return source;
}

// Where the sources sit when they are placed: all off centre, so that every one is panned.
constexpr float kPans[] = {-1.0f, -0.5f, 0.25f, 0.5f, 1.0f};
// StartMixer indexes kPans with the same index as kSources, so both arrays must have the same
// length.
static_assert(std::size(kPans) == std::size(kSources));

enum class Placing { Centred, Panned };

// Plays each source on its own channel, with the volume shift of the kSources entry at the same
// index. The sources must therefore come in kSources order, and there must be no more than the
// five channels the mixer is made with.
SmartPtr<Mixer> StartMixer(const std::vector<SmartPtr<AudioSource>>& sources,
                           Placing placing = Placing::Centred) {
    // Room for every benchmark source; no device, so the benchmark pulls the passes itself.
    auto mixer =
        MakeShared<Mixer>(Mixer::kGameFormat, kPassBytes, static_cast<int32_t>(std::size(kSources)), nullptr);
    for (size_t i = 0; i < sources.size(); ++i) {
        // For example, index 2 is dialog.ogg, which gets shift 1; with Panned it is also placed at
        // 0.25.
        SmartPtr<AudioChannel> channel = mixer->Acquire(mixer->Play(sources[i]));
        channel->AddEffect(MakeShared<EffectVolumeShift>(mixer->GetFormat(), kSources[i].shift));
        if (placing == Placing::Panned) {
            channel->SetPan(kPans[i]);
        }
    }
    return mixer;
}

// Pulls whole passes until at least kOutputBytes have been produced: 10,584,000 / 12,288 is about
// 861.3, so the loop runs 862 passes, slightly more than 60 seconds. Every pass overwrites the
// same buffer.
void MixSixtySeconds(Mixer& mixer, std::vector<uint8_t>& out) {
    for (int64_t done = 0; done < kOutputBytes; done += kPassBytes) {
        mixer.Read(out.data(), kPassBytes);
    }
    benchmark::DoNotOptimize(out.data());
}

// The counter's value is frames × iterations / 1e9. kIsRate divides it by the elapsed seconds and
// kInvert inverts the result, which gives nanoseconds per frame. For example, 2,646,000 frames in
// 0.1 s comes to about 37.8 ns.
void PerFrame(benchmark::State& state) {
    // Inverted rate of frames / 1e9: nanoseconds per output frame.
    state.counters["ns_per_frame"] =
        benchmark::Counter(static_cast<double>(kOutputFrames) * static_cast<double>(state.iterations()) / 1e9,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The mixing pass alone: the sources are decoded into memory first; centred (as every sound
// played before placing existed) or each placed off centre.
void Mix(benchmark::State& state, Placing placing) {
    MountData();
    std::vector<SmartPtr<AudioSource>> sources;
    for (const Source& source : kSources) {
        sources.push_back(Load(source.file, true));
    }
    std::vector<uint8_t> out(kPassBytes);
    // Rewinding and building the mixer happen with timing paused. Measured is created after
    // ResumeTiming, so callgrind counts only the mixing.
    for (auto _ : state) {
        state.PauseTiming();
        // The preloaded sources are reused across iterations, so each one must start again from
        // its beginning.
        for (auto& source : sources) {
            source->Rewind();
        }
        SmartPtr<Mixer> mixer = StartMixer(sources, placing);
        state.ResumeTiming();
        Measured measured;
        MixSixtySeconds(*mixer, out);
    }
    PerFrame(state);
}

void MixOnly(benchmark::State& state) {
    Mix(state, Placing::Centred);
}

void MixPanned(benchmark::State& state) {
    Mix(state, Placing::Panned);
}

// Everything the game does: open the files, decode while mixing.
void Pipeline(benchmark::State& state) {
    MountData();
    std::vector<uint8_t> out(kPassBytes);
    for (auto _ : state) {
        // Here the callgrind scope covers opening, decoding and mixing together.
        Measured measured;
        std::vector<SmartPtr<AudioSource>> sources;
        for (const Source& source : kSources) {
            sources.push_back(Load(source.file, false));
        }
        SmartPtr<Mixer> mixer = StartMixer(sources);
        // Drops this loop's own references before mixing, so that the mixing reaches the sources
        // only through the mixer.
        sources.clear();
        MixSixtySeconds(*mixer, out);
    }
    PerFrame(state);
}

// Reference: a plain saturating add of five in-memory buffers, no conversion and no volume.
void PlainAdd(benchmark::State& state) {
    // Five passes' worth of 6,144 samples each, filled with a fixed pattern in [-10000, 9999]. For
    // example, s=1 and i=1 gives (37 + 1000) % 20000 - 10000 = -8963.
    std::vector<std::vector<int16_t>> inputs(5, std::vector<int16_t>(kPassBytes / 2));
    for (size_t i = 0; i < inputs.size(); ++i) {
        for (size_t s = 0; s < inputs[i].size(); ++s) {
            inputs[i][s] = static_cast<int16_t>((s * 37 + i * 1000) % 20000 - 10000);
        }
    }
    std::vector<int16_t> out(kPassBytes / 2);
    for (auto _ : state) {
        Measured measured;
        for (int64_t done = 0; done < kOutputBytes; done += kPassBytes) {
            std::fill(out.begin(), out.end(), 0);
            for (const auto& input : inputs) {
                for (size_t s = 0; s < out.size(); ++s) {
                    // The sum is computed in int, so it cannot wrap before the clamp; each step
                    // saturates to the 16-bit range.
                    out[s] = static_cast<int16_t>(std::clamp(out[s] + input[s], -32768, 32767));
                }
            }
            benchmark::DoNotOptimize(out.data());
        }
    }
    PerFrame(state);
}

// Decoding the three Ogg files in the mixer's 12288-byte requests: through our source over the
// virtual file system, and through Tremor alone over stdio.
void DecodeAudioOgg(benchmark::State& state) {
    MountData();
    std::vector<uint8_t> out(kPassBytes);
    for (auto _ : state) {
        Measured measured;
        for (const char* file : kOggFiles) {
            SmartPtr<AudioSource> source = Load(file, false);
            // Reads until Read returns zero or less. The source is released at the end of each
            // file's loop body.
            while (source->Read(out.data(), kPassBytes) > 0) {
            }
        }
        benchmark::DoNotOptimize(out.data());
    }
}

// These four functions adapt stdio to the ov_callbacks signatures. StdioSeek narrows the 64-bit
// offset to long.
size_t StdioRead(void* buffer, size_t size, size_t count, void* file) {
    return std::fread(buffer, size, count, static_cast<std::FILE*>(file));
}
int StdioSeek(void* file, ogg_int64_t offset, int whence) {
    return std::fseek(static_cast<std::FILE*>(file), static_cast<long>(offset), whence);
}
int StdioClose(void* file) {
    return std::fclose(static_cast<std::FILE*>(file));
}
long StdioTell(void* file) {
    return std::ftell(static_cast<std::FILE*>(file));
}

void DecodeTremor(benchmark::State& state) {
    std::vector<char> out(kPassBytes);
    const ov_callbacks callbacks{StdioRead, StdioSeek, StdioClose, StdioTell};
    for (auto _ : state) {
        Measured measured;
        for (const char* name : kOggFiles) {
            std::FILE* file = std::fopen((DataFolder() + "/" + name).c_str(), "rb");
            OggVorbis_File decoder;
            if (!file || ov_open_callbacks(file, &decoder, nullptr, 0, callbacks) != 0) {
                std::fprintf(stderr, "cannot decode %s\n", name);
                std::exit(1);
            }
            // Each 12,288-byte request is filled with repeated ov_read calls, because ov_read can
            // return fewer bytes than asked for. A zero (end of stream) or a negative result
            // (error) stops both loops.
            for (bool more = true; more;) {
                int got = 0;
                while (got < kPassBytes) {
                    int bitstream = 0;
                    const long n = ov_read(&decoder, out.data() + got, kPassBytes - got, &bitstream);
                    if (n <= 0) {
                        more = false;
                        break;
                    }
                    got += static_cast<int>(n);
                }
            }
            // ov_clear also closes the file, through StdioClose.
            ov_clear(&decoder);
        }
        benchmark::DoNotOptimize(out.data());
    }
}

} // namespace

struct Entry {
    const char* name;
    void (*function)(benchmark::State&);
};

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Registers the six benchmarks in this order, reporting in milliseconds. Under KILN_BENCH_ONCE
    // each one runs a single iteration, which suits callgrind counts.
    for (auto [name, function] :
         {Entry{"MixOnly", MixOnly}, Entry{"MixPanned", MixPanned}, Entry{"Pipeline", Pipeline},
          Entry{"PlainAdd", PlainAdd}, Entry{"DecodeAudioOgg", DecodeAudioOgg},
          Entry{"DecodeTremor", DecodeTremor}}) {
        auto* registered = benchmark::RegisterBenchmark(name, function);
        registered->Unit(benchmark::kMillisecond);
        if (RunOnce()) {
            registered->Iterations(1);
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
