// SDL_mixer 1.2 on the same five sources: the mixing callback alone, and loading plus mixing.
//
// SDL_mixer mixes inside the audio callback it hands to SDL_OpenAudio. This program provides
// SDL_OpenAudio itself, so that SDL_mixer's callback is captured instead of given to a sound
// card, and calls it directly, pass by pass, as SDL's audio thread would.
#include "../BenchCommon.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using namespace AudioBench;

SDL_AudioSpec captured;

void Open() {
    static const bool opened = [] {
        if (Mix_OpenAudio(44100, AUDIO_S16LSB, 2, kPassBytes / 4) != 0 || !captured.callback) {
            std::fprintf(stderr, "SDL_mixer did not open: %s\n", Mix_GetError());
            std::exit(1);
        }
        Mix_AllocateChannels(5);
        return true;
    }();
    (void)opened;
}

std::vector<Mix_Chunk*> LoadChunks() {
    std::vector<Mix_Chunk*> chunks;
    for (const Source& source : kSources) {
        Mix_Chunk* chunk = Mix_LoadWAV((DataFolder() + "/" + source.file).c_str());
        if (!chunk) {
            std::fprintf(stderr, "missing %s/%s (%s): run bench/audio/setup.sh\n", DataFolder().c_str(),
                         source.file, Mix_GetError());
            std::exit(1);
        }
        chunks.push_back(chunk);
    }
    return chunks;
}

void Start(const std::vector<Mix_Chunk*>& chunks) {
    for (size_t i = 0; i < chunks.size(); ++i) {
        const int channel = static_cast<int>(i);
        Mix_PlayChannel(channel, chunks[i], 0);
        Mix_Volume(channel, MIX_MAX_VOLUME >> kSources[i].shift);
    }
}

void MixSixtySeconds(std::vector<Uint8>& out) {
    for (int64_t done = 0; done < kOutputBytes; done += kPassBytes) {
        // SDL's audio thread clears the buffer before the callback.
        std::memset(out.data(), captured.silence, out.size());
        captured.callback(captured.userdata, out.data(), kPassBytes);
    }
    benchmark::DoNotOptimize(out.data());
}

void PerFrame(benchmark::State& state) {
    state.counters["ns_per_frame"] =
        benchmark::Counter(static_cast<double>(kOutputFrames) * static_cast<double>(state.iterations()) / 1e9,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void MixOnly(benchmark::State& state) {
    Open();
    std::vector<Mix_Chunk*> chunks = LoadChunks();
    std::vector<Uint8> out(kPassBytes);
    for (auto _ : state) {
        state.PauseTiming();
        Start(chunks);
        state.ResumeTiming();
        Measured measured;
        MixSixtySeconds(out);
    }
    Mix_HaltChannel(-1);
    for (Mix_Chunk* chunk : chunks) {
        Mix_FreeChunk(chunk);
    }
    PerFrame(state);
}

void Pipeline(benchmark::State& state) {
    Open();
    std::vector<Uint8> out(kPassBytes);
    for (auto _ : state) {
        Measured measured;
        std::vector<Mix_Chunk*> chunks = LoadChunks();
        Start(chunks);
        MixSixtySeconds(out);
        Mix_HaltChannel(-1);
        for (Mix_Chunk* chunk : chunks) {
            Mix_FreeChunk(chunk);
        }
    }
    PerFrame(state);
}

} // namespace

// Takes the place of SDL's own: the mixer's callback is kept and no device is opened.
extern "C" int SDL_OpenAudio(SDL_AudioSpec* desired, SDL_AudioSpec* obtained) {
    captured = *desired;
    captured.silence = 0;
    captured.size = static_cast<Uint32>(desired->samples) * desired->channels * 2;
    if (obtained) {
        *obtained = captured;
    }
    return 0;
}

struct Entry {
    const char* name;
    void (*function)(benchmark::State&);
};

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    for (auto [name, function] : {Entry{"SdlMixer/MixOnly", MixOnly}, Entry{"SdlMixer/Pipeline", Pipeline}}) {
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
