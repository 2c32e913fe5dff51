#pragma once

#include "kiln/core/RefCounter.h"
#include "kiln/core/SmartPtr.h"
#include "kiln/core/String.h"
#include "kiln/graphics/PixelFormat.h"
#include "kiln/graphics/Surface.h"

#include <cstddef>
#include <cstdint>

namespace Kiln {

// What a caller asks of a picture besides its file.
struct ImageRequest {
    int format = kNaturalFormat; // a pixel format, or the file's own
    // Magenta (255, 0, 255) pixels become transparent; the picture becomes RGBA unless a format
    // without alpha was asked for, which leaves the key alone. Animations ignore it.
    bool colorKey = false;
};

// A decoder of one kind of picture file that makes surfaces. Image::Load asks each loader in
// turn whether it knows the file's bytes, and the first that does loads it. A loader that
// cannot decode a file it recognised writes one "IMAGE ERROR" line naming the file and gives
// null; nothing a file holds makes it read or write outside its buffers.
class ImageLoader : public RefCounter {
public:
    ~ImageLoader() override = default;

    // Whether `data` (the whole file) is this loader's kind of file.
    virtual bool Recognizes(const uint8_t* data, size_t size) const = 0;
    // A surface of kind 2 from the file in `data` as `request` asks, or null. `name` is the
    // file's path, for the log.
    virtual SmartPtr<Surface> Load(const uint8_t* data, size_t size, const ImageRequest& request,
                                   const NarrowString& name) = 0;
};

// PNG files, through libpng.
class PngImageLoader : public ImageLoader {
public:
    bool Recognizes(const uint8_t* data, size_t size) const override;
    SmartPtr<Surface> Load(const uint8_t* data, size_t size, const ImageRequest& request,
                           const NarrowString& name) override;
};

// Baseline (and progressive) JPEG files, through libjpeg.
class JpegImageLoader : public ImageLoader {
public:
    bool Recognizes(const uint8_t* data, size_t size) const override;
    SmartPtr<Surface> Load(const uint8_t* data, size_t size, const ImageRequest& request,
                           const NarrowString& name) override;
};

// Animation descriptions (AnimationDescription.h): an AnimatedSurface whose frames come from the
// image cache when there is one. Animations may show animations, nested at most kMaxNesting deep,
// so that a file that names itself ends.
class AnimImageLoader : public ImageLoader {
public:
    static constexpr int kMaxNesting = 4;

    bool Recognizes(const uint8_t* data, size_t size) const override;
    SmartPtr<Surface> Load(const uint8_t* data, size_t size, const ImageRequest& request,
                           const NarrowString& name) override;
};

// The engine's run-length pictures (CrleDecoder.h), as RGBA surfaces.
class RLEImageLoader : public ImageLoader {
public:
    bool Recognizes(const uint8_t* data, size_t size) const override;
    SmartPtr<Surface> Load(const uint8_t* data, size_t size, const ImageRequest& request,
                           const NarrowString& name) override;
};

// The "C565" format is recognised so that it is not mistaken for another, and refused.
class ImageLoader565 : public ImageLoader {
public:
    bool Recognizes(const uint8_t* data, size_t size) const override;
    SmartPtr<Surface> Load(const uint8_t* data, size_t size, const ImageRequest& request,
                           const NarrowString& name) override;
};

} // namespace Kiln
