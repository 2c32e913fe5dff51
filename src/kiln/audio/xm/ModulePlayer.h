#pragma once

#include "kiln/audio/xm/CModuleSong.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Kiln::ModulePlayer {

// Renders a CModuleSong as mono signed 16-bit samples at 22050 Hz. The subset played: samples
// with linear interpolation and forward loops, volume envelopes with sustain, the volume column,
// and effects 1, 2, 3 (portamento), 6, 10, EAx, EBx (volume slides), 12 (volume), 13 (pattern
// break), 15 (speed and bpm), 16 and 17 (global volume and its slide) and 20 (key-off). Panning,
// vibrato, fade-out and every other effect are read and ignored. A song plays endlessly: after
// the last order of the range, the first.
//
// Mixing leaves headroom as trackers do: the channels' sum is scaled by the module's global
// volume (0..64, 64 at the start) and by a mixing amplification of 2 / channels, at most 1, so
// that a module of many loud channels is not clipped (an eight-channel song of full-scale
// samples peaks under full scale, near -17 dBFS RMS) while one or two channels play as loud as
// their samples. Both are folded into each channel's volume, which costs nothing per sample.
class ModulePlayer {
public:
    static constexpr int kOutputRate = 22050;

    ModulePlayer() = default;
    ModulePlayer(const ModulePlayer&) = delete;
    ModulePlayer& operator=(const ModulePlayer&) = delete;
    virtual ~ModulePlayer() = default;

    // The song must outlive the player (or the next SetSong). Takes the default tempo and bpm and
    // silences every channel; a range must be set before Render plays anything.
    void SetSong(const CModuleSong* song);
    // Orders to play; -1 means the song's first (for `first`) and last (for `last`) order. Values
    // beyond the song are clamped. Playback restarts at `first`, row 0, tick counter 0.
    void SetRange(int first, int last);
    // Writes `count` samples. False, with nothing written, when there is no song or no range.
    bool Render(int16_t* buffer, int count);

    // Observers, for tools and tests.
    int Speed() const { return speed; }
    int Bpm() const { return bpm; }
    int SamplesPerTick() const { return samplesPerTick; }
    int Order() const { return order; }
    int Row() const { return row; }
    int GlobalVolume() const { return globalVolume; }

private:
    struct Channel {
        int note = 0;              // last note started, 1..96
        int instrumentIndex = -1;  // index into the song's instruments, -1 for none
        int volume = 0;            // 0..0xFFFF
        int volumeFactor = 0xFFFF; // second volume factor, always full
        const ModuleInstrument* instrument = nullptr;
        const ModuleSample* sample = nullptr; // null: the channel is silent
        uint64_t position = 0;                // 20.12 fixed point, in samples
        int64_t step = 0;                     // 20.12 fixed point, samples per output sample
        int64_t targetStep = 0;               // where a tone portamento goes
        int envelopePoint = 0;
        int envelopeValue = 64; // 0..64
        int envelopeTick = 0;
        uint8_t effect = 0;
        uint8_t parameter = 0;
        bool keyOff = false;
    };

    void ComputeSamplesPerTick();
    // Sets the global volume (clamped to 0..64) and the mixing factor that follows from it.
    void SetGlobalVolume(int volume);
    void TickStep();
    void ReadRow();
    void NextOrder();
    void StartNote(Channel& channel, int note, int instrumentNumber, bool tonePortamento);
    void ApplyEnvelope(Channel& channel);
    void ApplyTickEffect(Channel& channel);
    void MixChannel(Channel& channel, int32_t* accumulator, int count);
    const ModulePattern* CurrentPattern() const;
    int CurrentRows() const;

    std::array<int32_t, 96> stepTable = {};
    const CModuleSong* song = nullptr;
    int order = 0;
    int row = 0;
    size_t patternPosition = 0; // byte position in the current pattern's packed data
    int firstOrder = 0;
    int lastOrder = -1;
    bool rangeSet = false;
    int speed = 6;
    int bpm = 125;
    int tick = 0;
    int samplesPerTick = 441;
    int samplesLeftInTick = 0;
    int globalVolume = 64;
    // sqrt(global volume / 64 x amplification) in 16.16 fixed point, 0..0x10000: applied with
    // each channel's volume, which scales a sample twice.
    int mixFactor = 0x10000;
    std::vector<Channel> channels;
    // Rendering works in blocks so that the accumulator is allocated once, with the player.
    static constexpr int kBlock = 1024;
    std::array<int32_t, kBlock> accumulator = {};
};

} // namespace Kiln::ModulePlayer
