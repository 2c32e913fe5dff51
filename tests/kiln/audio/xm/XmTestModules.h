#pragma once

#include "kiln/audio/xm/CModuleSong.h"
#include "kiln/audio/xm/ModulePlayer.h"
#include "xmwrite/XmWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

// Small modules built in the tests, and helpers to play them.
namespace XmTest {

using Kiln::XmWrite::Cell;
using Kiln::XmWrite::Module;
using Kiln::XmWrite::Sample;

inline constexpr int16_t kLevel = 16000;

// A constant sample: its output is non-zero from the very first mixed sample, which makes the
// start and the end of a note exact to the sample.
inline Sample ConstantSample(size_t length, bool loop) {
    Sample sample;
    sample.data.assign(length, kLevel);
    if (loop) {
        sample.loopType = 1;
        sample.loopLength = uint32_t(length);
    }
    return sample;
}

// One channel, one instrument holding `sample`, one pattern of `rows` empty rows.
inline Module OneChannelModule(const Sample& sample, int rows = 4, int speed = 6, int bpm = 125) {
    Module module;
    module.channels = 1;
    module.speed = speed;
    module.bpm = bpm;
    module.orders = {0};
    module.patterns.resize(1);
    module.patterns[0].rows = rows;
    module.instruments.resize(1);
    module.instruments[0].samples.push_back(sample);
    return module;
}

inline Cell Note(uint8_t note, uint8_t instrument = 1) {
    Cell cell;
    cell.note = note;
    cell.instrument = instrument;
    return cell;
}

inline std::vector<uint8_t> Bytes(const Module& module) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(Kiln::XmWrite::Write(module, bytes, error)) << error;
    return bytes;
}

// A song and a player set to play it from the first order to the last.
struct Playback {
    explicit Playback(const std::vector<uint8_t>& bytes) {
        song.LoadFromMemory(bytes.data(), bytes.size());
        player.SetSong(&song);
        player.SetRange(-1, -1);
    }
    explicit Playback(const Module& module) : Playback(Bytes(module)) {}

    std::vector<int16_t> Render(int count) {
        std::vector<int16_t> out(size_t(count), 0);
        EXPECT_TRUE(player.Render(out.data(), count));
        return out;
    }

    Kiln::ModulePlayer::CModuleSong song;
    Kiln::ModulePlayer::ModulePlayer player;
};

inline int FirstNonZero(const std::vector<int16_t>& samples, size_t from = 0) {
    for (size_t i = from; i < samples.size(); ++i) {
        if (samples[i] != 0) {
            return int(i);
        }
    }
    return -1;
}

inline int LastNonZero(const std::vector<int16_t>& samples) {
    for (size_t i = samples.size(); i-- > 0;) {
        if (samples[i] != 0) {
            return int(i);
        }
    }
    return -1;
}

// The step of a note as the player defines it: 2^((n - 66.15) / 12) x 4096, for a sample
// without finetune or relative note.
inline int64_t NoteStep(int note) {
    return int64_t(std::pow(2.0, (note - 66.15) / 12.0) * 4096.0);
}

} // namespace XmTest
