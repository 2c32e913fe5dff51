#include "kiln/audio/xm/CModuleSong.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Kiln::ModulePlayer {

namespace {

// Little-endian reads at absolute offsets of the file image. Bytes beyond the end read as zero,
// which is how a module that claims more than the file holds is loaded: as far as it goes.
class ByteReader {
public:
    ByteReader(const uint8_t* bytes, size_t count) : data(bytes), size(count) {}

    uint8_t U8(uint64_t offset) const { return offset < size ? data[offset] : 0; }
    uint16_t U16(uint64_t offset) const { return uint16_t(U8(offset) | U8(offset + 1) << 8); }
    uint32_t U32(uint64_t offset) const { return uint32_t(U16(offset)) | uint32_t(U16(offset + 2)) << 16; }
    void Bytes(uint64_t offset, void* out, size_t count) const {
        auto* bytes = static_cast<uint8_t*>(out);
        for (size_t i = 0; i < count; ++i) {
            bytes[i] = U8(offset + i);
        }
    }
    // How many of `count` bytes from `offset` the file really holds.
    size_t Available(uint64_t offset, uint64_t count) const {
        return offset >= size ? 0 : size_t(std::min<uint64_t>(count, size - offset));
    }
    const uint8_t* At(uint64_t offset) const { return data + offset; }
    bool Past(uint64_t offset) const { return offset >= size; }

private:
    const uint8_t* data;
    size_t size;
};

// Module header layout: offsets from the start of the file.
constexpr uint64_t kHeaderSizeOffset = 60;
// The fixed fields end with the bpm at offset 78; the orders table after them may be short.
constexpr size_t kFixedHeaderBytes = 80;
constexpr char kSignature[] = "Extended Module: ";

void ReadHeader(const ByteReader& in, ModuleHeader& header) {
    in.Bytes(0, header.id, sizeof header.id);
    in.Bytes(17, header.name, sizeof header.name);
    header.marker = in.U8(37);
    in.Bytes(38, header.trackerName, sizeof header.trackerName);
    header.version = in.U16(58);
    header.headerSize = in.U32(60);
    header.songLength = in.U16(64);
    header.restart = in.U16(66);
    header.channels = in.U16(68);
    header.patterns = in.U16(70);
    header.instruments = in.U16(72);
    header.flags = in.U16(74);
    header.tempo = in.U16(76);
    header.bpm = in.U16(78);
    in.Bytes(80, header.orders, sizeof header.orders);

    header.songLength = uint16_t(std::clamp<int>(header.songLength, 1, kMaxOrders));
    header.channels = uint16_t(std::min<int>(header.channels, kMaxChannels));
}

uint64_t ReadPattern(const ByteReader& in, uint64_t offset, ModulePattern& pattern) {
    pattern.headerLength = in.U32(offset);
    pattern.packingType = in.U8(offset + 4);
    pattern.rows = in.U16(offset + 5);
    pattern.packedSize = in.U16(offset + 7);
    const uint64_t start = offset + pattern.headerLength;
    const size_t available = in.Available(start, pattern.packedSize);
    if (available > 0) {
        pattern.data.assign(in.At(start), in.At(start) + available);
    }
    return start + pattern.packedSize;
}

// Instrument header fields beyond the first 29 bytes, each read only when the header is longer
// than the field's offset.
void ReadInstrumentTail(const ByteReader& in, uint64_t offset, ModuleInstrument& instrument) {
    const uint32_t size = instrument.headerSize;
    auto has = [size](uint32_t fieldOffset) { return size > fieldOffset; };
    auto readEnvelope = [&](uint32_t fieldOffset, auto& points) {
        if (has(fieldOffset)) {
            for (int i = 0; i < kMaxEnvelopePoints; ++i) {
                points[i].x = in.U16(offset + fieldOffset + i * 4);
                points[i].y = in.U16(offset + fieldOffset + i * 4 + 2);
            }
        }
    };
    auto readByte = [&](uint32_t fieldOffset, uint8_t& field) {
        if (has(fieldOffset)) {
            field = in.U8(offset + fieldOffset);
        }
    };
    if (has(29)) {
        instrument.sampleHeaderSize = in.U32(offset + 29);
    }
    if (has(33)) {
        in.Bytes(offset + 33, instrument.noteToSample.data(), instrument.noteToSample.size());
    }
    readEnvelope(129, instrument.volumeEnvelope);
    readEnvelope(177, instrument.panningEnvelope);
    readByte(225, instrument.volumePoints);
    readByte(226, instrument.panningPoints);
    readByte(227, instrument.volumeSustain);
    readByte(228, instrument.volumeLoopStart);
    readByte(229, instrument.volumeLoopEnd);
    readByte(230, instrument.panningSustain);
    readByte(231, instrument.panningLoopStart);
    readByte(232, instrument.panningLoopEnd);
    readByte(233, instrument.volumeType);
    readByte(234, instrument.panningType);
    readByte(235, instrument.vibratoType);
    readByte(236, instrument.vibratoSweep);
    readByte(237, instrument.vibratoDepth);
    readByte(238, instrument.vibratoRate);
    if (has(239)) {
        instrument.volumeFadeout = in.U16(offset + 239);
    }
    instrument.volumePoints = uint8_t(std::min<int>(instrument.volumePoints, kMaxEnvelopePoints));
    instrument.panningPoints = uint8_t(std::min<int>(instrument.panningPoints, kMaxEnvelopePoints));
}

// Fills the sample record with the first bytes of a stored sample header. Stored headers are
// 40 bytes; a longer one fills the record only, a shorter one leaves the rest zero.
void ReadSampleHeader(const ByteReader& in, uint64_t offset, uint32_t headerSize, ModuleSample& sample) {
    uint8_t record[48] = {};
    in.Bytes(offset, record, std::min<size_t>(headerSize, sizeof record));
    auto u32 = [&record](int at) {
        return uint32_t(record[at]) | uint32_t(record[at + 1]) << 8 | uint32_t(record[at + 2]) << 16 |
               uint32_t(record[at + 3]) << 24;
    };
    sample.length = u32(0);
    sample.loopStart = u32(4);
    sample.loopLength = u32(8);
    sample.volume = record[12];
    sample.finetune = int8_t(record[13]);
    sample.type = record[14];
    sample.panning = record[15];
    sample.relativeNote = int8_t(record[16]);
    sample.reserved = record[17];
    std::memcpy(sample.name, record + 18, sizeof sample.name);
    std::memcpy(sample.padding, record + 40, sizeof sample.padding);
}

// Decodes the delta-coded data of one sample (as far as the file holds it) and turns length and
// loop into sample counts that lie within the decoded data. Returns the offset after the data.
uint64_t ReadSampleData(const ByteReader& in, uint64_t offset, ModuleSample& sample) {
    const bool sixteenBit = (sample.type & 0x10) != 0;
    const size_t available = in.Available(offset, sample.length);
    if (sixteenBit) {
        sample.data.resize(available / 2);
        int16_t value = 0;
        for (size_t i = 0; i < sample.data.size(); ++i) {
            value = int16_t(value + int16_t(in.U16(offset + i * 2)));
            sample.data[i] = value;
        }
    } else {
        sample.data.resize(available);
        int8_t value = 0;
        const uint8_t* bytes = in.At(offset);
        for (size_t i = 0; i < available; ++i) {
            value = int8_t(value + int8_t(bytes[i]));
            sample.data[i] = int16_t(value * 256);
        }
    }
    const uint64_t end = offset + sample.length;

    const uint32_t divisor = sixteenBit ? 2 : 1;
    const uint32_t count = uint32_t(sample.data.size());
    sample.length = std::min(sample.length / divisor, count);
    sample.loopStart = std::min(sample.loopStart / divisor, sample.length);
    sample.loopLength = std::min(sample.loopLength / divisor, sample.length - sample.loopStart);
    if (sample.loopLength == 0) {
        sample.type &= uint8_t(~3u); // an empty loop would never let the wrap end
    }
    // One copy of the last sample after the end: interpolating the last sample with it gives
    // the last sample itself, and the player's mixing loop needs no bound check.
    if (sample.length > 0) {
        sample.data.resize(size_t(sample.length) + 1);
        sample.data[sample.length] = sample.data[sample.length - 1];
    } else {
        sample.data.clear();
    }
    const double semitones = sample.finetune / 128.0 + sample.relativeNote;
    sample.pitchFactor = int32_t(std::pow(2.0, semitones / 12.0) * 4096.0);
    return end;
}

uint64_t ReadInstrument(const ByteReader& in, uint64_t offset, ModuleInstrument& instrument) {
    instrument.headerSize = in.U32(offset);
    in.Bytes(offset + 4, instrument.name, sizeof instrument.name);
    instrument.type = in.U8(offset + 26);
    instrument.sampleCount = in.U16(offset + 27);
    ReadInstrumentTail(in, offset, instrument);

    uint64_t position = offset + instrument.headerSize;
    const int count = std::min<int>(instrument.sampleCount, kMaxSamplesPerInstrument);
    instrument.samples.resize(count);
    for (ModuleSample& sample : instrument.samples) {
        ReadSampleHeader(in, position, instrument.sampleHeaderSize, sample);
        position += instrument.sampleHeaderSize;
    }
    for (ModuleSample& sample : instrument.samples) {
        position = ReadSampleData(in, position, sample);
    }
    return position;
}

} // namespace

