#pragma once

#include "xmwrite/XmWriter.h"

#include <string>

namespace Kiln::XmWrite {

enum class Wave { Sine, Square, Saw, Triangle, Noise };

// One cycle of the generated waveforms lasts this many samples: at the format's reference rate
// of 8363 Hz for C-4 that is about 261 Hz, so notes sound close to their names.
inline constexpr int kSamplesPerCycle = 32;
inline constexpr int kReferenceRate = 8363;

struct WaveSettings {
    Wave wave = Wave::Sine;
    bool loop = false;      // repeats while the note lasts; otherwise a one-shot
    double seconds = 0.5;   // one-shot length at C-4
    bool decay = false;     // a one-shot fades linearly to silence over its length
    double amplitude = 0.6; // peak as a fraction of full scale
};

// A generated sample: looped waves hold a whole number of cycles and loop over all of them.
Sample MakeWave(const WaveSettings& settings);

// Reads a text recipe (tools/xmwrite/README.md) into a module. On failure returns false and
// `error` says where: "line N: what is wrong".
bool ParseRecipe(const std::string& text, Module& module, std::string& error);

} // namespace Kiln::XmWrite
