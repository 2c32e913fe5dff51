#pragma once

#include "kiln/core/String.h"
#include "kiln/image/codec/PixelSink.h"

#include <cstddef>
#include <cstdint>

namespace Kiln::Jpeg {

// True when libjpeg accepts the bytes' header.
bool Accepts(const uint8_t* data, size_t size);

// Decodes a JPEG file with libjpeg. By component count: 1 gives PIXEL_ALPHA (like a grey PNG,
// tinted by the drawing colour), 2 gives the raw pairs as PIXEL_RGB565, 3 gives PIXEL_RGB, and 4
// (CMYK) is turned into PIXEL_RGB. Sides above kMaxPictureSide, other component counts and
// progressive files of more than kMaxScans scans are refused. libjpeg's errors end the
// decoding with false and its message in `error`; they never leave this function.
bool Decode(const uint8_t* data, size_t size, PixelSink& sink, NarrowString& error);

// More scans than any real file has: a damaged progressive file could otherwise make the
// decoder work for minutes.
inline constexpr int kMaxScans = 500;

} // namespace Kiln::Jpeg
