/*
 * Holds the loaders that Image::Load tries in turn. PNG, JPEG and CRLE share Decode, which runs a
 * codec into a PictureBuffer, applies the magenta key when asked, and hands the pixels to
 * Image::FromPixels. The animation loader parses an XML description, fetches each frame through
 * Image::Get and wraps the frames in an AnimatedSurface. A file-wide counter bounds how deeply
 * that can recurse.
 */
#include "kiln/image/ImageLoader.h"

#include "kiln/core/Log.h"
#include "kiln/image/AnimatedSurface.h"
#include "kiln/image/Image.h"
#include "kiln/image/codec/AnimationDescription.h"
#include "kiln/image/codec/CrleDecoder.h"
#include "kiln/image/codec/JpegDecoder.h"
#include "kiln/image/codec/PngDecoder.h"

#include <cstring>

namespace Kiln {

namespace {

void Report(const NarrowString& message) {
    KilnMsg(("IMAGE ERROR " + message + "\n").c_str());
}

using Decoder = bool (*)(const uint8_t*, size_t, PixelSink&, NarrowString&);

// Turns magenta pixels transparent, making the picture RGBA when its format has no room for
// alpha. A format without alpha that was asked for on purpose is kept, key and all.
void ApplyColorKey(PictureBuffer& picture, int requestedFormat) {
    // A format without alpha that was asked for on purpose returns here with the pixels untouched.
    if (requestedFormat != kNaturalFormat && !Pixels::HasAlpha(requestedFormat)) {
        return;
    }
    // Going through RGBA lets one byte test find the key, whatever format the decoder produced.
    std::vector<uint8_t> rgba = picture.ToRgba();
    for (size_t i = 0; i < rgba.size(); i += 4) {
        // Only an exact 255, 0, 255 matches, whatever its alpha. A match is cleared to all zeros,
        // which makes it transparent black.
        if (rgba[i] == 255 && rgba[i + 1] == 0 && rgba[i + 2] == 255) {
            std::memset(rgba.data() + i, 0, 4);
        }
    }
    int format = requestedFormat == kNaturalFormat ? PIXEL_RGBA : requestedFormat;
    std::vector<uint8_t> converted(Pixels::RowBytes(format, picture.width) *
                                   static_cast<size_t>(picture.height));
    size_t rowBytes = Pixels::RowBytes(format, picture.width);
    // Conversion goes row by row because the RGBA source rows are packed at width × 4 bytes, while
    // the target rows use RowBytes for their format.
    for (int y = 0; y < picture.height; ++y) {
        Pixels::FromRgba(rgba.data() + static_cast<size_t>(picture.width) * 4 * y, picture.width, format,
                         converted.data() + rowBytes * y);
    }
    picture.format = format;
    picture.pixels = std::move(converted);
    picture.palette.clear();
}

SmartPtr<Surface> Decode(Decoder decode, const char* kind, const uint8_t* data, size_t size,
                         const ImageRequest& request, const NarrowString& name) {
    // With a colour key, the file is decoded in its own format so the key test sees its original
    // colours. ApplyColorKey converts afterwards.
    PictureBuffer picture(request.colorKey ? kNaturalFormat : request.format);
    NarrowString error;
    if (!decode(data, size, picture, error)) {
        Report(NarrowString(kind) + " picture refused: " + name + " (" + error + ")");
        return nullptr;
    }
    if (request.colorKey) {
        ApplyColorKey(picture, request.format);
    }
    return Image::FromPixels(picture.width, picture.height, picture.format, picture.palette,
                             picture.pixels.data());
}

// How deep animation loading is nested at the moment.
int animationNesting = 0;

} // namespace

bool PngImageLoader::Recognizes(const uint8_t* data, size_t size) const {
    return Png::HasSignature(data, size);
}

SmartPtr<Surface> PngImageLoader::Load(const uint8_t* data, size_t size, const ImageRequest& request,
                                       const NarrowString& name) {
    return Decode(Png::Decode, "PNG", data, size, request, name);
}

bool JpegImageLoader::Recognizes(const uint8_t* data, size_t size) const {
    return Jpeg::Accepts(data, size);
}

SmartPtr<Surface> JpegImageLoader::Load(const uint8_t* data, size_t size, const ImageRequest& request,
                                        const NarrowString& name) {
    return Decode(Jpeg::Decode, "JPEG", data, size, request, name);
}

bool AnimImageLoader::Recognizes(const uint8_t* data, size_t size) const {
    return AnimationDescription::HasSignature(data, size);
}

SmartPtr<Surface> AnimImageLoader::Load(const uint8_t* data, size_t size, const ImageRequest&,
                                        const NarrowString& name) {
    if (animationNesting >= kMaxNesting) {
        Report("Animation refused: " + name + " (animations nested too deep)");
        return nullptr;
    }
    AnimationDescription description;
    if (!AnimationDescription::Parse(reinterpret_cast<const char*>(data), size, description)) {
        Report("Animation refused: " + name + " (not well-formed XML)");
        return nullptr;
    }
    // The count rises around the frame loop, which has no early return, because Image::Get can
    // lead back into this method for a frame that is itself an animation. For example, a file that
    // names itself is loaded at depths 0 to 3. The call at depth 4 is refused, so each outer level
    // loses that frame.
    ++animationNesting;
    std::vector<AnimatedSurface::Frame> frames;
    for (const AnimationDescription::Frame& frame : description.frames) {
        SmartPtr<Surface> picture = Image::Get(frame.image);
        if (!picture) {
            Report("Animation frame missing: " + frame.image + " in " + name);
            // A missing frame is skipped with a log line, and the rest still make the animation.
            continue;
        }
        frames.push_back({picture, frame.duration, frame.x, frame.y});
    }
    --animationNesting;
    if (frames.empty()) {
        Report("Animation refused: " + name + " (no frame could be loaded)");
        return nullptr;
    }
    SmartPtr<AnimatedSurface> animation = MakeShared<AnimatedSurface>(std::move(frames), description.loop);
    if (!description.script.empty()) {
        // A script that fails to attach is only logged. The animation is still returned and runs
        // on its frame durations.
        animation->AttachScript(description.script);
    }
    return animation;
}

bool RLEImageLoader::Recognizes(const uint8_t* data, size_t size) const {
    return Crle::HasSignature(data, size);
}

SmartPtr<Surface> RLEImageLoader::Load(const uint8_t* data, size_t size, const ImageRequest& request,
                                       const NarrowString& name) {
    return Decode(Crle::Decode, "CRLE", data, size, request, name);
}

bool ImageLoader565::Recognizes(const uint8_t* data, size_t size) const {
    return size >= 4 && std::memcmp(data, "C565", 4) == 0;
}

SmartPtr<Surface> ImageLoader565::Load(const uint8_t*, size_t, const ImageRequest&,
                                       const NarrowString& name) {
    Report("C565 picture refused: " + name + " (the format is not supported)");
    return nullptr;
}

} // namespace Kiln
