#pragma once

#include <cstdint>
#include <vector>

namespace Kiln::Png {

// A PNG file of RGBA rows (top to bottom, 4 bytes a pixel), truecolour with alpha; empty when
// libpng fails or the size is not positive.
std::vector<uint8_t> EncodeRgba(const uint8_t* rgba, int width, int height);

} // namespace Kiln::Png
