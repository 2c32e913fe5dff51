/*
 * Turns a virtual path, a memory buffer, XPM strings or raw decoded pixels into surfaces. Bytes go
 * to the first loader whose Recognizes accepts them. The loaders are built once, on first use, and
 * kept for the rest of the run. Get goes through the current ImageCache when one exists.
 */
#include "kiln/image/Image.h"

#include "kiln/core/Log.h"
#include "kiln/image/ImageCache.h"
#include "kiln/image/ImageLoader.h"
#include "kiln/image/codec/PixelSink.h"
#include "kiln/image/codec/XpmDecoder.h"
#include "kiln/vfs/Vfs.h"

#include <array>

namespace Kiln::Image {

namespace {

// The loaders in the order they are asked.
const std::array<SmartPtr<ImageLoader>, 5>& Loaders() {
    static const std::array<SmartPtr<ImageLoader>, 5> loaders = {
        MakeShared<PngImageLoader>(), MakeShared<JpegImageLoader>(), MakeShared<AnimImageLoader>(),
        MakeShared<RLEImageLoader>(), MakeShared<ImageLoader565>()};
    return loaders;
}

} // namespace

SmartPtr<Surface> Load(const NarrowString& path, int format) {
    ImageRequest request;
    request.format = format;
    return Load(path, request);
}

SmartPtr<Surface> Load(const NarrowString& path, const ImageRequest& request) {
    SmartPtr<CachedFile> file = Vfs::OpenCached(path);
    if (!file || !file->IsOpen()) {
        return nullptr;
    }
    return Load(file->Data(), static_cast<size_t>(file->Size()), request, path);
}

SmartPtr<Surface> Load(const uint8_t* data, size_t size, const ImageRequest& request,
                       const NarrowString& name) {
    // Null data, or a format that is neither natural nor valid, is refused before any loader looks
    // at the bytes.
    if (!data || (request.format != kNaturalFormat && !Pixels::IsValid(request.format))) {
        return nullptr;
    }
    for (const SmartPtr<ImageLoader>& loader : Loaders()) {
        if (loader->Recognizes(data, size)) {
            // The first loader that recognises the bytes decides the result. If it fails, the
            // later loaders are not tried.
            return loader->Load(data, size, request, name);
        }
    }
    // Bytes that no loader recognises give null with no log line.
    return nullptr;
}

SmartPtr<Surface> Get(const NarrowString& path) {
    if (ImageCache* cache = ImageCache::Current()) {
        return cache->GetImage(path, false);
    }
    return Load(path, kNaturalFormat);
}

SmartPtr<Surface> FromXpm(const char* const* lines, int count, int kind) {
    PictureBuffer picture;
    NarrowString error;
    if (!Xpm::Decode(lines, count, picture, error)) {
        KilnMsg(("IMAGE ERROR XPM picture refused (" + error + ")\n").c_str());
        return nullptr;
    }
    SmartPtr<Surface> surface = Surface::Create(kind, picture.format, picture.width, picture.height);
    // When Surface::Create fails, the null comes back without a log line.
    if (surface) {
        surface->UpdatePixels(picture.pixels.data(), {0, 0, picture.width, picture.height});
    }
    return surface;
}

SmartPtr<Surface> FromPixels(int width, int height, int format, const Palette& palette, const void* pixels) {
    SmartPtr<Surface> surface = Surface::Create(kImageKind, format, width, height, 0, &palette);
    // A picture with a zero side still gets a surface, but no pixels are uploaded.
    if (surface && width > 0 && height > 0) {
        surface->UpdatePixels(pixels, {0, 0, width, height});
    }
    return surface;
}

} // namespace Kiln::Image
