// Module rendering speed, ours against libxmp's, on the same modules at 22050 Hz mono.
//
//   kiln_xm_bench MODULE...                      Google Benchmark timings of both renderers
//   kiln_xm_bench --render ours|libxmp MODULE SECONDS
//                                                one plain render, for instruction counts under
//                                                callgrind (bench/xm/run.sh)
//   kiln_xm_bench --level ours|libxmp MODULE SECONDS
//                                                the same, printing the RMS level of the output
//
// Both render in requests of 1536 samples, what the mixer asks of a 22050 Hz mono source for one
// 12288-byte pass at 44100 Hz stereo. libxmp uses linear interpolation, like our player.
#include "kiln/audio/xm/CModuleSong.h"
#include "kiln/audio/xm/ModulePlayer.h"

#include <benchmark/benchmark.h>
#include <xmp.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// With 16-bit samples, one 12288-byte pass is 3072 stereo frames at 44100 Hz, which is 1536 mono
// samples at 22050 Hz.
constexpr int kRate = 22050;
constexpr int kRequest = 1536;

// A file that cannot be opened gives an empty vector, because the iterator over a failed stream
// equals the end iterator at once; RenderOnce turns that into an error.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Fills `count` mono 16-bit samples into `buffer`, returning false when no sound can be made.
class Renderer {
public:
    virtual ~Renderer() = default;
    virtual bool Render(int16_t* buffer, int count) = 0;
};

class OurRenderer : public Renderer {
public:
    explicit OurRenderer(const std::vector<uint8_t>& bytes) {
        song.LoadFromMemory(bytes.data(), bytes.size());
        player.SetSong(&song);
        player.SetRange(-1, -1);
    }
    bool Render(int16_t* buffer, int count) override { return player.Render(buffer, count); }

private:
    // The song is declared before the player, so it is built first and destroyed after the player
    // that keeps a pointer to it.
    Kiln::ModulePlayer::CModuleSong song;
    Kiln::ModulePlayer::ModulePlayer player;
};

class XmpRenderer : public Renderer {
public:
    explicit XmpRenderer(const std::vector<uint8_t>& bytes) : context(xmp_create_context()) {
        // The && stops at a failed load, so the player is started only for a loaded module;
        // `loaded` is true only when both calls returned 0.
        loaded = xmp_load_module_from_memory(context, bytes.data(), long(bytes.size())) == 0 &&
                 xmp_start_player(context, kRate, XMP_FORMAT_MONO) == 0;
        if (loaded) {
            xmp_set_player(context, XMP_PLAYER_INTERP, XMP_INTERP_LINEAR);
        }
    }
    // End and release run only after a full start, while the context made in the constructor is
    // freed in every case.
    ~XmpRenderer() override {
        if (loaded) {
            xmp_end_player(context);
            xmp_release_module(context);
        }
        xmp_free_context(context);
    }
    // Loop count 0: the module repeats forever, as ours does.
    bool Render(int16_t* buffer, int count) override {
        // libxmp counts the buffer in bytes: each mono int16_t sample takes two, so 1536 samples
        // are 3072 bytes. An unloaded module fails every call.
        return loaded && xmp_play_buffer(context, buffer, count * 2, 0) == 0;
    }

private:
    xmp_context context;
    bool loaded = false;
};

// Any name other than "ours" gives libxmp.
std::unique_ptr<Renderer> MakeRenderer(const std::string& which, const std::vector<uint8_t>& bytes) {
    if (which == "ours") {
        return std::make_unique<OurRenderer>(bytes);
    }
    return std::make_unique<XmpRenderer>(bytes);
}

// The file is read and the renderer built once per benchmark, outside the timed loop; each
// iteration renders one request. With kIsRate the counter divides the samples by the elapsed time,
// so it reads as samples per second.
void BM_Render(benchmark::State& state, const std::string& which, const std::string& path) {
    const std::vector<uint8_t> bytes = ReadFile(path);
    std::unique_ptr<Renderer> renderer = MakeRenderer(which, bytes);
    std::vector<int16_t> buffer(kRequest);
    int64_t samples = 0;
    for (auto _ : state) {
        if (!renderer->Render(buffer.data(), kRequest)) {
            state.SkipWithError("render failed");
            break;
        }
        // Keeps the compiler from dropping the render as unused.
        benchmark::DoNotOptimize(buffer.data());
        samples += kRequest;
    }
    state.counters["samples/s"] = benchmark::Counter(double(samples), benchmark::Counter::kIsRate);
}

int RenderOnce(const std::string& which, const std::string& path, int seconds, bool level) {
    const std::vector<uint8_t> bytes = ReadFile(path);
    if (bytes.empty()) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return 1;
    }
    std::unique_ptr<Renderer> renderer = MakeRenderer(which, bytes);
    std::vector<int16_t> buffer(kRequest);
    double sum = 0.0;
    int64_t count = 0;
    // Whole requests only, so the length rounds up: 10 seconds are 220500 samples, which is 143.55
    // requests, so 144 are rendered (221184 samples). The int64_t product keeps large second
    // counts from overflowing int.
    for (int64_t done = 0; done < int64_t(seconds) * kRate; done += kRequest) {
        if (!renderer->Render(buffer.data(), kRequest)) {
            std::fprintf(stderr, "%s cannot render %s\n", which.c_str(), path.c_str());
            return 1;
        }
        if (level) {
            for (int16_t value : buffer) {
                // Squared in double: an int16_t squared can reach 2^30, and many of them summed
                // would overflow int.
                sum += double(value) * value;
            }
        }
        count += kRequest;
    }
    if (level) {
        std::printf("%s %s: %d s, RMS %.0f\n", which.c_str(), path.c_str(), seconds,
                    std::sqrt(sum / double(count)));
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Only exactly four arguments after the program name with a known flag take this path; every
    // other command line goes to Google Benchmark.
    if (argc == 5 && (std::strcmp(argv[1], "--render") == 0 || std::strcmp(argv[1], "--level") == 0)) {
        return RenderOnce(argv[2], argv[3], std::atoi(argv[4]), std::strcmp(argv[1], "--level") == 0);
    }
    // Initialize removes the flags Google Benchmark recognises from argv and lowers argc, so the
    // loop below sees only module paths.
    benchmark::Initialize(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        const std::string path = argv[i];
        // With no slash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is
        // the name: "songs/a.xm" gives "a.xm", "a.xm" stays "a.xm".
        const std::string name = path.substr(path.find_last_of('/') + 1);
        for (const char* which : {"ours", "libxmp"}) {
            benchmark::RegisterBenchmark(
                ("render/" + name + "/" + which).c_str(),
                [which, path](benchmark::State& state) { BM_Render(state, which, path); });
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
