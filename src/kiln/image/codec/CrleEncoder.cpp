/*
 * Turns RGBA pixels into a CRLE byte stream. Encode checks the size and writes a fixed header,
 * then handles one row at a time: EncodePixel reduces each pixel to a kind, a 5-bit alpha and a
 * 5-6-5 colour, and EncodeRow turns the row into tagged runs. Each row's runs go into a scratch
 * buffer first, so that the row's byte length can be written ahead of them. The header's last
 * field, the byte count after the header, is filled in only once every row is written.
 */
#include "kiln/image/codec/CrleEncoder.h"

#include "kiln/image/codec/CrleDecoder.h"

namespace Kiln::Crle {

namespace {

enum Kind { TRANSPARENT, TRANSLUCENT, OPAQUE };

// Two pixels compare equal only when kind, alpha and colour all match, and repeats are built on
// that equality.
struct Encoded {
    Kind kind;
    uint8_t alpha; // 5 bits
    uint16_t color;
    bool operator==(const Encoded&) const = default;
};

Encoded EncodePixel(const uint8_t* rgba) {
    // Rounds 0..255 to 0..31: 128 gives (3968 + 127) / 255 = 16, and any alpha below 5 gives 0 and
    // so a transparent pixel.
    unsigned alpha = (unsigned{rgba[3]} * 31 + 127) / 255;
    if (alpha == 0) {
        return {TRANSPARENT, 0, 0};
    }
    // Keeps the top 5, 6 and 5 bits of red, green and blue, so white becomes 0xF800 | 0x07E0 |
    // 0x1F = 0xFFFF.
    auto color = static_cast<uint16_t>((rgba[0] >> 3) << 11 | (rgba[1] >> 2) << 5 | rgba[2] >> 3);
    return {alpha == 31 ? OPAQUE : TRANSLUCENT, static_cast<uint8_t>(alpha), color};
}

// Little-endian: 300 is written as 0x2C, then 0x01.
void Put16(std::vector<uint8_t>& out, unsigned value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

// Opaque pixels carry only their two colour bytes, while translucent ones have their alpha byte
// first.
void PutPixel(std::vector<uint8_t>& out, const Encoded& pixel) {
    if (pixel.kind == TRANSLUCENT) {
        out.push_back(pixel.alpha);
    }
    Put16(out, pixel.color);
}

// Tag 0 is a transparent run with only a count, tags 1 and 2 are literal translucent and opaque
// pixels, and tags 3 and 4 repeat one translucent or opaque pixel. Each tag is followed by a
// 16-bit count, so no run goes past 0xFFFF.
void EncodeRow(const std::vector<Encoded>& row, std::vector<uint8_t>& out) {
    constexpr size_t kMaxRun = 0xFFFF;
    constexpr size_t kShortestRepeat = 4;
    size_t x = 0;
    while (x < row.size()) {
        const Encoded& first = row[x];
        size_t same = 1;
        while (x + same < row.size() && same < kMaxRun && row[x + same] == first) {
            ++same;
        }
        if (first.kind == TRANSPARENT) {
            size_t run = 1;
            // Transparent pixels are merged by kind alone, because every transparent pixel encodes
            // the same way.
            while (x + run < row.size() && run < kMaxRun && row[x + run].kind == TRANSPARENT) {
                ++run;
            }
            out.push_back(0);
            Put16(out, static_cast<unsigned>(run));
            x += run;
            continue;
        }
        if (same >= kShortestRepeat) {
            out.push_back(first.kind == OPAQUE ? 4 : 3);
            Put16(out, static_cast<unsigned>(same));
            PutPixel(out, first);
            x += same;
            continue;
        }
        // A literal run of pixels of the same kind, ended before a repeat worth making.
        size_t run = 1;
        // Stops where four equal pixels begin. For opaque A B C C C C it writes A and B as a
        // literal of 2, and the next pass writes C as a repeat of 4.
        while (x + run < row.size() && run < kMaxRun && row[x + run].kind == first.kind) {
            size_t ahead = 1;
            while (x + run + ahead < row.size() && ahead < kShortestRepeat &&
                   row[x + run + ahead] == row[x + run]) {
                ++ahead;
            }
            if (ahead >= kShortestRepeat) {
                break;
            }
            ++run;
        }
        out.push_back(first.kind == OPAQUE ? 2 : 1);
        Put16(out, static_cast<unsigned>(run));
        for (size_t i = 0; i < run; ++i) {
            PutPixel(out, row[x + i]);
        }
        x += run;
    }
}

// Overwrites four bytes the header already reserves, little-endian, so `at + 3` must lie inside
// `out`.
void Put32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out[at + i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

} // namespace

std::vector<uint8_t> Encode(const uint8_t* rgba, int width, int height) {
    if (width < 1 || height < 1 || width > kMaxPictureSide || height > kMaxPictureSide) {
        return {};
    }
    // The header is allocated zeroed and then filled by position, and rows are appended after it.
    std::vector<uint8_t> out(kHeaderSize);
    out[0] = 'C';
    out[1] = 'R';
    out[2] = 'L';
    out[3] = 'E';
    Put32(out, 4, static_cast<uint32_t>(width));
    Put32(out, 8, static_cast<uint32_t>(height));
    std::vector<Encoded> row(static_cast<size_t>(width));
    std::vector<uint8_t> runs;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            row[x] = EncodePixel(rgba + (static_cast<size_t>(y) * width + x) * 4);
        }
        runs.clear();
        EncodeRow(row, runs);
        // The row's byte length is written as three little-endian bytes ahead of its runs.
        out.push_back(static_cast<uint8_t>(runs.size()));
        out.push_back(static_cast<uint8_t>(runs.size() >> 8));
        out.push_back(static_cast<uint8_t>(runs.size() >> 16));
        out.insert(out.end(), runs.begin(), runs.end());
    }
    // Written last, when the total size is finally known.
    Put32(out, 12, static_cast<uint32_t>(out.size() - kHeaderSize));
    return out;
}

} // namespace Kiln::Crle
