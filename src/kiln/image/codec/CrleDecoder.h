#pragma once

#include "kiln/core/String.h"
#include "kiln/image/codec/PixelSink.h"

#include <cstddef>
#include <cstdint>

namespace Kiln {

// The engine's run-length picture format, CRLE. All integers little-endian.
//
//   offset  size  field
//   0       4     "CRLE"
//   4       4     width in pixels (int32, 1 to kMaxPictureSide)
//   8       4     height in pixels (int32, 1 to kMaxPictureSide)
//   12      4     size in bytes of the row data that follows (int32)
//   16      size  the rows, top to bottom
//
// A row is 3 bytes the reader skips (the writer puts the row's length there, 24 bits), then runs
// that cover exactly `width` pixels. A run is an opcode byte, a 16-bit pixel count n, and data:
//   0  none                                    n transparent pixels (all channels 0)
//   1  n × (alpha byte, RGB 5-6-5 word)        n translucent pixels
//   2  n × RGB 5-6-5 word                      n opaque pixels
//   3  alpha byte, RGB 5-6-5 word              n copies of one translucent pixel
//   4  RGB 5-6-5 word                          n copies of one opaque pixel
// Alpha is 5 bits (in a byte; higher bits are ignored). Channels widen to 8 bits by repeating
// their high bits: 5-bit v becomes (v << 3) | (v >> 2), 6-bit g becomes (g << 2) | (g >> 4).
//
// The reader trusts nothing: the header must fit the stream, every run its row, and the rows
// must use exactly `size` bytes. A picture that breaks any of these is refused whole.
namespace Crle {

inline constexpr char kSignature[4] = {'C', 'R', 'L', 'E'};
inline constexpr size_t kHeaderSize = 16;

// True when the bytes begin with the signature.
bool HasSignature(const uint8_t* data, size_t size);

// Decodes the file in `data` into RGBA rows (PIXEL_RGBA) for `sink`. On failure returns false
// with the reason in `error`; rows already given to the sink are then to be dropped.
bool Decode(const uint8_t* data, size_t size, PixelSink& sink, NarrowString& error);

} // namespace Crle

} // namespace Kiln
