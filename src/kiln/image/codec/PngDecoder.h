#pragma once

#include "kiln/core/String.h"
#include "kiln/image/codec/PixelSink.h"

#include <cstddef>
#include <cstdint>

namespace Kiln::Png {

// True when the bytes begin with the first four bytes of the PNG signature.
bool HasSignature(const uint8_t* data, size_t size);

// Decodes a PNG file with libpng into its natural format:
//   greyscale                     PIXEL_ALPHA (the grey is the alpha: drawing with a colour tints it)
//   truecolour                    PIXEL_RGB
//   palette, 8-bit indices        PIXEL_PALETTE8, fewer bits: PIXEL_PALETTE4
//   greyscale with alpha          PIXEL_RGBA (grey widened to RGB)
//   truecolour with alpha         PIXEL_RGBA
// 16-bit channels drop to 8 and small grey depths widen to 8. A transparency chunk becomes an
// alpha channel (greyscale and truecolour: PIXEL_RGBA), or the alpha of the palette's entries.
// Sides above kMaxPictureSide are refused. libpng's errors end the decoding with false and
// libpng's message in `error`; they never leave this function.
bool Decode(const uint8_t* data, size_t size, PixelSink& sink, NarrowString& error);

} // namespace Kiln::Png
