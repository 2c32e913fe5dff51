/*
 * Implements PictureBuffer, a sink that keeps a whole picture in memory. Begin fixes the size, the
 * decoder's format and the stored format; Row converts each incoming row into place; and ToRgba
 * expands the stored rows to RGBA. Begin must succeed before any Row has an effect.
 */
#include "kiln/image/codec/PixelSink.h"

#include <cstring>

namespace Kiln {

bool PictureBuffer::Begin(int pictureWidth, int pictureHeight, int pictureFormat,
                          const Palette& pictureColors) {
    if (pictureWidth < 0 || pictureHeight < 0 || !Pixels::IsValid(pictureFormat)) {
        return false;
    }
    // kNaturalFormat keeps whatever format the decoder delivers.
    int target = requestedFormat == kNaturalFormat ? pictureFormat : requestedFormat;
    // A palette target needs the picture's own indices, so the only palette format allowed is the
    // decoded one.
    if (!Pixels::IsValid(target) || (Pixels::IsPalette(target) && target != pictureFormat)) {
        return false;
    }
    width = pictureWidth;
    height = pictureHeight;
    decodedFormat = pictureFormat;
    format = target;
    palette = pictureColors;
    // Zeroed, so any row the decoder never sends stays zero.
    pixels.assign(Pixels::RowBytes(format, width) * static_cast<size_t>(height), 0);
    return true;
}

void PictureBuffer::Row(int y, const uint8_t* row) {
    // Rows outside the picture are ignored, and so is every row before a successful Begin, while
    // the height is still 0.
    if (y < 0 || y >= height) {
        return;
    }
    uint8_t* out = pixels.data() + Pixels::RowBytes(format, width) * static_cast<size_t>(y);
    Pixels::ConvertRow(decodedFormat, row, width, palette, format, out);
}

std::vector<uint8_t> PictureBuffer::ToRgba() const {
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    size_t rowBytes = Pixels::RowBytes(format, width);
    for (int y = 0; y < height; ++y) {
        Pixels::ToRgba(format, pixels.data() + rowBytes * y, width, palette,
                       rgba.data() + static_cast<size_t>(width) * 4 * y);
    }
    return rgba;
}

} // namespace Kiln
