#pragma once

// Shared by the two audio benchmark programs, which must stay separate processes: SDL_mixer
// decodes Ogg Vorbis with the floating-point vorbisfile, whose symbols have the same names as the
// integer decoder's.

#include <valgrind/callgrind.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace AudioBench {

// 60 seconds of the game's output: 44100 Hz, 16-bit stereo, in the game's 12288-byte passes.
constexpr int64_t kOutputFrames = 60LL * 44100;
constexpr int64_t kOutputBytes = kOutputFrames * 4;
constexpr int kPassBytes = 12288;

// The five sources and the right shift of the game's volume level each plays at (levels 8 and
// 9 of the default profile); SDL_mixer gets the same gain as a channel volume of 128 >> shift.
struct Source {
    const char* file;
    int shift;
};
constexpr Source kSources[] = {
    {"music.ogg", 2}, {"ambient.ogg", 2}, {"dialog.ogg", 1}, {"effects.wav", 2}, {"voice.wav", 1},
};
constexpr const char* kOggFiles[] = {"music.ogg", "ambient.ogg", "dialog.ogg"};

// Made by bench/audio/setup.sh.
inline std::string DataFolder() {
    const char* folder = std::getenv("KILN_AUDIO_BENCH_DATA");
    return folder ? folder : "build-bench/audio-data";
}

// KILN_BENCH_ONCE=1 runs every benchmark for exactly one iteration, for instruction counts.
inline bool RunOnce() {
    return std::getenv("KILN_BENCH_ONCE") != nullptr;
}

// Instruction counts cover only what is inside this scope (valgrind --collect-atstart=no).
struct Measured {
    Measured() { CALLGRIND_TOGGLE_COLLECT; }
    ~Measured() { CALLGRIND_TOGGLE_COLLECT; }
    Measured(const Measured&) = delete;
    Measured& operator=(const Measured&) = delete;
};

} // namespace AudioBench
