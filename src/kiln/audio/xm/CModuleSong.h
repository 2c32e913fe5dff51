#pragma once

#include "kiln/core/String.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Kiln::ModulePlayer {

// Limits of the extended module format. A file that claims more is damaged: the loader keeps
// this many and ignores the rest, so a few bytes can never make it allocate or loop for long.
inline constexpr int kMaxOrders = 256;
inline constexpr int kMaxPatterns = 256;
inline constexpr int kMaxInstruments = 128;
inline constexpr int kMaxSamplesPerInstrument = 16;
inline constexpr int kMaxChannels = 256;
inline constexpr int kMaxEnvelopePoints = 12;
// A pattern that an order names but the file does not hold plays as this many empty rows.
inline constexpr int kEmptyPatternRows = 64;

struct ModuleHeader {
    char id[17];          // "Extended Module: ", checked by Load
    char name[20];        // song name, padded with zeros or spaces
    uint8_t marker;       // 0x1A
    char trackerName[20]; // program that wrote the file
    uint16_t version;     // 0x01xx, checked by Load
    uint32_t headerSize;  // bytes from offset 60 up to the first pattern
    uint16_t songLength;  // orders in use, 1..256 after loading
    uint16_t restart;     // restart position (not used by the player)
    uint16_t channels;    // 0..kMaxChannels after loading
    uint16_t patterns;    // as stored; `CModuleSong::patterns` holds those really read
    uint16_t instruments; // as stored; `CModuleSong::instruments` holds those really read
    uint16_t flags;       // frequency table (not used by the player)
    uint16_t tempo;       // default ticks per row
    uint16_t bpm;         // default beats per minute
    uint8_t orders[256];  // pattern number of each order
};

struct ModulePattern {
    uint32_t headerLength;     // bytes of the pattern header, usually 9
    uint8_t packingType;       // always 0, not checked
    uint16_t rows;             // rows as stored (a row is always read, so 0 plays as one row)
    uint16_t packedSize;       // bytes of packed data as stored
    std::vector<uint8_t> data; // the packed rows the file really holds (at most packedSize)
};

struct ModuleEnvelopePoint {
    uint16_t x; // tick
    uint16_t y; // value 0..64
};

struct ModuleSample {
    // The 40 bytes of the stored sample header, padded to a 48-byte record. After loading,
    // length, loopStart and loopLength count samples (not bytes), lie within `data`, and the
    // loop bits of `type` are clear when the loop is empty.
    uint32_t length = 0;
    uint32_t loopStart = 0;
    uint32_t loopLength = 0;
    uint8_t volume = 0;      // 0..64
    int8_t finetune = 0;     // 1/128 of a semitone
    uint8_t type = 0;        // bits 0-1 loop type, bit 4 16-bit data
    uint8_t panning = 0;     // not played
    int8_t relativeNote = 0; // semitones
    uint8_t reserved = 0;
    char name[22] = {};
    uint8_t padding[8] = {};

    std::vector<int16_t> data; // `length` decoded samples and a copy of the last one
    int32_t pitchFactor = 0;   // 2^((finetune / 128 + relativeNote) / 12) x 4096

    bool IsLooped() const { return (type & 3) != 0; }
};

struct ModuleInstrument {
    uint32_t headerSize = 0;
    char name[22] = {};
    uint8_t type = 0;
    uint16_t sampleCount = 0; // as stored; `samples` holds those really read
    uint32_t sampleHeaderSize = 0;
    std::array<uint8_t, 96> noteToSample = {};
    std::array<ModuleEnvelopePoint, kMaxEnvelopePoints> volumeEnvelope = {};
    std::array<ModuleEnvelopePoint, kMaxEnvelopePoints> panningEnvelope = {};
    uint8_t volumePoints = 0; // 0..12 after loading
    uint8_t panningPoints = 0;
    uint8_t volumeSustain = 0;
    uint8_t volumeLoopStart = 0;
    uint8_t volumeLoopEnd = 0;
    uint8_t panningSustain = 0;
    uint8_t panningLoopStart = 0;
    uint8_t panningLoopEnd = 0;
    uint8_t volumeType = 0; // bit 0: volume envelope on
    uint8_t panningType = 0;
    uint8_t vibratoType = 0;
    uint8_t vibratoSweep = 0;
    uint8_t vibratoDepth = 0;
    uint8_t vibratoRate = 0;
    uint16_t volumeFadeout = 0;

    std::vector<ModuleSample> samples;
};

// A loaded extended module (.xm). Everything is read into memory at load; the file is not kept.
class CModuleSong {
public:
    CModuleSong() = default;
    CModuleSong(const CModuleSong&) = delete;
    CModuleSong& operator=(const CModuleSong&) = delete;
    virtual ~CModuleSong() = default;

    // Reads the module at the VFS path. False when the file cannot be opened or does not begin
    // with a module header (IsModuleHeader); past a sound header a damaged module loads as far
    // as it goes (missing data reads as zeros, empty patterns, short samples).
    bool Load(const NarrowString& path);
    // The same from bytes in memory, without the header check; never reads outside
    // [data, data + size).
    void LoadFromMemory(const uint8_t* data, size_t size);

    // Whether `data` begins as a module the player can play: the signature "Extended Module: ",
    // a version 1.x, the fixed header fields whole (80 bytes) with a header size that covers
    // them, and at least one channel. Anything else (random bytes, an empty or cut file, another
    // format) would only play as endless silence.
    static bool IsModuleHeader(const uint8_t* data, size_t size);

    ModuleHeader header = {};
    std::vector<ModulePattern> patterns;
    std::vector<ModuleInstrument> instruments;
};

} // namespace Kiln::ModulePlayer
