#pragma once

#include <cstdint>
#include <vector>

namespace Kiln::Crle {

// Writes RGBA rows (top to bottom, 4 bytes a pixel) as a CRLE file (CrleDecoder.h): colours
// become RGB 5-6-5 and alpha 5 bits (rounded); pixels that round to no alpha become transparent
// runs and runs of four or more equal pixels become repeats. Each row starts with its length in
// bytes (24 bits). Empty for a size outside 1 to kMaxPictureSide.
std::vector<uint8_t> Encode(const uint8_t* rgba, int width, int height);

} // namespace Kiln::Crle
