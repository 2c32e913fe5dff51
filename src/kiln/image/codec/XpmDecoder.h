#pragma once

#include "kiln/core/String.h"
#include "kiln/image/codec/PixelSink.h"

namespace Kiln::Xpm {

// Decodes the strings of an X PixMap picture into PIXEL_RGB rows:
//   "W H N C"            width, height, number of colours, characters per pixel
//   N colour strings     C key characters, a space, then "c #RRGGBB" (or "c None": black)
//   H row strings        W keys of C characters each
// `count` is the number of strings there are. A picture that does not match (too few strings,
// a short row, an unknown key, sides out of range, C outside 1 to 2) is refused with the reason.
bool Decode(const char* const* lines, int count, PixelSink& sink, NarrowString& error);

} // namespace Kiln::Xpm
