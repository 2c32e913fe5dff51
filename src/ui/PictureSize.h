#pragma once

#include "kiln/core/String.h"

#include <optional>

namespace Echowood::UI {

struct PictureSize {
    int width = 0;
    int height = 0;
};

// The size a PNG or JPEG picture declares in its header, read through the virtual file system
// without decoding the picture: enough to lay screens out before anything can be drawn. Nothing
// for a file that does not open, is of another kind, or declares a side of 0 or of more than
// kMaxPictureSide pixels.
std::optional<PictureSize> ReadPictureSize(const Kiln::NarrowString& path);

// Larger than any texture the drawing device takes, and small enough that layout arithmetic on
// sizes (differences, sums of a few rows) stays far inside int.
inline constexpr int kMaxPictureSide = 32768;

} // namespace Echowood::UI
