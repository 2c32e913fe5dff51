#pragma once

#include "kiln/graphics/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Kiln {

// Pixel formats of drawing contexts. Rows are packed (no padding); 16-bit pixels are native
// unsigned shorts with red (or the first channel) in the high bits.
enum PixelFormat : int {
    PIXEL_PALETTE4 = 0,        // palette indices, two per byte, high nibble first
    PIXEL_PALETTE8 = 1,        // palette indices, one per byte
    PIXEL_LUMINANCE = 2,       // grey
    PIXEL_ALPHA = 3,           // alpha only: drawing with a colour tints it
    PIXEL_LUMINANCE_ALPHA = 4, // grey, alpha
    PIXEL_RGBA4444 = 5,
    PIXEL_RGBA5551 = 6,
    PIXEL_RGB565 = 7,
    PIXEL_RGB = 8,  // 8 bits each
    PIXEL_RGBA = 9, // 8 bits each
};
inline constexpr int kPixelFormatCount = 10;
// Asked of an image loader: the format the file itself has.
inline constexpr int kNaturalFormat = 10;

// Palettes have up to 256 entries; indices past the end read as transparent black.
using Palette = std::vector<Color>;

namespace Pixels {

bool IsValid(int format);
bool IsPalette(int format);
// True for the formats whose pixels carry alpha: a source in one of them is blended, not copied.
bool HasAlpha(int format);
// Bytes of a row of `width` pixels.
size_t RowBytes(int format, int width);

// How a format is handed to OpenGL. Palette formats are expanded to RGBA first.
struct GlLayout {
    unsigned format;   // GL_RGBA, GL_RGB, GL_ALPHA, ...
    unsigned type;     // GL_UNSIGNED_BYTE or a packed 16-bit type
    int bytesPerPixel; // of the uploaded (expanded) pixels
};
GlLayout Layout(int format);

// Expands `width` palette indices of a row that starts at pixel `firstPixel` of `row` (which
// matters for the nibbles of PIXEL_PALETTE4) to RGBA.
void ExpandPalette(int format, const uint8_t* row, int firstPixel, int width, const Palette& palette,
                   uint8_t* rgba);

// One row of `width` pixels to RGBA and back. ToRgba reads palette formats through `palette`;
// FromRgba cannot write palette formats (false) and drops what the target cannot hold: grey is
// the average of red, green and blue.
void ToRgba(int format, const uint8_t* row, int width, const Palette& palette, uint8_t* rgba);
bool FromRgba(const uint8_t* rgba, int width, int format, uint8_t* row);

// Converts a row between two formats through RGBA; false when the target is a palette format
// (and the formats differ).
bool ConvertRow(int fromFormat, const uint8_t* from, int width, const Palette& palette, int toFormat,
                uint8_t* to);

} // namespace Pixels

} // namespace Kiln
