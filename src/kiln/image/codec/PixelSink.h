#pragma once

#include "kiln/graphics/PixelFormat.h"

#include <cstdint>
#include <vector>

namespace Kiln {

// The largest picture side any decoder accepts. Twice the larger side of the game's window
// (2048) with room to spare for tall scrolling pictures; a 4096 × 4096 RGBA texture is 64 MiB,
// so a damaged header cannot ask for more than that.
inline constexpr int kMaxPictureSide = 4096;

// Where a decoder puts a picture: its size and format first, then its rows. Decoders know
// nothing of OpenGL; the image loaders upload what a sink collects, and the tools and fuzz
// targets keep it in memory.
class PixelSink {
public:
    virtual ~PixelSink() = default;
    // The picture is `width` × `height` pixels of `format` (with its palette for the palette
    // formats). False refuses it, and the decoder stops.
    virtual bool Begin(int width, int height, int format, const Palette& palette) = 0;
    // Row `y` (0 at the top) in the format given to Begin, RowBytes long. A row may come again
    // (interlaced pictures); the last one counts.
    virtual void Row(int y, const uint8_t* pixels) = 0;
};

// Keeps the whole picture in memory, converted to `format` on the way unless that is
// kNaturalFormat. Converting to a palette format from another format refuses the picture.
class PictureBuffer : public PixelSink {
public:
    explicit PictureBuffer(int wantedFormat = kNaturalFormat) : requestedFormat(wantedFormat) {}

    bool Begin(int pictureWidth, int pictureHeight, int pictureFormat, const Palette& pictureColors) override;
    void Row(int y, const uint8_t* pixels) override;

    int width = 0;
    int height = 0;
    int format = PIXEL_RGBA; // the format of `pixels`
    Palette palette;
    std::vector<uint8_t> pixels; // rows top to bottom, RowBytes(format, width) each

    // The picture as RGBA rows.
    std::vector<uint8_t> ToRgba() const;

private:
    int requestedFormat;
    int decodedFormat = PIXEL_RGBA; // the format the decoder delivers
};

} // namespace Kiln
