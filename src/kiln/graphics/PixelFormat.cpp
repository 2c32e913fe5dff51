/*
 * Sizes and converts packed pixel rows of the engine's formats and says how each one is uploaded
 * to OpenGL. ToRgba widens every format to four bytes per pixel, sending palette formats through
 * ExpandPalette. FromRgba narrows RGBA into any non-palette format, and ConvertRow chains the two
 * through a temporary RGBA row. 16-bit pixels go through memcpy in native byte order, so rows need
 * no particular alignment.
 */
#include "kiln/graphics/PixelFormat.h"

#include <GL/gl.h>

#include <cstring>

namespace Kiln::Pixels {

namespace {

uint16_t Load16(const uint8_t* at) {
    uint16_t value;
    std::memcpy(&value, at, 2);
    return value;
}

void Store16(uint8_t* at, uint16_t value) {
    std::memcpy(at, &value, 2);
}

// Widens an n-bit channel to 8 bits by repeating its high bits, so that the top value is 255.
uint8_t Widen(unsigned value, int bits) {
    // Examples: the 5-bit value 16 gives 128, then 128 >> 5 = 4 is or-ed in, for 132. The 5-bit
    // value 31 gives 248 | 7 = 255, 6-bit 63 gives 252 | 3 = 255, and 4-bit 15 gives 240 | 15 =
    // 255.
    unsigned widened = value << (8 - bits);
    for (int filled = bits; filled < 8; filled += bits) {
        widened |= value << (8 - bits) >> filled;
    }
    return static_cast<uint8_t>(widened);
}

void PaletteEntry(const Palette& palette, unsigned index, uint8_t* rgba) {
    // An index at or past the palette's size never reads the vector; it takes the
    // transparent-black fallback.
    Color color = index < palette.size() ? palette[index] : Color{0, 0, 0, 0};
    rgba[0] = color.r;
    rgba[1] = color.g;
    rgba[2] = color.b;
    rgba[3] = color.a;
}

} // namespace

bool IsValid(int format) {
    return format >= 0 && format < kPixelFormatCount;
}

bool IsPalette(int format) {
    return format == PIXEL_PALETTE4 || format == PIXEL_PALETTE8;
}

bool HasAlpha(int format) {
    switch (format) {
    case PIXEL_PALETTE4:
    case PIXEL_PALETTE8: // palette entries are RGBA
    case PIXEL_ALPHA:
    case PIXEL_LUMINANCE_ALPHA:
    case PIXEL_RGBA4444:
    case PIXEL_RGBA5551:
    case PIXEL_RGBA:
        return true;
    default:
        return false;
    }
}

size_t RowBytes(int format, int width) {
    // A negative width counts as zero pixels. PALETTE4 rounds up, so 5 pixels take 3 bytes. RGBA
    // and any unknown format count as 4 bytes.
    size_t pixels = width > 0 ? static_cast<size_t>(width) : 0;
    switch (format) {
    case PIXEL_PALETTE4:
        return (pixels + 1) / 2;
    case PIXEL_PALETTE8:
    case PIXEL_LUMINANCE:
    case PIXEL_ALPHA:
        return pixels;
    case PIXEL_LUMINANCE_ALPHA:
    case PIXEL_RGBA4444:
    case PIXEL_RGBA5551:
    case PIXEL_RGB565:
        return pixels * 2;
    case PIXEL_RGB:
        return pixels * 3;
    default:
        return pixels * 4;
    }
}

GlLayout Layout(int format) {
    switch (format) {
    case PIXEL_LUMINANCE:
        return {GL_LUMINANCE, GL_UNSIGNED_BYTE, 1};
    case PIXEL_ALPHA:
        return {GL_ALPHA, GL_UNSIGNED_BYTE, 1};
    case PIXEL_LUMINANCE_ALPHA:
        return {GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 2};
    case PIXEL_RGBA4444:
        return {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 2};
    case PIXEL_RGBA5551:
        return {GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 2};
    case PIXEL_RGB565:
        return {GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2};
    case PIXEL_RGB:
        return {GL_RGB, GL_UNSIGNED_BYTE, 3};
    default: // RGBA, and the palette formats once expanded
        return {GL_RGBA, GL_UNSIGNED_BYTE, 4};
    }
}

void ExpandPalette(int format, const uint8_t* row, int firstPixel, int width, const Palette& palette,
                   uint8_t* rgba) {
    for (int i = 0; i < width; ++i) {
        unsigned index;
        if (format == PIXEL_PALETTE4) {
            int pixel = firstPixel + i;
            // row points at the byte that holds firstPixel, so byte offsets are counted from
            // firstPixel / 2. Example: with firstPixel 3, pixel 3 is the low nibble of row[0] and
            // pixel 4 is the high nibble of row[1].
            uint8_t pair = row[pixel / 2 - firstPixel / 2];
            index = (pixel % 2 == 0) ? pair >> 4 : pair & 0x0F;
        } else {
            index = row[i];
        }
        PaletteEntry(palette, index, rgba + 4 * i);
    }
}

void ToRgba(int format, const uint8_t* row, int width, const Palette& palette, uint8_t* rgba) {
    if (IsPalette(format)) {
        // Palette rows bypass the per-pixel switch and start at pixel 0 of the row.
        ExpandPalette(format, row, 0, width, palette, rgba);
        return;
    }
    for (int i = 0; i < width; ++i) {
        uint8_t* out = rgba + 4 * i;
        switch (format) {
        case PIXEL_LUMINANCE:
            out[0] = out[1] = out[2] = row[i];
            out[3] = 255;
            break;
        case PIXEL_ALPHA:
            out[0] = out[1] = out[2] = 255;
            out[3] = row[i];
            break;
        case PIXEL_LUMINANCE_ALPHA:
            out[0] = out[1] = out[2] = row[2 * i];
            out[3] = row[2 * i + 1];
            break;
        case PIXEL_RGBA4444: {
            uint16_t v = Load16(row + 2 * i);
            // Channels run from the high nibble down: red in bits 12-15, alpha in bits 0-3.
            out[0] = Widen(v >> 12, 4);
            out[1] = Widen((v >> 8) & 15, 4);
            out[2] = Widen((v >> 4) & 15, 4);
            out[3] = Widen(v & 15, 4);
            break;
        }
        case PIXEL_RGBA5551: {
            uint16_t v = Load16(row + 2 * i);
            out[0] = Widen(v >> 11, 5);
            out[1] = Widen((v >> 6) & 31, 5);
            out[2] = Widen((v >> 1) & 31, 5);
            // The single alpha bit becomes fully transparent or fully opaque.
            out[3] = (v & 1) ? 255 : 0;
            break;
        }
        case PIXEL_RGB565: {
            uint16_t v = Load16(row + 2 * i);
            out[0] = Widen(v >> 11, 5);
            // Green has 6 bits in this format, so it widens from 63 instead of 31.
            out[1] = Widen((v >> 5) & 63, 6);
            out[2] = Widen(v & 31, 5);
            out[3] = 255;
            break;
        }
        case PIXEL_RGB:
            std::memcpy(out, row + 3 * i, 3);
            out[3] = 255;
            break;
        // RGBA, and any other format, copies four bytes unchanged.
        default:
            std::memcpy(out, row + 4 * i, 4);
            break;
        }
    }
}

bool FromRgba(const uint8_t* rgba, int width, int format, uint8_t* row) {
    // Invalid formats fail here, whereas ToRgba reads them as RGBA.
    if (IsPalette(format) || !IsValid(format)) {
        return false;
    }
    for (int i = 0; i < width; ++i) {
        const uint8_t* in = rgba + 4 * i;
        unsigned r = in[0], g = in[1], b = in[2], a = in[3];
        switch (format) {
        case PIXEL_LUMINANCE:
            // Grey is the truncated mean, so pure red gives (255 + 0 + 0) / 3 = 85.
            row[i] = static_cast<uint8_t>((r + g + b) / 3);
            break;
        case PIXEL_ALPHA:
            row[i] = static_cast<uint8_t>(a);
            break;
        case PIXEL_LUMINANCE_ALPHA:
            row[2 * i] = static_cast<uint8_t>((r + g + b) / 3);
            row[2 * i + 1] = static_cast<uint8_t>(a);
            break;
        case PIXEL_RGBA4444:
            Store16(row + 2 * i,
                    static_cast<uint16_t>((r >> 4) << 12 | (g >> 4) << 8 | (b >> 4) << 4 | a >> 4));
            break;
        // Alpha keeps one bit through a >> 7, so 128 and above give 1 and 127 and below give 0.
        case PIXEL_RGBA5551:
            Store16(row + 2 * i,
                    static_cast<uint16_t>((r >> 3) << 11 | (g >> 3) << 6 | (b >> 3) << 1 | a >> 7));
            break;
        case PIXEL_RGB565:
            Store16(row + 2 * i, static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | b >> 3));
            break;
        case PIXEL_RGB:
            std::memcpy(row + 3 * i, in, 3);
            break;
        default:
            std::memcpy(row + 4 * i, in, 4);
            break;
        }
    }
    return true;
}

bool ConvertRow(int fromFormat, const uint8_t* from, int width, const Palette& palette, int toFormat,
                uint8_t* to) {
    // Equal formats copy the packed row byte for byte, palette formats included, and the palette
    // is never read.
    if (fromFormat == toFormat) {
        std::memcpy(to, from, RowBytes(fromFormat, width));
        return true;
    }
    if (IsPalette(toFormat)) {
        return false;
    }
    // The temporary row holds width * 4 bytes. A negative width gives an empty buffer, and both
    // loops then run zero times.
    std::vector<uint8_t> rgba(static_cast<size_t>(width > 0 ? width : 0) * 4);
    ToRgba(fromFormat, from, width, palette, rgba.data());
    return FromRgba(rgba.data(), width, toFormat, to);
}

} // namespace Kiln::Pixels
