#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Writes extended modules (.xm) from plain data: the content build's music tool and the module
// player's tests share it. Only what the engine's player plays is exposed; everything else is
// written with neutral values (centre panning, no vibrato, no fade-out).
namespace Kiln::XmWrite {

struct Cell {
    uint8_t note = 0;       // 1..96 (C-0 = 1), 97 = key-off, 0 = none
    uint8_t instrument = 0; // 1-based, 0 = none
    uint8_t volume = 0;     // volume column byte as stored (0x10 + volume sets it), 0 = none
    uint8_t effect = 0;
    uint8_t parameter = 0;
};

struct Pattern {
    int rows = 64;
    std::vector<Cell> cells; // row-major, `channels` cells per row; missing cells are empty

    // Grows the cell table as needed.
    Cell& At(int row, int channel, int channels);
};

struct EnvelopePoint {
    uint16_t tick = 0;
    uint16_t value = 0; // 0..64
};

struct Sample {
    std::vector<int16_t> data;
    bool sixteenBit = true;  // false stores the high byte of each value
    uint8_t loopType = 0;    // 0 none, 1 forward
    uint32_t loopStart = 0;  // in samples
    uint32_t loopLength = 0; // in samples
    uint8_t volume = 64;
    int8_t finetune = 0;
    int8_t relativeNote = 0;
    uint8_t panning = 128;
    std::string name;
};

struct Instrument {
    std::string name;
    std::vector<Sample> samples;
    std::array<uint8_t, 96> noteToSample = {};
    std::vector<EnvelopePoint> volumeEnvelope; // empty: no envelope; at most 12 points
    int volumeSustain = -1;                    // point index, -1 for none
};

struct Module {
    std::string name;
    int channels = 4;
    int speed = 6;
    int bpm = 125;
    int restart = 0;
    std::vector<uint8_t> orders;
    std::vector<Pattern> patterns;
    std::vector<Instrument> instruments;
};

// Byte offsets of the written layout, for tests that damage a module on purpose.
inline constexpr size_t kHeaderBytes = 336; // module header up to the first pattern
inline constexpr size_t kPatternHeaderBytes = 9;
inline constexpr size_t kInstrumentHeaderBytes = 263; // 29 without samples
inline constexpr size_t kSampleHeaderBytes = 40;

// The module as an .xm file. Returns false with a message when a value cannot be stored (more
// than 256 orders or patterns, more than 128 instruments, 16 samples per instrument, 12 envelope
// points, rows outside 1..256, channels outside 1..64, packed pattern data above 64 KiB).
bool Write(const Module& module, std::vector<uint8_t>& out, std::string& error);

} // namespace Kiln::XmWrite
