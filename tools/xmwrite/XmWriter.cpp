/*
 * Serializes a Module into the bytes of an XM file. Write checks the module's limits, then emits
 * the fixed header and a 256-byte order table, followed by each pattern through WritePattern and
 * each instrument through WriteInstrument, in that order. ByteWriter appends little-endian
 * integers and fixed-width text to the one output vector. Patterns are packed cell by cell by
 * PackCell; instruments write their header, all sample headers, then all delta-encoded sample
 * data. Any limit failure returns false with a message in error.
 */
#include "xmwrite/XmWriter.h"

#include <algorithm>
#include <cstring>

namespace Kiln::XmWrite {

namespace {

// Appends to a vector the caller owns, which must outlive the writer. Integers go low byte first,
// so U16(0x1234) appends 0x34, 0x12.
class ByteWriter {
public:
    explicit ByteWriter(std::vector<uint8_t>& target) : out(target) {}

    void U8(unsigned value) { out.push_back(uint8_t(value)); }
    void U16(unsigned value) {
        U8(value & 0xFF);
        U8(value >> 8 & 0xFF);
    }
    void U32(uint32_t value) {
        U16(value & 0xFFFF);
        U16(value >> 16);
    }
    // A fixed-size text field, cut or padded with zeros.
    void Text(const std::string& text, size_t size) {
        // Longer text is cut to size with no terminator; shorter text is zero-padded.
        for (size_t i = 0; i < size; ++i) {
            U8(i < text.size() ? uint8_t(text[i]) : 0);
        }
    }
    void Zeros(size_t count) { out.insert(out.end(), count, 0); }

private:
    std::vector<uint8_t>& out;
};

// Packs one cell: five bytes when every field is used, else a mask byte and the used fields.
void PackCell(const Cell& cell, std::vector<uint8_t>& packed) {
    const uint8_t fields[5] = {cell.note, cell.instrument, cell.volume, cell.effect, cell.parameter};
    // A cell with all five fields set is written raw as its five bytes.
    if (std::all_of(fields, fields + 5, [](uint8_t field) { return field != 0; })) {
        packed.insert(packed.end(), fields, fields + 5);
        return;
    }
    // The top bit marks the compact form and bit i flags field i: note 49 with instrument 1 gives
    // mask 0x83, then 49, 1; an empty cell is the single byte 0x80.
    uint8_t mask = 0x80;
    for (int i = 0; i < 5; ++i) {
        if (fields[i] != 0) {
            mask |= uint8_t(1 << i);
        }
    }
    packed.push_back(mask);
    for (uint8_t field : fields) {
        if (field != 0) {
            packed.push_back(field);
        }
    }
}

bool WritePattern(ByteWriter& out, const Pattern& pattern, int channels, std::string& error) {
    if (pattern.rows < 1 || pattern.rows > 256) {
        error = "a pattern must have 1 to 256 rows";
        return false;
    }
    std::vector<uint8_t> packed;
    const Cell empty;
    for (int row = 0; row < pattern.rows; ++row) {
        for (int channel = 0; channel < channels; ++channel) {
            // Cells past the end of the vector, never touched by At, are written as empty.
            const size_t index = size_t(row) * size_t(channels) + size_t(channel);
            PackCell(index < pattern.cells.size() ? pattern.cells[index] : empty, packed);
        }
    }
    // The packed size goes into a 16-bit field.
    if (packed.size() > 0xFFFF) {
        error = "a pattern packs to more than 65535 bytes";
        return false;
    }
    // Pattern header: its length, packing type 0, row count and packed size.
    out.U32(kPatternHeaderBytes);
    out.U8(0);
    out.U16(unsigned(pattern.rows));
    out.U16(unsigned(packed.size()));
    for (uint8_t byte : packed) {
        out.U8(byte);
    }
    return true;
}

// Samples are stored as deltas from the previous value, wrapping in the field width: values 100
// then 90 give 100 then 0xFFF6 in 16-bit form.
void WriteSampleData(ByteWriter& out, const Sample& sample) {
    if (sample.sixteenBit) {
        int16_t previous = 0;
        for (int16_t value : sample.data) {
            out.U16(uint16_t(value - previous));
            previous = value;
        }
    } else {
        int8_t previous = 0;
        for (int16_t value : sample.data) {
            // 8-bit samples keep only the high byte, so 19660 becomes 76, before delta encoding.
            const auto high = int8_t(value >> 8);
            out.U8(uint8_t(high - previous));
            previous = high;
        }
    }
}

bool WriteInstrument(ByteWriter& out, const Instrument& instrument, std::string& error) {
    if (instrument.samples.size() > 16 || instrument.volumeEnvelope.size() > 12) {
        error = "an instrument holds at most 16 samples and 12 envelope points";
        return false;
    }
    // With no samples, only the 29-byte short header is written: length 4, name 22, type 1 and
    // sample count 2.
    if (instrument.samples.empty()) {
        out.U32(29);
        out.Text(instrument.name, 22);
        out.U8(0);
        out.U16(0);
        return true;
    }
    out.U32(kInstrumentHeaderBytes);
    out.Text(instrument.name, 22);
    out.U8(0);
    out.U16(unsigned(instrument.samples.size()));
    out.U32(kSampleHeaderBytes);
    for (uint8_t sample : instrument.noteToSample) {
        out.U8(sample);
    }
    // Exactly 12 points are always written, padded with zero points, so the block has a fixed
    // size.
    for (size_t i = 0; i < 12; ++i) {
        const EnvelopePoint point =
            i < instrument.volumeEnvelope.size() ? instrument.volumeEnvelope[i] : EnvelopePoint{};
        out.U16(point.tick);
        out.U16(point.value);
    }
    out.Zeros(48); // panning envelope
    const bool envelope = !instrument.volumeEnvelope.empty();
    const bool sustain = envelope && instrument.volumeSustain >= 0;
    out.U8(unsigned(instrument.volumeEnvelope.size()));
    out.U8(0);
    out.U8(sustain ? unsigned(instrument.volumeSustain) : 0);
    out.Zeros(5); // volume loop, panning sustain and loop
    // Bit 0 enables the volume envelope and bit 1 its sustain point; sustain is set only when
    // there is an envelope and volumeSustain is non-negative.
    out.U8((envelope ? 1 : 0) | (sustain ? 2 : 0));
    out.U8(0);     // panning type
    out.Zeros(4);  // vibrato
    out.U16(0);    // fade-out
    out.Zeros(22); // reserved

    // All sample headers come before any sample data; lengths and loop bounds are converted from
    // samples to bytes by the sample width.
    for (const Sample& sample : instrument.samples) {
        const uint32_t width = sample.sixteenBit ? 2 : 1;
        out.U32(uint32_t(sample.data.size()) * width);
        out.U32(sample.loopStart * width);
        out.U32(sample.loopLength * width);
        out.U8(sample.volume);
        out.U8(uint8_t(sample.finetune));
        out.U8(unsigned(sample.loopType & 3) | (sample.sixteenBit ? 0x10 : 0));
        out.U8(sample.panning);
        out.U8(uint8_t(sample.relativeNote));
        out.U8(0);
        out.Text(sample.name, 22);
    }
    for (const Sample& sample : instrument.samples) {
        WriteSampleData(out, sample);
    }
    return true;
}

} // namespace

// Grows cells so the index exists; row and channel map to row*channels+channel, the layout
// WritePattern reads, so both sides must use the same channel count.
Cell& Pattern::At(int row, int channel, int channels) {
    const size_t index = size_t(row) * size_t(channels) + size_t(channel);
    if (cells.size() <= index) {
        cells.resize(index + 1);
    }
    return cells[index];
}

bool Write(const Module& module, std::vector<uint8_t>& bytes, std::string& error) {
    if (module.orders.empty() || module.orders.size() > 256 || module.patterns.size() > 256 ||
        module.instruments.size() > 128) {
        error = "a module needs 1 to 256 orders, at most 256 patterns and 128 instruments";
        return false;
    }
    if (module.channels < 1 || module.channels > 64) {
        error = "a module has 1 to 64 channels";
        return false;
    }
    // bytes is cleared only after the checks pass; a later pattern or instrument failure leaves
    // partial output in it.
    bytes.clear();
    ByteWriter out(bytes);
    out.Text("Extended Module: ", 17);
    out.Text(module.name, 20);
    out.U8(0x1A);
    out.Text("Kiln xmwrite", 20);
    out.U16(0x0104);
    // The header size is counted from its own offset: 17+20+1+20+2 = 60 bytes precede it.
    out.U32(uint32_t(kHeaderBytes - 60));
    out.U16(unsigned(module.orders.size()));
    out.U16(unsigned(module.restart));
    out.U16(unsigned(module.channels));
    out.U16(unsigned(module.patterns.size()));
    out.U16(unsigned(module.instruments.size()));
    out.U16(1); // linear frequency table
    out.U16(unsigned(module.speed));
    out.U16(unsigned(module.bpm));
    // The order table is always 256 bytes, padded with zeros.
    for (size_t i = 0; i < 256; ++i) {
        out.U8(i < module.orders.size() ? module.orders[i] : 0);
    }
    for (const Pattern& pattern : module.patterns) {
        if (!WritePattern(out, pattern, module.channels, error)) {
            return false;
        }
    }
    for (const Instrument& instrument : module.instruments) {
        if (!WriteInstrument(out, instrument, error)) {
            return false;
        }
    }
    return true;
}

} // namespace Kiln::XmWrite
