/*
 * Decodes CRLE pictures into RGBA rows for a PixelSink. It first checks the header against the
 * stream. For each row it skips the prefix and expands the runs into one reused buffer, checking
 * every run's header, count and data against the row and the remaining bytes before reading them.
 * It then passes the finished row to the sink, and at the end it demands that the rows used
 * exactly the declared bytes.
 */
#include "kiln/image/codec/CrleDecoder.h"

#include <cstring>
#include <vector>

namespace Kiln::Crle {

namespace {

constexpr size_t kRowPrefix = 3;

// Bytes are combined as unsigned and only then cast, so a large header field reads as negative and
// is refused by the range checks.
int32_t Le32(const uint8_t* at) {
    return static_cast<int32_t>(uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16 |
                                uint32_t{at[3]} << 24);
}

unsigned Le16(const uint8_t* at) {
    return unsigned{at[0]} | unsigned{at[1]} << 8;
}

// Repeating the high bits maps 0 to 0 and 31 to 255: 31 << 3 is 248, 31 >> 2 is 7, and 248 | 7 is
// 255.
uint8_t Widen5(unsigned value) {
    return static_cast<uint8_t>((value << 3) | (value >> 2));
}

void Pixel(unsigned alpha5, unsigned color, bool opaque, uint8_t* rgba) {
    rgba[0] = Widen5((color >> 11) & 31);
    unsigned green = (color >> 5) & 63;
    rgba[1] = static_cast<uint8_t>((green << 2) | (green >> 4));
    rgba[2] = Widen5(color & 31);
    rgba[3] = opaque ? 255 : Widen5(alpha5 & 31);
}

// Bytes of data after the count for `opcode` and `count` pixels; -1 for an unknown opcode.
int64_t DataBytes(unsigned opcode, int64_t count) {
    switch (opcode) {
    case 0:
        return 0;
    case 1:
        return 3 * count;
    case 2:
        return 2 * count;
    case 3:
        return 3;
    case 4:
        return 2;
    default:
        return -1;
    }
}

} // namespace

bool HasSignature(const uint8_t* data, size_t size) {
    return size >= sizeof(kSignature) && std::memcmp(data, kSignature, sizeof(kSignature)) == 0;
}

bool Decode(const uint8_t* data, size_t size, PixelSink& sink, NarrowString& error) {
    if (size < kHeaderSize || !HasSignature(data, size)) {
        error = "no CRLE header";
        return false;
    }
    int32_t width = Le32(data + 4);
    int32_t height = Le32(data + 8);
    int32_t dataSize = Le32(data + 12);
    if (width < 1 || height < 1 || width > kMaxPictureSide || height > kMaxPictureSide) {
        error = "size " + std::to_string(width) + " x " + std::to_string(height) + " out of range";
        return false;
    }
    // Here size is at least kHeaderSize, so the subtraction cannot wrap, and dataSize is known to
    // be non-negative before it is widened.
    if (dataSize < 0 || static_cast<uint64_t>(dataSize) > size - kHeaderSize) {
        error = "the row data is shorter than its size field";
        return false;
    }
    if (!sink.Begin(width, height, PIXEL_RGBA, {})) {
        error = "the picture was refused";
        return false;
    }
    const uint8_t* at = data + kHeaderSize;
    const uint8_t* end = at + dataSize;
    // One row buffer is reused. Because the runs must cover the row exactly, every byte of it is
    // rewritten before each Row call.
    std::vector<uint8_t> row(static_cast<size_t>(width) * 4);
    for (int32_t y = 0; y < height; ++y) {
        if (end - at < static_cast<ptrdiff_t>(kRowPrefix)) {
            error = "row " + std::to_string(y) + " lies past the row data";
            return false;
        }
        at += kRowPrefix;
        int64_t x = 0;
        // A run with a count of 0 does not advance x but still uses at least 3 bytes, so such runs
        // end by running out of data.
        while (x < width) {
            if (end - at < 3) {
                error = "a run of row " + std::to_string(y) + " lies past the row data";
                return false;
            }
            unsigned opcode = at[0];
            int64_t count = Le16(at + 1);
            at += 3;
            int64_t bytes = DataBytes(opcode, count);
            if (bytes < 0) {
                error = "unknown run " + std::to_string(opcode) + " in row " + std::to_string(y);
                return false;
            }
            // Using int64 keeps x + count exact. A 65535-pixel run in a 10-pixel row is refused
            // here, before anything is written.
            if (x + count > width) {
                error = "a run of row " + std::to_string(y) + " runs past its end";
                return false;
            }
            if (end - at < bytes) {
                error = "the data of a run of row " + std::to_string(y) + " lies past the row data";
                return false;
            }
            uint8_t* out = row.data() + x * 4;
            for (int64_t i = 0; i < count; ++i, out += 4) {
                switch (opcode) {
                case 0:
                    std::memset(out, 0, 4);
                    break;
                case 1:
                    // Opcode 1 takes 3 bytes per pixel: the alpha byte at 3i and the colour word
                    // at 3i + 1.
                    Pixel(at[3 * i], Le16(at + 3 * i + 1), false, out);
                    break;
                case 2:
                    Pixel(0, Le16(at + 2 * i), true, out);
                    break;
                case 3:
                    Pixel(at[0], Le16(at + 1), false, out);
                    break;
                default:
                    Pixel(0, Le16(at), true, out);
                    break;
                }
            }
            at += bytes;
            x += count;
        }
        sink.Row(y, row.data());
    }
    // Rows that finish early are refused too: with a size field of 100 and rows using 96 bytes,
    // the last 4 bytes fail this check.
    if (at != end) {
        error = "the rows end before their size field says";
        return false;
    }
    return true;
}

} // namespace Kiln::Crle