bool CModuleSong::IsModuleHeader(const uint8_t* data, size_t size) {
    if (size < kFixedHeaderBytes || std::memcmp(data, kSignature, sizeof kSignature - 1) != 0) {
        return false;
    }
    const ByteReader in(data, size);
    return in.U16(58) >> 8 == 1 && in.U32(kHeaderSizeOffset) >= kFixedHeaderBytes - kHeaderSizeOffset &&
           in.U16(68) > 0;
}

void CModuleSong::LoadFromMemory(const uint8_t* data, size_t size) {
    const ByteReader in(data, size);
    header = {};
    patterns.clear();
    instruments.clear();
    ReadHeader(in, header);

    // Offsets are 64-bit: every stored size is at most 32 bits, so sums of a few cannot wrap.
    uint64_t offset = kHeaderSizeOffset + header.headerSize;
    const int patternCount = std::min<int>(header.patterns, kMaxPatterns);
    for (int i = 0; i < patternCount && !in.Past(offset); ++i) {
        patterns.emplace_back();
        offset = ReadPattern(in, offset, patterns.back());
    }
    const int instrumentCount = std::min<int>(header.instruments, kMaxInstruments);
    for (int i = 0; i < instrumentCount && !in.Past(offset); ++i) {
        instruments.emplace_back();
        offset = ReadInstrument(in, offset, instruments.back());
    }
}

} // namespace Kiln::ModulePlayer
